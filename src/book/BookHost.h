#pragma once

#include <QString>

#include <string>

namespace cardix {

// The answer to a question with Yes, No and Cancel buttons.
enum class Answer { Yes, No, Cancel };

// What the running program provides while a book is opened, saved, closed or merged: the message
// boxes, the questions and file dialogs, the password dialog, the progress window, the first status
// panel, the activity log and the recent-files list. The main window implements it with its
// dialogs; cardix-tool and the tests answer it themselves.
class BookHost {
public:
    virtual ~BookHost() = default;
    virtual void ShowMessage(const QString& text) = 0;
    // The password dialog: true when the user typed the expected password and confirmed.
    virtual bool AskPassword(const std::string& expected) = 0;
    // The box of a failed save, with the application's title, brought to the foreground.
    virtual void ShowSaveError(const QString& text) { ShowMessage(text); }
    // "Phone book a été modifié mais non sauvé. Voulez-vous le sauver maintenant?"
    virtual Answer AskSaveChanges() { return Answer::Cancel; }
    // The save dialog: the chosen file name, or empty when cancelled.
    virtual QString AskSaveFileName(const QString& title, const QString& proposed)
    {
        Q_UNUSED(title);
        Q_UNUSED(proposed);
        return {};
    }
    virtual void ProgressBegin(const QString& action, const QString& bareFileName)
    {
        Q_UNUSED(action);
        Q_UNUSED(bareFileName);
    }
    virtual void ProgressSet(int percent) { Q_UNUSED(percent); }
    virtual void ProgressEnd() {}
    // The first status panel ("Modifié", "Anniversaires modifié", empty).
    virtual void SetStatusNote(const QString& text) { Q_UNUSED(text); }
    // A save that succeeded without its backup copy: said in the first status panel.
    virtual void TellBackupNotMade(const QString& text) { SetStatusNote(text); }
    virtual void LogActivity(const QString& line) { Q_UNUSED(line); }
    virtual void AddRecentFile(const QString& fileName) { Q_UNUSED(fileName); }
};

}  // namespace cardix

#pragma once

#include <QMessageBox>
#include <QPoint>
#include <QSize>
#include <QString>

#include <QColor>
#include <QFont>

#include <optional>
#include <string>

class QDialog;
class QWidget;

namespace cardix {

// The application's title, the caption of its message boxes.
inline const QString kApplicationTitle = QStringLiteral("Cardix 97");

// Top-left corner that centres a window of the given client size over owner: owner's left + half
// its client width - half the window's client width, top likewise; halves rounded towards zero.
// Without an owner the window is centred on the primary screen.
QPoint CentredPosition(const QWidget* owner, QSize dialogClientSize);

// Sizes a dialog to its layout and moves it centred over owner.
void CentreOver(QWidget* dialog, const QWidget* owner);

// The information and error box: only an OK button, no icon; "\r\n" in the text becomes a line
// break; its top-left is placed so that the text, in owner's font, is centred over owner.
void ShowCentMessage(QWidget* owner, const QString& text);

// A question box whose top-left is at owner's left + half its client width - dx and its top + half
// its client height - dy. Returns the button pressed (Escape gives the box's escape button).
QMessageBox::StandardButton AskAt(QWidget* owner, const QString& text,
                                  QMessageBox::StandardButtons buttons, int dx, int dy);

// A file dialog's request: open an existing file, or name a file still to be written.
struct FileRequest {
    QString title;
    QString filter;  // Qt form: "Name (*.ext);;Other (*.*)"
    QString defaultSuffix;
    QString startName;
    QString startFolder;
    bool mustExist = true;          // false: only the folder must exist (a file to be written)
    bool confirmOverwrite = false;  // with mustExist false: the platform asks before replacing a file
    bool folder = false;            // an existing folder is chosen, not a file
};

// What a font button asks for and gets back.
struct FontChoice {
    QFont font;
    std::optional<QColor> colour;  // none: the platform's text colour
};

// Every question the program puts to the user goes through one of the functions below. When a
// Prompts object is installed, they show nothing and it answers instead: tests install one so that
// nothing blocks and every question and message can be checked.
class Prompts {
public:
    virtual ~Prompts() = default;
    // A message box or question, with the text as the caller gave it; returns the button chosen
    // (a QMessageBox::StandardButton).
    virtual int Message(const QString& text, QMessageBox::StandardButtons buttons) = 0;
    virtual std::optional<QString> FileName(const FileRequest& request) = 0;
    virtual std::optional<FontChoice> Font(const FontChoice& current) = 0;
    // The password dialog: true when the expected password was typed and confirmed.
    virtual bool Password(const std::string& expected) = 0;
    // Any other modal dialog (About, the options dialogs): its result code. The dialog is there
    // to be looked at or filled; by default it is closed at once.
    virtual int Dialog(QDialog& dialog)
    {
        Q_UNUSED(dialog);
        return 0;
    }
};
// Installs the answering object; nullptr shows the real boxes and dialogs again.
void SetPrompts(Prompts* prompts);

// The file dialog; nothing when cancelled.
std::optional<QString> AskFileName(QWidget* owner, const FileRequest& request);
// The font dialog, then the colour dialog; nothing when the font dialog is cancelled.
std::optional<FontChoice> AskFont(QWidget* owner, const FontChoice& current);
// The password dialog centred over owner.
bool AskPassword(QWidget* owner, const std::string& expected);
// Runs a modal dialog: exec(), or the installed prompts' answer.
int ExecDialog(QDialog& dialog);

}  // namespace cardix

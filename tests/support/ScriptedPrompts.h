#pragma once

#include "app/CentredDialogs.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cardix::test {

// Answers every box and dialog of the program while it lives, recording what was asked; nothing
// is shown, so nothing blocks.
class ScriptedPrompts final : public Prompts {
public:
    ScriptedPrompts() { SetPrompts(this); }
    ~ScriptedPrompts() override { SetPrompts(nullptr); }
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    int Message(const QString& text, QMessageBox::StandardButtons) override
    {
        shown << text;
        if (answers.empty())
            return int(QMessageBox::Ok);
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // An open dialog takes the next queued name, else `openAnswer`; a save dialog `saveAnswer`.
    // An empty name is a cancelled dialog.
    std::optional<QString> FileName(const FileRequest& request) override
    {
        fileRequests.push_back(request);
        QString answer;
        if (request.mustExist)
            answer = openQueue.isEmpty() ? openAnswer : openQueue.takeFirst();
        else
            answer = saveAnswer;
        if (answer.isEmpty())
            return std::nullopt;
        return answer;
    }
    std::optional<FontChoice> Font(const FontChoice&) override
    {
        ++fontQuestions;
        return fontAnswer;
    }
    bool Password(const std::string& expected) override
    {
        askedPassword = expected;
        return passwordAnswer;
    }

    int Dialog(QDialog& dialog) override
    {
        dialogs << QString::fromLatin1(dialog.metaObject()->className());
        return onDialog ? onDialog(dialog) : 0;
    }

    QStringList Titles(bool open) const
    {
        QStringList titles;
        for (const FileRequest& r : fileRequests) {
            if (r.mustExist == open)
                titles << r.title;
        }
        return titles;
    }

    QStringList shown;
    std::deque<int> answers;
    std::vector<FileRequest> fileRequests;
    QStringList openQueue;
    QString openAnswer;
    QString saveAnswer;
    int fontQuestions = 0;
    std::optional<FontChoice> fontAnswer;
    std::optional<std::string> askedPassword;
    bool passwordAnswer = false;
    QStringList dialogs;                     // the class of each modal dialog run
    std::function<int(QDialog&)> onDialog;  // fills or inspects it; the result code
};

}  // namespace cardix::test

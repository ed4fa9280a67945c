#pragma once

#include "book/BookFile.h"
#include "book/Cp1252.h"
#include "book/VelmEncryption.h"

#include <QStringList>

#include <optional>
#include <ostream>
#include <string>

// Strings read as text in the failures of comparisons.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace cardix::test {

// A BookHost that records what the window would have shown and answers the password question
// with a given text, compared as the password dialog compares.
class RecordingHost final : public BookHost {
public:
    explicit RecordingHost(std::optional<std::string> password = std::nullopt)
        : typedPassword(std::move(password))
    {
    }
    void ShowMessage(const QString& text) override { messages << text; }
    bool AskPassword(const std::string& expected) override;
    void SetStatusNote(const QString& text) override { statusNotes << text; }
    void LogActivity(const QString& line) override { log << line; }
    void ProgressSet(int percent) override { lastProgress = percent; }
    Answer AskSaveChanges() override
    {
        ++saveQuestions;
        return saveChangesAnswer;
    }
    QString AskSaveFileName(const QString&, const QString& proposed) override
    {
        proposedNames << proposed;
        return saveFileName;
    }

    std::optional<std::string> typedPassword;
    std::optional<std::string> askedFor;
    QStringList messages;
    QStringList statusNotes;
    QStringList log;
    int lastProgress = -1;
    Answer saveChangesAnswer = Answer::Cancel;
    int saveQuestions = 0;
    QString saveFileName;  // the save dialog's answer; empty is a cancelled dialog
    QStringList proposedNames;
};

inline bool RecordingHost::AskPassword(const std::string& expected)
{
    askedFor = expected;
    return typedPassword && PasswordAccepted(*typedPassword, expected);
}

// A sort context with a pinned collation and date format.
inline SortContext Context(const char* datePattern = "dd/MM/yyyy", bool convertAccents = true)
{
    return SortContext{KeyCollator(QLocale(QLocale::French, QLocale::Canada), convertAccents),
                       ShortDateFormat::FromPattern(datePattern)};
}

// Windows-1252 bytes of a UTF-8 literal.
inline std::string W(const char* utf8) { return ToCp1252(QString::fromUtf8(utf8)).value(); }

inline TEntryRecord Person(std::string_view last, std::string_view first)
{
    TEntryRecord e = TEntryRecord::Default();
    e.SetText(EntryField::LastName, W(std::string(last).c_str()));
    e.SetText(EntryField::FirstName, W(std::string(first).c_str()));
    return e;
}

}  // namespace cardix::test

/*
 * Tests merging two saved books into a new file. The merged book keeps the first book's entries
 * followed by the second's in file order, and takes the second's options and password. Failures
 * leave the book empty and write nothing, while a failed save still keeps the merge. Opening a
 * book loads the options file that sits beside it. The MergeTest fixture writes books into a
 * temporary directory, and FileOrder lists last names in stored order rather than sort order.
 */
#include "book/BookMessages.h"
#include "book/Merge.h"
#include "support/TestHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cardix {
namespace {

using test::Context;
using test::Person;
using test::RecordingHost;

class MergeTest : public ::testing::Test {
protected:
    // flag7 names the seventh flag, at index 6, so a test can tell whose options the merged book
    // took. The save must return no error.
    QString Book(const char* name, std::vector<const char*> lastNames, std::optional<std::string> password = {},
                 const char* flag7 = "")
    {
        PhoneBook book(Context());
        for (const char* n : lastNames)
            book.AppendEntry(std::make_unique<TEntryRecord>(Person(n, "")));
        if (password)
            book.SetPassword(true, *password);
        book.Options().FlagNames[6] = flag7;
        RecordingHost host;
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_FALSE(SaveCardixBookFile(book, path, host, BookSettings{}));
        return path;
    }

    // EntryList gives the stored order, which the merge must keep unsorted.
    std::vector<std::string> FileOrder(const PhoneBook& book)
    {
        std::vector<std::string> out;
        for (const auto& e : book.EntryList())
            out.emplace_back(e->Text(EntryField::LastName));
        return out;
    }

    // Every book and destination lives in this directory, so the tests share no files.
    QTemporaryDir dir;
};

TEST_F(MergeTest, FirstBookThenSecondInFileOrder)
{
    const QString first = Book("a.cxd", {"Zola", "Abel", "Roy"}, std::nullopt, "Premier");
    const QString second = Book("b.cxd", {"Morin", "Bois", "Côté", "Adam"}, std::nullopt, "Client");
    PhoneBook book(Context());
    RecordingHost host;
    const OpenResult result = MergeTwoCardixBookFile(book, first, second, dir.filePath(QStringLiteral("c.cxd")), host, BookSettings{});
    ASSERT_EQ(result.outcome, OpenOutcome::Opened);
    // Zola stays ahead of Abel, which shows that the entries are concatenated and not sorted.
    EXPECT_EQ(FileOrder(book), (std::vector<std::string>{"Zola", "Abel", "Roy", "Morin", "Bois", test::W("Côté"), "Adam"}));
    EXPECT_EQ(book.BookFileName(), dir.filePath(QStringLiteral("c.cxd")));
    EXPECT_EQ(book.Options().FlagNames[6], "Client");  // the second book's options
    // The merge is saved to the destination, so the book is unmodified and no message is shown.
    EXPECT_FALSE(book.Modified());
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(MergeTest, ProtectionOfTheSecondBookAndBothPasswordsAsked)
{
    const QString first = Book("a.cxd", {"Abel"}, std::string("un"));
    const QString second = Book("b.cxd", {"Bois"}, std::string("deux"));
    PhoneBook book(Context());
    // This host accepts only "un" or "deux" and records every password it is asked for, in order.
    class TwoPasswords final : public BookHost {
    public:
        void ShowMessage(const QString&) override {}
        bool AskPassword(const std::string& expected) override
        {
            asked.push_back(expected);
            return expected == "un" || expected == "deux";
        }
        std::vector<std::string> asked;
    } host;
    const OpenResult result = MergeTwoCardixBookFile(book, first, second, dir.filePath(QStringLiteral("d.cxd")), host, BookSettings{});
    ASSERT_EQ(result.outcome, OpenOutcome::Opened);
    // The merge must ask for "un" for the first book and then "deux" twice.
    EXPECT_EQ(host.asked, (std::vector<std::string>{"un", "deux", "deux"}));
    EXPECT_EQ(FileOrder(book), (std::vector<std::string>{"Abel", "Bois"}));
    // The merged book keeps the second book's protection and password.
    EXPECT_TRUE(book.IsPasswordProtected());
    EXPECT_EQ(book.Password(), "deux");
}

TEST_F(MergeTest, DestinationMayBeOneOfTheSources)
{
    const QString first = Book("a.cxd", {"Abel", "Roy"});
    const QString second = Book("b.cxd", {"Bois"});
    PhoneBook book(Context());
    RecordingHost host;
    // Even when the destination overwrites the first source, both books' entries must end up in
    // the result.
    MergeTwoCardixBookFile(book, first, second, first, host, BookSettings{});
    EXPECT_EQ(FileOrder(book), (std::vector<std::string>{"Abel", "Roy", "Bois"}));
}

TEST_F(MergeTest, ABookThatGivesNothingStopsTheMerge)
{
    const QString readable = Book("b.cxd", {"Bois", "Roy"});
    const QString locked = Book("p.cxd", {"Abel"}, std::string("secret"));
    // A book of its header alone.
    QFile full(readable);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    QFile header(dir.filePath(QStringLiteral("vide.cxd")));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    // Copying only the first kEntryRecordSize bytes gives a file with a header and no entries.
    header.write(full.read(qint64(kEntryRecordSize)));
    header.close();
    const QString missing = dir.filePath(QStringLiteral("absent.cxd"));

    const struct {
        const char* name;
        QString first, second;
        ErrorCode error;
        QStringList shown;  // what opening showed; the merge adds nothing
    } cases[] = {
        {"unreadable first", missing, readable, ErrorCode::CannotOpen, {msg::CannotOpen}},
        {"unreadable second", readable, missing, ErrorCode::CannotOpen, {msg::CannotOpen}},
        {"password refused first", locked, readable, ErrorCode::PasswordRefused, {}},
        {"password refused second", readable, locked, ErrorCode::PasswordRefused, {}},
        {"no entries", header.fileName(), readable, ErrorCode::NoEntries, {}},
    };
    // Every case must close the book, return the expected code, and show only what opening showed.
    // It must also leave no entries and write neither the destination nor its options file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString destination = dir.filePath(QStringLiteral("fusion.cxd"));
        PhoneBook book(Context());
        RecordingHost host;
        const OpenResult result = MergeTwoCardixBookFile(book, c.first, c.second, destination, host, BookSettings{});
        EXPECT_EQ(result.outcome, OpenOutcome::Closed);
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->code, c.error);
        EXPECT_EQ(host.messages, c.shown);
        EXPECT_EQ(book.EntryCount(), 0);
        EXPECT_FALSE(QFile::exists(destination));
        EXPECT_FALSE(QFile::exists(OptionsFileName(destination)));
    }
}

TEST_F(MergeTest, AFailedSaveIsReturnedAndTheMergedBookKept)
{
    const QString first = Book("a.cxd", {"Abel"});
    const QString second = Book("b.cxd", {"Bois"});
    PhoneBook book(Context());
    RecordingHost host;
    // The destination's directory does not exist, so the save fails with WriteFailed.
    const OpenResult result = MergeTwoCardixBookFile(book, first, second, dir.filePath(QStringLiteral("absent/c.cxd")),
                                                     host, BookSettings{});
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, ErrorCode::WriteFailed);
    EXPECT_TRUE(result.error->message.startsWith(msg::CannotSave));
    // The error message starts with the CannotSave text and is returned rather than shown.
    EXPECT_TRUE(host.messages.isEmpty());  // the caller shows it, once
    EXPECT_EQ(result.outcome, OpenOutcome::Opened);
    EXPECT_EQ(FileOrder(book), (std::vector<std::string>{"Abel", "Bois"}));
    // The merge stays open and modified, so its unsaved entries are not lost.
    EXPECT_TRUE(book.Modified());
}

TEST_F(MergeTest, OptionsFileFollowsTheBook)
{
    const QString path = Book("a.cxd", {"Abel"}, std::nullopt, "Client");
    PhoneBook book(Context());
    book.Options().FlagNames[6] = "Ancien";
    RecordingHost host;
    // Opening replaces the options in memory with the book's options file.
    ASSERT_EQ(OpenCardixBookFile(book, path, host, BookSettings{}).outcome, OpenOutcome::Opened);
    EXPECT_EQ(book.Options().FlagNames[6], "Client");

    // Without an options file the options in memory stay.
    QFile::remove(OptionsFileName(path));
    book.Options().FlagNames[6] = "Ancien";
    OpenCardixBookFile(book, path, host, BookSettings{});
    EXPECT_EQ(book.Options().FlagNames[6], "Ancien");
}

}  // namespace
}  // namespace cardix

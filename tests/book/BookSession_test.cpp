/*
 * Drives a BookSession against a recording host to check the save question that comes before a
 * command: when it is asked, what each answer returns, and how a failed or cancelled save keeps
 * the changes. The fixture starts every test with a one-entry book, named inside a temporary
 * folder and marked modified, so each test begins with unsaved changes.
 */
#include "book/BookSession.h"

#include "book/BookMessages.h"
#include "support/TestHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cardix {
namespace {

using test::Person;

class BookSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.Book().AppendEntry(std::make_unique<TEntryRecord>(Person("Abel", "Luc")));
        session.Book().SetBookFileName(dir.filePath(QStringLiteral("amis.cxd")));
        session.Book().SetModified(true);
    }

    QTemporaryDir dir;
    test::RecordingHost host;
    // The settings callback returns default settings on each call.
    BookSession session{host, [] { return BookSettings{}; }, test::Context()};
};

// Whatever stops the save after "Oui" stops the command: the changes are never dropped silently.
TEST_F(BookSessionTest, YesThenAFailedOrCancelledSaveAnswersCancel)
{
    host.saveChangesAnswer = Answer::Yes;
    session.Book().SetBookFileName(dir.filePath(QStringLiteral("gone/amis.cxd")));  // no such folder
    EXPECT_EQ(session.VerifySaving(), Answer::Cancel);
    EXPECT_TRUE(session.Book().Modified());
    ASSERT_EQ(host.messages.size(), 1);  // one failure, one message
    EXPECT_TRUE(host.messages[0].startsWith(msg::CannotSave));

    session.Book().SetBookFileName(kUntitledBookName);  // asks for a name, and the dialog is cancelled
    EXPECT_EQ(session.VerifySaving(), Answer::Cancel);
    EXPECT_EQ(host.proposedNames, QStringList{kUntitledBookName});
    // The cancelled dialog adds no message, so only the earlier failure is on record, and the
    // entry is kept.
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_EQ(session.Book().EntryCount(), 1);
}

TEST_F(BookSessionTest, TheQuestionIsAskedOnlyForChangesAndNoKeepsThemUnsaved)
{
    session.Book().SetModified(false);
    // With no changes the question is never asked and the answer is No.
    EXPECT_EQ(session.VerifySaving(), Answer::No);
    EXPECT_EQ(host.saveQuestions, 0);

    session.Book().SetModified(true);
    host.saveChangesAnswer = Answer::No;
    EXPECT_EQ(session.VerifySaving(), Answer::No);
    // No leaves the book unwritten on disk.
    EXPECT_FALSE(QFile::exists(session.Book().BookFileName()));

    host.saveChangesAnswer = Answer::Yes;
    EXPECT_EQ(session.VerifySaving(), Answer::Yes);
    EXPECT_TRUE(QFile::exists(session.Book().BookFileName()));
    EXPECT_FALSE(session.Book().Modified());
    // Only the two modified cases asked the question.
    EXPECT_EQ(host.saveQuestions, 2);
}

TEST_F(BookSessionTest, SaveAsNamesTheBookAndCloseKeepsTheName)
{
    session.New();
    EXPECT_TRUE(session.IsOpen());
    EXPECT_EQ(session.Book().BookFileName(), kUntitledBookName);
    host.saveFileName = dir.filePath(QStringLiteral("neuf.cxd"));
    EXPECT_FALSE(session.Save());
    EXPECT_EQ(session.Book().BookFileName(), host.saveFileName);
    // The log line quotes the old title and the new file name.
    EXPECT_TRUE(host.log.contains(msg::SavedLog + QStringLiteral(" \"SansNom\" en \"") + host.saveFileName
                                  + QLatin1Char('"')));

    session.Close();
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(session.Book().EntryCount(), 0);
    // Close empties the book but keeps its file name.
    EXPECT_EQ(session.Book().BookFileName(), host.saveFileName);

    // Reopening by that name reads back the entry that was saved.
    const OpenResult reopened = session.Open(host.saveFileName);
    EXPECT_EQ(reopened.outcome, OpenOutcome::Opened);
    EXPECT_TRUE(session.IsOpen());
    EXPECT_EQ(session.Book().EntryCount(), 1);
}

}  // namespace
}  // namespace cardix

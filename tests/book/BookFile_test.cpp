#include "book/BookFile.h"
#include "book/BookMessages.h"
#include "book/EntryUid.h"
#include "book/VelmEncryption.h"
#include "support/TestHost.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace cardix {
namespace {

using test::Context;
using test::Person;
using test::RecordingHost;
using test::W;

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every text at its capacity with characters from the whole code page, every flag, the unused
// slots and the reserved text filled.
TEntryRecord FullEntry(int seed)
{
    TEntryRecord e;
    for (const auto& def : kTextFields) {
        std::string value;
        for (int i = 0; i < def.capacity; ++i)
            value += char(1 + (i * 7 + seed + int(def.offset)) % 255);
        e.SetText(def.id, value);
    }
    e.SetText(EntryField::Birthday, "29/02/1996");
    for (int i = 0; i < kFlagCount; ++i)
        e.SetFlag(i, (i + seed) % 2 == 0);
    e.SetSex(-7);
    for (int b = 0; b < kSlotBlockCount; ++b)
        e.SetExtraSlots(b, std::string(kExtraSlotsSize, char(0x41 + b + seed)));
    return e;
}

class BookFileTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Saves a book of these entries under the given date format.
    QString Save(const std::vector<TEntryRecord>& entries, const char* name, const char* datePattern = "dd/MM/yyyy",
                 std::optional<std::string> password = std::nullopt)
    {
        PhoneBook book(Context(datePattern));
        for (const auto& e : entries)
            book.AppendEntry(std::make_unique<TEntryRecord>(e));
        if (password)
            book.SetPassword(true, *password);
        RecordingHost host;
        const auto error = SaveCardixBookFile(book, Path(name), host, settings);
        EXPECT_FALSE(error.has_value()) << (error ? error->message.toStdString() : std::string());
        return Path(name);
    }

    OpenResult Open(PhoneBook& book, const QString& path, RecordingHost& host)
    {
        return OpenCardixBookFile(book, path, host, settings);
    }

    QTemporaryDir dir;
    BookSettings settings;
};

TEST_F(BookFileTest, EntriesAtCapacityComeBackExactly)
{
    const std::vector<TEntryRecord> entries = {FullEntry(1), FullEntry(2), Person("Roy", "Luc")};
    const QString path = Save(entries, "full.cxd");
    EXPECT_EQ(QFileInfo(path).size(), qint64(kEntryRecordSize * 4));

    PhoneBook book(Context());
    RecordingHost host;
    const OpenResult result = Open(book, path, host);
    ASSERT_EQ(result.outcome, OpenOutcome::Opened);
    EXPECT_TRUE(host.messages.isEmpty());
    ASSERT_EQ(book.EntryCount(), 3);
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_TRUE(*book.EntryList()[i] == entries[i]) << "entry " << i;
    EXPECT_FALSE(book.Modified());
    EXPECT_EQ(book.BookFileName(), path);
    EXPECT_EQ(book.CurrentPosition(), 1);
    EXPECT_EQ(host.lastProgress, 75);  // 3 entries of 4 records
}

TEST_F(BookFileTest, HeaderBytes)
{
    const QByteArray plain = ReadAll(Save({Person("A", "")}, "plain.cxd", "d/MM/yy"));
    ASSERT_EQ(plain.size(), qsizetype(2 * kEntryRecordSize));
    QByteArray expected(qsizetype(kEntryRecordSize), ' ');
    auto put = [&expected](int offset, const QByteArray& text) {
        expected[offset] = char(text.size());
        expected.replace(offset + 1, text.size(), text);
    };
    put(0, "VarloCX97270");
    put(555, QByteArray(30, ' '));
    put(708, QByteArray(30, ' '));
    put(2779, "/d/MM/yy");  // the pattern as the book's context holds it
    EXPECT_EQ(plain.left(qsizetype(kEntryRecordSize)), expected);

    const QByteArray locked = ReadAll(Save({Person("A", "")}, "locked.cxd", "dd/MM/yyyy", "Abc"));
    EXPECT_EQ(locked.mid(555, 9), QByteArray("\x08PASSWORD"));
    EXPECT_EQ(locked.at(708), 8);  // seed and three characters
    EXPECT_EQ(DecipherPassword(locked.mid(709, 8).toStdString()), "Abc");
    EXPECT_EQ(locked.mid(2779, 12), QByteArray("\x0b/dd/MM/yyyy"));
}

TEST_F(BookFileTest, ProtectedBooksOpenOnlyWithTheirPassword)
{
    const QString first = Save({Person("A", "")}, "p1.cxd", "dd/MM/yyyy", "Abc");
    const QString second = Save({Person("A", "")}, "p2.cxd", "dd/MM/yyyy", "Abc");
    // A fresh seed at every save (the 1 in 256 chance of equal seeds is avoided by trying again).
    bool differ = ReadAll(first).mid(708, 9) != ReadAll(second).mid(708, 9);
    for (int i = 0; i < 3 && !differ; ++i)
        differ = ReadAll(first).mid(708, 9) != ReadAll(Save({Person("A", "")}, "p2.cxd", "dd/MM/yyyy", "Abc")).mid(708, 9);
    EXPECT_TRUE(differ);

    for (const char* typed : {"abc", "ABC", "Abc"}) {
        PhoneBook book(Context());
        RecordingHost host{std::string(typed)};
        EXPECT_EQ(Open(book, second, host).outcome, OpenOutcome::Opened) << typed;
        EXPECT_TRUE(book.IsPasswordProtected());
        EXPECT_EQ(book.Password(), "Abc");
    }
    PhoneBook book(Context());
    RecordingHost wrong(std::string("abd"));
    const OpenResult refused = Open(book, first, wrong);
    EXPECT_EQ(refused.outcome, OpenOutcome::Closed);
    EXPECT_TRUE(refused.passwordRefused);
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->code, ErrorCode::PasswordRefused);
    EXPECT_TRUE(wrong.messages.isEmpty());
    EXPECT_EQ(book.EntryCount(), 0);
    EXPECT_EQ(wrong.askedFor, std::string("Abc"));
}

TEST_F(BookFileTest, BirthdaysFollowTheReadersDateFormat)
{
    TEntryRecord e = Person("Roy", "Luc");
    e.SetText(EntryField::Birthday, "25/12/1960");
    TEntryRecord bad = Person("Roy", "Ann");
    bad.SetText(EntryField::Birthday, "31/02/1960");
    bad.SetText(EntryField::Comment, "Voisine");
    TEntryRecord full = bad;  // a comment with no room left for the note is never cut for it
    full.SetText(EntryField::Comment, std::string(2040, 'c'));
    const QString path = Save({e, bad, full}, "dates.cxd", "dd/MM/yyyy");

    PhoneBook book(Context("MM/dd/yyyy"));
    RecordingHost host;
    const OpenResult result = Open(book, path, host);
    ASSERT_EQ(book.EntryCount(), 3);
    EXPECT_EQ(book.EntryList()[2]->Text(EntryField::Comment), std::string(2040, 'c'));
    EXPECT_EQ(book.EntryList()[2]->Text(EntryField::Birthday), "31/02/1960");
    EXPECT_EQ(book.EntryList()[0]->Text(EntryField::Birthday), "12/25/1960");
    EXPECT_EQ(book.EntryList()[1]->Text(EntryField::Birthday), "31/02/1960");
    EXPECT_EQ(book.EntryList()[1]->Text(EntryField::Comment),
              "[[ Anniversaire \"31/02/1960\" n'est pas une date valide ]]\r\nVoisine");
    EXPECT_TRUE(book.Modified());
    EXPECT_EQ(result.notes, QStringList{msg::BirthdaysChanged});
    EXPECT_EQ(result.writerDateFormat, QStringLiteral("/dd/MM/yyyy"));
}

// Opening a book whose birthday is no date notes it once: an open-and-save cycle after the first
// leaves the comment as it was and the book unmodified; the identity slot comes back as written.
TEST_F(BookFileTest, TheInvalidBirthdayNoteIsAddedOnceAndTheIdentityKept)
{
    TEntryRecord bad = Person("Roy", "Ann");
    bad.SetText(EntryField::Birthday, "31/02/1960");
    bad.SetText(EntryField::Comment, "Voisine");
    bad.SetText(EntryField::ReservedText, "urn:uuid:0b2a6c3e-5d7f-4e8a-9b1c-2d3e4f5a6b7c");
    TEntryRecord odd = Person("Aube", "");
    odd.SetText(EntryField::ReservedText, std::string(" pas une identit\xE9 \x01", 20));
    const QString path = Save({bad, odd}, "notes.cxd");
    for (int cycle = 0; cycle < 10; ++cycle) {
        PhoneBook book(Context());
        RecordingHost host;
        ASSERT_EQ(Open(book, path, host).outcome, OpenOutcome::Opened);
        EXPECT_EQ(book.Modified(), cycle == 0) << cycle;
        ASSERT_FALSE(SaveCardixBookFile(book, path, host, settings)) << cycle;
    }
    PhoneBook book(Context());
    RecordingHost host;
    ASSERT_EQ(Open(book, path, host).outcome, OpenOutcome::Opened);
    EXPECT_EQ(book.EntryList()[0]->Text(EntryField::Comment),
              "[[ Anniversaire \"31/02/1960\" n'est pas une date valide ]]\r\nVoisine");
    EXPECT_EQ(book.EntryList()[0]->Text(EntryField::ReservedText), bad.Text(EntryField::ReservedText));
    EXPECT_EQ(book.EntryList()[1]->Text(EntryField::ReservedText), odd.Text(EntryField::ReservedText));
    EXPECT_FALSE(StoredUid(*book.EntryList()[1]));
}

TEST_F(BookFileTest, HostileFiles)
{
    const QByteArray good = ReadAll(Save({Person("Roy", "Luc"), Person("Roy", "Ann")}, "good.cxd"));
    const qsizetype R = qsizetype(kEntryRecordSize);
    QByteArray later = good;
    later.replace(1, 12, "VarloCX97300");
    QByteArray longLength = good;
    longLength[R] = char(255);  // LastName of the first entry
    QByteArray openComment = good;
    openComment.replace(R + 2800, 2049, QByteArray(2049, 'x'));

    struct Case {
        const char* name;
        QByteArray bytes;
        OpenOutcome outcome;
        QString message;
        int entries;
        std::optional<ErrorCode> error;
    } cases[] = {
        {"five bytes", good.left(5), OpenOutcome::NewBook, msg::CannotOpen, 1, ErrorCode::CannotOpen},
        {"later version", later, OpenOutcome::NewBook, msg::LaterVersion, 1, ErrorCode::LaterVersion},
        {"trailing piece", good + QByteArray(R - 1, 'z'), OpenOutcome::Opened, QString(), 2, {}},
        {"length byte 255", longLength, OpenOutcome::Opened, QString(), 2, {}},
        {"comment without zero", openComment, OpenOutcome::Opened, QString(), 2, {}},
    };
    for (const auto& c : cases) {
        const QString path = Path(c.name);
        WriteAll(path, c.bytes);
        PhoneBook book(Context());
        RecordingHost host;
        const OpenResult result = Open(book, path, host);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(host.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        EXPECT_EQ(book.EntryCount(), c.entries) << c.name;
        EXPECT_EQ(result.error ? std::optional(result.error->code) : std::nullopt, c.error) << c.name;
        if (c.outcome == OpenOutcome::NewBook) {
            EXPECT_EQ(book.BookFileName(), QStringLiteral("SansNom")) << c.name;
        }
    }

    PhoneBook book(Context());
    RecordingHost host;
    WriteAll(Path("long"), longLength);
    Open(book, Path("long"), host);
    EXPECT_EQ(book.EntryList()[0]->Text(EntryField::LastName).size(), 80u);
    WriteAll(Path("comment"), openComment);
    Open(book, Path("comment"), host);
    EXPECT_EQ(book.EntryList()[0]->Text(EntryField::Comment), std::string(2048, 'x'));

    // A first length byte of 0 is a DOS book.
    QByteArray dos = good;
    dos[0] = 0;
    WriteAll(Path("dos"), dos);
    RecordingHost dosHost;
    EXPECT_EQ(Open(book, Path("dos"), dosHost).version, BookVersion::Dos);
    EXPECT_EQ(dosHost.messages.value(0), msg::DosConversion);
}

TEST_F(BookFileTest, BackupKeepsThePreviousFile)
{
    const QString path = Save({Person("Premier", "")}, "book.cxd");
    EXPECT_FALSE(QFileInfo::exists(Path("book.bak")));  // a first save leaves no backup
    const QByteArray before = ReadAll(path);
    Save({Person("Second", "")}, "book.cxd");
    EXPECT_EQ(ReadAll(Path("book.bak")), before);
    EXPECT_NE(ReadAll(path), before);

    settings.createBackup = false;
    QFile::remove(Path("book.bak"));
    Save({Person("Troisième", "")}, "book.cxd");
    EXPECT_FALSE(QFileInfo::exists(Path("book.bak")));
}

TEST_F(BookFileTest, WhatIsNotABookIsRefused)
{
    const QByteArray good = ReadAll(Save({Person("Roy", "Luc")}, "good.cxd"));
    const QByteArray locked = ReadAll(Save({Person("Roy", "Luc")}, "locked.cxd", "dd/MM/yyyy", "abc"));
    const qsizetype R = qsizetype(kEntryRecordSize);
    const QString fifo = Path("tube.cxd");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case {
        const char* name;
        QString path;
        QByteArray bytes;  // written to the path when not empty
        OpenOutcome outcome;
        ErrorCode error;
    } cases[] = {
        // Never opened: a device without end, a FIFO without writer, a folder.
        {"device", QStringLiteral("/dev/zero"), {}, OpenOutcome::NewBook, ErrorCode::CannotOpen},
        {"fifo", fifo, {}, OpenOutcome::NewBook, ErrorCode::CannotOpen},
        {"folder", dir.path(), {}, OpenOutcome::NewBook, ErrorCode::CannotOpen},
        {"header only", Path("header.cxd"), good.left(R), OpenOutcome::Closed, ErrorCode::NoEntries},
        {"header cut at the probe", Path("probe.cxd"), good.left(782), OpenOutcome::Closed, ErrorCode::NoEntries},
        {"header one byte short", Path("short.cxd"), good.left(R - 1), OpenOutcome::Closed, ErrorCode::NoEntries},
        {"entry one byte short", Path("entry.cxd"), good.left(2 * R - 1), OpenOutcome::Closed, ErrorCode::NoEntries},
        {"protected header only", Path("lockedheader.cxd"), locked.left(R), OpenOutcome::Closed, ErrorCode::NoEntries},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.isEmpty())
            WriteAll(c.path, c.bytes);
        PhoneBook book(Context());
        RecordingHost host{std::string("abc")};
        const OpenResult result = Open(book, c.path, host);
        EXPECT_EQ(result.outcome, c.outcome);
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->code, c.error);
        // Opening shows "Impossible d'ouvrir ce fichier"; a book without entries shows no box.
        EXPECT_EQ(host.messages, c.error == ErrorCode::CannotOpen ? QStringList{msg::CannotOpen} : QStringList());
        EXPECT_EQ(OpeningShowed(*result.error), c.error == ErrorCode::CannotOpen);
    }
}

// Counts the calls to the progress window.
class ProgressHost final : public BookHost {
public:
    void ShowMessage(const QString&) override {}
    bool AskPassword(const std::string&) override { return false; }
    void ProgressSet(int percent) override { percents.push_back(percent); }
    std::vector<int> percents;
};

TEST_F(BookFileTest, TheProgressWindowIsToldOnlyOfChanges)
{
    std::vector<TEntryRecord> entries;
    for (int i = 0; i < 350; ++i)
        entries.push_back(Person("Roy", std::to_string(i).c_str()));
    PhoneBook book(Context());
    for (const auto& e : entries)
        book.AppendEntry(std::make_unique<TEntryRecord>(e));
    ProgressHost saving;
    ASSERT_FALSE(SaveCardixBookFile(book, Path("many.cxd"), saving, settings));
    ProgressHost opening;
    ASSERT_EQ(OpenCardixBookFile(book, Path("many.cxd"), opening, settings).outcome, OpenOutcome::Opened);
    for (const auto* host : {&saving, &opening}) {
        EXPECT_LE(host->percents.size(), 101u);
        EXPECT_TRUE(std::is_sorted(host->percents.begin(), host->percents.end()));
        EXPECT_EQ(std::adjacent_find(host->percents.begin(), host->percents.end()), host->percents.end());
    }
    EXPECT_EQ(saving.percents.back(), 100);
    EXPECT_EQ(opening.percents.back(), 99);  // 350 entries of 351 records
}

// A device that accepts a number of bytes and then refuses to write.
class FailingDevice final : public QIODevice {
public:
    explicit FailingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        if (length > m_room) {
            setErrorString(QStringLiteral("Plus d'espace disque"));
            return -1;
        }
        m_room -= length;
        return length;
    }

private:
    qint64 m_room;
};

TEST_F(BookFileTest, FailedSavesReturnTheirReasonAndShowNothing)
{
    PhoneBook book(Context());
    for (int i = 0; i < 100; ++i)
        book.AppendEntry(std::make_unique<TEntryRecord>(Person("Roy", "Luc")));
    RecordingHost host;
    FailingDevice device(qint64(kEntryRecordSize) * 70);
    const auto refused = WriteCardixBook(book, device, host);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message, QStringLiteral("Plus d'espace disque"));

    const auto error = SaveCardixBookFile(book, Path("no/such/folder/x.cxd"), host, settings);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, ErrorCode::WriteFailed);
    EXPECT_EQ(error->message, msg::CannotSave + QString::fromLocal8Bit(std::strerror(ENOENT)) + QLatin1Char(')'));
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(book.Modified());
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(BookVersions, DispatchOnTheLeadingText)
{
    struct Case {
        std::string text;
        BookVersion version;
    } cases[] = {
        {"\x01", BookVersion::ReadFailure}, {"VarloCX97300", BookVersion::Later},
        {"VarloCX97271", BookVersion::Later}, {"VarloCX972700", BookVersion::Later},
        {"VarloCX97270", BookVersion::V270}, {"VarloCX97221", BookVersion::V221},
        {"VarloCX97200", BookVersion::V200}, {"VarloCX97113", BookVersion::V113},
        {"VarloCX97100", BookVersion::V100}, {"", BookVersion::Dos},
        {"VarloCX9727", BookVersion::Dos}, {"Dupont", BookVersion::Dos},
        {"Zed", BookVersion::Later},  // a DOS name beyond the tag is refused as later
    };
    for (const auto& c : cases)
        EXPECT_EQ(DispatchVersion(c.text), c.version) << c.text;
}

}  // namespace
}  // namespace cardix

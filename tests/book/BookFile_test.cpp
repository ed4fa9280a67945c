#include "book/BookFile.h"
#include "book/BookMessages.h"
#include "book/VelmEncryption.h"
#include "support/TestHost.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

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
        EXPECT_TRUE(SaveCardixBookFile(book, Path(name), host, settings));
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
    } cases[] = {
        {"five bytes", good.left(5), OpenOutcome::NewBook, msg::CannotOpen, 1},
        {"header only", good.left(R), OpenOutcome::Closed, QString(), 0},
        {"later version", later, OpenOutcome::NewBook, msg::LaterVersion, 1},
        {"trailing piece", good + QByteArray(R - 1, 'z'), OpenOutcome::Opened, QString(), 2},
        {"length byte 255", longLength, OpenOutcome::Opened, QString(), 2},
        {"comment without zero", openComment, OpenOutcome::Opened, QString(), 2},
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

TEST_F(BookFileTest, FailedSavesReportAndKeepTheFile)
{
    PhoneBook book(Context());
    for (int i = 0; i < 100; ++i)
        book.AppendEntry(std::make_unique<TEntryRecord>(Person("Roy", "Luc")));
    RecordingHost host;
    FailingDevice device(qint64(kEntryRecordSize) * 70);
    EXPECT_EQ(WriteCardixBook(book, device, host), std::optional<QString>(QStringLiteral("Plus d'espace disque")));

    const QString path = Save({Person("Gardé", "")}, "kept.cxd");
    const QByteArray before = ReadAll(path);
    // The disk fills up in the middle of the new file: a file size limit does it even for root.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = rlim_t(kEntryRecordSize * 40);
    setrlimit(RLIMIT_FSIZE, &small);
    book.SetModified(true);
    const bool saved = SaveCardixBookFile(book, path, host, settings);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(host.messages.last().startsWith(msg::CannotSave));
    EXPECT_TRUE(host.messages.last().endsWith(QLatin1Char(')')));
    EXPECT_TRUE(book.Modified());
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_FALSE(QFileInfo::exists(Path("kept.bak")));
    // No temporary file left; the options file goes out even when the book could not.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("kept.cxd"), QStringLiteral("kept.cxi")}));

    host.messages.clear();
    EXPECT_FALSE(SaveCardixBookFile(book, Path("no/such/folder/x.cxd"), host, settings));
    EXPECT_TRUE(host.messages.value(0).startsWith(msg::CannotSave));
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

#include "book/BookFile.h"
#include "book/BookMessages.h"
#include "book/SafeSave.h"
#include "support/SmallDisk.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>

#include <pwd.h>
#include <sys/time.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cardix {
namespace {

using test::Context;
using test::Person;
using test::RecordingHost;

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList Listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

enum class Op { Write, Sync, Link, Rename };

// The real calls, except that call number `failNth` of kind `failing` fails with `failErrno`, and
// that the process is killed right after its `killAfter`-th call.
class ScriptedOps final : public FileSystemOps {
public:
    ssize_t Write(int fd, const void* data, std::size_t size) override
    {
        return Run(Op::Write, [&] { return FileSystemOps::Write(fd, data, size); });
    }
    int Sync(int fd) override { return Run(Op::Sync, [&] { return FileSystemOps::Sync(fd); }); }
    int Link(const char* existing, const char* newName) override
    {
        return Run(Op::Link, [&] { return FileSystemOps::Link(existing, newName); });
    }
    int Rename(const char* from, const char* to) override
    {
        return Run(Op::Rename, [&] { return FileSystemOps::Rename(from, to); });
    }

    int killAfter = 0;
    std::optional<Op> failing;
    int failNth = 1;
    int failErrno = 0;

private:
    template <typename Call>
    auto Run(Op op, Call call) -> decltype(call())
    {
        if (failing == op && ++m_seen[op] == failNth) {
            errno = failErrno;
            return -1;
        }
        const auto result = call();
        if (++m_calls == killAfter)
            std::raise(SIGKILL);
        return result;
    }
    std::map<Op, int> m_seen;
    int m_calls = 0;
};

// A folder holding a saved book, an earlier backup and the book's options file, and a new book of
// three batches of records to save over it.
class SaveSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PhoneBook old(Context());
        old.AppendEntry(std::make_unique<TEntryRecord>(Person("Ancien", "Livret")));
        const QString made = Fresh().filePath(QStringLiteral("carnet.cxd"));
        RecordingHost host;
        ASSERT_FALSE(SaveCardixBookFile(old, made, host, BookSettings{}));
        oldBook = ReadAll(made);
        oldOptions = ReadAll(OptionsFileName(made));

        for (int i = 0; i < 130; ++i)
            book.AppendEntry(std::make_unique<TEntryRecord>(Person("Nouveau", std::to_string(i))));
        book.Options().BookletTitle = "Nouveau livret";
        const QString reference = Fresh().filePath(QStringLiteral("carnet.cxd"));
        ASSERT_FALSE(SaveCardixBookFile(book, reference, host, BookSettings{}));
        newBook = ReadAll(reference);
        newOptions = ReadAll(OptionsFileName(reference));
        ASSERT_NE(oldOptions, newOptions);
    }

    const QTemporaryDir& Fresh() { return *dirs.emplace_back(std::make_unique<QTemporaryDir>()); }

    // A folder in the state before the save; the book's name in it.
    QString Before()
    {
        const QString path = Fresh().filePath(QStringLiteral("carnet.cxd"));
        WriteAll(path, oldBook);
        WriteAll(ChangeFileExt(path, QStringLiteral(".bak")), earlierBackup);
        WriteAll(OptionsFileName(path), oldOptions);
        ::chmod(QFile::encodeName(path).constData(), 0640);
        return path;
    }

    std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    PhoneBook book{Context()};
    QByteArray oldBook, oldOptions, newBook, newOptions;
    const QByteArray earlierBackup = "la sauvegarde d'avant";
};

TEST_F(SaveSafetyTest, KilledAtAnyStepTheNameHoldsTheOldOrTheNewFile)
{
    int killed = 0;
    for (int step = 1; step < 60; ++step) {
        SCOPED_TRACE(step);
        const QString path = Before();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ScriptedOps ops;
            ops.killAfter = step;
            RecordingHost host;
            const auto error = SaveCardixBookFile(book, path, host, BookSettings{SortByLastName, true, &ops});
            ::_exit(error ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const QByteArray onDisk = ReadAll(path);
        const QByteArray backup = ReadAll(ChangeFileExt(path, QStringLiteral(".bak")));
        const QByteArray options = ReadAll(OptionsFileName(path));
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(onDisk, newBook);
            EXPECT_EQ(backup, oldBook);
            EXPECT_EQ(options, newOptions);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++killed;
        ASSERT_TRUE(onDisk == oldBook || onDisk == newBook);
        EXPECT_TRUE(options == oldOptions || options == newOptions);
        if (onDisk == oldBook) {
            // Nothing is given up before the new book is in place.
            EXPECT_EQ(backup, earlierBackup);
            EXPECT_EQ(options, oldOptions);
        } else {
            EXPECT_TRUE(backup == earlierBackup || backup == oldBook);
        }
    }
    // Three writes, the flush, the backup link, two renames and the folder, then the options file.
    EXPECT_GE(killed, 10);
}

TEST_F(SaveSafetyTest, AFailingStepLeavesEverythingAsItWas)
{
    const struct {
        const char* name;
        Op op;
        int nth;
        int error;
    } cases[] = {
        {"second write", Op::Write, 2, ENOSPC},
        {"flush", Op::Sync, 1, EIO},
        {"rename", Op::Rename, 1, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Before();
        ScriptedOps ops;
        ops.failing = c.op;
        ops.failNth = c.nth;
        ops.failErrno = c.error;
        RecordingHost host;
        book.SetModified(false);
        const auto error = SaveCardixBookFile(book, path, host, BookSettings{SortByLastName, true, &ops});
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code, ErrorCode::WriteFailed);
        EXPECT_EQ(error->message, msg::CannotSave + SystemReason(c.error) + QLatin1Char(')'));
        EXPECT_TRUE(host.messages.isEmpty());  // the caller shows it, once
        EXPECT_TRUE(book.Modified());
        EXPECT_EQ(ReadAll(path), oldBook);
        EXPECT_EQ(ReadAll(ChangeFileExt(path, QStringLiteral(".bak"))), earlierBackup);
        EXPECT_EQ(ReadAll(OptionsFileName(path)), oldOptions);  // not written after a failed save
        EXPECT_EQ(Listing(QFileInfo(path).path()),
                  (QStringList{QStringLiteral("carnet.bak"), QStringLiteral("carnet.cxd"), QStringLiteral("carnet.cxi")}));
    }
}

// A backup that cannot be made does not stop the save, and is said with its reason.
TEST_F(SaveSafetyTest, ABackupThatCannotBeMadeIsToldAndTheBookStillSaved)
{
    const struct {
        const char* name;
        std::optional<Op> op;
        int nth;
        int error;
        bool folderInTheWay;
    } cases[] = {
        {"the link refused", Op::Link, 1, EIO, false},
        {"the backup's rename refused", Op::Rename, 2, EACCES, false},
        {"a folder named as the backup", std::nullopt, 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Before();
        const QString backup = ChangeFileExt(path, QStringLiteral(".bak"));
        if (c.folderInTheWay) {
            QFile::remove(backup);
            ASSERT_TRUE(QDir().mkdir(backup));
        }
        ScriptedOps ops;
        ops.failing = c.op;
        ops.failNth = c.nth;
        ops.failErrno = c.error;
        RecordingHost host;
        ASSERT_FALSE(SaveCardixBookFile(book, path, host, BookSettings{SortByLastName, true, &ops}));
        EXPECT_EQ(ReadAll(path), newBook);
        EXPECT_FALSE(book.Modified());
        ASSERT_FALSE(host.statusNotes.isEmpty());
        EXPECT_EQ(host.statusNotes.last(),
                  msg::BackupNotMade + SystemReason(c.folderInTheWay ? EISDIR : c.error));
        // Nothing else is left beside the book (the listing shows the files).
        QStringList files{QStringLiteral("carnet.cxd"), QStringLiteral("carnet.cxi")};
        if (!c.folderInTheWay) {
            EXPECT_EQ(ReadAll(backup), earlierBackup);
            files.prepend(QStringLiteral("carnet.bak"));
        }
        EXPECT_EQ(Listing(QFileInfo(path).path()), files);
    }
}

TEST_F(SaveSafetyTest, WithoutHardLinksTheBackupIsACopy)
{
    const QString path = Before();
    ScriptedOps ops;
    ops.failing = Op::Link;
    ops.failErrno = EXDEV;
    RecordingHost host;
    ASSERT_FALSE(SaveCardixBookFile(book, path, host, BookSettings{SortByLastName, true, &ops}));
    EXPECT_EQ(ReadAll(path), newBook);
    EXPECT_EQ(ReadAll(ChangeFileExt(path, QStringLiteral(".bak"))), oldBook);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);  // the book keeps its permission bits
    EXPECT_EQ(Listing(QFileInfo(path).path()).size(), 3);
}

TEST_F(SaveSafetyTest, ALinkedBookStaysLinkedAndItsTargetIsReplaced)
{
    const QDir dir(Fresh().path());
    ASSERT_TRUE(dir.mkdir(QStringLiteral("rangement")));
    const QString target = dir.filePath(QStringLiteral("rangement/carnet.cxd"));
    WriteAll(target, oldBook);
    ::chmod(QFile::encodeName(target).constData(), 0600);
    // A chain: a link named by a relative path, and a link to that link.
    const QString first = dir.filePath(QStringLiteral("premier.cxd"));
    const QString second = dir.filePath(QStringLiteral("second.cxd"));
    ASSERT_EQ(::symlink("rangement/carnet.cxd", QFile::encodeName(first).constData()), 0);
    ASSERT_TRUE(QFile::link(first, second));

    RecordingHost host;
    ASSERT_FALSE(SaveCardixBookFile(book, second, host, BookSettings{}));
    EXPECT_TRUE(QFileInfo(second).isSymLink());
    EXPECT_EQ(QFile::symLinkTarget(second), first);
    EXPECT_TRUE(QFileInfo(first).isSymLink());
    EXPECT_EQ(ReadAll(target), newBook);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // The backup is beside the name the user saved to.
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("second.bak"))), oldBook);
    EXPECT_EQ(Listing(dir.filePath(QStringLiteral("rangement"))), QStringList{QStringLiteral("carnet.cxd")});
}

// A full disk: the message says the system's reason, the old book stays, nothing is left behind.
void ExpectFullDiskRefused(const std::optional<Error>& error, int reason, const QString& path,
                           const QByteArray& old)
{
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->message.contains(SystemReason(reason))) << error->message.toStdString();
    EXPECT_FALSE(error->message.contains(QStringLiteral("Unknown error")));
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(Listing(QFileInfo(path).path()), QStringList{QStringLiteral("carnet.cxd")});
}

TEST_F(SaveSafetyTest, AFileSizeLimitIsReportedWithItsReason)
{
    const QString path = Fresh().filePath(QStringLiteral("carnet.cxd"));
    WriteAll(path, oldBook);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Past the limit a write fails with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(kEntryRecordSize * 40);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        RecordingHost host;
        const auto error = SaveCardixBookFile(book, path, host, BookSettings{});
        const QByteArray message = error ? error->message.toUtf8() : QByteArray();
        const bool sent = ::write(pipe[1], message.constData(), std::size_t(message.size())) == message.size();
        ::_exit(error && sent ? 0 : 1);
    }
    ::close(pipe[1]);
    QByteArray message;
    char chunk[512];
    for (ssize_t got; (got = ::read(pipe[0], chunk, sizeof chunk)) > 0;)
        message.append(chunk, got);
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ExpectFullDiskRefused(Error{ErrorCode::WriteFailed, QString::fromUtf8(message)}, EFBIG, path, oldBook);
}

TEST_F(SaveSafetyTest, AFullDiskIsReportedWithItsReason)
{
    const QString mountPoint = Fresh().path();
    test::SmallDisk disk;
    if (std::string reason; !disk.Mount(mountPoint, false, reason))
        GTEST_SKIP() << reason;

    const QString path = QDir(mountPoint).filePath(QStringLiteral("carnet.cxd"));
    WriteAll(path, oldBook);
    RecordingHost host;
    ExpectFullDiskRefused(SaveCardixBookFile(book, path, host, BookSettings{}), ENOSPC, path, oldBook);
}

TEST_F(SaveSafetyTest, TheOptionsFileNameIsRefusedForABook)
{
    for (const char* name : {"carnet.cxi", "CARNET.CXI", "carnet.CxI"}) {
        SCOPED_TRACE(name);
        const QString folder = Fresh().path();
        RecordingHost host;
        book.SetModified(false);
        const auto error = SaveCardixBookFile(book, QDir(folder).filePath(QString::fromLatin1(name)), host, BookSettings{});
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code, ErrorCode::BadName);
        EXPECT_EQ(error->message, msg::ReservedOptionsName);
        EXPECT_TRUE(book.Modified());
        EXPECT_TRUE(Listing(folder).isEmpty());
    }
}

// Runs `step` as the user "nobody" in a child process: as another user than the one who saves.
// False, with the reason, where the test cannot change user.
bool AsAnotherUser(const std::function<bool()>& step, std::string& reason)
{
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) {
        reason = "another user's step needs root and the user nobody";
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0 && step() ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        reason = "the step as nobody failed";
        return false;
    }
    return true;
}

// In a folder every user may write, with its sticky bit (as /tmp), a link another user planted at
// the book's name is not followed: the save is refused and the file the link names stays as it was.
TEST_F(SaveSafetyTest, ALinkPlantedByAnotherUserInASharedFolderIsNotFollowed)
{
    const QDir shared(Fresh().path());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString victim = Fresh().filePath(QStringLiteral("precieux.txt"));
    WriteAll(victim, "à garder");
    const QString book = shared.filePath(QStringLiteral("carnet.cxd"));
    std::string reason;
    const QByteArray from = QFile::encodeName(victim), at = QFile::encodeName(book);
    if (!AsAnotherUser([&] { return ::symlink(from.constData(), at.constData()) == 0; }, reason))
        GTEST_SKIP() << reason;
    RecordingHost host;
    const auto error = SaveCardixBookFile(this->book, book, host, BookSettings{SortByLastName, true, nullptr});
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->message.contains(QStringLiteral("appartient à un autre utilisateur"))) << error->message.toStdString();
    EXPECT_EQ(ReadAll(victim), QByteArray("à garder"));
    EXPECT_EQ(Listing(shared.path()), QStringList{QStringLiteral("carnet.cxd")});  // the link alone
    // A link of the user's own there is followed, as the kernel would.
    QFile::remove(book);
    ASSERT_EQ(::symlink(from.constData(), at.constData()), 0);
    EXPECT_FALSE(SaveCardixBookFile(this->book, book, host, BookSettings{SortByLastName, false, nullptr}));
    EXPECT_EQ(ReadAll(victim), newBook);
}

// The temporary files a killed save left beside a book are removed by its next save: only this
// writer's names, only the user's own, only those older than the running program.
TEST_F(SaveSafetyTest, TemporariesOfKilledRunsGoAtTheNextSave)
{
    const QString path = Before();
    const QDir folder = QFileInfo(path).dir();
    const auto plant = [&](const char* name, bool old) {
        const QString file = folder.filePath(QString::fromLatin1(name));
        WriteAll(file, QByteArray(1000, 'x'));
        if (old) {
            const timeval past[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
            ::utimes(QFile::encodeName(file).constData(), past);
        }
        return file;
    };
    plant(".carnet.cxd.k3j9x2.tmp", true);     // a killed save's
    plant(".carnet.bak.z81q.bak", true);       // a killed backup's
    plant(".carnet.cxd.k3j9x3.tmp", false);    // a save running now
    plant(".carnet.cxd.notes.txt", true);      // not a name of the writer's
    plant(".autre.cxd.aaaa.tmp", true);        // another book's
    RecordingHost host;
    ASSERT_FALSE(SaveCardixBookFile(book, path, host, BookSettings{SortByLastName, true, nullptr}));
    EXPECT_EQ(Listing(folder.path()),
              (QStringList{QStringLiteral(".autre.cxd.aaaa.tmp"), QStringLiteral(".carnet.cxd.k3j9x3.tmp"),
                           QStringLiteral(".carnet.cxd.notes.txt"), QStringLiteral("carnet.bak"),
                           QStringLiteral("carnet.cxd"), QStringLiteral("carnet.cxi")}));
}

// A folder where no file can be made is named in the message; a copy of a private book, and its
// options file, are as private as the book.
TEST_F(SaveSafetyTest, AFolderThatRefusesIsNamedAndPrivateBooksStayPrivate)
{
    const QString mountPoint = Fresh().filePath(QStringLiteral("lecture"));
    ASSERT_TRUE(QDir().mkdir(mountPoint));
    test::SmallDisk disk;
    if (std::string reason; !disk.Mount(mountPoint, true, reason))
        GTEST_SKIP() << reason;
    RecordingHost host;
    const auto error = SaveCardixBookFile(book, QDir(mountPoint).filePath(QStringLiteral("carnet.cxd")), host, BookSettings{});
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->message.contains(QStringLiteral("aucun fichier ne peut être créé dans le dossier « %1 »").arg(mountPoint)))
        << error->message.toStdString();

    const QString path = Before();
    ::chmod(QFile::encodeName(path).constData(), 0600);
    PhoneBook opened(Context());
    ASSERT_EQ(OpenCardixBookFile(opened, path, host, BookSettings{}).outcome, OpenOutcome::Opened);
    const QString copy = Fresh().filePath(QStringLiteral("copie.cxd"));
    ASSERT_FALSE(SaveCardixBookFile(opened, copy, host, BookSettings{}));
    for (const QString& made : {copy, OptionsFileName(copy)}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << made.toStdString();
    }
    // A book protected by a password is saved no more open than its owner's.
    opened.SetPassword(true, "ABC");
    opened.SetFileMode(0);
    const QString guarded = Fresh().filePath(QStringLiteral("garde.cxd"));
    ASSERT_FALSE(SaveCardixBookFile(opened, guarded, host, BookSettings{}));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(guarded).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
}

}  // namespace
}  // namespace cardix

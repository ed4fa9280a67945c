#include "book/SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <climits>
#include <cstdlib>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cardix {
namespace {

constexpr int kMaxLinks = 40;             // as the kernel: a longer chain is a loop
constexpr qsizetype kMaxBaseInName = 200;  // room for the prefix and suffix within NAME_MAX

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray BaseOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray Join(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Whether the kernel would follow this link for the user (fs.protected_symlinks): in a folder that
// every user may write and whose sticky bit is set, only a link of the user's own or of the
// folder's owner is followed.
bool MayFollow(const QByteArray& link, const struct stat& linkStat)
{
    struct stat folder {};
    if (::stat(FolderOf(link).constData(), &folder) != 0)
        return true;  // the folder's own failure is told when the link is followed
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkStat.st_uid == ::geteuid() || linkStat.st_uid == folder.st_uid;
}

// The file a name stands for: the end of its chain of symbolic links (which may not exist yet).
// A chain that cannot be followed, or that holds a link the kernel would not follow for the user,
// is the reason given.
std::optional<Error> ResolveLinks(QByteArray path, QByteArray& target)
{
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;  // its folder is where the temporary goes, whatever links lead to it
            return std::nullopt;
        }
        if (!MayFollow(path, st))
            return Error{ErrorCode::WriteFailed,
                         QStringLiteral("« %1 » est un lien symbolique qui appartient à un autre utilisateur, dans un "
                                        "dossier partagé : il n'est pas suivi")
                             .arg(QFile::decodeName(path))};
        QByteArray link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.constData(), link.data(), std::size_t(link.size()));
        if (length < 0)
            return Error{ErrorCode::WriteFailed, qt_error_string(errno)};
        link.truncate(length);
        path = link.startsWith('/') ? link : Join(FolderOf(path), link);
    }
    return Error{ErrorCode::WriteFailed, qt_error_string(ELOOP)};
}

// A name beside `path` that nothing holds yet is found by trying: hidden, with a random part no
// other user can guess.
QByteArray NameBeside(const QByteArray& path, const char* suffix)
{
    return Join(FolderOf(path), '.' + BaseOf(path).left(kMaxBaseInName) + '.'
                                    + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + suffix);
}

// Creates a new file beside `path`, never through a name already there (a file or a link another
// user planted); the descriptor, or -1 with errno.
int CreateBeside(const QByteArray& path, const char* suffix, mode_t mode, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = NameBeside(path, suffix);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    name.clear();
    errno = EEXIST;
    return -1;
}

// When this process began: a temporary file of ours older than that was left by a run that ended
// before it could remove it.
const std::time_t kProcessStart = std::time(nullptr);

// Whether a name is one of this writer's temporary names: "." + `prefix` (any name when empty) +
// "." + the random part + `suffix`.
bool TemporaryName(const QByteArray& name, const QByteArray& prefix, const char* suffix)
{
    if (!name.startsWith('.') || !name.endsWith(suffix))
        return false;
    const QByteArray middle = name.mid(1, name.size() - 1 - qsizetype(std::strlen(suffix)));
    const qsizetype dot = middle.lastIndexOf('.');
    if (dot <= 0 || (!prefix.isEmpty() && middle.left(dot) != prefix))
        return false;
    const QByteArray random = middle.mid(dot + 1);
    return !random.isEmpty() && std::all_of(random.begin(), random.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
    });
}

// Removes from `folder` the temporary files that earlier runs left there (killed between creating
// and renaming them): this writer's names, regular files of the user's own, older than this process.
void RemoveStale(const QByteArray& folder, const QByteArray& prefix, const char* suffix)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* item = ::readdir(dir)) {
        const QByteArray name(item->d_name);
        if (!TemporaryName(name, prefix, suffix))
            continue;
        struct stat st {};
        const QByteArray stale = Join(folder, name);
        if (::lstat(stale.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && st.st_mtime < kProcessStart)
            ::unlink(stale.constData());
    }
    ::closedir(dir);
}

// Those beside `path`: of its name alone.
void RemoveStaleBeside(const QByteArray& path, const char* suffix)
{
    RemoveStale(FolderOf(path), BaseOf(path).left(kMaxBaseInName), suffix);
}

// Every byte, through short writes and interruptions; 0 or errno.
int WriteAll(FileSystemOps& ops, int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ops.Write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (done == 0)
            return EIO;
        data += done;
        size -= std::size_t(done);
    }
    return 0;
}

// Makes a rename in `folder` durable; some file systems cannot flush a folder and say EINVAL.
int SyncFolder(FileSystemOps& ops, const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ops.Sync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result == EINVAL ? 0 : result;
}

// A hard link cannot be made here (another file system, or one without hard links): copy instead.
bool CopyInstead(int error)
{
    return error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP
           || error == EOPNOTSUPP || error == ENOSYS;
}

Error WriteError(int error) { return Error{ErrorCode::WriteFailed, qt_error_string(error)}; }

// A file that cannot be made in a folder: the folder is the problem, and is named.
Error CreateError(int error, const QByteArray& path)
{
    if (error != EACCES && error != EPERM && error != EROFS)
        return WriteError(error);
    return Error{ErrorCode::WriteFailed, qt_error_string(error) + QStringLiteral(" : aucun fichier ne peut être créé dans "
                                                                                 "le dossier « %1 »")
                                                                      .arg(QFile::decodeName(FolderOf(path)))};
}

}  // namespace

ssize_t FileSystemOps::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileSystemOps::Sync(int fd) { return ::fsync(fd); }
int FileSystemOps::Link(const char* existing, const char* newName) { return ::link(existing, newName); }
int FileSystemOps::Rename(const char* from, const char* to) { return ::rename(from, to); }

FileSystemOps& RealFileSystem()
{
    static FileSystemOps real;
    return real;
}

SafeSaveFile::SafeSaveFile(const QString& fileName, FileSystemOps* ops, Durability durability)
    : m_ops(ops ? *ops : RealFileSystem()), m_fileName(fileName), m_durability(durability)
{
}

SafeSaveFile::~SafeSaveFile() { Discard(); }

std::optional<Error> SafeSaveFile::Begin()
{
    Discard();
    m_writeError = 0;
    if (m_fileName.isEmpty())
        return WriteError(ENOENT);
    if (auto refused = ResolveLinks(QFile::encodeName(QFileInfo(m_fileName).absoluteFilePath()), m_target))
        return refused;
    // Files written by the thousand into one folder leave its clean-up to their writer, once.
    if (m_durability == Durability::Flushed)
        RemoveStaleBeside(m_target, ".tmp");

    struct stat st {};
    m_existed = ::stat(m_target.constData(), &st) == 0;
    if (m_existed) {
        if (S_ISDIR(st.st_mode))
            return WriteError(EISDIR);
        if (!S_ISREG(st.st_mode))
            return Error{ErrorCode::WriteFailed, QStringLiteral("ce nom ne désigne pas un fichier ordinaire")};
        // A file the user may not write stays as it is, although its folder would let it be replaced.
        if (::access(m_target.constData(), W_OK) != 0)
            return WriteError(errno);
        m_mode = st.st_mode & 07777;
        m_owner = st.st_uid;
        m_group = st.st_gid;
    }
    // Created no more open than the file it replaces; its exact bits are set below.
    m_fd = CreateBeside(m_target, ".tmp", m_existed ? (m_mode & 0777) : m_newFileMode, m_temporary);
    if (m_fd < 0) {
        const int error = errno;
        Discard();
        return CreateError(error, m_target);
    }
    if (m_existed) {
        // Only the administrator may give the new file to the old one's owner; otherwise it
        // becomes the saver's own.
        if (m_owner != ::geteuid() || m_group != ::getegid()) {
            [[maybe_unused]] const int given = ::fchown(m_fd, m_owner, m_group);
        }
        if (::fchmod(m_fd, m_mode) != 0)
            return Fail(errno);
    }
    if (!QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(EBADF);
    return std::nullopt;
}

qint64 SafeSaveFile::readData(char*, qint64) { return -1; }

qint64 SafeSaveFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0)
        return -1;
    if (const int error = WriteAll(m_ops, m_fd, data, std::size_t(size))) {
        m_writeError = error;
        setErrorString(qt_error_string(error));
        return -1;
    }
    return size;
}

std::optional<Error> SafeSaveFile::Fail(int error)
{
    Discard();
    return WriteError(error);
}

void SafeSaveFile::Discard()
{
    if (isOpen())
        QIODevice::close();
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty())
        ::unlink(std::exchange(m_temporary, {}).constData());
    if (!m_backupTemporary.isEmpty())
        ::unlink(std::exchange(m_backupTemporary, {}).constData());
}

int SafeSaveFile::MakeBackupCopy(const QByteArray& backup)
{
    const int from = ::open(m_target.constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return errno;
    const int to = CreateBeside(backup, ".bak", m_mode & 0777, m_backupTemporary);
    int error = to < 0 ? errno : 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    while (error == 0) {
        const ssize_t got = ::read(from, buffer.data(), std::size_t(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        error = WriteAll(m_ops, to, buffer.constData(), std::size_t(got));
    }
    if (error == 0 && m_ops.Sync(to) != 0)
        error = errno;
    if (to >= 0 && ::close(to) != 0 && error == 0)
        error = errno;
    ::close(from);
    if (error != 0 && !m_backupTemporary.isEmpty())
        ::unlink(std::exchange(m_backupTemporary, {}).constData());
    return error;
}

std::optional<Error> SafeSaveFile::Commit(const QString& backupName)
{
    if (m_fd < 0)
        return WriteError(EBADF);
    if (m_writeError != 0)
        return Fail(m_writeError);
    // A failed flush is a failed save: the data may never reach the disk.
    if (m_durability == Durability::Flushed && m_ops.Sync(m_fd) != 0)
        return Fail(errno);
    QIODevice::close();
    if (::close(std::exchange(m_fd, -1)) != 0)
        return Fail(errno);

    // The backup sits beside the name the user saved to (a link's name), holding the contents the
    // target had. It is made under a temporary name, so the earlier backup stays until the end.
    QByteArray backup;
    if (m_existed && !backupName.isEmpty()) {
        backup = QFile::encodeName(QFileInfo(backupName).absoluteFilePath());
        if (backup == m_target || backup == QFile::encodeName(QFileInfo(m_fileName).absoluteFilePath()))
            backup.clear();
    }
    // A backup that cannot be made is given up and said; the file itself is still saved.
    m_backupProblem.clear();
    const auto backupFailed = [this](int error) { m_backupProblem = qt_error_string(error); };
    if (!backup.isEmpty()) {
        RemoveStaleBeside(backup, ".bak");
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            m_backupTemporary = NameBeside(backup, ".bak");
            error = m_ops.Link(m_target.constData(), m_backupTemporary.constData()) == 0 ? 0 : errno;
        }
        if (error != 0) {
            m_backupTemporary.clear();
            error = CopyInstead(error) ? MakeBackupCopy(backup) : error;
            if (error != 0)
                backupFailed(error);
        }
    }

    // The one replacement of the file: before it the name holds the old file, after it the new.
    if (m_ops.Rename(m_temporary.constData(), m_target.constData()) != 0)
        return Fail(errno);
    m_temporary.clear();
    if (!m_backupTemporary.isEmpty()) {
        if (m_ops.Rename(m_backupTemporary.constData(), backup.constData()) != 0) {
            backupFailed(errno);
            ::unlink(m_backupTemporary.constData());
        }
        m_backupTemporary.clear();
    }
    if (m_durability == Durability::Unflushed)
        return std::nullopt;
    int error = SyncFolder(m_ops, FolderOf(m_target));
    if (error == 0 && !backup.isEmpty() && FolderOf(backup) != FolderOf(m_target))
        error = SyncFolder(m_ops, FolderOf(backup));
    if (error != 0)
        return WriteError(error);
    return std::nullopt;
}

void RemoveStaleTemporaries(const QString& folder)
{
    RemoveStale(QFile::encodeName(folder), {}, ".tmp");
}

std::optional<Error> SaveFileSafely(const QString& fileName, QByteArrayView contents, FileSystemOps* ops,
                                    mode_t newFileMode)
{
    SafeSaveFile file(fileName, ops);
    file.SetNewFileMode(newFileMode);
    if (auto error = file.Begin())
        return error;
    if (file.write(contents.data(), contents.size()) != contents.size())
        return Error{ErrorCode::WriteFailed, file.errorString()};
    return file.Commit();
}

}  // namespace cardix

#include "book/SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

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

// The folder made canonical (links and ".." resolved) when it exists; the name is kept.
QByteArray Canonical(const QByteArray& path)
{
    char* real = ::realpath(FolderOf(path).constData(), nullptr);
    if (!real)
        return path;
    const QByteArray folder(real);
    std::free(real);
    return Join(folder, BaseOf(path));
}

// The file a name stands for: the end of its chain of symbolic links (which may not exist yet),
// or errno when the chain cannot be followed.
int ResolveLinks(QByteArray path, QByteArray& target)
{
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = Canonical(path);
            return 0;
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.constData(), link.data(), std::size_t(link.size()));
        if (length < 0)
            return errno;
        link.truncate(length);
        path = link.startsWith('/') ? link : Join(FolderOf(path), link);
    }
    return ELOOP;
}

// A name beside `path` that nothing holds yet is found by trying: hidden, with a random part.
QByteArray NameBeside(const QByteArray& path, const char* suffix)
{
    return Join(FolderOf(path), '.' + BaseOf(path).left(kMaxBaseInName) + '.'
                                    + QByteArray::number(QRandomGenerator::global()->generate(), 36)
                                    + suffix);
}

// Creates a new file beside `path`; the descriptor, or -1 with errno.
int CreateBeside(const QByteArray& path, const char* suffix, mode_t mode, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = NameBeside(path, suffix);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    name.clear();
    errno = EEXIST;
    return -1;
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

SafeSaveFile::SafeSaveFile(const QString& fileName, FileSystemOps* ops)
    : m_ops(ops ? *ops : RealFileSystem()), m_fileName(fileName)
{
}

SafeSaveFile::~SafeSaveFile() { Discard(); }

std::optional<Error> SafeSaveFile::Begin()
{
    Discard();
    m_writeError = 0;
    if (m_fileName.isEmpty())
        return WriteError(ENOENT);
    if (const int error = ResolveLinks(QFile::encodeName(QFileInfo(m_fileName).absoluteFilePath()), m_target))
        return WriteError(error);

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
    m_fd = CreateBeside(m_target, ".tmp", m_existed ? (m_mode & 0777) : 0666, m_temporary);
    if (m_fd < 0)
        return Fail(errno);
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

std::optional<Error> SafeSaveFile::MakeBackupCopy(const QByteArray& backup)
{
    const int from = ::open(m_target.constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return Fail(errno);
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
    if (error != 0)
        return Fail(error);
    return std::nullopt;
}

std::optional<Error> SafeSaveFile::Commit(const QString& backupName)
{
    if (m_fd < 0)
        return WriteError(EBADF);
    if (m_writeError != 0)
        return Fail(m_writeError);
    // A failed flush is a failed save: the data may never reach the disk.
    if (m_ops.Sync(m_fd) != 0)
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
    if (!backup.isEmpty()) {
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            m_backupTemporary = NameBeside(backup, ".bak");
            error = m_ops.Link(m_target.constData(), m_backupTemporary.constData()) == 0 ? 0 : errno;
        }
        if (error != 0) {
            m_backupTemporary.clear();
            if (!CopyInstead(error))
                return Fail(error);
            if (auto failed = MakeBackupCopy(backup))
                return failed;
        }
    }

    // The one replacement of the file: before it the name holds the old file, after it the new.
    if (m_ops.Rename(m_temporary.constData(), m_target.constData()) != 0)
        return Fail(errno);
    m_temporary.clear();
    if (!m_backupTemporary.isEmpty()) {
        // A backup that cannot take its name is given up; the book itself is saved.
        if (m_ops.Rename(m_backupTemporary.constData(), backup.constData()) != 0)
            ::unlink(m_backupTemporary.constData());
        m_backupTemporary.clear();
    }
    int error = SyncFolder(m_ops, FolderOf(m_target));
    if (error == 0 && !backup.isEmpty() && FolderOf(backup) != FolderOf(m_target))
        error = SyncFolder(m_ops, FolderOf(backup));
    if (error != 0)
        return WriteError(error);
    return std::nullopt;
}

std::optional<Error> SaveFileSafely(const QString& fileName, QByteArrayView contents, FileSystemOps* ops)
{
    SafeSaveFile file(fileName, ops);
    if (auto error = file.Begin())
        return error;
    if (file.write(contents.data(), contents.size()) != contents.size())
        return Error{ErrorCode::WriteFailed, file.errorString()};
    return file.Commit();
}

}  // namespace cardix

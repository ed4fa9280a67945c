#pragma once

#include "book/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <sys/types.h>

#include <cstddef>
#include <optional>

namespace cardix {

// The system calls that commit a file to disk, with the return values and errno of the real
// ones. Tests replace them to make a step fail, or to stop the process between two steps.
struct FileSystemOps {
    virtual ~FileSystemOps() = default;
    virtual ssize_t Write(int fd, const void* data, std::size_t size);
    virtual int Sync(int fd);  // a file's data, or a folder's entries
    virtual int Link(const char* existing, const char* newName);
    virtual int Rename(const char* from, const char* to);
};
FileSystemOps& RealFileSystem();

// Whether a file is flushed to the disk before it takes its name. Files written by the thousand
// and made again by the next run (shortcuts) are not: a power cut costs at most their new version.
enum class Durability { Flushed, Unflushed };

// A new version of a file, written to a temporary file in the same folder and given the file's
// name only once it is complete on disk: whatever happens, the name holds the old file or the new
// one whole. The temporary file is created new under a name no other user can guess, never through
// a file or link already there; those an earlier, killed run left are removed. A name that is a
// symbolic link keeps the link, and the file it leads to is replaced with its permission bits, but
// only when the kernel would follow that link for the user (a link another user planted in a shared
// sticky folder such as /tmp is refused). Errors carry the system's reason alone; callers put it in
// their sentence.
class SafeSaveFile final : public QIODevice {
public:
    explicit SafeSaveFile(const QString& fileName, FileSystemOps* ops = nullptr,
                          Durability durability = Durability::Flushed);
    ~SafeSaveFile() override;  // an uncommitted temporary file is removed

    // The permission bits of the file when it does not exist yet (a file replaced keeps its own);
    // 0666 less the umask by default. Set before Begin.
    void SetNewFileMode(mode_t mode) { m_newFileMode = mode; }
    // Creates the temporary file; the device is then open for writing.
    std::optional<Error> Begin();
    // Flushes the new contents and puts them in place. With a backup name, the contents replaced
    // become that file, whose earlier version stays until the new file is in place; a backup that
    // cannot be made leaves the save to succeed and says why in BackupProblem. Any failure before
    // the replacement leaves every file as it was; only a failed flush of the folder comes after
    // it, with the new file in place.
    std::optional<Error> Commit(const QString& backupName = {});
    // Why the last Commit could not keep a backup; empty when it did, or was not asked to.
    const QString& BackupProblem() const { return m_backupProblem; }
    // Drops the new contents; the file is as it was.
    void Discard();

    bool isSequential() const override { return true; }
    // The new file's descriptor, between Begin and Commit (-1 otherwise), for a writer that takes a
    // file by name (as /proc/self/fd/N); what it writes counts as written.
    int Descriptor() const { return m_fd; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    std::optional<Error> Fail(int error);
    int MakeBackupCopy(const QByteArray& backupName);  // 0, or errno

    FileSystemOps& m_ops;
    QString m_fileName;
    Durability m_durability;
    mode_t m_newFileMode = 0666;
    QString m_backupProblem;
    QByteArray m_target;      // the file replaced: the name, or the end of its chain of links
    QByteArray m_temporary;   // the new contents until they are in place
    QByteArray m_backupTemporary;
    int m_fd = -1;
    int m_writeError = 0;     // a refused write: the new contents are not whole
    bool m_existed = false;
    mode_t m_mode = 0;
    uid_t m_owner = 0;
    gid_t m_group = 0;
};

// Removes the temporary files of SafeSaveFile that runs killed before this process began left in
// `folder` (of the user's own); a writer of many files into one folder calls it once.
void RemoveStaleTemporaries(const QString& folder);

// Writes `contents` as the file through SafeSaveFile, without a backup; a new file takes the
// permission bits `newFileMode`.
std::optional<Error> SaveFileSafely(const QString& fileName, QByteArrayView contents,
                                    FileSystemOps* ops = nullptr, mode_t newFileMode = 0666);

}  // namespace cardix

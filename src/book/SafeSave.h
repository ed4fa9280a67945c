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

// A new version of a file, written to a temporary file in the same folder and given the file's
// name only once it is complete on disk: whatever happens, the name holds the old file or the new
// one whole. A name that is a symbolic link keeps the link; the file it leads to is replaced, with
// its permission bits. Errors carry the system's reason alone; callers put it in their sentence.
class SafeSaveFile final : public QIODevice {
public:
    explicit SafeSaveFile(const QString& fileName, FileSystemOps* ops = nullptr);
    ~SafeSaveFile() override;  // an uncommitted temporary file is removed

    // Creates the temporary file; the device is then open for writing.
    std::optional<Error> Begin();
    // Flushes the new contents and puts them in place. With a backup name, the contents replaced
    // become that file, whose earlier version stays until the new file is in place. Any failure
    // before the replacement leaves every file as it was; only a failed flush of the folder comes
    // after it, with the new file in place.
    std::optional<Error> Commit(const QString& backupName = {});
    // Drops the new contents; the file is as it was.
    void Discard();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    std::optional<Error> Fail(int error);
    std::optional<Error> MakeBackupCopy(const QByteArray& backupFolder);

    FileSystemOps& m_ops;
    QString m_fileName;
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

// Writes `contents` as the file through SafeSaveFile, without a backup.
std::optional<Error> SaveFileSafely(const QString& fileName, QByteArrayView contents,
                                    FileSystemOps* ops = nullptr);

}  // namespace cardix

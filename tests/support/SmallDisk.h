#pragma once

// A tiny file system for tests: a 64 KiB tmpfs mounted on a folder (read-only when asked), so that
// a full disk or a folder that refuses every file can be met for real; unmounted when the test
// ends. Mounting needs root: without it, Mount says why and the test skips.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/mount.h>

namespace cardix::test {

class SmallDisk {
public:
    ~SmallDisk()
    {
        if (!m_at.isEmpty())
            ::umount2(m_at.constData(), MNT_DETACH);
    }
    // Mounts it on `folder`, which exists; false with the reason when it cannot be.
    bool Mount(const QString& folder, bool readOnly, std::string& reason)
    {
        const QByteArray at = QFile::encodeName(folder);
        if (::mount("tmpfs", at.constData(), "tmpfs", readOnly ? MS_RDONLY : 0, "size=64k") != 0) {
            reason = std::string("a small tmpfs cannot be mounted here: ") + std::strerror(errno);
            return false;
        }
        m_at = at;
        return true;
    }

private:
    QByteArray m_at;
};

}  // namespace cardix::test

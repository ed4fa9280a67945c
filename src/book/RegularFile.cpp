/*
 * Opens a file for reading only after checking, by name and again on the descriptor, that it is a
 * regular file. The descriptor is then handed to the QFile.
 */
#include "book/RegularFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cardix {

std::optional<OpenFailure> OpenRegularFile(QFile& file, const QString& fileName)
{
    const OpenFailure notRegular{0, QStringLiteral("ce n'est pas un fichier ordinaire")};
    const auto failed = [](int error) { return OpenFailure{error, qt_error_string(error)}; };
    const QByteArray name = QFile::encodeName(fileName);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return failed(errno);
    if (S_ISDIR(st.st_mode))
        return failed(EISDIR);
    if (!S_ISREG(st.st_mode))
        return notRegular;
    // O_NONBLOCK keeps the open from waiting if a pipe replaced the file after the stat. fstat
    // checks what was really opened, and the flag is then cleared so reads block normally.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        return S_ISREG(st.st_mode) ? failed(error) : notRegular;
    }
    // Once the QFile owns the descriptor, AutoCloseHandle closes it; if the QFile refuses it, it
    // is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return OpenFailure{EIO, file.errorString()};
    }
    return std::nullopt;
}

}  // namespace cardix

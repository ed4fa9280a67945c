#pragma once

#include <QString>

#include <optional>

class QFile;

namespace cardix {

// Opens `file` on `fileName` for reading, only when it is a regular file: a pipe, a device, a
// socket or a folder is refused before anything is read from it, so no reader ever waits on one.
// The name is opened without blocking and checked again on the descriptor, in case it changed in
// between. On failure, the system's error and its reason (EISDIR for a folder; "ce n'est pas un
// fichier ordinaire", with error 0, for a pipe, a device or a socket).
struct OpenFailure {
    int error;
    QString reason;
};
std::optional<OpenFailure> OpenRegularFile(QFile& file, const QString& fileName);

}  // namespace cardix

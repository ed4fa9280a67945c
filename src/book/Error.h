#pragma once

#include <QString>

namespace cardix {

// What went wrong, for every reader, writer and the book session: a code the program can act on
// and the French text shown to the user. A function that can fail returns std::optional<Error>
// (or the value it makes beside one); a caller never mistakes a failure for an empty result.
enum class ErrorCode {
    CannotOpen,        // not a readable regular file, or no readable book
    LaterVersion,      // written by a later version of the program
    ReadFailed,        // the system refused a read
    NoEntries,         // a book whose file holds no entry
    PasswordRefused,   // a protected book whose password was not given
    WriteFailed,       // the system refused a write, a flush or the replacement of the file
    BadName,           // a file name the command cannot use
    BadInput,          // data the command refuses (JSON, CSV, a value out of range)
    Cancelled,         // the user cancelled a question or a dialog
};

struct Error final {
    ErrorCode code;
    QString message;
};

}  // namespace cardix

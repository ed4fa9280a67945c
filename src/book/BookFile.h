#pragma once

#include "book/BookHost.h"
#include "book/BookVersion.h"
#include "book/Error.h"
#include "book/PhoneBook.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>

namespace cardix {

struct FileSystemOps;

namespace msg {
// Saving under the options file's name would put the book where its options go.
inline const QString ReservedOptionsName = QStringLiteral(
    "Impossible de sauvegarder le livret sous ce nom : l'extension .cxi est un nom réservé au "
    "fichier d'options qui accompagne chaque livret. Choisissez un autre nom (par exemple .cxd).");
inline const QString BookWithoutEntries = QStringLiteral("Ce livret ne contient aucune entrée");
}  // namespace msg

// The settings of the running program that opening and saving follow.
struct BookSettings {
    int sortOrder = SortByLastName;        // applied when a book is opened or created
    bool createBackup = true;              // keep the previous file as ".bak"
    FileSystemOps* fileSystem = nullptr;   // the calls that commit a saved file; null: the real ones
};

inline constexpr std::string_view kCurrentVersionTag = "VarloCX97270";
inline constexpr std::size_t kVersionProbeSize = 782;

// The reader a leading text (without its length byte) goes to.
BookVersion DispatchVersion(std::string_view leadingText);

enum class OpenOutcome {
    Opened,   // entries were read; the book is sorted and the first entry current
    NewBook,  // the file could not be read: a new untitled book of one entry
    Closed    // nothing was read (no entries, or the password refused): no book is open
};

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Closed;
    BookVersion version = BookVersion::ReadFailure;
    QString versionTag;          // the leading text of the file
    QString writerDateFormat;    // the header's separator and pattern
    QStringList notes;           // what the first status panel showed while reading
    QString message;             // the message shown to the user, if any
    bool passwordRefused = false;  // a protected book whose password dialog was cancelled
    // Why the outcome is not Opened. Opening has already shown the message of CannotOpen,
    // LaterVersion and ReadFailed; it shows none for NoEntries (the window says "Aucune entrée")
    // nor for PasswordRefused.
    std::optional<Error> error;
};

// Whether opening showed the error's message itself, so that the caller does not repeat it.
bool OpeningShowed(const Error& error);

// Opens a phone book of any supported version into `book`, replacing what it held.
OpenResult OpenCardixBookFile(PhoneBook& book, const QString& fileName, BookHost& host,
                              const BookSettings& settings);
// The same from a device positioned at its start (used by the fuzz targets and the tests).
OpenResult OpenCardixBook(PhoneBook& book, QIODevice& device, const QString& fileName,
                          BookHost& host, const BookSettings& settings);

// Writes the open book in the current format, then its options file beside it (not for an
// untitled book). The file on disk is replaced only by a complete new one; with the backup setting
// the replaced contents become the ".bak" beside the name. Shows nothing: on failure the error is
// returned for the caller to show, the file is as it was and the book stays modified. A name
// ending in ".cxi" is refused (BadName). The error of the options file comes back after a book
// that was saved.
std::optional<Error> SaveCardixBookFile(PhoneBook& book, const QString& fileName, BookHost& host,
                                        const BookSettings& settings);
// Writes the header and every entry in list order; the device's reason when it refused.
std::optional<Error> WriteCardixBook(const PhoneBook& book, QIODevice& device, BookHost& host);

// The progress window of a reader or the writer, told only when the percentage changes: at most
// 101 calls, however many records.
class ProgressMeter final {
public:
    ProgressMeter(BookHost& host, qint64 total) : m_host(host), m_total(total) {}
    void Set(qint64 done);

private:
    BookHost& m_host;
    qint64 m_total;
    int m_last = -1;
};

// The file name with its last extension replaced (".bak", ".cxi").
QString ChangeFileExt(const QString& fileName, const QString& extension);

// Shared by the readers of every version.
struct ReadContext {
    BookHost& host;
    ShortDateFormat current;
    QStringList notes;
    std::optional<Error> readError;  // a read the system refused (already shown)
};

// Shows a read the system refused and keeps it as the reading's error.
void ReportReadError(QIODevice& device, ReadContext& context);

// The writer's date format from a header slot of 21 bytes: the separator character, then the
// pattern. The separator is read even when the length byte says the slot is empty.
ShortDateFormat HeaderDateFormat(ConstRecord header, std::size_t offset);

// The permission bits of a file made from the book (a copy under another name, its options file,
// an export): those of the book's file, and no more than 0600 for a book protected by a password;
// 0666, less the umask, for a book never on disk.
unsigned NewFileModeFor(const PhoneBook& book);

// Rewrites a stored birthday from the writer's format to the current one; a birthday that is not
// a date stays as it is, announced in front of the comment, and the book is marked modified.
void ConvertBirthday(TEntryRecord& entry, const ShortDateFormat& writer, PhoneBook& book,
                     ReadContext& context);
// Puts the invalid-birthday note in front of the comment, unless the comment already begins with
// it. A comment too long to take the note whole in front of it is left as it is: the user's text
// is never cut for the note.
enum class BirthdayNote { Added, AlreadyThere, NoRoom };
BirthdayNote NoteInvalidBirthday(TEntryRecord& entry);
// Marks the book modified and shows "Anniversaires modifié".
void AnnounceBirthdaysChanged(PhoneBook& book, ReadContext& context);

}  // namespace cardix

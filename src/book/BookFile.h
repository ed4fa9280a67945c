#pragma once

#include "book/BookVersion.h"
#include "book/PhoneBook.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

namespace cardix {

// What the running program provides while a book is read or written: the message boxes centred
// on the main window, the password dialog, the progress window, the first status panel, the
// activity log and the recent-files list. The main window implements it; cardix-tool and the
// tests have their own.
class BookHost {
public:
    virtual ~BookHost() = default;
    virtual void ShowMessage(const QString& text) = 0;
    // The password dialog: true when the user typed the expected password and confirmed.
    virtual bool AskPassword(const std::string& expected) = 0;
    // The box of a failed save, with the application's title, brought to the foreground.
    virtual void ShowSaveError(const QString& text) { ShowMessage(text); }
    virtual void ProgressBegin(const QString& action, const QString& bareFileName)
    {
        Q_UNUSED(action);
        Q_UNUSED(bareFileName);
    }
    virtual void ProgressSet(int percent) { Q_UNUSED(percent); }
    virtual void ProgressEnd() {}
    // The first status panel ("Modifié", "Anniversaires modifié", empty).
    virtual void SetStatusNote(const QString& text) { Q_UNUSED(text); }
    virtual void LogActivity(const QString& line) { Q_UNUSED(line); }
    virtual void AddRecentFile(const QString& fileName) { Q_UNUSED(fileName); }
};

// The settings of the running program that opening and saving follow.
struct BookSettings {
    int sortOrder = SortByLastName;        // applied when a book is opened or created
    bool createBackup = true;              // keep the previous file as ".bak"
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
};

// Opens a phone book of any supported version into `book`, replacing what it held.
OpenResult OpenCardixBookFile(PhoneBook& book, const QString& fileName, BookHost& host,
                              const BookSettings& settings);
// The same from a device positioned at its start (used by the fuzz targets and the tests).
OpenResult OpenCardixBook(PhoneBook& book, QIODevice& device, const QString& fileName,
                          BookHost& host, const BookSettings& settings);

// Writes the open book in the current format, then its options file beside it (not for an
// untitled book). On failure the file on disk is as it was, the error box is shown and the book
// stays modified.
bool SaveCardixBookFile(PhoneBook& book, const QString& fileName, BookHost& host,
                        const BookSettings& settings);
// Writes the header and every entry in list order; the error text when the device refused.
std::optional<QString> WriteCardixBook(const PhoneBook& book, QIODevice& device, BookHost& host);

// The file name with its last extension replaced (".bak", ".cxi").
QString ChangeFileExt(const QString& fileName, const QString& extension);

// Shared by the readers of every version.
struct ReadContext {
    BookHost& host;
    ShortDateFormat current;
    QStringList notes;
};

// The writer's date format from a header slot of 21 bytes: the separator character, then the
// pattern. The separator is read even when the length byte says the slot is empty.
ShortDateFormat HeaderDateFormat(ConstRecord header, std::size_t offset);

// Rewrites a stored birthday from the writer's format to the current one; a birthday that is not
// a date stays as it is, announced in front of the comment, and the book is marked modified.
void ConvertBirthday(TEntryRecord& entry, const ShortDateFormat& writer, PhoneBook& book,
                     ReadContext& context);
// Puts the invalid-birthday note in front of the comment. A comment too long to take the note
// whole in front of it is left as it is (false): the user's text is never cut for the note.
bool NoteInvalidBirthday(TEntryRecord& entry);
// Marks the book modified and shows "Anniversaires modifié".
void AnnounceBirthdaysChanged(PhoneBook& book, ReadContext& context);

}  // namespace cardix

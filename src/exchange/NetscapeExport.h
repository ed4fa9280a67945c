#pragma once

#include "book/DateFormat.h"
#include "book/EntryRecord.h"
#include "book/Error.h"
#include "book/SafeSave.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

namespace cardix {

class PhoneBook;

// Which of an entry's two blocks a card or a bookmark shows.
enum class EntryBlock { Personal, Company };

// Entry text (Windows-1252 bytes) ready for HTML: & < > and " written as character references,
// so that no entry can break the file.
std::string HtmlEscaped(std::string_view text);
// The same for a Unicode text, in Windows-1252 bytes; a character that code page cannot hold is
// written as a numeric character reference.
std::string HtmlEscaped(const QString& text);

// "First Last"; a company block adds " , Travail: " + company on a card, ", Travail: " on a bookmark.
std::string CardDisplayName(const TEntryRecord& entry, EntryBlock block);
std::string BookmarkDisplayName(const TEntryRecord& entry, EntryBlock block);
// First and last names (company name first for the company block), ASCII letters and digits only.
std::string CardNickname(const TEntryRecord& entry, EntryBlock block);
// "Demeure à Town (Province, Country)." and its shorter forms; empty without a town.
std::string ResidenceText(std::string_view town, std::string_view province, std::string_view country);

// The address book file: its heading lines, an entry's cards (none, one or two), the closing
// line. Lines end with CR LF; texts are Windows-1252.
std::string AddressBookHead(const QString& ownerName);
void AppendAddressCards(std::string& out, const TEntryRecord& entry);
inline constexpr std::string_view kAddressBookTail = "</DL><p>\r\n";

// Writes the address book of the book's sorted view, replacing the file whole or not at all;
// the message of a failure names the file and gives the system's reason.
std::optional<Error> ExportNetscapeAddressBook(const QString& fileName, const PhoneBook& book, const QString& ownerName,
                                               FileSystemOps* ops = nullptr);

// The folder a bookmarks export adds: its name and the date and time of the export as shown.
struct BookmarkFolder {
    QString name;
    QString date;
    QString time;
};
// The folder named `name` for `now`: the date in the short date format in force, the time in the
// system's long time format.
BookmarkFolder MakeBookmarkFolder(const std::string& name, const QDateTime& now, const ShortDateFormat& dateFormat);

// The folder's opening lines, an entry's bookmarks (none, one or two) and the folder's closing
// line, each ended by `lineEnd`; texts are Windows-1252. Only http, https, ftp and mailto addresses
// (and addresses without a scheme) become links; another (javascript:, data:, file:...) is written
// as text beside the name, and said in `notices`.
std::string BookmarkFolderHead(const BookmarkFolder& folder, std::string_view lineEnd = "\r\n");
void AppendBookmarks(std::string& out, const TEntryRecord& entry, std::string_view lineEnd = "\r\n",
                     QStringList* notices = nullptr);
inline constexpr std::string_view kBookmarkFolderTail = "</DL><p>";

// The bookmark file's backup: its extension changed to ".bak".
QString BookmarkBackupName(const QString& fileName);

// Inserts the folder with the bookmarks of the book's sorted view into an existing bookmark file:
// after the first line holding "<DL>" and the line that follows it, or at the end of a file without
// one. The earlier lines stay byte for byte; the file is replaced only once the new one is complete,
// and its previous content becomes the backup. A file declaring UTF-8 gets its new lines in UTF-8.
// A missing file, one that cannot be written, or one that is no HTML is left as it was, with the
// message to show.
std::optional<Error> ExportNetscapeBookmarks(const QString& fileName, const PhoneBook& book, const BookmarkFolder& folder,
                                             FileSystemOps* ops = nullptr, QStringList* notices = nullptr);

// The user's full name from the account database (the first comma-separated part of its comment
// field), or the login name when it holds none.
QString UserFullName();

}  // namespace cardix

#include "exchange/NetscapeExport.h"

#include "book/BookFile.h"
#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "book/RegularFile.h"
#include "exchange/AsciiExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cardix {
namespace {

constexpr std::string_view kCrLf = "\r\n";

bool IsAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

void AppendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

bool IsBareHttp(std::string_view site)
{
    constexpr std::string_view bare = "http://";
    return site.size() == bare.size()
        && std::equal(site.begin(), site.end(), bare.begin(), [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
}

// Whether a web site may be a link a browser follows: http, https, ftp and mailto addresses, and
// addresses without a scheme; any other scheme (javascript:, data:, file:...) is only text.
bool LinkableSite(std::string_view site)
{
    std::size_t i = 0;
    while (i < site.size() && (std::isalnum(static_cast<unsigned char>(site[i])) || site[i] == '+' || site[i] == '-' || site[i] == '.'))
        ++i;
    if (i == 0 || i >= site.size() || site[i] != ':' || !std::isalpha(static_cast<unsigned char>(site[0])))
        return true;
    std::string scheme(site.substr(0, i));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto";
}

// The time as the system's long time format shows it, without the time zone.
QString LongTime(const QTime& time)
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return QLocale::system().toString(time, format.trimmed());
}

QString SystemReason(int error) { return qt_error_string(error); }

Error NotFound(const QString& fileName)
{
    return Error{ErrorCode::CannotOpen, QStringLiteral("Impossible de trouver: \r\n") + QDir::toNativeSeparators(fileName)
                                            + QStringLiteral("\r\n\r\nExportation annulée.")};
}

Error NotBookmarks(const QString& fileName)
{
    return Error{ErrorCode::BadInput, QStringLiteral("Le fichier ") + QDir::toNativeSeparators(fileName)
                                          + QStringLiteral(" n'est pas un fichier de bookmarks Netscape.\r\n\r\nExportation annulée.")};
}

Error ReadError(const QString& fileName, int error)
{
    return ExportReadError(ErrorCode::ReadFailed, fileName, SystemReason(error));
}

// The whole of a regular file; its errno otherwise (0 for another kind than a regular file).
std::variant<QByteArray, int> ReadRegularFile(const QString& fileName)
{
    QFile file(fileName);
    if (const auto failure = OpenRegularFile(file, fileName))
        return failure->error;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return EIO;
    return data;
}

// Markup every bookmark file has; a file with none of it, or with NUL bytes, is something else.
bool LooksLikeHtml(const QByteArray& data)
{
    if (data.contains('\0'))
        return false;
    const QByteArray lower = data.left(1 << 20).toLower();
    for (const char* mark : {"<dl", "<html", "<!doctype", "<title", "<h1", "<dt"})
        if (lower.contains(mark))
            return true;
    return false;
}

// The end of the line starting at `from` (past its LF), or the end of the data.
qsizetype LineEnd(const QByteArray& data, qsizetype from)
{
    const qsizetype lf = data.indexOf('\n', from);
    return lf < 0 ? data.size() : lf + 1;
}

// Where the folder goes: past the first line holding "<DL>" and the line after it; the end of a
// file without such a line.
qsizetype InsertionPoint(const QByteArray& data)
{
    const qsizetype dl = data.indexOf("<DL>");
    if (dl < 0)
        return data.size();
    const qsizetype lineStart = data.lastIndexOf('\n', dl) + 1;
    return LineEnd(data, LineEnd(data, lineStart));
}

}  // namespace

std::string HtmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

std::string HtmlEscaped(const QString& text)
{
    std::string out;
    for (const char32_t c : text.toUcs4()) {
        if (const auto byte = ToCp1252Char(c))
            AppendEscaped(out, std::string_view(&*byte, 1));
        else
            out += "&#" + std::to_string(std::uint32_t(c)) + ';';
    }
    return out;
}

std::string CardDisplayName(const TEntryRecord& entry, EntryBlock block)
{
    std::string name = std::string(entry.Text(EntryField::FirstName)) + ' ' + std::string(entry.Text(EntryField::LastName));
    if (block == EntryBlock::Company)
        name += " , Travail: " + std::string(entry.Text(EntryField::CieName));
    return name;
}

std::string BookmarkDisplayName(const TEntryRecord& entry, EntryBlock block)
{
    std::string name = std::string(entry.Text(EntryField::FirstName)) + ' ' + std::string(entry.Text(EntryField::LastName));
    if (block == EntryBlock::Company)
        name += ", Travail: " + std::string(entry.Text(EntryField::CieName));
    return name;
}

std::string CardNickname(const TEntryRecord& entry, EntryBlock block)
{
    std::string nickname;
    auto keep = [&](EntryField field) {
        for (const char c : entry.Text(field))
            if (IsAsciiAlnum(c))
                nickname += c;
    };
    if (block == EntryBlock::Company)
        keep(EntryField::CieName);
    keep(EntryField::FirstName);
    keep(EntryField::LastName);
    return nickname;
}

std::string ResidenceText(std::string_view town, std::string_view province, std::string_view country)
{
    if (town.empty())
        return {};
    std::string text = "Demeure \xE0 " + std::string(town);
    if (!province.empty() && !country.empty())
        text += " (" + std::string(province) + ", " + std::string(country) + ").";
    else if (!province.empty() || !country.empty())
        text += " (" + std::string(province.empty() ? country : province) + ").";
    else
        text += '.';
    return text;
}

std::string AddressBookHead(const QString& ownerName)
{
    return "<!DOCTYPE NETSCAPE-Addressbook-file-1>\r\n"
           "<!-- This is an automatically generated file.\r\n"
           "It will be read and overwritten.\r\n"
           "Do Not Edit! -->\r\n"
           "<TITLE>Varlo Cardix Pro 97 Address book</TITLE>\r\n"
           "<H1>"
        + HtmlEscaped(ownerName)
        + "'s Address book (created with Varlo Cardix Pro 97)</H1>\r\n"
          "<DL><p>\r\n";
}

void AppendAddressCards(std::string& out, const TEntryRecord& entry)
{
    auto card = [&](std::string_view mail, EntryBlock block, const std::string& description) {
        out += "<DT><A HREF=\"mailto:";
        AppendEscaped(out, mail);
        out += "\" NICKNAME=\"";
        out += CardNickname(entry, block);  // letters and digits only
        out += "\">";
        AppendEscaped(out, CardDisplayName(entry, block));
        out += "</A>\r\n<DD>";
        AppendEscaped(out, description);
        out += kCrLf;
    };
    if (const auto mail = entry.Text(EntryField::EMail); !mail.empty()) {
        std::string description = ResidenceText(entry.Text(EntryField::Town), entry.Text(EntryField::Province),
                                                 entry.Text(EntryField::Country));
        if (const auto site = entry.Text(EntryField::WebSite); !site.empty())
            description += " Son site web est " + std::string(site);
        card(mail, EntryBlock::Personal, description);
    }
    if (const auto mail = entry.Text(EntryField::CieEMail); !mail.empty()) {
        const auto site = entry.Text(EntryField::CieWebSite);
        card(mail, EntryBlock::Company, site.empty() ? std::string() : "Le site web de la compagnie est " + std::string(site));
    }
}

std::optional<Error> ExportNetscapeAddressBook(const QString& fileName, const PhoneBook& book, const QString& ownerName,
                                               FileSystemOps* ops)
{
    if (auto refused = RefuseBookFiles(fileName, book))
        return refused;
    const auto entries = book.SortView().Entries();
    std::string bytes = AddressBookHead(ownerName);
    bytes.reserve(bytes.size() + entries.size() * 256);
    for (const TEntryRecord* entry : entries)
        AppendAddressCards(bytes, *entry);
    bytes += kAddressBookTail;
    if (auto error = SaveFileSafely(fileName, QByteArrayView(bytes.data(), qsizetype(bytes.size())), ops, NewFileModeFor(book)))
        return ExportWriteError(fileName, error->message);
    return std::nullopt;
}

BookmarkFolder MakeBookmarkFolder(const std::string& name, const QDateTime& now, const ShortDateFormat& dateFormat)
{
    return {FromCp1252(name), FromCp1252(FormatDate(now.date(), dateFormat)), LongTime(now.time())};
}

std::string BookmarkFolderHead(const BookmarkFolder& folder, std::string_view lineEnd)
{
    const std::string date = HtmlEscaped(folder.date);
    const std::string time = HtmlEscaped(folder.time);
    std::string head = "<DT><H3 ADD_DATE=\"000000000\">" + HtmlEscaped(folder.name) + " (" + date + ", " + time + ")</H3>";
    head += lineEnd;
    head += "<DD>Created by Varlo Cardix Pro 97 on " + date + " \xE0 " + time;
    head += lineEnd;
    head += "<DL><p>";
    head += lineEnd;
    return head;
}

void AppendBookmarks(std::string& out, const TEntryRecord& entry, std::string_view lineEnd, QStringList* notices)
{
    auto bookmark = [&](EntryBlock block, EntryField siteField, EntryField town, EntryField province, EntryField country,
                        EntryField mailField, std::string_view mailText) {
        const auto site = entry.Text(siteField);
        if (site.empty() || IsBareHttp(site))
            return;
        const bool link = LinkableSite(site);
        if (link) {
            out += "<DT><A HREF=\"";
            AppendEscaped(out, site);
            out += "\" ADD_DATE=\"000000000\" LAST_VISIT=\"0\" LAST_MODIFIED=\"0\">";
            AppendEscaped(out, BookmarkDisplayName(entry, block));
            out += "</A>";
        } else {
            // Not a link a browser may follow: the name and the address, as text.
            out += "<DT>";
            AppendEscaped(out, BookmarkDisplayName(entry, block));
            out += " (";
            AppendEscaped(out, site);
            out += ')';
            if (notices)
                *notices << QStringLiteral("« %1 » : « %2 » n'est pas une adresse http, https, ftp ou mailto ; écrite "
                                           "comme texte, sans lien")
                                .arg(FromCp1252(BookmarkDisplayName(entry, block)), FromCp1252(site));
        }
        out += lineEnd;
        out += "<DD>";
        AppendEscaped(out, ResidenceText(entry.Text(town), entry.Text(province), entry.Text(country)));
        if (const auto mail = entry.Text(mailField); !mail.empty()) {
            out += mailText;
            AppendEscaped(out, mail);
        }
        out += lineEnd;
    };
    bookmark(EntryBlock::Personal, EntryField::WebSite, EntryField::Town, EntryField::Province, EntryField::Country,
             EntryField::EMail, " Son E-Mail est ");
    bookmark(EntryBlock::Company, EntryField::CieWebSite, EntryField::CieTown, EntryField::CieProvince,
             EntryField::CieCountry, EntryField::CieEMail, " Leur E-Mail est ");
}

QString BookmarkBackupName(const QString& fileName)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden file's name, not an extension.
    QString backup = dot > slash + 1 ? fileName.left(dot) + QStringLiteral(".bak") : fileName + QStringLiteral(".bak");
    if (backup == fileName)
        backup += QStringLiteral(".bak");
    return backup;
}

std::optional<Error> ExportNetscapeBookmarks(const QString& fileName, const PhoneBook& book, const BookmarkFolder& folder,
                                             FileSystemOps* ops, QStringList* notices)
{
    if (auto refused = RefuseBookFiles(fileName, book))
        return refused;
    auto read = ReadRegularFile(fileName);
    if (const int* error = std::get_if<int>(&read)) {
        if (*error == ENOENT || *error == ENOTDIR)
            return NotFound(fileName);
        return *error == 0 ? NotBookmarks(fileName) : ReadError(fileName, *error);
    }
    const QByteArray old = std::get<QByteArray>(std::move(read));
    if (!LooksLikeHtml(old))
        return NotBookmarks(fileName);
    // The new file takes the old one's place by a rename, which a read-only file would not stop:
    // ask the system whether the file itself may be written.
    if (const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK); fd < 0)
        return ExportWriteError(fileName, SystemReason(errno));
    else
        ::close(fd);

    const qsizetype at = InsertionPoint(old);
    const QByteArray head = old.left(at);
    // The new lines end as the file's first line does; they are in UTF-8 when the file says so.
    const qsizetype firstLf = old.indexOf('\n');
    const std::string_view lineEnd = firstLf > 0 && old.at(firstLf - 1) != '\r' ? "\n" : "\r\n";
    static const QRegularExpression declaresUtf8(QStringLiteral("charset\\s*=\\s*[\"']?\\s*utf-?8"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const bool utf8 = QString::fromLatin1(head).contains(declaresUtf8);

    const auto entries = book.SortView().Entries();
    std::string folderLines;
    folderLines.reserve(entries.size() * 256);
    if (!head.isEmpty() && !head.endsWith('\n'))
        folderLines += lineEnd;  // a last line without its end
    folderLines += BookmarkFolderHead(folder, lineEnd);
    for (const TEntryRecord* entry : entries)
        AppendBookmarks(folderLines, *entry, lineEnd, notices);
    folderLines += kBookmarkFolderTail;
    folderLines += lineEnd;
    const QByteArray inserted = utf8 ? FromCp1252(folderLines).toUtf8() : QByteArray(folderLines.data(), qsizetype(folderLines.size()));

    SafeSaveFile file(fileName, ops);
    std::optional<Error> error = file.Begin();
    if (!error) {
        const QByteArray tail = old.mid(at);
        for (const QByteArray* part : {&head, &inserted, &tail}) {
            if (file.write(*part) != part->size()) {
                error = Error{ErrorCode::WriteFailed, file.errorString()};
                break;
            }
        }
    }
    if (!error)
        error = file.Commit(BookmarkBackupName(fileName));
    if (error)
        return ExportWriteError(fileName, error->message);
    return std::nullopt;
}

QString UserFullName()
{
    const passwd* account = ::getpwuid(::getuid());
    if (account && account->pw_gecos) {
        const QString name = QString::fromLocal8Bit(account->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
        if (!name.isEmpty())
            return name;
    }
    if (account && account->pw_name && *account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
    return qEnvironmentVariable("USER");
}

}  // namespace cardix

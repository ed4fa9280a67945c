#include "exchange/EudoraExport.h"

#include "book/BookFile.h"
#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "book/SafeSave.h"
#include "exchange/AsciiExport.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>

namespace cardix {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The fields of one block: personal or company.
struct NicknameFields {
    EntryField email, fax, phone, street1, street2, town, province, postalCode, country, comment;
};
constexpr NicknameFields kPersonal{EntryField::EMail,      EntryField::Fax,      EntryField::Phone1,
                                   EntryField::Street1,    EntryField::Street2,  EntryField::Town,
                                   EntryField::Province,   EntryField::PostalCode, EntryField::Country,
                                   EntryField::Comment};
constexpr NicknameFields kCompany{EntryField::CieEMail,    EntryField::CieFax,     EntryField::CiePhone,
                                  EntryField::CieStreet1,  EntryField::CieStreet2, EntryField::CieTown,
                                  EntryField::CieProvince, EntryField::CiePostalCode, EntryField::CieCountry,
                                  EntryField::CieComment};

std::string Without(std::string text, std::string_view dropped)
{
    std::erase_if(text, [dropped](char c) { return dropped.find(c) != std::string_view::npos; });
    return text;
}

// Spaces off both ends, then the characters that would break the quoted alias.
std::string Alias(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    return Without(std::string(text), ",\"");
}

// A note element's value cannot hold a line break nor the element's own brackets.
std::string NoteValue(std::string text) { return Without(std::move(text), "\r\n<>"); }

void AppendBlock(std::string& out, const TEntryRecord& e, const NicknameFields& f, bool company)
{
    const std::string_view email = e.Text(f.email);
    if (email.empty())
        return;
    std::string names(e.Text(EntryField::FirstName));
    names += ' ';
    names += e.Text(EntryField::LastName);
    const std::string alias = Alias(company ? names + " (" + std::string(e.Text(EntryField::CieName)) + ')' : names);
    out += "alias \"";
    out += alias;
    out += "\" ";
    out += email;
    out += ',';
    out += kLineEnd;

    const std::string fax = NoteValue(std::string(e.Text(f.fax)));
    const std::string phone = NoteValue(std::string(e.Text(f.phone)));
    std::string address(e.Text(f.street1));
    address += kNicknameLineBreak;
    address += e.Text(f.street2);
    address += kNicknameLineBreak;
    address += e.Text(f.town);
    address += ", ";
    address += e.Text(f.province);
    address += ", ";
    address += e.Text(f.postalCode);
    address += kNicknameLineBreak;
    address += e.Text(f.country);
    address = NoteValue(std::move(address));
    static const std::string separatorsOnly = std::string(2, kNicknameLineBreak) + ", , " + kNicknameLineBreak;
    const bool hasAddress = address != separatorsOnly;
    const std::string name = NoteValue(company ? std::string(e.Text(EntryField::CieName)) : names);
    const bool hasName = company ? !name.empty() : name != " ";
    std::string comment(e.Text(f.comment));
    std::replace_if(comment.begin(), comment.end(), [](char c) { return c == '\r' || c == '\n'; }, kNicknameLineBreak);

    if (fax.empty() && phone.empty() && !hasAddress && !hasName && comment.empty())
        return;
    out += "note \"";
    out += alias;
    out += "\" ";
    if (!fax.empty())
        out += "<fax:" + fax + '>';
    if (!phone.empty())
        out += "<phone:" + phone + '>';
    if (hasAddress)
        out += "<address:" + address + '>';
    if (hasName)
        out += "<name:" + name + '>';
    out += comment;
    out += kLineEnd;
}

}  // namespace

void AppendNicknameLines(std::string& out, const TEntryRecord& entry)
{
    AppendBlock(out, entry, kPersonal, false);
    AppendBlock(out, entry, kCompany, true);
}

std::optional<Error> WriteNicknameExport(QIODevice& out, std::span<TEntryRecord* const> entries)
{
    BlockWriter writer(out);
    for (const TEntryRecord* entry : entries) {
        AppendNicknameLines(writer.Buffer(), *entry);
        if (auto error = writer.Flush())
            return error;
    }
    writer.Buffer() += kLineEnd;
    return writer.Flush(true);
}

void EnsureTrailingSeparator(std::string& location)
{
    if (!location.empty() && location.back() != '/')
        location += '/';
}

bool HoldsMailClient(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(QStringLiteral("Nickname"))).isDir())
        return true;
    // The program's name in any case, as it was found on the system it came from.
    return !dir.entryList({QStringLiteral("eudora.exe")}, QDir::Files).isEmpty();
}

QString NicknameFilePath(const QString& mailFolder, const std::string& fileName)
{
    QString path = mailFolder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + QStringLiteral("Nickname/") + FromCp1252(fileName) + QStringLiteral(".txt");
}

std::optional<Error> ExportNicknameFile(const QString& mailFolder, const std::string& fileName, const PhoneBook& book)
{
    const QString path = NicknameFilePath(mailFolder, fileName);
    if (auto refused = RefuseBookFiles(path, book))
        return refused;
    // Without its "Nickname" folder the mail client is not there; any other failure (a folder the
    // user may not write, a full disk) is said with the system's reason.
    if (!QFileInfo(QFileInfo(path).path()).isDir()) {
        return Error{ErrorCode::CannotOpen, QStringLiteral("Impossible de trouver le chemin \"Nickname\"\r\n"
                                                           "Soyez sûr d'avoir Eudora Pro\r\n"
                                                           "et vérifiez que ce chemin existe.\r\n")};
    }
    return WriteExportFile(
        path, [&book](QIODevice& out) { return WriteNicknameExport(out, book.SortView().Entries()); }, nullptr,
        Durability::Flushed, NewFileModeFor(book));
}

}  // namespace cardix

#pragma once

#include "book/EntryRecord.h"
#include "book/Error.h"
#include "book/SafeSave.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class QIODevice;

namespace cardix {

class PhoneBook;

// One column of the comma-delimited and fixed-width exports: its header text, the entry field it
// shows (none: the word for the entry's sex), and its width in the fixed-width file.
struct ExportColumn {
    const char16_t* header;
    std::optional<EntryField> field;
    std::uint16_t width;
};
inline constexpr std::size_t kExportColumnCount = 33;
inline constexpr std::size_t kCsvValueLimit = 252;  // characters of a value, doubled quotes included

inline constexpr std::array<ExportColumn, kExportColumnCount> kCsvColumns = {{
    {u"Nom de famille", EntryField::LastName, 0},
    {u"Prénom", EntryField::FirstName, 0},
    {u"Street1", EntryField::Street1, 0},
    {u"Street2", EntryField::Street2, 0},
    {u"Ville", EntryField::Town, 0},
    {u"Province", EntryField::Province, 0},
    {u"Code Postal", EntryField::PostalCode, 0},
    {u"Pays", EntryField::Country, 0},
    {u"Tél. Pers. 1", EntryField::Phone1, 0},
    {u"Tél. Pers. 2", EntryField::Phone2, 0},
    {u"Fax", EntryField::Fax, 0},
    {u"Travail", EntryField::WorkPhone, 0},
    {u"Cellulaire", EntryField::Cellullar, 0},
    {u"Pagette", EntryField::Pager, 0},
    {u"E-Mail", EntryField::EMail, 0},
    {u"Site Web", EntryField::WebSite, 0},
    {u"Anniversaire", EntryField::Birthday, 0},
    {u"Commentaire", EntryField::Comment, 0},
    {u"Titre", EntryField::Title, 0},
    {u"Sexe", std::nullopt, 0},
    {u"Profession", EntryField::Profession, 0},
    {u"Nom compagnie", EntryField::CieName, 0},
    {u"Company Street1", EntryField::CieStreet1, 0},
    {u"Company Street2", EntryField::CieStreet2, 0},
    {u"Ville compagnie", EntryField::CieTown, 0},
    {u"Province compagnie", EntryField::CieProvince, 0},
    {u"Code Postal compagnie", EntryField::CiePostalCode, 0},
    {u"Pays compagnie", EntryField::CieCountry, 0},
    {u"Tél. compagnie", EntryField::CiePhone, 0},
    {u"Fax compagnie", EntryField::CieFax, 0},
    {u"E-Mail compagnie", EntryField::CieEMail, 0},
    {u"Company Web Site", EntryField::CieWebSite, 0},
    {u"Company Comment", EntryField::CieComment, 0},
}};

inline constexpr std::array<ExportColumn, kExportColumnCount> kTextColumns = {{
    {u"Nom", EntryField::LastName, 80},
    {u"Prénom", EntryField::FirstName, 80},
    {u"Street1", EntryField::Street1, 70},
    {u"Street2", EntryField::Street2, 70},
    {u"Ville", EntryField::Town, 40},
    {u"Province", EntryField::Province, 40},
    {u"Code Postal", EntryField::PostalCode, 25},
    {u"Pays", EntryField::Country, 40},
    {u"Tél. Pers. #1", EntryField::Phone1, 50},
    {u"Tél. Pers. #2", EntryField::Phone2, 50},
    {u"Fax", EntryField::Fax, 50},
    {u"Travail", EntryField::WorkPhone, 50},
    {u"Cellullaire", EntryField::Cellullar, 50},
    {u"Pagette", EntryField::Pager, 50},
    {u"E-Mail", EntryField::EMail, 100},
    {u"Site Web", EntryField::WebSite, 100},
    {u"Anniversaire", EntryField::Birthday, 20},
    {u"Commentaire", EntryField::Comment, 2048},
    {u"Titre", EntryField::Title, 80},
    {u"Sexe", std::nullopt, 6},
    {u"Profession", EntryField::Profession, 80},
    {u"Nom compagnie", EntryField::CieName, 80},
    {u"Company Street1", EntryField::CieStreet1, 70},
    {u"Company Street2", EntryField::CieStreet2, 70},
    {u"Ville compagnie", EntryField::CieTown, 40},
    {u"Province compagnie", EntryField::CieProvince, 40},
    {u"Code P. Cie", EntryField::CiePostalCode, 25},
    {u"Pays compagnie", EntryField::CieCountry, 40},
    {u"Tél. compagnie", EntryField::CiePhone, 50},
    {u"Fax compagnie", EntryField::CieFax, 50},
    {u"E-Mail compagnie", EntryField::CieEMail, 100},
    {u"Site web compagnie", EntryField::CieWebSite, 100},
    {u"Company Comment", EntryField::CieComment, 2048},
}};

// The characters of the columns of one fixed-width line, separators aside.
inline constexpr std::size_t TextColumnsWidth()
{
    std::size_t total = 0;
    for (const ExportColumn& c : kTextColumns)
        total += c.width;
    return total;
}
static_assert(TextColumnsWidth() == 5892);

// "Homme", "Femme", or "n/a" for any other value.
std::string_view SexWord(std::int32_t sex);

// One value of the comma-delimited file: quotes doubled, a line break made one blank, other
// control characters dropped, cut to 252 characters without splitting a doubled quote, and put
// between quotes unless empty.
std::string CsvValue(std::string_view text);
// The header line and an entry's line, CR LF included.
std::string CsvHeaderLine();
void AppendCsvLine(std::string& out, const TEntryRecord& entry);

// The fixed-width lines, CR LF included: the header and rule lines, and an entry's line
// (5,925 characters before the line end, 5,991 with headers).
std::string TextHeaderLines();
void AppendTextLine(std::string& out, const TEntryRecord& entry, bool headers);

// The whole export of `entries` onto `out`, written in large blocks; the system's reason when a
// write fails, with what was written before it left on `out`.
std::optional<Error> WriteCsvExport(QIODevice& out, std::span<TEntryRecord* const> entries, bool headers);
std::optional<Error> WriteTextExport(QIODevice& out, std::span<TEntryRecord* const> entries, bool headers);

// The exports of the book's sorted view into a file, replaced whole or not at all, with the French
// message of a failure.
std::optional<Error> ExportCsvFile(const QString& fileName, const PhoneBook& book, bool headers,
                                   FileSystemOps* ops = nullptr);
std::optional<Error> ExportTextFile(const QString& fileName, const PhoneBook& book, bool headers,
                                    FileSystemOps* ops = nullptr);

// "Impossible d'écrire le fichier NAME" and the system's reason.
Error ExportWriteError(const QString& fileName, const QString& reason);

// An export never replaces the open book, its options file or its backup: the French message when
// `fileName` is one of them (links followed), nothing otherwise.
std::optional<Error> RefuseBookFiles(const QString& fileName, const PhoneBook& book);

// Writes an export into `fileName`, replaced whole or not at all: `write` puts the new contents on
// the device, and the name keeps its earlier file until they are whole and in place; a new file
// takes the permission bits `newFileMode` (NewFileModeFor the book exported). A failure is
// ExportWriteError's message with the system's reason.
using ExportContents = std::function<std::optional<Error>(QIODevice&)>;
std::optional<Error> WriteExportFile(const QString& fileName, const ExportContents& write, FileSystemOps* ops = nullptr,
                                     Durability durability = Durability::Flushed, unsigned newFileMode = 0666);

// The lines of an export gathered into blocks of a megabyte before they reach the device.
class BlockWriter {
public:
    static constexpr std::size_t kBlockSize = std::size_t(1) << 20;
    explicit BlockWriter(QIODevice& out);
    std::string& Buffer() { return m_buffer; }
    // Hands the block over once it is full (or whatever it holds, with `force`).
    std::optional<Error> Flush(bool force = false);

private:
    QIODevice& m_out;
    std::string m_buffer;
};
// "Impossible de lire le fichier NAME" and the reason below it, for the files the exchange reads.
Error ExportReadError(ErrorCode code, const QString& fileName, const QString& reason);

}  // namespace cardix

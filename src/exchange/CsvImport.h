#pragma once

#include "book/EntryRecord.h"
#include "book/DateFormat.h"
#include "book/Error.h"
#include "exchange/ContactMapping.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cardix {

class PhoneBook;

// What the reader holds of a comma-delimited file: characters per line, per value, and columns.
inline constexpr std::size_t kCsvLineLimit = 4096;
inline constexpr std::size_t kCsvFieldLimit = 512;
inline constexpr int kCsvColumnLimit = 128;
// Past this many bytes a row still inside quotes ends at its line's break: an unbalanced quote
// never takes the rest of the file. Room for a whole line of UTF-8 characters.
inline constexpr std::size_t kCsvQuotedRowBytes = kCsvLineLimit * 4;

// Where an imported column can go, in the order of the dialog's destination list: number 0
// ignores the column; `kept` is how many characters of one value the field takes.
struct CsvDestination {
    const char16_t* caption;
    std::optional<EntryField> field;
    std::uint16_t kept;
};

inline constexpr std::array<CsvDestination, 33> kCsvDestinations{{
    {u"Ignorer ce champs", std::nullopt, 0},
    {u"Nom", EntryField::LastName, 80},
    {u"Prénom", EntryField::FirstName, 80},
    {u"Rue Ligne 1", EntryField::Street1, 70},
    {u"Rue Ligne 2", EntryField::Street2, 70},
    {u"Ville", EntryField::Town, 40},
    {u"Code Postal", EntryField::PostalCode, 25},
    {u"Prov/État", EntryField::Province, 40},
    {u"Pays", EntryField::Country, 40},
    {u"Tél. Pers. #1", EntryField::Phone1, 50},
    {u"Tél. Pers. #2", EntryField::Phone2, 50},
    {u"Fax", EntryField::Fax, 50},
    {u"Téléphone travail", EntryField::WorkPhone, 50},
    {u"Cellullaire", EntryField::Cellullar, 50},
    {u"Pagette", EntryField::Pager, 50},
    {u"E-Mail", EntryField::EMail, 100},
    {u"Site Web", EntryField::WebSite, 100},
    {u"Anniversaire", EntryField::Birthday, 20},  // taken as text, not checked as a date
    {u"Commentaires", EntryField::Comment, 2048},
    {u"Titre", EntryField::Title, 80},
    {u"Profession", EntryField::Profession, 80},
    {u"Nom compagnie", EntryField::CieName, 80},
    {u"Compagnie Rue Ligne 1", EntryField::CieStreet1, 70},
    {u"Compagnie Rue Ligne 2", EntryField::CieStreet2, 70},
    {u"Ville compagnie", EntryField::CieTown, 40},
    {u"Code Post. compagnie", EntryField::CiePostalCode, 25},
    {u"Prov/État compagnie", EntryField::CieProvince, 40},
    {u"Pays compagnie", EntryField::CieCountry, 40},
    {u"Tél. compagnie", EntryField::CiePhone, 50},
    {u"Fax compagnie", EntryField::CieFax, 50},
    {u"E-Mail compagnie", EntryField::CieEMail, 100},
    {u"Site web compagnie", EntryField::CieWebSite, 100},
    {u"Compagnie Commentaires", EntryField::CieComment, 2048},
}};

// The destination number of an entry field, or nothing when the list does not offer it.
std::optional<int> CsvDestinationOf(EntryField field);

// The caption of a slot of the vCard table as the import lists it ("Tél. compagnie"; an address
// is "adresse personnelle" or "adresse de la compagnie"), for the reports of the imports.
QString SlotCaption(std::size_t row);

// A text between French quotes, as the import's messages quote names and values: « text ».
QString QuotedText(const QString& text);

// " « name »": the name a header row gives a column (Windows-1252, blanks around it dropped), as
// the report writes it after the column's number; empty without one.
QString CsvColumnName(std::span<const std::string> header, int column);

// The destination, after the list's own, of a column whose values go where the type another
// column of their row gives them (Google's "Phone 2 - Value" beside "Phone 2 - Type"); offered
// only for such columns.
inline constexpr int kCsvByType = int(kCsvDestinations.size());
inline constexpr const char16_t* kCsvByTypeCaption = u"Selon son type dans le fichier";

// The part of a value a column holds, for a column placed by type; Type is the column that gives
// the type of its group's values.
enum class CsvValuePart : std::uint8_t { Value, Street, Extended, PoBox, Town, Region, PostalCode, Country, Formatted, Type };

// A column placed by type: the columns of one group (the same property and number) make one value,
// or several when they hold " ::: " between them, as Google writes them.
struct CsvTypedColumn {
    std::size_t propertyRow;  // the first row of TEL, EMAIL, URL or ADR in the vCard table
    int group;                // the group's number in the file
    CsvValuePart part;
    int typeColumn;           // the column of its type, or -1
};

enum class CsvEncoding { Auto, Utf8, Windows1252 };

struct CsvReadOptions {
    char delimiter = ',';  // a Windows-1252 byte
    CsvEncoding encoding = CsvEncoding::Auto;
    // A line break inside quotes continues the value on the next line, kept as CR LF, as the
    // address books write formatted addresses and notes; always so when the first line is the
    // header row of one of their presets.
    bool quotedLineBreaks = false;
    // Told the percentage read, 0 to 100, each time it changes; the first pass ends at 50.
    std::function<void(int)> progress;
};

// The values of a file, as Windows-1252 bytes: every line holds `columns` values (a short line's
// missing ones are empty), and `notices` says what was cut or replaced while reading.
struct CsvTable {
    int columns = 0;
    int rows = 0;
    bool utf8 = false;         // how the file was decoded
    std::vector<int> longest;  // per column, the length of its longest value
    QStringList notices;

    std::string_view Cell(int row, int column) const  // both 0-based
    {
        const std::size_t at = std::size_t(row) * std::size_t(columns) + std::size_t(column);
        const std::size_t begin = at == 0 ? 0 : ends[at - 1];
        return std::string_view(text).substr(begin, ends[at] - begin);
    }

    // Takes the first line out, as when it is a header row naming the columns; `columns` stays.
    void DropFirstRow();

    std::string text;               // the values back to back
    std::vector<std::size_t> ends;  // the end of each value in `text`, line by line
    std::vector<int> rowLines;      // the file line each row starts on (a quoted value may span lines)
};

// What the import dialog hands back: the file's values and, per column, its destination number;
// with a preset, the names of the header row taken out of the values, the columns placed by type
// and how the file writes birthdays.
struct CsvImportPlan {
    CsvTable table{};
    std::vector<int> mapping{};
    std::vector<std::string> header{};
    std::vector<std::optional<CsvTypedColumn>> typed{};  // per column, those the preset reads by type
    std::optional<DateOrder> birthdays{};  // birthdays read as dates in these forms, not copied as text
};

// The values of one line: quotes protect delimiters, a value written between quotes loses them
// and reads a doubled quote inside as one.
std::vector<std::string> SplitCsvLine(std::string_view line, char delimiter);

// Reads the file in two passes: the first counts the lines and finds the encoding (a byte order
// mark, or valid UTF-8 holding non-ASCII bytes, means UTF-8; anything else is Windows-1252), the
// second splits the lines. With quoted line breaks a line is a row, which may join several lines
// of the file up to kCsvQuotedRowBytes. Fails on a file that cannot be read, holds no text, or
// changes between the passes.
std::variant<CsvTable, Error> ReadCsvFile(const QString& fileName, const CsvReadOptions& options = {});

// Replaces the book's entries with one copy of the default entry per line, each with an identity
// of its own and taking its mapped values (an imported non-empty value replaces the default's; two
// columns of one field are joined with a space; a line break becomes a blank outside the two
// comments; a preset's birthdays become dates in the book's format and its typed values go to the
// slots their types name), sorted by last name: a new untitled book, modified.
void BuildImportedBook(const CsvImportPlan& plan, PhoneBook& book);

// Builds the entries of a plan's rows one at a time, and says what the preset's birthdays and typed
// values lose or move (the plain columns' losses are counted by CsvImportReport itself).
using CsvReportLine = std::function<void(const QString&)>;
class CsvRowBuilder {
public:
    CsvRowBuilder(const CsvImportPlan& plan, const ShortDateFormat& dates);
    ~CsvRowBuilder();
    // Whether a row can lose or move values beyond what its plain columns lose.
    bool ReportsRows() const;
    // Fills `entry`, a copy of the default entry, from row `row`; the lines of what was moved, not
    // placed or not read go to `report` when one is given.
    void Build(int row, TEntryRecord& entry, const CsvReportLine& report = {}) const;

private:
    struct Groups;
    const CsvImportPlan& m_plan;
    const ShortDateFormat& m_dates;
    std::vector<std::pair<EntryField, std::vector<int>>> m_fields;  // the plain fields and their columns
    std::unique_ptr<Groups> m_groups;
};

}  // namespace cardix

#pragma once

#include "book/EntryRecord.h"
#include "book/Error.h"
#include "exchange/AsciiExport.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct lxw_workbook;
struct lxw_worksheet;

namespace cardix {

class PhoneBook;
class SafeSaveFile;

// The sheet's columns: their titles in row 2 and the entry field of each (none: the word for the
// entry's sex).
inline constexpr std::array<ExportColumn, kExportColumnCount> kSpreadsheetColumns = {{
    {u"Nom", EntryField::LastName, 0},
    {u"Prénom", EntryField::FirstName, 0},
    {u"Street1", EntryField::Street1, 0},
    {u"Street2", EntryField::Street2, 0},
    {u"Ville", EntryField::Town, 0},
    {u"Province", EntryField::Province, 0},
    {u"Code Postal", EntryField::PostalCode, 0},
    {u"Pays", EntryField::Country, 0},
    {u"Tél. Pers. #1", EntryField::Phone1, 0},
    {u"Tél. Pers. #2", EntryField::Phone2, 0},
    {u"Fax", EntryField::Fax, 0},
    {u"Travail", EntryField::WorkPhone, 0},
    {u"Cellullaire", EntryField::Cellullar, 0},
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
    {u"Code postal compagnie", EntryField::CiePostalCode, 0},
    {u"Pays compagnie", EntryField::CieCountry, 0},
    {u"Tél. compagnie", EntryField::CiePhone, 0},
    {u"Fax compagnie", EntryField::CieFax, 0},
    {u"E-Mail compagnie", EntryField::CieEMail, 0},
    {u"Site web compagnie", EntryField::CieWebSite, 0},
    {u"Company Comment", EntryField::CieComment, 0},
}};
inline constexpr int kSpreadsheetTitleRow = 2;
inline constexpr int kSpreadsheetFirstEntryRow = 4;
inline constexpr std::string_view kSpreadsheetStamp = "IMPORTED BY VARLO CARDIX PRO 97";
inline constexpr std::string_view kSpreadsheetNotReady = "Table not ready";

// The spreadsheet the export fills: a workbook of one sheet written cell by cell (rows and
// columns from 1) and saved in its file when the link closes. The file is replaced only by a
// complete workbook; until then an earlier file of that name stays as it was. No copy of the
// contacts is written anywhere else.
class SpreadsheetLink final {
public:
    // A new file takes the permission bits `newFileMode` (NewFileModeFor the book exported).
    explicit SpreadsheetLink(QString fileName, unsigned newFileMode = 0666);
    ~SpreadsheetLink();  // a workbook still open is dropped
    SpreadsheetLink(const SpreadsheetLink&) = delete;
    SpreadsheetLink& operator=(const SpreadsheetLink&) = delete;

    // Creates the workbook for the file; "Impossible de créer le classeur NAME" and the system's
    // reason when the file cannot be created there.
    std::optional<Error> Connect();
    bool Connected() const { return m_workbook != nullptr; }
    // Adds the sheet and marks R1C1 "Table not ready" until the export stamps it.
    void New();
    // Any text, quotes and line breaks included: Windows-1252 bytes, or Unicode.
    std::optional<Error> PutStrAt(int row, int column, std::string_view cp1252);
    std::optional<Error> PutStrAt(int row, int column, const QString& text);
    // Saves the workbook into its file and closes the link; "Impossible d'écrire le fichier NAME"
    // and the reason when it cannot be saved (the earlier file then stays).
    std::optional<Error> Disconnect();

    const QString& FileName() const { return m_fileName; }

private:
    std::optional<Error> Put(int row, int column);  // the text in m_utf8

    QString m_fileName;
    // The workbook's new file beside its name: the library writes into it, through the descriptor
    // it is open on, and it takes the name once whole.
    std::unique_ptr<SafeSaveFile> m_file;
    unsigned m_newFileMode;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::string m_utf8;  // the text of the cell being written
};

// The sheet's contents: the titles in row 2, one entry per row from row 4 in the order given,
// the stamp in R1C1 last. `advance` is called after the titles and after each entry.
std::optional<Error> WriteSpreadsheet(SpreadsheetLink& link, std::span<TEntryRecord* const> entries,
                                      const std::function<void()>& advance = {});

// Connect, new sheet, the book's sorted view, and the workbook saved in the file.
std::optional<Error> ExportSpreadsheetFile(const QString& fileName, const PhoneBook& book);

}  // namespace cardix

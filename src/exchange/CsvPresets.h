#pragma once

#include "book/EntryRecord.h"
#include "exchange/ContactMapping.h"
#include "exchange/CsvImport.h"

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cardix {

// A column name of a contact file's header row (UTF-8) and the entry field its values go to. A
// name listed twice maps its first column to the first field and its second to the second.
struct CsvNamedColumn {
    std::string_view name;
    EntryField field;
};

// The sets of columns a header row holds; a row is recognised when it holds every column of one set.
using CsvKeyColumns = std::span<const std::string_view>;

// One language of a preset's header row: the columns it is recognised by, those it maps by name,
// and how its birthdays are written.
struct CsvHeaderLanguage {
    std::span<const CsvKeyColumns> keys;
    std::span<const CsvNamedColumn> columns;
    DateOrder dates;
};

// A layout of comma-delimited contact files the import dialog offers: its header row is
// recognised by its key columns, skipped, and its columns mapped by name; with `typedGroups` its
// numbered columns ("Phone 2 - Value") go where their type column ("Phone 2 - Type") says.
struct CsvPreset {
    const char16_t* caption;  // as the dialog lists it
    std::string_view code;    // for cardix-tool's --preset; empty for the first
    std::span<const CsvHeaderLanguage> languages;
    bool typedGroups;
};

// The presets in the order of the dialog's list; the first has no header row: the user maps.
std::span<const CsvPreset> CsvPresets();

// The preset of a cardix-tool code ("google", "outlook"), or nothing.
std::optional<std::size_t> CsvPresetByCode(std::string_view code);

// The values of one line of a table read.
std::vector<std::string> CsvRowValues(const CsvTable& table, int row);

// The preset whose header row these values are (Windows-1252 names, compared trimmed and in any
// case, in any order), or nothing.
std::optional<std::size_t> DetectCsvPreset(std::span<const std::string> header);
// The same for the first line of a file as it stands (UTF-8 or Windows-1252).
std::optional<std::size_t> DetectCsvPreset(std::string_view firstLine, char delimiter);

// What a preset makes of a header row: the destination number of each column it knows (0 for the
// others, kCsvByType for those placed by their type column), those columns' groups, and how the
// file writes birthdays.
struct CsvPresetColumns {
    std::vector<int> mapping;
    std::vector<std::optional<CsvTypedColumn>> typed;
    DateOrder birthdays = DateOrder::IsoOnly;
};

// The preset's mapping in the language whose names it finds most of, or nothing when it places no
// column that names a contact (a name, the company, an e-mail address or a telephone): a file
// whose header row it does not know must not give empty entries.
std::optional<CsvPresetColumns> MapCsvPreset(std::size_t preset, std::span<const std::string> header);

// Takes the plan's first row as the preset's header row: the row leaves the values, its names and
// the preset's mapping, typed columns and birthday forms enter the plan. False, and the plan as it
// was, when the preset does not know the row (MapCsvPreset).
bool ApplyCsvPreset(std::size_t preset, CsvImportPlan& plan);

// "La première ligne ne nomme aucune colonne de Outlook : elle commence par « Vorname »,
// « Nachname »…": why a preset was not applied, naming the first columns of the row.
QString CsvHeaderNotKnown(std::size_t preset, std::span<const std::string> header);

// The delimiter of a file's first lines: comma, semicolon or tab, the one counted outside quotes
// the same number of times on most lines (the first line's count first); comma when none is.
char DetectCsvDelimiter(std::string_view bytes);

// The same, from the beginning of a file; comma when the file cannot be read.
char DetectCsvFileDelimiter(const QString& fileName);

}  // namespace cardix

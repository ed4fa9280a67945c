#pragma once

#include "book/EntryRecord.h"

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cardix {

struct CsvTable;

// A column name of a contact file's header row and the entry field its values go to.
struct CsvNamedColumn {
    std::string_view name;
    EntryField field;
};

// The sets of columns a header row holds; a row is recognised when it holds every column of one set.
using CsvKeyColumns = std::span<const std::string_view>;

// A layout of comma-delimited contact files the import dialog offers: its header row is
// recognised by its key columns, skipped, and its columns mapped by name.
struct CsvPreset {
    const char16_t* caption;           // as the dialog lists it
    std::string_view code;             // for cardix-tool's --preset; empty for the first
    std::span<const CsvKeyColumns> keys;
    std::span<const CsvNamedColumn> columns;
};

// The presets in the order of the dialog's list; the first has no header row: the user maps.
std::span<const CsvPreset> CsvPresets();

// The preset of a cardix-tool code ("google", "outlook"), or nothing.
std::optional<std::size_t> CsvPresetByCode(std::string_view code);

// The values of one line of a table read.
std::vector<std::string> CsvRowValues(const CsvTable& table, int row);

// The preset whose header row these values are (names compared trimmed and in any case, in any
// order), or nothing.
std::optional<std::size_t> DetectCsvPreset(std::span<const std::string> header);
std::optional<std::size_t> DetectCsvPreset(std::string_view firstLine, char delimiter);

// The destination number of each column the preset knows by name in `header` (0 for the others),
// or nothing when it knows none of them. Several columns may share a field: they are joined.
std::optional<std::vector<int>> CsvPresetMapping(std::size_t preset, std::span<const std::string> header);

// The delimiter of a file's first lines: comma, semicolon or tab, the one counted outside quotes
// the same number of times on most lines (the first line's count first); comma when none is.
char DetectCsvDelimiter(std::string_view bytes);

// The same, from the beginning of a file; comma when the file cannot be read.
char DetectCsvFileDelimiter(const QString& fileName);

}  // namespace cardix

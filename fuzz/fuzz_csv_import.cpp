// Reads arbitrary bytes as a delimited text file (the first byte chooses the delimiter) and builds
// the imported book, through a preset when the first line is one's header row (typed columns,
// birthdays), else with every column mapped, and the import's report: none may crash, every line
// becomes one entry, every line holds as many values as the first, and no field exceeds its
// capacity.
#include "book/PhoneBook.h"
#include "exchange/CsvImport.h"
#include "exchange/CsvPresets.h"
#include "exchange/ImportReport.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.csv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    }
    cardix::CsvReadOptions options;
    options.delimiter = static_cast<char>(data[0]);
    auto read = cardix::ReadCsvFile(path, options);
    auto* table = std::get_if<cardix::CsvTable>(&read);
    if (!table)
        return 0;
    if (table->columns < 1 || table->columns > cardix::kCsvColumnLimit
        || table->ends.size() != std::size_t(table->rows) * std::size_t(table->columns))
        std::abort();
    cardix::CsvImportPlan plan;
    plan.table = std::move(*table);
    const int rows = plan.table.rows;
    const auto preset = cardix::DetectCsvPreset(cardix::CsvRowValues(plan.table, 0));
    const bool byPreset = preset && cardix::ApplyCsvPreset(*preset, plan);
    if (!byPreset) {
        plan.mapping.resize(std::size_t(plan.table.columns));
        for (std::size_t c = 0; c < plan.mapping.size(); ++c)
            plan.mapping[c] = int(c % cardix::kCsvDestinations.size());
    }
    cardix::PhoneBook book{cardix::SortContext{}};
    (void)cardix::CsvImportReport(plan, book.Context().dateFormat);
    cardix::BuildImportedBook(plan, book);
    if (book.EntryCount() != plan.table.rows || (!byPreset && rows != plan.table.rows))
        std::abort();
    for (const cardix::TEntryRecord* entry : book.SortView().Entries())
        for (const cardix::TextFieldDef& def : cardix::kTextFields)
            if (entry->Text(def.id).size() > def.capacity)
                std::abort();
    return 0;
}

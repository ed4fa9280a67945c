// Reads arbitrary bytes as a delimited text file (the first byte chooses the delimiter) and builds
// the imported book with every column mapped: neither may crash, every line becomes one entry,
// every line holds as many values as the first, and no field exceeds its capacity.
#include "book/PhoneBook.h"
#include "exchange/CsvImport.h"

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
    std::vector<int> mapping(std::size_t(table->columns));
    for (std::size_t c = 0; c < mapping.size(); ++c)
        mapping[c] = int(c % cardix::kCsvDestinations.size());
    cardix::PhoneBook book{cardix::SortContext{}};
    cardix::BuildImportedBook(*table, mapping, book);
    if (book.EntryCount() != table->rows)
        std::abort();
    for (const cardix::TEntryRecord* entry : book.SortView().Entries())
        for (const cardix::TextFieldDef& def : cardix::kTextFields)
            if (entry->Text(def.id).size() > def.capacity)
                std::abort();
    return 0;
}

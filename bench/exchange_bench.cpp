// Speed of the imports and exports, each measured beside its baseline in the same run.
#include "BenchBooks.h"

#include "exchange/AsciiExport.h"
#include "exchange/CsvImport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

#include <unistd.h>

namespace {

using namespace cardix;
using namespace cardix::bench;

// ---- CSV import ---------------------------------------------------------------------------

// Reading the file's lines with QFile::readLine alone, the baseline.
double ReadLinesSeconds(const QString& path)
{
    const auto start = Clock::now();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 lines = 0;
    while (!file.readLine().isEmpty())
        ++lines;
    benchmark::DoNotOptimize(lines);
    return SecondsSince(start);
}

void BM_CsvReadLines100k(benchmark::State& state)
{
    const QString path = CsvOf100k();
    for (auto _ : state)
        state.SetIterationTime(ReadLinesSeconds(path));
}
BENCHMARK(BM_CsvReadLines100k)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole import of "Terminer": both passes, splitting, the new entries, the sort by name (bar:
// under 2 s), with the baseline measured in the same iterations.
void BM_CsvImport100k(benchmark::State& state)
{
    const QString path = CsvOf100k();
    std::vector<int> mapping(11, 0);
    for (int c = 0; c < 11; ++c)
        mapping[std::size_t(c)] = c + 1;
    double import = 0, read = 0;
    for (auto _ : state) {
        read += ReadLinesSeconds(path);
        const auto start = Clock::now();
        auto table = ReadCsvFile(path);
        PhoneBook book(Context());
        if (auto* csv = std::get_if<CsvTable>(&table))
            BuildImportedBook(*csv, mapping, book);
        import += SecondsSince(start);
        if (book.EntryCount() != 100000)
            state.SkipWithError("the import lost lines");
        state.SetIterationTime(SecondsSince(start));
    }
    state.counters["ratio_to_readLine"] = read > 0 ? import / read : 0;
}
BENCHMARK(BM_CsvImport100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- end of CSV import ----------------------------------------------------------------------

// ---- CSV and text exports -------------------------------------------------------------------

// 100,000 typical entries, sorted by name, built once per run.
const PhoneBook& ExportBook()
{
    static const std::unique_ptr<PhoneBook> book = [] {
        auto b = std::make_unique<PhoneBook>(Context());
        std::mt19937 random(21);
        for (int i = 0; i < 100000; ++i)
            b->AppendEntry(std::make_unique<TEntryRecord>(TypicalEntry(random)));
        b->SortEntries(SortByLastName);
        return b;
    }();
    return *book;
}

QString ExportPath(const char* name)
{
    static QTemporaryDir dir;
    return dir.filePath(QString::fromLatin1(name));
}

// The floor of an export: the same number of bytes written to a new file in 1 MiB blocks, by a
// plain loop; `sync` flushes them to the disk too, as the whole-or-nothing CSV file does. The file
// is removed before the clock starts, as the export's is (freeing a large file's blocks is slow).
double PlainWriteSeconds(const QString& path, qint64 bytes, bool sync)
{
    static const QByteArray block(1 << 20, 'x');
    QFile::remove(path);
    const auto start = Clock::now();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return 0;
    for (qint64 left = bytes; left > 0; left -= block.size())
        file.write(block.constData(), std::min<qint64>(left, block.size()));
    if (sync)
        ::fsync(file.handle());
    file.close();
    return SecondsSince(start);
}

// The lines of every entry made in a buffer emptied every megabyte: the export without its writes.
template <typename AppendLine>
double FormatSeconds(const PhoneBook& book, AppendLine append)
{
    std::string buffer;
    buffer.reserve(2 << 20);
    std::size_t total = 0;
    const auto start = Clock::now();
    for (const TEntryRecord* e : book.SortView().Entries()) {
        append(buffer, *e);
        if (buffer.size() >= (1 << 20)) {
            total += buffer.size();
            buffer.clear();
        }
    }
    benchmark::DoNotOptimize(total += buffer.size());
    return SecondsSince(start);
}

// The exports of the 100,000 entries (bar: under 1 s each), beside the plain writes of as many
// bytes in the same iterations.
void BM_CsvExport100k(benchmark::State& state)
{
    const PhoneBook& book = ExportBook();
    const QString path = ExportPath("export.csv");
    double exported = 0, plain = 0, synced = 0, format = 0;
    for (auto _ : state) {
        format += FormatSeconds(book, [](std::string& out, const TEntryRecord& e) { AppendCsvLine(out, e); });
        QFile::remove(path);
        const auto start = Clock::now();
        if (ExportCsvFile(path, book, true))
            state.SkipWithError("the export failed");
        const double seconds = SecondsSince(start);
        exported += seconds;
        state.SetIterationTime(seconds);
        const qint64 size = QFileInfo(path).size();
        plain += PlainWriteSeconds(ExportPath("plain.csv"), size, false);
        synced += PlainWriteSeconds(ExportPath("plain.csv"), size, true);
        state.counters["MB"] = double(size) / 1e6;
    }
    state.counters["plain_write_ms"] = plain * 1000 / double(state.iterations());
    state.counters["format_only_ms"] = format * 1000 / double(state.iterations());
    state.counters["synced_write_ms"] = synced * 1000 / double(state.iterations());
    state.counters["ratio_to_synced_write"] = synced > 0 ? exported / synced : 0;
}
BENCHMARK(BM_CsvExport100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextExport100k(benchmark::State& state)
{
    const PhoneBook& book = ExportBook();
    const QString path = ExportPath("export.txt");
    double exported = 0, plain = 0, format = 0;
    for (auto _ : state) {
        format += FormatSeconds(book, [](std::string& out, const TEntryRecord& e) { AppendTextLine(out, e, true); });
        QFile::remove(path);
        const auto start = Clock::now();
        if (ExportTextFile(path, book, true))
            state.SkipWithError("the export failed");
        const double seconds = SecondsSince(start);
        exported += seconds;
        state.SetIterationTime(seconds);
        const qint64 size = QFileInfo(path).size();
        plain += PlainWriteSeconds(ExportPath("plain.txt"), size, false);
        state.counters["MB"] = double(size) / 1e6;
    }
    QFile::remove(path);
    QFile::remove(ExportPath("plain.txt"));
    state.counters["plain_write_ms"] = plain * 1000 / double(state.iterations());
    state.counters["format_only_ms"] = format * 1000 / double(state.iterations());
    state.counters["ratio_to_plain_write"] = plain > 0 ? exported / plain : 0;
}
BENCHMARK(BM_TextExport100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- end of CSV and text exports ------------------------------------------------------------

}  // namespace

BENCHMARK_MAIN();

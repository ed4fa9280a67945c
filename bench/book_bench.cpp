// Speed and memory of the phone book store, each measured beside its baseline in the same run:
// opening a 10,000-entry book against reading its bytes, re-sorting one edited entry in a
// 100,000-entry book, and the memory that 100,000 typical entries take.
#include "BenchBooks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <random>

namespace {

using namespace cardix;
using namespace cardix::bench;

// Bytes the heap holds for the program, whatever the allocator kept from earlier runs.
double HeapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Memory of 100,000 typical entries in the list and the sorted view (bar: under 200 MB).
void BM_Memory100k(benchmark::State& state)
{
    for (auto _ : state) {
        const double before = HeapMegabytes();
        std::mt19937 random(9);
        PhoneBook book(Context());
        for (int i = 0; i < 100000; ++i)
            book.AppendEntry(std::make_unique<TEntryRecord>(TypicalEntry(random)));
        book.SortEntries(SortByLastName);
        state.counters["heap_MB"] = HeapMegabytes() - before;
    }
}
BENCHMARK(BM_Memory100k)->Iterations(1)->Unit(benchmark::kMillisecond);

// Reading the bytes of the book, the baseline.
void BM_ReadBytes10k(benchmark::State& state)
{
    const QString path = BookOf(10000);
    for (auto _ : state)
        state.SetIterationTime(ReadBytesSeconds(path));
}
BENCHMARK(BM_ReadBytes10k)->UseManualTime()->Unit(benchmark::kMillisecond);

// Opening the book until its first entry is current, with the read measured in the same
// iterations: ratio_to_read is the bar (at most 3).
void BM_OpenAndSort10k(benchmark::State& state)
{
    const QString path = BookOf(10000);
    double open = 0, read = 0;
    for (auto _ : state) {
        read += ReadBytesSeconds(path);
        const auto start = Clock::now();
        PhoneBook book(Context());
        QuietHost host;
        OpenCardixBookFile(book, path, host, BookSettings{});
        benchmark::DoNotOptimize(book.CurrentEntry());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        open += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["read_ms"] = read * 1000 / double(state.iterations());
    state.counters["ratio_to_read"] = open / read;
}
BENCHMARK(BM_OpenAndSort10k)->UseManualTime()->Unit(benchmark::kMillisecond);

// One keystroke in the last name of the current entry of a 100,000-entry book: the entry leaves
// the sorted view and goes back at its place.
void BM_ResortEditedEntry100k(benchmark::State& state)
{
    std::mt19937 random(7);
    PhoneBook book(Context());
    for (int i = 0; i < 100000; ++i)
        book.AppendEntry(std::make_unique<TEntryRecord>(TypicalEntry(random)));
    book.SortEntries(SortByLastName);
    book.SetCurrentPosition(50000);
    const std::string names[] = {"Lavoie", "Lavoiea", "Lavoieb", "Bouchard", "Zola"};
    std::size_t n = 0;
    for (auto _ : state) {
        book.CurrentEntry()->SetText(EntryField::LastName, names[n++ % std::size(names)]);
        book.CurrentEntryChanged();
        benchmark::DoNotOptimize(book.CurrentPosition());
    }
}
BENCHMARK(BM_ResortEditedEntry100k)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

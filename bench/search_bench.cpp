// Speed of find and replace over a 100,000-entry book: a find with every box checked that matches
// nothing (bar: under 100 ms), beside a plain loop reading every byte of the searched fields in the
// same iterations; and "Remplacer Tous" touching 10,000 of the entries (bar: under 1 s).
#include "BenchBooks.h"

#include "search/Find.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace cardix;
using namespace cardix::bench;

constexpr int kEntries = 100000;
constexpr int kMarkedEvery = 10;  // 10,000 entries carry the replaced text

// The book, sorted by name; every tenth entry has a marker in its title.
PhoneBook& Book()
{
    static PhoneBook book = [] {
        std::mt19937 random(11);
        PhoneBook b(Context());
        for (int i = 0; i < kEntries; ++i) {
            TEntryRecord e = TypicalEntry(random);
            if (i % kMarkedEvery == 0)
                e.SetText(EntryField::Title, "Marqueur-A");
            b.AppendEntry(std::make_unique<TEntryRecord>(std::move(e)));
        }
        b.SortEntries(SortByLastName);
        return b;
    }();
    return book;
}

// The floor of any search: every byte of every searched field of every entry read once.
double ReadFieldsSeconds(const SortedView& view)
{
    const auto start = Clock::now();
    unsigned sum = 0;
    for (const TEntryRecord* e : view.Entries()) {
        for (const FindFieldDef& def : kFindFields) {
            for (char c : e->Text(def.field))
                sum += static_cast<unsigned char>(c);
        }
    }
    benchmark::DoNotOptimize(sum);
    return SecondsSince(start);
}

void BM_FindNoMatch100k(benchmark::State& state)
{
    const SortedView& view = Book().SortView();
    const FindQuery query{"introuvable", FindBoxSet().set()};
    double find = 0, read = 0;
    for (auto _ : state) {
        read += ReadFieldsSeconds(view);
        const auto start = Clock::now();
        auto hit = FindNextEntry(view, 0, query);
        benchmark::DoNotOptimize(hit);
        const double seconds = SecondsSince(start);
        if (hit)
            state.SkipWithError("unexpected match");
        find += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["read_ms"] = read * 1000 / double(state.iterations());
    state.counters["ratio_to_read"] = find / read;
}
BENCHMARK(BM_FindNoMatch100k)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each iteration turns the markers into the other one, so every run touches the same 10,000
// entries and the book is ready for the next.
void BM_ReplaceAll10kOf100k(benchmark::State& state)
{
    PhoneBook& book = Book();
    const std::string markers[] = {"Marqueur-A", "Marqueur-B"};
    std::size_t n = 0;
    ReplaceCount count;
    for (auto _ : state) {
        const std::string& from = markers[n % 2];
        const std::string& to = markers[(n + 1) % 2];
        ++n;
        count = ReplaceAll(book, 0, FindQuery{from, FindBoxSet().set()}, to);
    }
    if (count.entries != kEntries / kMarkedEvery)
        state.SkipWithError("not every marked entry was replaced");
    state.counters["entries"] = count.entries;
}
BENCHMARK(BM_ReplaceAll10kOf100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

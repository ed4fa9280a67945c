// Speed and memory of the phone book store, each measured beside its baseline in the same run:
// opening a 10,000-entry book against reading its bytes, re-sorting one edited entry in a
// 100,000-entry book, and the memory that 100,000 typical entries take.
#include "book/BookFile.h"
#include "book/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <random>

namespace {

using namespace cardix;
using Clock = std::chrono::steady_clock;

class QuietHost final : public BookHost {
public:
    void ShowMessage(const QString&) override {}
    bool AskPassword(const std::string&) override { return false; }
};

SortContext Context()
{
    return SortContext{KeyCollator(QLocale(QLocale::French, QLocale::Canada), true),
                       ShortDateFormat::FromPattern("dd/MM/yyyy")};
}

// A typical entry: names with accents, an address, two numbers, an e-mail, a birthday, a short
// comment.
TEntryRecord TypicalEntry(std::mt19937& random)
{
    static const char* const last[] = {"Tremblay", "Gagnon", "Roy", "Côté", "Bouchard", "Gauthier",
                                       "Morin", "Lavoie", "Fortin", "Gagné", "Ouellet", "Pelletier",
                                       "Bélanger", "Lévesque", "Bergeron", "Leblanc", "Émond", "Éthier"};
    static const char* const first[] = {"Marie", "Jean", "Émile", "Zoé", "Luc", "Anne", "François",
                                        "Hélène", "Noël", "Joëlle", "Gaëtan", "Ève"};
    static const char* const towns[] = {"Montréal", "Québec", "Laval", "Gatineau", "Sherbrooke", "Lévis"};
    auto pick = [&random](const auto& list) {
        return ToCp1252(QString::fromUtf8(list[random() % std::size(list)])).value();
    };
    TEntryRecord e = TEntryRecord::Default();
    e.SetText(EntryField::LastName, pick(last) + std::to_string(random() % 1000));
    e.SetText(EntryField::FirstName, pick(first));
    e.SetText(EntryField::Street1, std::to_string(random() % 9000 + 1) + " rue Principale");
    e.SetText(EntryField::Town, pick(towns));
    e.SetText(EntryField::PostalCode, "H2X 1Y4");
    e.SetText(EntryField::Province, "Québec");
    e.SetText(EntryField::Phone1, "(514) 555-0" + std::to_string(100 + random() % 900));
    e.SetText(EntryField::Cellullar, "(438) 555-0" + std::to_string(100 + random() % 900));
    e.SetText(EntryField::EMail, "contact" + std::to_string(random() % 100000) + "@exemple.ca");
    e.SetText(EntryField::Birthday, std::to_string(1 + random() % 28) + "/" + std::to_string(1 + random() % 12) + "/19"
                                        + std::to_string(40 + random() % 60));
    e.SetText(EntryField::Comment, "Rencontré au congrès.\r\nRappeler en janvier.");
    e.SetFlag(int(random() % 6), true);
    return e;
}

struct Books {
    QTemporaryDir dir;
    QString tenThousand;

    Books()
    {
        std::mt19937 random(42);
        PhoneBook book(Context());
        for (int i = 0; i < 10000; ++i)
            book.AppendEntry(std::make_unique<TEntryRecord>(TypicalEntry(random)));
        tenThousand = dir.filePath(QStringLiteral("ten-thousand.cxd"));
        QuietHost host;
        BookSettings settings;
        settings.createBackup = false;
        SaveCardixBookFile(book, tenThousand, host, settings);
    }
    static Books& Get()
    {
        static Books books;
        return books;
    }
};

double ReadBytesSeconds(const QString& path)
{
    const auto start = Clock::now();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    while (true) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got <= 0)
            break;
        total += got;
    }
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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
    const QString path = Books::Get().tenThousand;
    for (auto _ : state)
        state.SetIterationTime(ReadBytesSeconds(path));
}
BENCHMARK(BM_ReadBytes10k)->UseManualTime()->Unit(benchmark::kMillisecond);

// Opening the book until its first entry is current, with the read measured in the same
// iterations: ratio_to_read is the bar (at most 3).
void BM_OpenAndSort10k(benchmark::State& state)
{
    const QString path = Books::Get().tenThousand;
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

#pragma once

// What the benchmarks share: typical entries, books of them on disk, a host that shows nothing,
// and the time it takes to read a file's bytes (the baseline of opening).
#include "book/BookFile.h"
#include "book/Cp1252.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <random>

namespace cardix::bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class QuietHost final : public BookHost {
public:
    void ShowMessage(const QString&) override {}
    bool AskPassword(const std::string&) override { return false; }
};

inline SortContext Context()
{
    return SortContext{KeyCollator(QLocale(QLocale::French, QLocale::Canada), true),
                       ShortDateFormat::FromPattern("dd/MM/yyyy")};
}

// A typical entry: names with accents, an address, two numbers, an e-mail, a birthday, a short
// comment.
inline TEntryRecord TypicalEntry(std::mt19937& random)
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

// Books of typical entries written once per run, by entry count.
inline QString BookOf(int entries)
{
    static QTemporaryDir dir;
    static std::map<int, QString> books;
    auto found = books.find(entries);
    if (found != books.end())
        return found->second;
    std::mt19937 random(42);
    PhoneBook book(Context());
    for (int i = 0; i < entries; ++i)
        book.AppendEntry(std::make_unique<TEntryRecord>(TypicalEntry(random)));
    const QString path = dir.filePath(QStringLiteral("book-%1.cxd").arg(entries));
    QuietHost host;
    BookSettings settings;
    settings.createBackup = false;
    SaveCardixBookFile(book, path, host, settings);
    return books[entries] = path;
}

inline double ReadBytesSeconds(const QString& path)
{
    const auto start = Clock::now();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    while (true) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got <= 0)
            break;
        total += got;
    }
    benchmark::DoNotOptimize(total);
    return SecondsSince(start);
}

// The reader alone: the book opened and sorted until its first entry is current.
inline double ReaderOpenSeconds(const QString& path)
{
    const auto start = Clock::now();
    PhoneBook book(Context());
    QuietHost host;
    OpenCardixBookFile(book, path, host, BookSettings{});
    benchmark::DoNotOptimize(book.CurrentEntry());
    return SecondsSince(start);
}

// A UTF-8 file of 100,000 typical lines, with accents and a quoted comment holding delimiters and
// doubled quotes, written once per run.
inline QString CsvOf100k()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    path = dir.filePath(QStringLiteral("contacts.csv"));
    std::mt19937 random(7);
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i) {
        const TEntryRecord e = TypicalEntry(random);
        for (const EntryField f : {EntryField::LastName, EntryField::FirstName, EntryField::Street1, EntryField::Town,
                                   EntryField::PostalCode, EntryField::Province, EntryField::Phone1,
                                   EntryField::Cellullar, EntryField::EMail, EntryField::Birthday})
            bytes += FromCp1252(e.Text(f)).toUtf8() + ',';
        bytes += "\"Rencontré au congrès, dit \"\"à bientôt\"\"; rappeler\"\r\n";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

}  // namespace cardix::bench

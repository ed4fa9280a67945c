// Speed of the imports and exports, each measured beside its baseline in the same run.
#include "BenchBooks.h"

#include "exchange/AsciiExport.h"
#include "exchange/EudoraExport.h"
#include "exchange/FavoritesExport.h"
#include "exchange/CsvImport.h"
#include "exchange/NetscapeExport.h"
#include "exchange/SpreadsheetExport.h"
#include "exchange/VCard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

#include <fcntl.h>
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
            BuildImportedBook(CsvImportPlan{.table = std::move(*csv), .mapping = mapping}, book);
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

// ---- Netscape address book and bookmarks exports -----------------------------------------

// 10,000 typical entries, sorted by name, built once per run.
const PhoneBook& NetscapeBook()
{
    static const std::unique_ptr<PhoneBook> book = [] {
        auto b = std::make_unique<PhoneBook>(Context());
        std::mt19937 random(7);
        for (int i = 0; i < 10000; ++i) {
            auto e = std::make_unique<TEntryRecord>(TypicalEntry(random));
            e->SetText(EntryField::WebSite, "http://www.site" + std::to_string(i) + ".ca/?a=1&b=2");
            if (i % 3 == 0) {
                e->SetText(EntryField::CieEMail, "info" + std::to_string(i) + "@compagnie.ca");
                e->SetText(EntryField::CieWebSite, "http://compagnie" + std::to_string(i) + ".ca");
            }
            b->AppendEntry(std::move(e));
        }
        b->SortEntries(SortByLastName);
        return b;
    }();
    return *book;
}

// Each export of the 10,000 entries (bar: under 1 s), beside a plain loop writing and syncing as
// many bytes in the same iterations: both files are replaced whole, so both reach the disk.
void BM_NetscapeExports10k(benchmark::State& state)
{
    const PhoneBook& book = NetscapeBook();
    const QString cards = ExportPath("address.htm");
    const QString marks = ExportPath("bookmark.htm");
    const QByteArray bookmarkFile = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<TITLE>Bookmarks</TITLE>\r\n<DL><p>\r\n"
                                    "<DT><A HREF=\"http://a/\">A</A>\r\n</DL><p>\r\n";
    const BookmarkFolder folder{QStringLiteral("Mes adresses (CX97)"), QStringLiteral("05/03/2024"), QStringLiteral("14:05:09")};
    double addressBook = 0, bookmarks = 0, plainCards = 0, plainMarks = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        if (ExportNetscapeAddressBook(cards, book, QStringLiteral("Anne")))
            state.SkipWithError("the address book export failed");
        const double cardSeconds = SecondsSince(start);
        {
            QFile f(marks);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bookmarkFile) != bookmarkFile.size())
                state.SkipWithError("the bookmark file cannot be written");
        }
        start = Clock::now();
        if (ExportNetscapeBookmarks(marks, book, folder))
            state.SkipWithError("the bookmarks export failed");
        const double markSeconds = SecondsSince(start);
        addressBook += cardSeconds;
        bookmarks += markSeconds;
        state.SetIterationTime(cardSeconds + markSeconds);
        plainCards += PlainWriteSeconds(ExportPath("plain.htm"), QFileInfo(cards).size(), true);
        plainMarks += PlainWriteSeconds(ExportPath("plain.htm"), QFileInfo(marks).size(), true);
        state.counters["address_book_MB"] = double(QFileInfo(cards).size()) / 1e6;
        state.counters["bookmarks_MB"] = double(QFileInfo(marks).size()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["address_book_ms"] = addressBook * 1000 / n;
    state.counters["bookmarks_ms"] = bookmarks * 1000 / n;
    state.counters["plain_synced_address_book_ms"] = plainCards * 1000 / n;
    state.counters["plain_synced_bookmarks_ms"] = plainMarks * 1000 / n;
}
BENCHMARK(BM_NetscapeExports10k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- end of Netscape address book and bookmarks exports ----------------------------------

// ---- Favorites shortcuts and the nickname file ---------------------------------------------

// 10,000 typical entries with a web site each; every third has a company site and e-mail address.
const PhoneBook& FolderExportBook()
{
    static const std::unique_ptr<PhoneBook> book = [] {
        auto b = std::make_unique<PhoneBook>(Context());
        std::mt19937 random(11);
        for (int i = 0; i < 10000; ++i) {
            auto e = std::make_unique<TEntryRecord>(TypicalEntry(random));
            e->SetText(EntryField::WebSite, "http://www.site" + std::to_string(i) + ".ca/");
            if (i % 3 == 0) {
                e->SetText(EntryField::CieName, "Compagnie " + std::to_string(i));
                e->SetText(EntryField::CieEMail, "info" + std::to_string(i) + "@compagnie.ca");
                e->SetText(EntryField::CieWebSite, "http://compagnie" + std::to_string(i) + ".ca");
                e->SetText(EntryField::CiePhone, "(514) 555-1234");
            }
            b->AppendEntry(std::move(e));
        }
        b->SortEntries(SortByLastName);
        return b;
    }();
    return *book;
}

// The shortcuts of the 10,000 entries (bar: under 1 s), into an empty folder and again over the
// files of that run, beside a plain loop writing the same files (names and bytes, read back from
// the export) into another folder the same two ways, in the same iterations.
void BM_FavoritesExport10k(benchmark::State& state)
{
    const PhoneBook& book = FolderExportBook();
    const QString favorites = ExportPath("Favoris");
    const QString plainFolder = ExportPath("Favoris-plain");
    const QString folder = favorites + QStringLiteral("/Mes adresses (CX97)");
    std::vector<std::pair<QByteArray, QByteArray>> files;  // the plain loop's names and bytes
    const auto plainLoop = [&] {
        const auto start = Clock::now();
        for (const auto& [name, bytes] : files) {
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd < 0 || ::write(fd, bytes.constData(), std::size_t(bytes.size())) != bytes.size())
                state.SkipWithError("the plain loop failed");
            ::close(fd);
        }
        return SecondsSince(start);
    };
    double fresh = 0, again = 0, plainFresh = 0, plainAgain = 0;
    int written = 0;
    for (auto _ : state) {
        QDir(favorites).removeRecursively();
        QDir(plainFolder).removeRecursively();
        QDir().mkpath(favorites);
        QDir().mkpath(plainFolder);
        ::sync();
        auto start = Clock::now();
        if (ExportFavorites(favorites, "Mes adresses (CX97)", book, &written))
            state.SkipWithError("the favorites export failed");
        const double first = SecondsSince(start);
        start = Clock::now();
        if (ExportFavorites(favorites, "Mes adresses (CX97)", book))
            state.SkipWithError("the favorites export failed");
        const double second = SecondsSince(start);
        fresh += first;
        again += second;
        state.SetIterationTime(first);
        if (files.empty()) {
            for (const QString& name : QDir(folder).entryList(QDir::Files)) {
                QFile f(folder + QLatin1Char('/') + name);
                f.open(QIODevice::ReadOnly);
                files.emplace_back(QFile::encodeName(plainFolder + QLatin1Char('/') + name), f.readAll());
            }
        }
        ::sync();
        plainFresh += plainLoop();
        plainAgain += plainLoop();
    }
    const double n = double(state.iterations());
    state.counters["shortcuts"] = written;
    state.counters["files"] = double(files.size());
    state.counters["plain_loop_ms"] = plainFresh * 1000 / n;
    state.counters["again_ms"] = again * 1000 / n;
    state.counters["plain_loop_again_ms"] = plainAgain * 1000 / n;
}
BENCHMARK(BM_FavoritesExport10k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The nickname file of the 10,000 entries (bar: under 1 s), replaced whole, beside a plain loop
// writing and syncing as many bytes, and the lines made alone.
void BM_NicknameExport10k(benchmark::State& state)
{
    const PhoneBook& book = FolderExportBook();
    const QString eudora = ExportPath("Eudora");
    QDir().mkpath(eudora + QStringLiteral("/Nickname"));
    const QString file = NicknameFilePath(eudora, "Mes adresses (CX97)");
    double exported = 0, plain = 0, format = 0;
    for (auto _ : state) {
        format += FormatSeconds(book, [](std::string& out, const TEntryRecord& e) { AppendNicknameLines(out, e); });
        const auto start = Clock::now();
        if (ExportNicknameFile(eudora, "Mes adresses (CX97)", book))
            state.SkipWithError("the nickname export failed");
        const double seconds = SecondsSince(start);
        exported += seconds;
        state.SetIterationTime(seconds);
        plain += PlainWriteSeconds(ExportPath("plain.txt"), QFileInfo(file).size(), true);
        state.counters["MB"] = double(QFileInfo(file).size()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["plain_synced_write_ms"] = plain * 1000 / n;
    state.counters["format_only_ms"] = format * 1000 / n;
    state.counters["ratio_to_synced_write"] = plain > 0 ? exported / plain : 0;
}
BENCHMARK(BM_NicknameExport10k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- end of favorites shortcuts and the nickname file --------------------------------------

// ---- Spreadsheet workbook -------------------------------------------------------------------

// 10,000 typical entries, sorted by name, with comments on every fourth.
const PhoneBook& SpreadsheetBook()
{
    static const std::unique_ptr<PhoneBook> book = [] {
        auto b = std::make_unique<PhoneBook>(Context());
        std::mt19937 random(33);
        for (int i = 0; i < 10000; ++i) {
            auto e = std::make_unique<TEntryRecord>(TypicalEntry(random));
            if (i % 4 == 0)
                e->SetText(EntryField::Comment, "Client depuis " + std::to_string(1980 + i % 40) + ".\r\nRappeler.");
            b->AppendEntry(std::move(e));
        }
        b->SortEntries(SortByLastName);
        return b;
    }();
    return *book;
}

// The workbook of the 10,000 entries (bar: under 2 s), beside, in the same iterations, a plain
// loop writing and syncing as many bytes and the comma-delimited export of the same entries.
void BM_SpreadsheetExport10k(benchmark::State& state)
{
    const PhoneBook& book = SpreadsheetBook();
    const QString path = ExportPath("export.xlsx");
    double exported = 0, plain = 0, csv = 0;
    for (auto _ : state) {
        QFile::remove(path);
        const auto start = Clock::now();
        if (ExportSpreadsheetFile(path, book))
            state.SkipWithError("the workbook export failed");
        const double seconds = SecondsSince(start);
        exported += seconds;
        state.SetIterationTime(seconds);
        const qint64 size = QFileInfo(path).size();
        plain += PlainWriteSeconds(ExportPath("plain.xlsx"), size, true);
        QFile::remove(ExportPath("export10k.csv"));
        const auto csvStart = Clock::now();
        if (ExportCsvFile(ExportPath("export10k.csv"), book, true))
            state.SkipWithError("the CSV export failed");
        csv += SecondsSince(csvStart);
        state.counters["MB"] = double(size) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["plain_synced_write_ms"] = plain * 1000 / n;
    state.counters["csv_export_ms"] = csv * 1000 / n;
    state.counters["ratio_to_csv_export"] = csv > 0 ? exported / csv : 0;
}
BENCHMARK(BM_SpreadsheetExport10k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- end of spreadsheet workbook ------------------------------------------------------------

// ---- vCard export and import -----------------------------------------------------------------

// The cards of 10,000 entries (bar: under 1 s), beside a plain loop writing and syncing as many
// bytes, as the whole-or-nothing file does, in the same iterations.
void BM_VCardExport10k(benchmark::State& state)
{
    const PhoneBook& book = SpreadsheetBook();
    const QString path = ExportPath("export.vcf");
    double exported = 0, synced = 0;
    for (auto _ : state) {
        QFile::remove(path);
        const auto start = Clock::now();
        if (ExportVCardFile(path, book, VCardVersion::V40))
            state.SkipWithError("the vCard export failed");
        const double seconds = SecondsSince(start);
        exported += seconds;
        state.SetIterationTime(seconds);
        const qint64 size = QFileInfo(path).size();
        synced += PlainWriteSeconds(ExportPath("plain.vcf"), size, true);
        state.counters["MB"] = double(size) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["synced_write_ms"] = synced * 1000 / n;
    state.counters["ratio_to_synced_write"] = synced > 0 ? exported / synced : 0;
}
BENCHMARK(BM_VCardExport10k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Reading a file of 10,000 cards and building the new book from them, beside reading the file's
// lines alone, in the same iterations.
void MeasureVCardImport(benchmark::State& state, const QString& path)
{
    double imported = 0, lines = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto read = ReadVCardFile(path, SpreadsheetBook().Context().dateFormat);
        auto* cards = std::get_if<VCardImport>(&read);
        if (!cards || cards->entries.size() != 10000) {
            state.SkipWithError("the cards were not read");
            break;
        }
        PhoneBook book(Context());
        BuildVCardBook(std::move(*cards), book);
        const double seconds = SecondsSince(start);
        imported += seconds;
        state.SetIterationTime(seconds);
        lines += ReadLinesSeconds(path);
    }
    const double n = double(state.iterations());
    state.counters["read_lines_ms"] = lines * 1000 / n;
    state.counters["ratio_to_read_lines"] = lines > 0 ? imported / lines : 0;
}

// The cards of the export above read back (bar: under 1 s).
void BM_VCardImport10k(benchmark::State& state)
{
    const QString path = ExportPath("import.vcf");
    if (!QFileInfo::exists(path) && ExportVCardFile(path, SpreadsheetBook(), VCardVersion::V40))
        state.SkipWithError("the cards could not be written");
    MeasureVCardImport(state, path);
}
BENCHMARK(BM_VCardImport10k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// 10,000 cards as phones, webmail and mail clients write them: the three versions, quoted-printable
// names, untyped values before typed ones, quoted and bare type lists, grouped properties with
// their labels, folded notes, a photo, identities.
QString AwkwardCardsFile()
{
    const QString path = ExportPath("awkward.vcf");
    if (QFileInfo::exists(path))
        return path;
    std::string out;
    for (int i = 0; i < 10000; ++i) {
        const std::string n = std::to_string(i);
        const std::string tail = std::to_string(1000 + i % 9000);
        switch (i % 3) {
        case 0:
            out += "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                   "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=89mond" + n + ";Genevi=C3=A8ve;;Mme;\r\n"
                   "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Genevi=C3=A8ve =C3=89mond" + n + "\r\n"
                   "TEL;VOICE:+1 418 555 " + tail + "\r\nTEL;CELL;HOME:+1 418 556 " + tail + "\r\n"
                   "TEL;WORK;FAX:+1 418 557 " + tail + "\r\nEMAIL;INTERNET:g" + n + "@exemple.ca\r\n"
                   "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;1234 rue Saint-Denis=0D=0AApp. 5;Montr=C3=A9al;QC;H2X 3K8;Canada\r\n"
                   "LABEL;HOME;ENCODING=QUOTED-PRINTABLE:1234 rue Saint-Denis=0D=0AMontr=C3=A9al QC H2X 3K8\r\n"
                   "NOTE;ENCODING=QUOTED-PRINTABLE:Amie d'enfance.=0D=0APr=C3=A9f=C3=A8re le soir, pas=\r\n le matin.\r\n"
                   "BDAY:19601225\r\nEND:VCARD\r\n";
            break;
        case 1:
            out += "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.0//EN\r\n"
                   "N:Tremblay" + n + ";Luc;Marie;Dr.;\r\nFN:Luc Tremblay" + n + "\r\nORG:Clinique du Parc;Cardiologie\r\n"
                   "TITLE:Cardiologue\r\nitem1.TEL;type=pref:+1 514 555 " + tail + "\r\n"
                   "TEL;type=IPHONE;type=CELL;type=VOICE:+1 514 556 " + tail + "\r\n"
                   "TEL;type=WORK;type=VOICE:+1 514 557 " + tail + "\r\n"
                   "item2.EMAIL;type=INTERNET:luc" + n + "@exemple.ca\r\nEMAIL;type=INTERNET;type=HOME;type=pref:l" + n + "@maison.ca\r\n"
                   "item3.ADR;type=WORK;type=pref:;;1000\\, rue Sherbrooke Ouest;Montr\xC3\xA9" "al;QC;H3A 3G4;Canada\r\n"
                   "item3.X-ABADR:ca\r\nitem4.URL;type=pref:http://www.clinique.ca\r\nitem4.X-ABLabel:_$!<HomePage>!$_\r\n"
                   "BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-04\r\n"
                   "NOTE:Consultations le mardi\\, le jeudi et un samedi sur deux\\; rappeler la veille\\nDeuxi\xC3\xA8me ligne\r\n"
                   " de la note\\, pli\xC3\xA9" "e sur plusieurs lignes comme les t\xC3\xA9l\xC3\xA9phones l'\xC3\xA9" "crivent.\r\n"
                   "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwg\r\n"
                   "UID:5C4B6D2E-" + tail + "-4F7A-9B1C-3D2E1F0A" + tail + "\r\nEND:VCARD\r\n";
            break;
        default:
            out += "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1ee" + tail + "\r\n"
                   "FN:Zo\xC3\xA9 Gagnon" + n + "\r\nN:Gagnon" + n + ";Zo\xC3\xA9;;;\r\n"
                   "TEL;VALUE=uri;TYPE=\"voice,home\":tel:+1-819-555-" + tail + "\r\n"
                   "TEL;VALUE=uri;TYPE=\"cell,text\";PREF=1:tel:+1-819-556-" + tail + "\r\n"
                   "EMAIL;TYPE=work:zoe" + n + "@bureau.ca\r\nEMAIL:zoe" + n + "@exemple.ca\r\n"
                   "ADR;TYPE=home;LABEL=\"12 rue des Lilas\\nGatineau QC J8X 1A1\":;;12 rue des Lilas;Gatineau;QC;J8X 1A1;Canada\r\n"
                   "BDAY:--0203\r\nGENDER:F\r\nX-SOCIALPROFILE;TYPE=twitter:https://twitter.com/zoe" + n + "\r\nEND:VCARD\r\n";
            break;
        }
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(out.data(), qint64(out.size()));
    return path;
}

// Those cards read (bar: within 1.5 times what it took before the two-pass placement, the yearless
// birthdays and the identities).
void BM_VCardImportAwkward10k(benchmark::State& state)
{
    MeasureVCardImport(state, AwkwardCardsFile());
}
BENCHMARK(BM_VCardImportAwkward10k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- end of vCard ------------------------------------------------------------------------------

}  // namespace

BENCHMARK_MAIN();

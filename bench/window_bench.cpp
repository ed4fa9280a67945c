// The window on the path the user takes, on the offscreen platform, each figure beside its
// baseline measured in the same run:
// - opening a book of 10,000 and 100,000 entries through the main window until its first entry is
//   drawn, beside the reader alone (bar: 1.5 times the reader; 100,000 entries shown within 1.5 s
//   of the program's start);
// - saving it through the window's Save command, beside the writer alone;
// - find next with nothing to find in a 100,000-entry book (bar: 100 ms);
// - a keystroke in the last name of a 100,000-entry book (bar: one frame, 16 ms);
// - File > Importer of a 100,000-line CSV, beside the import alone (bar: 2 s).
#include "BenchBooks.h"

#include "app/CentredDialogs.h"
#include "app/TEntryViews.h"
#include "app/TMainWindow.h"
#include "exchange/CsvImport.h"
#include "search/ui/TFindEntDialog.h"
#include "settings/AppPreferences.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <random>

namespace {

using namespace cardix;
using namespace cardix::bench;

// Every box is answered "Ok" and every dialog cancelled: nothing waits for a user.
class NoPrompts final : public Prompts {
public:
    int Message(const QString&, QMessageBox::StandardButtons) override { return int(QMessageBox::Ok); }
    std::optional<QString> FileName(const FileRequest&) override { return std::nullopt; }
    std::optional<FontChoice> Font(const FontChoice&) override { return std::nullopt; }
    bool Password(const std::string&) override { return false; }
};

struct Config {
    QTemporaryDir dir;
    NoPrompts prompts;
    Config()
    {
        qputenv("CARDIX_CONFIG_DIR", dir.path().toLocal8Bit());
        TAppPreferences prefs;
        SetDefaults(prefs);
        prefs.ShowSplash = false;
        prefs.cbCreateBackup = false;
        SavePreferences(PreferencesFilePath(), prefs);
        SetPrompts(&prompts);
    }
    static Config& Get()
    {
        static Config c;
        return c;
    }
};

// Times `open` (which shows the book and returns its entry count) in each iteration, with the
// reader alone opening the same book just before it: ratio_to_reader is the bar (1.5).
void TimeBesideReader(benchmark::State& state, const QString& path, const std::function<int()>& open)
{
    const int entries = int(state.range(0));
    double window = 0, reader = 0;
    for (auto _ : state) {
        reader += ReaderOpenSeconds(path);
        const auto start = Clock::now();
        const int shown = open();
        const double seconds = SecondsSince(start);
        window += seconds;
        state.SetIterationTime(seconds);
        if (shown != entries)
            state.SkipWithError("the book did not open");
    }
    state.counters["reader_ms"] = reader * 1000 / double(state.iterations());
    state.counters["ratio_to_reader"] = window / reader;
}

// Start-up with the book named on the command line, until the first entry is drawn.
void BM_StartWithBook(benchmark::State& state)
{
    Config::Get();
    const QString path = BookOf(int(state.range(0)));
    TimeBesideReader(state, path, [&path] {
        auto w = std::make_unique<TMainWindow>();
        w->Start({path});
        w->repaint();
        return w->Book().EntryCount();
    });
}
BENCHMARK(BM_StartWithBook)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// File > Open (through the recent-files command, which skips only the file dialog) in a running
// window, until the first entry is drawn.
void BM_OpenThroughWindow(benchmark::State& state)
{
    Config::Get();
    const QString path = BookOf(int(state.range(0)));
    auto w = std::make_unique<TMainWindow>();
    w->Start({});
    TimeBesideReader(state, path, [&w, &path] {
        w->FileQuickOpen(path);
        w->repaint();
        return w->Book().EntryCount();
    });
}
BENCHMARK(BM_OpenThroughWindow)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// File > Save of the open book through the window, beside the writer alone in the same
// iterations; both replace the same file.
void BM_SaveThroughWindow(benchmark::State& state)
{
    Config::Get();
    const int entries = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.cxd"));
    QFile::copy(BookOf(entries), path);
    auto w = std::make_unique<TMainWindow>();
    w->Start({path});
    BookSettings settings;
    settings.createBackup = false;
    QuietHost host;
    double window = 0, writer = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        SaveCardixBookFile(w->Book(), path, host, settings);
        writer += SecondsSince(start);

        start = Clock::now();
        w->FileSave();
        w->repaint();
        const double seconds = SecondsSince(start);
        window += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["writer_ms"] = writer * 1000 / double(state.iterations());
    state.counters["ratio_to_writer"] = window / writer;
}
BENCHMARK(BM_SaveThroughWindow)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

struct EditedWindow {
    std::unique_ptr<TMainWindow> window;
    QLineEdit* lastName = nullptr;

    EditedWindow()
    {
        Config::Get();
        window = std::make_unique<TMainWindow>();
        window->Start({BookOf(100000)});
        window->Book().SetCurrentPosition(50000);
        window->UpdateDisplay(true);
        lastName = window->Views()->findChild<QLineEdit*>(QStringLiteral("ebxCXLastName"));
        lastName->setFocus();
        lastName->setCursorPosition(int(lastName->text().size()));
    }
    static EditedWindow& Get()
    {
        static EditedWindow w;
        return w;
    }
};

// Find next (F3) with every field checked and nothing to find in a 100,000-entry book, through
// the window: the whole list is scanned, "Fin de la recherche" answered, the display refreshed.
void BM_FindNextThroughWindow100k(benchmark::State& state)
{
    EditedWindow& w = EditedWindow::Get();
    w.window->FindDialog()->findChild<QLineEdit*>(QStringLiteral("SearchFor"))->setText(QStringLiteral("absent"));
    for (auto _ : state) {
        w.window->Book().SetCurrentPosition(1);
        w.window->SearchFindNext();
        w.window->repaint();
    }
}
BENCHMARK(BM_FindNextThroughWindow100k)->Unit(benchmark::kMillisecond);

// A letter typed at the end of the name: the entry moves, its tab stays.
void BM_KeystrokeInLastName100k(benchmark::State& state)
{
    EditedWindow& w = EditedWindow::Get();
    bool add = true;
    for (auto _ : state) {
        QTest::keyClick(w.lastName, add ? Qt::Key_A : Qt::Key_Backspace);
        add = !add;
        w.window->repaint();
    }
}
BENCHMARK(BM_KeystrokeInLastName100k)->Unit(benchmark::kMillisecond);

// The first letter replaced: the whole display refills and the letter tabs are rebuilt.
void BM_InitialChangedInLastName100k(benchmark::State& state)
{
    EditedWindow& w = EditedWindow::Get();
    const char* const initials[] = {"Z", "A"};
    std::size_t n = 0;
    for (auto _ : state) {
        w.lastName->selectAll();
        QTest::keyClicks(w.lastName, QString::fromLatin1(initials[n++ % 2]));
        w.window->repaint();
    }
}
BENCHMARK(BM_InitialChangedInLastName100k)->Unit(benchmark::kMillisecond);

// The import dialog answered as a user would: the file chosen, its eleven columns mapped,
// "Terminer", the preview confirmed; the other boxes as NoPrompts answers them.
class ImportPrompts final : public Prompts {
public:
    QString file;
    int Message(const QString&, QMessageBox::StandardButtons) override { return int(QMessageBox::Ok); }
    std::optional<QString> FileName(const FileRequest&) override { return file; }
    std::optional<FontChoice> Font(const FontChoice&) override { return std::nullopt; }
    bool Password(const std::string&) override { return false; }
    int Dialog(QDialog& dialog) override
    {
        // The preview of what the import will build is confirmed as it stands.
        if (dialog.inherits("cardix::TImportPreview"))
            return int(QDialog::Accepted);
        auto* import = dialog.findChild<QPushButton*>(QStringLiteral("btnImport"));
        auto* sources = dialog.findChild<QListWidget*>(QStringLiteral("cbSourceField"));
        auto* destinations = dialog.findChild<QListWidget*>(QStringLiteral("cbDestField"));
        if (!import || !sources || !destinations)
            return int(QDialog::Rejected);
        import->click();
        for (int column = 0; column < sources->count(); ++column) {
            sources->setCurrentRow(column);
            destinations->setCurrentRow(column + 1);
        }
        import->click();
        return dialog.result();
    }
};

// File > Importer of a 100,000-line CSV through the window, the dialog's grid filled and the
// preview's report made, until the new book's first entry is drawn (bar: 2 s), beside the import
// alone (reading, splitting, building, sorting) in the same iterations.
void BM_ImportThroughWindow100k(benchmark::State& state)
{
    Config& config = Config::Get();
    ImportPrompts prompts;
    prompts.file = CsvOf100k();
    std::vector<int> mapping(11);
    for (int c = 0; c < 11; ++c)
        mapping[std::size_t(c)] = c + 1;
    auto w = std::make_unique<TMainWindow>();
    w->Start({});
    double window = 0, alone = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            auto table = ReadCsvFile(prompts.file);
            PhoneBook book(Context());
            if (auto* csv = std::get_if<CsvTable>(&table))
                BuildImportedBook(CsvImportPlan{.table = std::move(*csv), .mapping = mapping}, book);
        }
        alone += SecondsSince(start);

        SetPrompts(&prompts);
        start = Clock::now();
        w->FileImportCsv();
        w->repaint();
        const double seconds = SecondsSince(start);
        SetPrompts(&config.prompts);
        window += seconds;
        state.SetIterationTime(seconds);
        if (w->Book().EntryCount() != 100000)
            state.SkipWithError("the import did not make the book");
        w->Book().SetModified(false);  // the next import asks nothing
    }
    state.counters["import_alone_ms"] = alone * 1000 / double(state.iterations());
    state.counters["ratio_to_import"] = window / alone;
}
BENCHMARK(BM_ImportThroughWindow100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetPrompts(nullptr);
    return 0;
}

// Printing on the path the user takes, on the offscreen platform, each figure beside its
// baseline measured in the same run:
// - a book of 10,000 entries printed to PDF through the print command (style dialog, filter and
//   range dialogs answered at once, progress window shown and updated), per style, beside the
//   layout printing the same book straight onto a PDF writer (bar: 10 s);
// - a page change in the preview window of that book (the Next and Prev buttons: refill and
//   repaint), beside the layout refilling the page alone (bar: 50 ms).
#include "BenchBooks.h"

#include "app/CentredDialogs.h"
#include "print/BookLayout.h"
#include "print/PrintRun.h"
#include "print/PrintStyles.h"
#include "print/ui/PrintCommands.h"
#include "print/ui/TPreviewWindow.h"
#include "print/ui/TPrintStyleDialog.h"
#include "settings/AppPreferences.h"

#include <QApplication>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <random>

namespace {

using namespace cardix;
using namespace cardix::bench;

// Every dialog of the print run is accepted with what it proposes; the style dialog gets the
// style under measure.
class AcceptingPrompts final : public Prompts {
public:
    int style = 2;
    int Message(const QString&, QMessageBox::StandardButtons) override { return int(QMessageBox::Ok); }
    std::optional<QString> FileName(const FileRequest&) override { return std::nullopt; }
    std::optional<FontChoice> Font(const FontChoice&) override { return std::nullopt; }
    bool Password(const std::string&) override { return false; }
    int Dialog(QDialog& dialog) override
    {
        if (auto* styles = qobject_cast<TPrintStyleDialog*>(&dialog))
            styles->SetStyle(style);
        return int(QDialog::Accepted);
    }
};

struct OpenBook {
    PhoneBook book{Context()};
    explicit OpenBook(int entries)
    {
        QuietHost host;
        OpenCardixBookFile(book, BookOf(entries), host, BookSettings{});
    }
};

LayoutSettings Settings(const PhoneBook& book)
{
    LayoutSettings s;
    s.dateFormat = book.Context().dateFormat;
    return s;
}

void BM_PrintThroughCommand(benchmark::State& state)
{
    const int style = int(state.range(1));
    if (!HasBookLayout(style)) {
        state.SkipWithError("no layout for this style");
        return;
    }
    OpenBook open(int(state.range(0)));
    PhoneBook& book = open.book;
    QTemporaryDir dir;
    AcceptingPrompts prompts;
    prompts.style = style;
    SetPrompts(&prompts);
    TAppPreferences prefs;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("command.pdf")));
    QWidget owner;
    owner.resize(617, 431);
    owner.show();

    double command = 0, layoutAlone = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            const PrintEntryOrder order(book);
            auto layout = CreateBookLayout(style, Settings(book));
            layout->SetEntries(order.Entries());
            QPdfWriter writer(dir.filePath(QStringLiteral("alone.pdf")));
            writer.setResolution(printer.resolution());
            TBookOptions options;
            benchmark::DoNotOptimize(layout->Print(writer, QStringLiteral("livre"), PrintRange{}, options));
        }
        layoutAlone += SecondsSince(start);

        start = Clock::now();
        FilePrint(PrintContext{&owner, book, prefs, printer, {}});
        const double seconds = SecondsSince(start);
        command += seconds;
        state.SetIterationTime(seconds);
    }
    SetPrompts(nullptr);
    state.counters["layout_ms"] = layoutAlone * 1000 / double(state.iterations());
    state.counters["ratio_to_layout"] = command / layoutAlone;
}
BENCHMARK(BM_PrintThroughCommand)
    ->ArgsProduct({{10000}, {1, 2, 3, 4, 5, 6}})
    ->ArgNames({"entries", "style"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

class PaintCounter final : public QObject {
public:
    std::int64_t count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Next page then previous page in the preview of a 10,000-entry book, from inside it.
void BM_PreviewPageChange(benchmark::State& state)
{
    const int style = int(state.range(1));
    if (!HasBookLayout(style)) {
        state.SkipWithError("no layout for this style");
        return;
    }
    OpenBook open(int(state.range(0)));
    const PrintEntryOrder order(open.book);
    auto layout = CreateBookLayout(style, Settings(open.book));
    layout->SetEntries(order.Entries());
    const int total = layout->StartPreview();
    TPrintPage& engine = layout->Engine();
    TPreviewWindow window(engine, FindPrintStyle(style)->orientation == QPageLayout::Landscape);
    window.resize(600, 440);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the preview window was not shown");
        return;
    }
    // Counts the sheet's paintings, so that a page change that paints nothing is not timed.
    PaintCounter paints;
    window.findChild<QWidget*>(QStringLiteral("PaintBox"))->installEventFilter(&paints);
    auto* next = window.findChild<QPushButton*>(QStringLiteral("NextPageButton"));
    auto* prev = window.findChild<QPushButton*>(QStringLiteral("PrevPageButton"));
    // A quarter of the page total: the middle of a book of planner sheets of two pages.
    for (int i = 0; i < total / 4; ++i)
        engine.OnPrepareNextPage(engine);

    double refillAlone = 0;
    double windowSeconds = 0;
    std::int64_t changes = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        next->click();
        window.repaint();
        prev->click();
        window.repaint();
        const double seconds = SecondsSince(start);
        windowSeconds += seconds;
        state.SetIterationTime(seconds / 2);

        start = Clock::now();
        engine.OnPrepareNextPage(engine);
        engine.OnPreparePrevPage(engine);
        refillAlone += SecondsSince(start);
        changes += 2;
    }
    if (paints.count < changes)
        state.SkipWithError("a page change did not paint the sheet");
    state.counters["refill_ms"] = refillAlone * 1000 / double(changes);
    state.counters["ratio_to_refill"] = windowSeconds / refillAlone;
}
BENCHMARK(BM_PreviewPageChange)
    ->ArgsProduct({{10000}, {1, 2, 3, 4, 5, 6}})
    ->ArgNames({"entries", "style"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

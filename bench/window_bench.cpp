// A keystroke in the last name of a 100,000-entry book, measured by driving the main window on the
// offscreen platform: the entry is re-sorted, the letter tabs follow, and the window repaints.
// The bar is one frame (16 ms).
#include "app/CentredDialogs.h"
#include "app/TEntryViews.h"
#include "app/TMainWindow.h"
#include "book/Cp1252.h"
#include "settings/AppPreferences.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace cardix;

struct Window {
    QTemporaryDir config;
    std::unique_ptr<TMainWindow> window;
    QLineEdit* lastName = nullptr;

    Window()
    {
        qputenv("CARDIX_CONFIG_DIR", config.path().toLocal8Bit());
        TAppPreferences prefs;
        SetDefaults(prefs);
        prefs.ShowSplash = false;
        SavePreferences(PreferencesFilePath(), prefs);
        SetMessageBoxHook([](const QString&, QMessageBox::StandardButtons) { return int(QMessageBox::Ok); });
        window = std::make_unique<TMainWindow>();
        window->Start({});
        window->FileNew();
        std::mt19937 random(11);
        const char* const names[] = {"Tremblay", "Gagnon", "Roy", "Côté", "Bouchard", "Gauthier", "Morin",
                                     "Lavoie", "Fortin", "Émond", "Ouellet", "Pelletier", "Bélanger", "Lévesque"};
        for (int i = 1; i < 100000; ++i) {
            TEntryRecord e = TEntryRecord::Default();
            e.SetText(EntryField::LastName, ToCp1252(QString::fromUtf8(names[random() % std::size(names)])).value()
                                                + std::to_string(random() % 1000));
            e.SetText(EntryField::FirstName, "Marie");
            e.SetText(EntryField::Town, "Montréal");
            window->Book().AppendEntry(std::make_unique<TEntryRecord>(e));
        }
        window->ToolsSortBy(SortByLastName);
        window->Book().SetCurrentPosition(50000);
        window->UpdateDisplay(true);
        window->show();
        lastName = window->Views()->findChild<QLineEdit*>(QStringLiteral("ebxCXLastName"));
        lastName->setFocus();
        lastName->setCursorPosition(int(lastName->text().size()));
    }
    static Window& Get()
    {
        static Window w;
        return w;
    }
};

// A letter typed at the end of the name: the entry moves, its tab stays.
void BM_KeystrokeInLastName100k(benchmark::State& state)
{
    Window& w = Window::Get();
    bool add = true;
    for (auto _ : state) {
        if (add)
            QTest::keyClick(w.lastName, Qt::Key_A);
        else
            QTest::keyClick(w.lastName, Qt::Key_Backspace);
        add = !add;
        w.window->repaint();
    }
}
BENCHMARK(BM_KeystrokeInLastName100k)->Unit(benchmark::kMillisecond);

// The first letter replaced: the whole display refills and the letter tabs are rebuilt.
void BM_InitialChangedInLastName100k(benchmark::State& state)
{
    Window& w = Window::Get();
    const char* const names[] = {"Zola", "Abel"};
    std::size_t n = 0;
    for (auto _ : state) {
        w.lastName->selectAll();
        QTest::keyClicks(w.lastName, QString::fromLatin1(names[n++ % 2]).left(1));
        w.window->repaint();
    }
}
BENCHMARK(BM_InitialChangedInLastName100k)->Unit(benchmark::kMillisecond);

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

#include "book/BookMessages.h"
#include "print/ui/PrintCommands.h"
#include "print/ui/TPrintOptions.h"
#include "print/ui/TPrintStyleDialog.h"
#include "settings/AppPreferences.h"
#include "support/ScriptedPrompts.h"
#include "support/TestHost.h"

#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cardix {
namespace {

using test::Context;
using test::Person;

// A book of entries under B and D, sorted by town, and a printer writing a PDF.
struct PrintFixture {
    QTemporaryDir dir;
    PhoneBook book{Context()};
    TAppPreferences prefs;
    QPrinter printer{QPrinter::HighResolution};
    QStringList status{QStringLiteral("avant")};

    PrintFixture()
    {
        for (const char* name : {"Dupont", "Bernard", "Durand", "Blais"}) {
            TEntryRecord e = Person(name, "");
            e.SetText(EntryField::Town, name[1] == 'u' ? "Amos" : "Val-d'Or");
            book.AppendEntry(std::make_unique<TEntryRecord>(e));
        }
        book.SortEntries(SortByTown);
        prefs.DefaultPrintLayout = 2;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Pdf());
    }
    QString Pdf() const { return dir.filePath(QStringLiteral("out.pdf")); }
    PrintContext Setting()
    {
        return PrintContext{nullptr, book, prefs, printer, [this](const QString& text) {
                                const QString previous = status.back();
                                status << text;
                                return previous;
                            }};
    }
    int PdfPages() const
    {
        QFile f(Pdf());
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return int(f.readAll().count("/Type /Page\n"));
    }
};

// Accepts each dialog of the run; the range dialog keeps only the letters given.
std::function<int(QDialog&)> AcceptAll(const QString& letters = {})
{
    return [letters](QDialog& dialog) {
        if (!letters.isEmpty() && qobject_cast<TPrintOptions*>(&dialog)) {
            dialog.findChild<QRadioButton*>(QStringLiteral("PrintSomeLetters"))->setChecked(true);
            dialog.findChild<QLineEdit*>(QStringLiteral("LettersToPrint"))->setText(letters);
        }
        return int(QDialog::Accepted);
    };
}

TEST(PrintCommands, PrintRunsStyleFilterRangeAndPrintsInLastNameOrder)
{
    PrintFixture f;
    test::ScriptedPrompts prompts;
    prompts.onDialog = AcceptAll(QStringLiteral("D"));
    FilePrint(f.Setting());

    EXPECT_EQ(prompts.dialogs,
              (QStringList{QStringLiteral("cardix::TPrintStyleDialog"), QStringLiteral("cardix::TPrintFilters"),
                           QStringLiteral("cardix::TPrintOptions")}));
    EXPECT_EQ(f.PdfPages(), 1);  // the D page alone
    EXPECT_EQ(f.book.Options().LastPrintedLetters[2], "D");
    EXPECT_EQ(f.prefs.LastPrintLayout, 2);
    // The book was sorted aside: the status said so, then got its text back, and the screen
    // order is still by town.
    EXPECT_EQ(f.status, (QStringList{QStringLiteral("avant"), msg::SortingEntries, QStringLiteral("avant")}));
    EXPECT_EQ(f.book.SortOrder(), SortByTown);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST(PrintCommands, CancellingAnyDialogPrintsNothing)
{
    for (const char* cancelled : {"cardix::TPrintStyleDialog", "cardix::TPrintFilters", "cardix::TPrintOptions"}) {
        PrintFixture f;
        test::ScriptedPrompts prompts;
        prompts.onDialog = [cancelled](QDialog& dialog) {
            return QLatin1String(dialog.metaObject()->className()) == QLatin1String(cancelled)
                       ? int(QDialog::Rejected)
                       : int(QDialog::Accepted);
        };
        FilePrint(f.Setting());
        EXPECT_FALSE(QFile::exists(f.Pdf())) << cancelled;
        EXPECT_TRUE(f.book.Options().LastPrintedLetters[2].empty()) << cancelled;
    }
}

// Printing into a PDF file replaces it only with a whole job: a range of no page leaves it as it was.
TEST(PrintCommands, APdfFileIsReplacedOnlyByAPrintedJob)
{
    PrintFixture f;
    {
        QFile old(f.Pdf());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("ancien");
    }
    test::ScriptedPrompts prompts;
    prompts.onDialog = AcceptAll(QStringLiteral("Z"));
    FilePrint(f.Setting());
    QFile kept(f.Pdf());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("ancien"));
    EXPECT_TRUE(prompts.shown.isEmpty());

    prompts.onDialog = AcceptAll(QStringLiteral("B"));
    FilePrint(f.Setting());
    EXPECT_EQ(f.PdfPages(), 1);
}

TEST(PrintCommands, WithoutAPrinterTheUserIsToldAndNothingIsPrinted)
{
    PrintFixture f;
    f.printer.setOutputFileName(QString());
    f.printer.setPrinterName(QStringLiteral("aucune-imprimante-de-ce-nom"));
    test::ScriptedPrompts prompts;
    // The setup dialog is cancelled; the others accepted.
    prompts.onDialog = [](QDialog& dialog) {
        return dialog.inherits("QPrintDialog") ? int(QDialog::Rejected) : int(QDialog::Accepted);
    };
    FilePrint(f.Setting());
    EXPECT_TRUE(prompts.dialogs.contains(QStringLiteral("QPrintDialog")));
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        EXPECT_EQ(prompts.shown, QStringList{kNoPrinterInstalled});
    }
    EXPECT_FALSE(prompts.dialogs.contains(QStringLiteral("cardix::TPrintFilters")));
    EXPECT_FALSE(QFile::exists(f.Pdf()));
}

TEST(PrintCommands, PrintingFromThePreviewRunsThePrintRunAgain)
{
    PrintFixture f;
    test::ScriptedPrompts prompts;
    bool previewed = false;
    prompts.onDialog = [&](QDialog& dialog) {
        if (dialog.inherits("cardix::TPreviewWindow")) {
            previewed = true;
            return 9;  // the preview's "&Print"
        }
        if (auto* style = qobject_cast<TPrintStyleDialog*>(&dialog)) {
            EXPECT_EQ(style->windowTitle(), QStringLiteral(" Aperçu d'un livret"));
        }
        return int(QDialog::Accepted);
    };
    FilePreview(f.Setting());
    EXPECT_TRUE(previewed);
    // Printing from the preview runs the whole print run again, filter dialog first.
    EXPECT_EQ(prompts.dialogs.count(QStringLiteral("cardix::TPrintFilters")), 2);
    EXPECT_EQ(f.PdfPages(), 3);  // the cover, B and D
}

}  // namespace
}  // namespace cardix

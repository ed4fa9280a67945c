#include "print/ui/PrintCommands.h"

#include "app/CentredDialogs.h"
#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "print/BookLayout.h"
#include "print/PdfOutput.h"
#include "print/PreviewZoom.h"
#include "print/PrintStyles.h"
#include "print/ui/TPreviewWindow.h"
#include "print/ui/TPrintFilters.h"
#include "print/ui/TPrintGauge.h"
#include "print/ui/TPrintOptions.h"
#include "print/ui/TPrintStyleDialog.h"
#include "settings/AppPreferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPdfWriter>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace cardix {
namespace {

enum class Run { Print, Preview };

int CountElements(const std::vector<PageElement>& elements)
{
    int count = 0;
    for (const PageElement& e : elements)
        count += 1 + CountElements(e.children);
    return count;
}

// The print run of a layout on the printer: filter, range, progress window, then the pages.
void PrintRun(const PrintContext& context, BookLayout& layout, std::span<TEntryRecord* const> entries, int style)
{
    TBookOptions& options = context.book.Options();
    PrintRange range;
    if (layout.HasFilterAndRange()) {
        TPrintFilters filters(options, context.owner);
        CentreOver(&filters, context.owner);
        if (ExecDialog(filters) != QDialog::Accepted)
            return;
        layout.SetEntries(entries, PrintEntryFilter(filters.Filter(), options));
    } else {
        layout.SetEntries(entries);
    }

    LoadWorkingLetters(options, style);
    const int total = layout.PageTotal();
    if (layout.HasFilterAndRange()) {
        TPrintOptions rangeDialog(context.owner);
        rangeDialog.SetTotal(total);
        rangeDialog.SetLetters(SortWorkingLetters(options));
        CentreOver(&rangeDialog, context.owner);
        if (ExecDialog(rangeDialog) != QDialog::Accepted) {
            StoreWorkingLetters(options, style);
            return;
        }
        range = rangeDialog.Range();
    }

    TPrintGauge gauge(context.owner);
    gauge.StartPage(QStringLiteral("Page 1 sur %1").arg(total));
    CentreOver(&gauge, context.owner);
    gauge.show();
    gauge.repaint();
    const int elements = CountElements(layout.Template().elements);
    layout.Engine().OnUpdatePrintStatus = [&gauge, elements](const PageElement&) { gauge.StepElement(elements); };
    layout.OnPagePrinted = [&gauge, &layout, total](const PrintTemplate&, int page) {
        gauge.StartPage(layout.PageLabel(page, total));
    };

    const QString documentTitle = context.book.BookFileName();
    context.printer.setDocName(layout.JobName(documentTitle));
    std::optional<BookLayout::RunResult> result;
    PaintOnPrinter(context.printer, [&](QPagedPaintDevice& device) {
        result = layout.Print(device, documentTitle, range, options);
        // A range that selects no page draws nothing: a PDF file keeps what it held.
        return result.has_value() && result->printed > 0;
    });
    StoreWorkingLetters(options, style);
    gauge.close();
    if (!result)
        ShowPrintFailure(context.owner, context.printer);
}

void RunCommand(const PrintContext& context, Run run)
{
    TPrintStyleDialog dialog(context.owner);
    dialog.Configure(run == Run::Print ? TPrintStyleDialog::Mode::Print : TPrintStyleDialog::Mode::Preview);
    for (const PrintStyleDef& def : kPrintStyles)
        dialog.SetStyleEnabled(def.code, HasBookLayout(def.code));
    dialog.SetStyle(InitialPrintStyle(context.prefs));
    QObject::connect(&dialog, &TPrintStyleDialog::PrinterSetupRequested, &dialog,
                     [&] { PrinterSetup(&dialog, context.printer); });
    context.printer.setPageOrientation(QPageLayout::Portrait);
    CentreOver(&dialog, context.owner);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;

    const int style = dialog.Style();
    StorePrintStyle(context.prefs, style);
    const PrintStyleDef* def = FindPrintStyle(style);
    context.printer.setPageOrientation(def->orientation);

    const LayoutSettings settings = LayoutSettings::From(context.prefs, context.book.Context());
    const std::unique_ptr<BookLayout> layout = CreateBookLayout(style, settings);
    layout->Title = FromCp1252(context.book.Options().BookletTitle);

    // The entries in last-name order: a book sorted otherwise is sorted aside for the run.
    QString previousStatus;
    bool sorting = false;
    const PrintEntryOrder order(context.book, [&](const QString& text) {
        sorting = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (context.status)
            previousStatus = context.status(text);
    });
    if (sorting) {
        QApplication::restoreOverrideCursor();
        if (context.status)
            context.status(previousStatus);
    }

    if (run == Run::Print) {
        if (!EnsurePrinterReady(context.owner, context.printer))
            return;
        PrintRun(context, *layout, order.Entries(), style);
        return;
    }

    if (layout->HasFilterAndRange()) {
        TPrintFilters filters(context.book.Options(), context.owner);
        CentreOver(&filters, context.owner);
        if (ExecDialog(filters) != QDialog::Accepted)
            return;
        layout->SetEntries(order.Entries(), PrintEntryFilter(filters.Filter(), context.book.Options()));
    } else {
        layout->SetEntries(order.Entries());
    }
    TPrintPage& engine = layout->Engine();
    engine.SetPreviewScale(ScaleForDefaultZoom(context.prefs.DefZoomType));
    layout->StartPreview();
    if (QWidget* owner = context.owner) {
        const QRect frame = owner->frameGeometry();
        engine.PreviewFormTop = std::max(1, frame.top() + (frame.height() - engine.PreviewFormHeight) / 2);
        engine.PreviewFormLeft = std::max(1, frame.left() + (frame.width() - engine.PreviewFormWidth) / 2);
    }
    const bool landscape = def->orientation == QPageLayout::Landscape;
    if (PreviewPages(engine, landscape, context.owner) != TPreviewWindow::kPrintResult)
        return;
    // Printing from the preview runs the whole print run, its filter dialog included.
    if (!EnsurePrinterReady(context.owner, context.printer))
        return;
    const std::unique_ptr<BookLayout> printing = CreateBookLayout(style, settings);
    printing->Title = layout->Title;
    PrintRun(context, *printing, order.Entries(), style);
}

}  // namespace

bool PrinterReady(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty() && QPrinterInfo::availablePrinterNames().contains(printer.printerName());
}

bool PaintOnPrinter(QPrinter& printer, const std::function<bool(QPagedPaintDevice&)>& paint)
{
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return paint(printer);
    return !WritePdfFile(printer.outputFileName(), [&](QPdfWriter& writer) {
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(printer.resolution());
        writer.setTitle(printer.docName());
        return paint(writer);
    });
}

void ShowPrintFailure(QWidget* owner, const QPrinter& printer)
{
    ShowCentMessage(owner, QStringLiteral("Impossible d'imprimer sur ") +
                               (printer.outputFileName().isEmpty()
                                    ? QStringLiteral("l'imprimante « %1 ».").arg(printer.printerName())
                                    : QStringLiteral("le fichier « %1 ».").arg(printer.outputFileName())));
}

bool EnsurePrinterReady(QWidget* owner, QPrinter& printer)
{
    if (PrinterReady(printer))
        return true;
    PrinterSetup(owner, printer);
    return PrinterReady(printer);
}

void PrinterSetup(QWidget* owner, QPrinter& printer)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        ShowCentMessage(owner, kNoPrinterInstalled);
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("Configuration de l'impression"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // The dialog chooses, it does not print: its accepting button says so.
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        if (QAbstractButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    ExecDialog(dialog);
}

void FilePrint(const PrintContext& context) { RunCommand(context, Run::Print); }

void FilePreview(const PrintContext& context) { RunCommand(context, Run::Preview); }

}  // namespace cardix

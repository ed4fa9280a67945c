#pragma once

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace cardix {

class PhoneBook;
struct TAppPreferences;

// What the print commands work on: the open book, the preferences, the program's printer and the
// window they are centred over. `status` shows a text in the status bar and returns the text it
// replaced.
struct PrintContext {
    QWidget* owner;
    PhoneBook& book;
    TAppPreferences& prefs;
    QPrinter& printer;
    std::function<QString(const QString&)> status;
};

// The message shown when the system lists no printer.
inline const QString kNoPrinterInstalled = QStringLiteral(
    "Votre système semble ne pas avoir\r\nd'imprimantes installées. Veuillez\r\naller dans Panneau de "
    "Controle|Imprimantes\r\net en ajouter une.");

// "Confi&g. Imprimante": the system's print dialog chooses the printer, the paper and the
// orientation the next prints use; when the system lists no printer the user is told first.
void PrinterSetup(QWidget* owner, QPrinter& printer);

// Whether the printer can take a job: a queue the system lists, or a file to write.
bool PrinterReady(const QPrinter& printer);

// Draws a job on the printer. A printer printing into a PDF file gets the file whole or not at
// all, as a saved book: a failed or killed job leaves any earlier file of that name as it was.
// False when the job could not be made.
bool PaintOnPrinter(QPrinter& printer, const std::function<bool(QPagedPaintDevice&)>& paint);

// Tells the user that a job could not start on the printer or in its file.
void ShowPrintFailure(QWidget* owner, const QPrinter& printer);
// Makes sure the printer can take a job, through the printer setup when it cannot yet; false
// when it still cannot.
bool EnsurePrinterReady(QWidget* owner, QPrinter& printer);

// "&Imprimer un livret" and "&Aperçu": the style dialog, then the chosen book's print or preview
// run with its filter, range and progress windows.
void FilePrint(const PrintContext& context);
void FilePreview(const PrintContext& context);

}  // namespace cardix

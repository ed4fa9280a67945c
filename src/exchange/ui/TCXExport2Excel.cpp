#include "exchange/ui/TCXExport2Excel.h"

#include "actions/Launcher.h"
#include "app/CentredDialogs.h"
#include "book/PhoneBook.h"
#include "book/BookFile.h"
#include "exchange/AsciiExport.h"
#include "exchange/SpreadsheetExport.h"
#include "exchange/ui/ExportDialogParts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace cardix {
namespace {

const QString kExportedMessage = QStringLiteral(
    "Vos données CX97 ont été exportées vers Excel.\r\nVous pouvez maintenant aller dans Excel et sauver votre\r\nfeuille.");

// The progress bar is repainted at this interval (milliseconds), not after every row.
constexpr qint64 kRepaintInterval = 50;

}  // namespace

TCXExport2Excel::TCXExport2Excel(const PhoneBook& book, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_book(book)
{
    setObjectName(QStringLiteral("TCXExport2Excel"));
    setWindowTitle(QStringLiteral("Exporter vers une feuille Excel"));
    auto* description = new QLabel(QStringLiteral(
        "Cette option va exporter toutes vos entrées sur une feuille Excel. Vous DEVEZ avoir Excel installé "
        "correctement sur cette machine pour utiliser cette option."));
    description->setObjectName(QStringLiteral("lblExportDesc1"));
    description->setWordWrap(true);
    description->setMinimumWidth(340);
    auto* patience = new QLabel(QStringLiteral("Veuillez noter que ceci peut prendre du temps. Soyez patient."));
    patience->setObjectName(QStringLiteral("lblExportDesc2"));
    patience->setWordWrap(true);
    m_progressLabel = new QLabel(QStringLiteral("Statut de l'exportation:"));
    m_progressLabel->setObjectName(QStringLiteral("lblProgress"));
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("pbExportProgress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    // The hidden progress keeps its place, so the dialog does not grow when the export starts.
    for (QWidget* w : {static_cast<QWidget*>(m_progressLabel), static_cast<QWidget*>(m_progress)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        w->hide();
    }
    const ExportButtons buttons = MakeExportButtons(this);
    m_export = buttons.exportButton;
    m_cancel = buttons.cancel;
    connect(m_export, &QPushButton::clicked, this, &TCXExport2Excel::Export);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description);
    layout->addSpacing(6);
    layout->addWidget(patience);
    layout->addSpacing(8);
    layout->addWidget(m_progressLabel);
    layout->addWidget(m_progress);
    layout->addSpacing(8);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_export->setFocus();
}

void TCXExport2Excel::Export()
{
    // Messages are centred on the main window, as the dialog is.
    QWidget* owner = parentWidget() ? parentWidget() : this;
    FileRequest request;
    request.title = QStringLiteral("Choisissez le classeur pour l'exportation");
    request.filter = QStringLiteral("Classeur Excel (*.xlsx);;Tous les fichiers (*)");
    request.defaultSuffix = QStringLiteral("xlsx");
    request.mustExist = false;
    request.confirmOverwrite = true;
    const QFileInfo bookFile(m_book.BookFileName());
    request.startName = (m_book.BookFileName().isEmpty() ? kUntitledBookName : bookFile.completeBaseName())
                        + QStringLiteral(".xlsx");
    if (bookFile.isAbsolute())
        request.startFolder = bookFile.absolutePath();
    const auto fileName = AskFileName(this, request);
    if (!fileName)
        return;
    if (const auto refused = RefuseBookFiles(*fileName, m_book)) {
        ShowCentMessage(owner, refused->message);
        return;
    }

    SpreadsheetLink link(*fileName, NewFileModeFor(m_book));
    if (const auto error = link.Connect()) {
        ShowCentMessage(owner, error->message);
        return;
    }
    link.New();
    const auto entries = m_book.SortView().Entries();
    m_progressLabel->show();
    m_progress->show();
    m_progress->setRange(0, int(entries.size()) + 1);
    m_progress->setValue(0);
    m_export->setEnabled(false);
    m_cancel->setEnabled(false);
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    auto error = WriteSpreadsheet(link, entries, [this, &sinceRepaint] {
        m_progress->setValue(m_progress->value() + 1);
        if (sinceRepaint.elapsed() >= kRepaintInterval) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sinceRepaint.restart();
        }
    });
    if (!error)
        error = link.Disconnect();
    if (error) {
        ShowCentMessage(owner, error->message);
        m_export->setEnabled(true);
        m_cancel->setEnabled(true);
        return;
    }
    // The spreadsheet program shows the workbook; without one the file is still there to open.
    OpenAddress(QUrl::fromLocalFile(QFileInfo(*fileName).absoluteFilePath()));
    ShowCentMessage(owner, kExportedMessage);
    accept();
}

void RunExcelExport(QWidget* owner, const PhoneBook& book)
{
    TCXExport2Excel dialog(book, owner);
    CentreOver(&dialog, owner);
    ExecDialog(dialog);
}

}  // namespace cardix

#include "exchange/ui/AsciiExportDialog.h"

#include "app/CentredDialogs.h"
#include "exchange/ui/ExportDialogParts.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cardix {

AsciiExportDialog::AsciiExportDialog(const AsciiExportKind& kind, const PhoneBook& book, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_kind(kind), m_book(book)
{
    setObjectName(QString::fromLatin1(kind.objectName));
    setWindowTitle(QString::fromUtf16(kind.title));
    auto* description = new QLabel(QString::fromUtf16(kind.description));
    description->setObjectName(QStringLiteral("lblExportDesc1"));
    description->setWordWrap(true);
    description->setMinimumWidth(320);
    m_includeHeaders = new QCheckBox(QString::fromUtf16(kind.headersCaption));
    m_includeHeaders->setObjectName(QStringLiteral("cbIncludeHeaders"));
    const ExportButtons buttons = MakeExportButtons(this);
    m_export = buttons.exportButton;
    m_cancel = buttons.cancel;
    connect(m_export, &QPushButton::clicked, this, &AsciiExportDialog::Export);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description);
    layout->addSpacing(8);
    layout->addWidget(m_includeHeaders);
    layout->addSpacing(8);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_export->setFocus();
}

void AsciiExportDialog::Export()
{
    FileRequest request;
    request.title = QStringLiteral("Choisissez le fichier texte pour l'exportation");
    request.filter = QString::fromUtf16(m_kind.fileFilter);
    request.defaultSuffix = QString::fromLatin1(m_kind.defaultSuffix);
    request.mustExist = false;  // only the folder must exist
    request.confirmOverwrite = true;
    const auto fileName = AskFileName(this, request);
    if (fileName) {
        (m_kind.disablesCancel ? m_cancel : m_export)->setEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto error = m_kind.write(*fileName, m_book, m_includeHeaders->isChecked());
        QGuiApplication::restoreOverrideCursor();
        if (error)
            ShowCentMessage(this, error->message);
    }
    accept();
}

void RunAsciiExport(const AsciiExportKind& kind, QWidget* owner, const PhoneBook& book)
{
    AsciiExportDialog dialog(kind, book, owner);
    CentreOver(&dialog, owner);
    ExecDialog(dialog);
}

}  // namespace cardix

#include "exchange/ui/TCXExport2AsciiDelimited.h"

#include "app/CentredDialogs.h"
#include "book/PhoneBook.h"
#include "exchange/AsciiExport.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cardix {

TCXExport2AsciiDelimited::TCXExport2AsciiDelimited(const PhoneBook& book, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_book(book)
{
    setObjectName(QStringLiteral("TCXExport2AsciiDelimited"));
    setWindowTitle(QStringLiteral("Exportation vers un fichier Comma-Delimited"));
    auto* description = new QLabel(
        QStringLiteral("Cette option va exporter toutes vos entrées dans un fichier texte,  sous forme comma-delimited (CSV)"));
    description->setObjectName(QStringLiteral("lblExportDesc1"));
    description->setWordWrap(true);
    description->setMinimumWidth(320);
    m_includeHeaders = new QCheckBox(QStringLiteral("Inclure les nom des champs"));
    m_includeHeaders->setObjectName(QStringLiteral("cbIncludeHeaders"));
    auto* exportButton = new QPushButton(QStringLiteral("Exporter"));
    exportButton->setObjectName(QStringLiteral("btnExport"));
    exportButton->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Annuler"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(exportButton, &QPushButton::clicked, this, &TCXExport2AsciiDelimited::Export);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description);
    layout->addSpacing(8);
    layout->addWidget(m_includeHeaders);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    exportButton->setFocus();
}

void TCXExport2AsciiDelimited::Export()
{
    FileRequest request;
    request.title = QStringLiteral("Choisissez le fichier texte pour l'exportation");
    request.filter = QStringLiteral("Comma-Delimited (*.csv);;Text file (*.txt);;All (*.*)");
    request.defaultSuffix = QStringLiteral("csv");
    request.mustExist = false;
    request.confirmOverwrite = true;
    const auto fileName = AskFileName(this, request);
    if (fileName) {
        m_cancel->setEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto error = ExportCsvFile(*fileName, m_book, m_includeHeaders->isChecked());
        QGuiApplication::restoreOverrideCursor();
        if (error)
            ShowCentMessage(this, error->message);
    }
    accept();
}

void RunCsvExport(QWidget* owner, const PhoneBook& book)
{
    TCXExport2AsciiDelimited dialog(book, owner);
    CentreOver(&dialog, owner);
    ExecDialog(dialog);
}

}  // namespace cardix

#include "exchange/ui/TCXExport2AsciiFormatted.h"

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

TCXExport2AsciiFormatted::TCXExport2AsciiFormatted(const PhoneBook& book, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_book(book)
{
    setObjectName(QStringLiteral("TCXExport2AsciiFormatted"));
    setWindowTitle(QStringLiteral("Exporter vers un fichier texte"));
    auto* description = new QLabel(
        QStringLiteral("Cette option va exporter toutes vos entrées dans un fichier texte,  sous forme de colonnes"));
    description->setObjectName(QStringLiteral("lblExportDesc1"));
    description->setWordWrap(true);
    description->setMinimumWidth(320);
    m_includeHeaders = new QCheckBox(QStringLiteral("Inclure le nom des champs et des séparateurs de colonne"));
    m_includeHeaders->setObjectName(QStringLiteral("cbIncludeHeaders"));
    m_export = new QPushButton(QStringLiteral("Exporter"));
    m_export->setObjectName(QStringLiteral("btnExport"));
    m_export->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_export, &QPushButton::clicked, this, &TCXExport2AsciiFormatted::Export);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description);
    layout->addSpacing(8);
    layout->addWidget(m_includeHeaders);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_export->setFocus();
}

void TCXExport2AsciiFormatted::Export()
{
    FileRequest request;
    request.title = QStringLiteral("Choisissez le fichier texte pour l'exportation");
    request.filter = QStringLiteral("Text file (*.txt);;All (*.*)");
    request.defaultSuffix = QStringLiteral("txt");
    request.mustExist = false;  // the folder must exist
    request.confirmOverwrite = true;
    const auto fileName = AskFileName(this, request);
    if (fileName) {
        m_export->setEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto error = ExportTextFile(*fileName, m_book, m_includeHeaders->isChecked());
        QGuiApplication::restoreOverrideCursor();
        if (error)
            ShowCentMessage(this, error->message);
    }
    accept();
}

void RunTextExport(QWidget* owner, const PhoneBook& book)
{
    TCXExport2AsciiFormatted dialog(book, owner);
    CentreOver(&dialog, owner);
    ExecDialog(dialog);
}

}  // namespace cardix

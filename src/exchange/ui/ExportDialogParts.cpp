#include "exchange/ui/ExportDialogParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace cardix {

ExportButtons MakeExportButtons(QDialog* dialog)
{
    ExportButtons b;
    b.exportButton = new QPushButton(QStringLiteral("Exporter"));
    b.exportButton->setObjectName(QStringLiteral("btnExport"));
    b.exportButton->setDefault(true);
    b.cancel = new QPushButton(QStringLiteral("Annuler"));
    b.cancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    b.row = new QHBoxLayout;
    b.row->addStretch();
    b.row->addWidget(b.exportButton);
    b.row->addWidget(b.cancel);
    return b;
}

QLabel* ExportLabel(const char* name, const QString& text, bool bold)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

}  // namespace cardix

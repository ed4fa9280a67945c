#include "exchange/ui/TImportPreview.h"

#include "app/CentredDialogs.h"
#include "exchange/ImportReport.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace cardix {

TImportPreview::TImportPreview(const ImportReport& report, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TImportPreview"));
    setWindowTitle(QStringLiteral("Aperçu de l'importation"));

    auto* layout = new QVBoxLayout(this);
    auto* count = new QLabel(ImportSizeText(report), this);
    count->setObjectName(QStringLiteral("lblEntries"));
    layout->addWidget(count);

    const QStringList lines = report.Lines();
    auto* heading = new QLabel(lines.isEmpty() ? QStringLiteral("Aucune perte : toutes les valeurs seront importées.")
                                               : QStringLiteral("Ces valeurs ne seront pas importées telles quelles :"),
                               this);
    heading->setObjectName(QStringLiteral("lblLosses"));
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("lbLosses"));
    list->setWordWrap(true);
    list->setAlternatingRowColors(true);  // a line wrapped in two still reads as one loss
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);  // read-only; lines can still be picked out
    list->addItems(lines);
    list->setVisible(!lines.isEmpty());
    list->setMinimumHeight(list->fontMetrics().height() * 12);
    layout->addWidget(list, 1);

    auto* import = new QPushButton(QStringLiteral("Importer"), this);
    import->setObjectName(QStringLiteral("btnImport"));
    import->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(import);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setMinimumWidth(lines.isEmpty() ? 360 : 640);

    connect(import, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool ConfirmImport(QWidget* owner, const ImportReport& report, const QString& saveFolder)
{
    if (const auto problem = ImportSpaceProblem(report, saveFolder.isEmpty() ? QDir::homePath() : saveFolder)) {
        ShowCentMessage(owner, *problem);
        return false;
    }
    TImportPreview preview(report, owner);
    CentreOver(&preview, owner);
    return ExecDialog(preview) == QDialog::Accepted;
}

}  // namespace cardix

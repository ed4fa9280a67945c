#include "app/ApplyButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace cardix {

ApplyButtons MakeApplyButtons(QDialog* dialog, std::function<void()> applyRequested)
{
    ApplyButtons b;
    b.ok = new QPushButton(QStringLiteral("Ok"), dialog);
    b.ok->setObjectName(QStringLiteral("btnOk"));
    b.ok->setDefault(true);
    b.apply = new QPushButton(QStringLiteral("Appliquer"), dialog);
    b.apply->setObjectName(QStringLiteral("btnApply"));
    b.apply->setAutoDefault(false);
    b.apply->setEnabled(false);
    b.cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    b.cancel->setObjectName(QStringLiteral("btnCancel"));
    b.cancel->setAutoDefault(false);

    b.row = new QHBoxLayout;
    b.row->addStretch();
    b.row->addWidget(b.ok);
    b.row->addWidget(b.apply);
    b.row->addWidget(b.cancel);

    QObject::connect(b.ok, &QPushButton::clicked, dialog, [dialog, applyRequested] {
        applyRequested();
        dialog->accept();
    });
    QObject::connect(b.apply, &QPushButton::clicked, dialog, [applyRequested] { applyRequested(); });
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

}  // namespace cardix

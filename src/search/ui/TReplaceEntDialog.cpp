/*
 * Builds the confirmation asked before each replacement. Each of its four buttons closes the
 * dialog with its own Result, so exec returns Yes, YesToAll, No or Cancel. Escape rejects with 0,
 * which is Cancel.
 */
#include "search/ui/TReplaceEntDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cardix {

TReplaceEntDialog::TReplaceEntDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TReplaceEntDialog"));
    setWindowTitle(QStringLiteral("Remplacer..."));
    auto* text = new QLabel(QStringLiteral("Voulez-vous vraiment remplacer cette entrée ?"));
    text->setAlignment(Qt::AlignCenter);
    auto* buttons = new QHBoxLayout;
    const struct {
        const char* name;
        const char16_t* caption;
        Result result;
    } kButtons[] = {
        {"YesButton", u"&Oui", Yes},
        {"YesToAllButton", u"Oui à &tous", YesToAll},
        {"NoButton", u"&Non", No},
        {"CancelButton", u"&Annuler", Cancel},
    };
    // The table gives each button its object name, caption and result, in left-to-right order.
    for (const auto& b : kButtons) {
        auto* button = new QPushButton(QString::fromUtf16(b.caption));
        button->setObjectName(QString::fromLatin1(b.name));
        // Only Oui is the default button, so Enter answers yes.
        button->setDefault(b.result == Yes);
        const int result = b.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace cardix

#include "actions/ui/TChooseDialPrefix.h"

#include "app/Cp1252Input.h"
#include "book/Cp1252.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cardix {

TChooseDialPrefix::TChooseDialPrefix(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TChooseDialPrefix"));
    setWindowTitle(QStringLiteral(" Composition ..."));
    auto* group = new QGroupBox(QStringLiteral("Choisir un préfixe pour cette composition"));
    auto* grid = new QGridLayout(group);
    m_choice = new QButtonGroup(this);
    auto* none = new QRadioButton(QStringLiteral("Rien"));
    none->setObjectName(QStringLiteral("cbNone"));
    none->setChecked(true);
    m_choice->addButton(none, 0);
    grid->addWidget(none, 0, 0);
    for (std::size_t i = 0; i < kPrefixCount; ++i) {
        const int n = int(i) + 1;
        auto* radio = new QRadioButton(QStringLiteral("Préfixe #%1").arg(n));
        radio->setObjectName(QStringLiteral("cbPrefix%1").arg(n));
        m_choice->addButton(radio, n);
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("ebxDialPrefix%1").arg(n));
        edit->setMaxLength(kPrefixLength);
        edit->setValidator(new TCp1252Validator(edit));
        grid->addWidget(radio, n, 0);
        grid->addWidget(edit, n, 1);
        m_prefixes[i] = edit;
    }
    m_dontShowAgain = new QCheckBox(QStringLiteral("Ne plus montrer cette fenêtre (peut-être remis dans Outils|Options)"));
    m_dontShowAgain->setObjectName(QStringLiteral("cbDontShowThisAgain"));
    auto* dial = new QPushButton(QStringLiteral("&Composer"));
    dial->setObjectName(QStringLiteral("btnDial"));
    dial->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Annuler"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(dial, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(dial);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_dontShowAgain);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dial->setFocus();
}

void TChooseDialPrefix::SetPrefixes(const std::array<std::string, kPrefixCount>& prefixes)
{
    for (std::size_t i = 0; i < kPrefixCount; ++i)
        m_prefixes[i]->setText(FromCp1252(prefixes[i]));
}

std::array<std::string, TChooseDialPrefix::kPrefixCount> TChooseDialPrefix::Prefixes() const
{
    std::array<std::string, kPrefixCount> prefixes;
    for (std::size_t i = 0; i < kPrefixCount; ++i)
        prefixes[i] = ToCp1252(m_prefixes[i]->text().left(kPrefixLength)).value_or(std::string());
    return prefixes;
}

std::string TChooseDialPrefix::ChosenPrefix() const
{
    const int chosen = m_choice->checkedId();
    if (chosen < 1)
        return {};
    return ToCp1252(m_prefixes[std::size_t(chosen - 1)]->text()).value_or(std::string());
}

bool TChooseDialPrefix::DontShowAgain() const { return m_dontShowAgain->isChecked(); }

}  // namespace cardix

/*
 * Builds a modal picker that lists each entry's name, converted from Windows-1252, in the order of
 * the list it is given, with an optional item selected to start. Because the items are added in
 * list order, the combo's current index is also the index into that list, and Selected returns it
 * once the dialog closes.
 */
#include "search/ui/TGotoDialog.h"

#include "book/Cp1252.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cardix {

TGotoDialog::TGotoDialog(const std::vector<ListedEntry>& list, std::optional<std::size_t> preselected,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TGotoDialog"));
    setWindowTitle(QStringLiteral(" Aller à..."));
    auto* label = new QLabel(QStringLiteral("Veuillez choisir l'entrée où aller:"));
    label->setAlignment(Qt::AlignCenter);
    m_combo = new QComboBox;
    m_combo->setObjectName(QStringLiteral("ComboBox"));
    m_combo->setEditable(false);
    m_combo->setMinimumWidth(260);
    for (const ListedEntry& item : list)
        m_combo->addItem(FromCp1252(item.name));
    // No preselection gives index -1, an empty selection, and Selected then returns nothing.
    m_combo->setCurrentIndex(preselected ? int(*preselected) : -1);
    auto* go = new QPushButton(QStringLiteral("A&ller à"));
    go->setObjectName(QStringLiteral("GoToButton"));
    go->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Annuler"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // Aller à accepts; Annuler, Escape and the close button reject.
    connect(go, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_combo);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_combo->setFocus();
}

std::optional<std::size_t> TGotoDialog::Selected() const
{
    if (m_combo->currentIndex() < 0)
        return std::nullopt;
    return std::size_t(m_combo->currentIndex());
}

}  // namespace cardix

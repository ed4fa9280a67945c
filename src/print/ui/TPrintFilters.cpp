#include "print/ui/TPrintFilters.h"

#include "app/CentredDialogs.h"
#include "book/BookOptions.h"
#include "book/Cp1252.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cardix {

TPrintFilters::TPrintFilters(const TBookOptions& options, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TPrintFilters"));
    setWindowTitle(QStringLiteral(" Filtres d'impression"));

    m_disabled = new QRadioButton(QStringLiteral("Ne pas utiliser de filtres"));
    m_disabled->setObjectName(QStringLiteral("rbFiltersDisabled"));
    m_enabled = new QRadioButton(QStringLiteral("Utiliser des filtres"));
    m_enabled->setObjectName(QStringLiteral("rbFiltersEnabled"));
    connect(m_enabled, &QRadioButton::toggled, this, &TPrintFilters::ApplyFilterState);

    auto* flags = new QGroupBox;
    auto* grid = new QGridLayout(flags);
    m_desc = new QLabel(QStringLiteral("Imprimer seulement les entrées qui satisfont les attributs:"));
    m_desc->setObjectName(QStringLiteral("lblDesc"));
    grid->addWidget(m_desc, 0, 0, 1, 4);
    // Three rows of four columns, filled down each column: flags 1 to 3 in the first.
    for (int i = 0; i < kPrintFlagCount; ++i) {
        auto* box = new QCheckBox(FromCp1252(options.FlagNames[std::size_t(i)]));
        box->setObjectName(QStringLiteral("DefFlag%1").arg(i + 1));
        m_named[std::size_t(i)] = PrintFlagShown(options, i);
        grid->addWidget(box, 1 + i % 3, i / 3);
        box->setVisible(m_named[std::size_t(i)]);
        m_boxes[std::size_t(i)] = box;
    }
    // Hidden boxes keep their cells, so the named ones stay in their row and column.
    for (int row = 1; row <= 3; ++row)
        grid->setRowMinimumHeight(row, m_boxes[0]->sizeHint().height());
    for (int column = 0; column < 4; ++column)
        grid->setColumnMinimumWidth(column, 110);

    const std::array<std::pair<const char*, QString>, 3> selectors{{
        {"btnSelectAll", QStringLiteral("&Tous")},
        {"btnSelectNone", QStringLiteral("&Aucun")},
        {"btnSelectInverse", QStringLiteral("&Inverse")},
    }};
    auto* selectRow = new QHBoxLayout;
    for (std::size_t i = 0; i < selectors.size(); ++i) {
        auto* button = new QPushButton(selectors[i].second);
        button->setObjectName(QString::fromLatin1(selectors[i].first));
        button->setAutoDefault(false);
        selectRow->addWidget(button);
        m_selectButtons[i] = button;
    }
    selectRow->addStretch();
    connect(m_selectButtons[0], &QPushButton::clicked, this, [this] {
        PrintFilter f = Filter();
        f.SelectAll();
        SetChecked(f);
    });
    connect(m_selectButtons[1], &QPushButton::clicked, this, [this] {
        PrintFilter f = Filter();
        f.SelectNone();
        SetChecked(f);
    });
    connect(m_selectButtons[2], &QPushButton::clicked, this, [this] {
        PrintFilter f = Filter();
        f.SelectInverse();
        SetChecked(f);
    });
    grid->addLayout(selectRow, 4, 0, 1, 4);

    auto* next = new QPushButton(QStringLiteral("&Prochain"));
    next->setObjectName(QStringLiteral("PrintButton"));
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &TPrintFilters::OnNext);
    auto* cancel = new QPushButton(QStringLiteral("&Annuler"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(m_disabled);
    left->addWidget(m_enabled);
    left->addWidget(flags);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetFilter(PrintFilter{});
}

void TPrintFilters::SetFilter(const PrintFilter& filter)
{
    (filter.enabled ? m_enabled : m_disabled)->setChecked(true);
    SetChecked(filter);
    ApplyFilterState();
}

PrintFilter TPrintFilters::Filter() const
{
    PrintFilter filter;
    filter.enabled = m_enabled->isChecked();
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        filter.checked[i] = m_boxes[i]->isChecked();
    return filter;
}

void TPrintFilters::SetChecked(const PrintFilter& filter)
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(filter.checked[i]);
}

void TPrintFilters::ApplyFilterState()
{
    const bool on = m_enabled->isChecked();
    m_desc->setEnabled(on);
    for (QPushButton* button : m_selectButtons)
        button->setEnabled(on);
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setEnabled(on && m_named[i]);
}

void TPrintFilters::OnNext()
{
    if (const std::optional<QString> refusal = Filter().Refusal()) {
        ShowCentMessage(parentWidget(), *refusal);
        reject();
        return;
    }
    accept();
}

}  // namespace cardix

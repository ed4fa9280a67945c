/*
 * Builds a non-modal window, kept above other windows, that lists found entries by name. Fill
 * stores each entry's record pointer in its list item. GoToSelected, run by Aller à or by a
 * double-click, emits GoToEntry with the current item's pointer while the window stays open. The
 * pointers are raw, so the records must outlive their place in the list.
 */
#include "search/ui/TfrmFindQuickPreview.h"

#include "book/Cp1252.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace cardix {

TfrmFindQuickPreview::TfrmFindQuickPreview(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TfrmFindQuickPreview"));
    setWindowTitle(QStringLiteral("Chercher des entrées - Aperçu Rapide"));
    setModal(false);
    auto* label = new QLabel(QStringLiteral("Liste d'entrées trouvées :"));
    m_matches = new QListWidget;
    m_matches->setObjectName(QStringLiteral("lbMatches"));
    label->setBuddy(m_matches);
    auto* go = new QPushButton(QStringLiteral("Aller à"));
    go->setObjectName(QStringLiteral("btnGoto"));
    go->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(go, &QPushButton::clicked, this, &TfrmFindQuickPreview::GoToSelected);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_matches, &QListWidget::itemDoubleClicked, this, &TfrmFindQuickPreview::GoToSelected);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_matches, 1);
    layout->addLayout(buttons);
    resize(380, 340);
}

void TfrmFindQuickPreview::Fill(const std::vector<ListedEntry>& matches)
{
    m_matches->clear();
    for (const ListedEntry& match : matches) {
        auto* item = new QListWidgetItem(FromCp1252(match.name), m_matches);
        // The pointer travels as a quintptr under Qt::UserRole, and GoToSelected casts it back
        // unchanged.
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(match.entry)));
    }
    // Selecting the first row lets Aller à work at once; an empty list has no current item.
    if (m_matches->count() > 0)
        m_matches->setCurrentRow(0);
}

void TfrmFindQuickPreview::GoToSelected()
{
    // With no current item, no signal is sent.
    if (const QListWidgetItem* item = m_matches->currentItem())
        Q_EMIT GoToEntry(reinterpret_cast<const TEntryRecord*>(item->data(Qt::UserRole).value<quintptr>()));
}

}  // namespace cardix

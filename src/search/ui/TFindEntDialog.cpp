/*
 * Builds the Find and Replace dialog. It holds a search text, a replacement text, a grid of check
 * boxes for the fields to search, a column of preset radio buttons, the start options and the
 * action buttons. Two handlers that share m_applying keep the boxes and the presets in step:
 * choosing a preset sets the boxes without the box handler taking over, and toggling a box by hand
 * selects kPresetOther. The action buttons close the dialog with a result code, and the caller
 * then reads Query, Replacement, Choices, FromBeginning and QuickPreview.
 */
#include "search/ui/TFindEntDialog.h"

#include "app/Cp1252Input.h"
#include "book/Cp1252.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cardix {

TFindEntDialog::TFindEntDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TFindEntDialog"));
    setWindowTitle(QStringLiteral(" Chercher une occurence dans le livret"));

    auto* texts = new QGridLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Chercher quoi:"));
    m_searchFor = new QLineEdit;
    m_searchFor->setObjectName(QStringLiteral("SearchFor"));
    m_searchFor->setValidator(new TCp1252Validator(m_searchFor));
    searchLabel->setBuddy(m_searchFor);
    m_replaceLabel = new QLabel(QStringLiteral("Remplacer par quoi:"));
    m_replaceBy = new QLineEdit;
    m_replaceBy->setObjectName(QStringLiteral("ReplaceBy"));
    m_replaceBy->setValidator(new TCp1252Validator(m_replaceBy));
    m_replaceLabel->setBuddy(m_replaceBy);
    texts->addWidget(searchLabel, 0, 0);
    texts->addWidget(m_searchFor, 0, 1);
    texts->addWidget(m_replaceLabel, 1, 0);
    texts->addWidget(m_replaceBy, 1, 1);

    auto* fields = new QGroupBox(QStringLiteral("Champs à inclure dans la recherche"));
    auto* grid = new QGridLayout(fields);
    grid->setVerticalSpacing(2);
    constexpr int kRows = 10;
    // Boxes fill the grid column by column, ten rows to a column: box 13 goes to row 13 % 10 = 3,
    // column 13 / 10 = 1. Every box starts checked.
    for (std::size_t i = 0; i < kFindBoxCount; ++i) {
        auto* box = new QCheckBox(QString::fromUtf16(kFindBoxes[i].caption));
        box->setObjectName(QString::fromLatin1(kFindBoxes[i].objectName));
        box->setChecked(true);
        // toggled fires for changes made in code as well as for clicks, so SetBoxes reaches
        // OnBoxToggled once for each box it changes.
        connect(box, &QCheckBox::toggled, this, &TFindEntDialog::OnBoxToggled);
        grid->addWidget(box, int(i) % kRows, int(i) / kRows);
        // Index i here is bit i of FindBoxSet in SetBoxes and Boxes, so the order of kFindBoxes is
        // the bit order.
        m_boxes[i] = box;
    }

    auto* presets = new QGroupBox(QStringLiteral("Pré-définis"));
    presets->setObjectName(QStringLiteral("rgPresets"));
    auto* presetColumn = new QVBoxLayout(presets);
    presetColumn->setSpacing(2);
    m_presets = new QButtonGroup(this);
    for (std::size_t i = 0; i < kFindPresetCount; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf16(FindPresets()[i].caption));
        radio->setObjectName(QStringLiteral("rgPresets%1").arg(i));
        // The button id is the preset's index in FindPresets(), which OnPresetChosen, ApplyPreset
        // and Preset all rely on.
        m_presets->addButton(radio, int(i));
        presetColumn->addWidget(radio);
    }
    presetColumn->addStretch();
    // Checking a button in code does not emit idClicked, so this leaves the boxes as they were
    // built.
    m_presets->button(kPresetAll)->setChecked(true);
    connect(m_presets, &QButtonGroup::idClicked, this, &TFindEntDialog::OnPresetChosen);

    auto* options = new QGroupBox(QStringLiteral("Options de recherche"));
    auto* optionColumn = new QVBoxLayout(options);
    m_fromBeginning = new QRadioButton(QStringLiteral("Rechercher depuis le début"));
    m_fromBeginning->setObjectName(QStringLiteral("cbSearchFromBeg"));
    m_fromBeginning->setChecked(true);
    m_fromHere = new QRadioButton(QStringLiteral("Rechercher à partir d'ici"));
    m_fromHere->setObjectName(QStringLiteral("cbSearchFromCur"));
    m_quickPreview = new QCheckBox(QStringLiteral("Utiliser l'Aperçu Rapide (donne une liste des entrées trouvées)"));
    m_quickPreview->setObjectName(QStringLiteral("cbQuickPreview"));
    optionColumn->addWidget(m_fromBeginning);
    optionColumn->addWidget(m_fromHere);
    optionColumn->addWidget(m_quickPreview);

    m_findButton = new QPushButton(QStringLiteral("&Chercher"));
    m_findButton->setObjectName(QStringLiteral("FindButton"));
    m_findButton->setDefault(true);
    m_replaceAllButton = new QPushButton(QStringLiteral("Remplacer &Tous"));
    m_replaceAllButton->setObjectName(QStringLiteral("ReplaceAllButton"));
    auto* cancel = new QPushButton(QStringLiteral("&Annuler"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // exec then returns 1 for Chercher or Remplacer and 2 for Remplacer Tous; Annuler, Escape and
    // the close button give 0.
    connect(m_findButton, &QPushButton::clicked, this, [this] { done(kResultYes); });
    connect(m_replaceAllButton, &QPushButton::clicked, this, [this] { done(kResultAll); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_findButton);
    buttons->addWidget(m_replaceAllButton);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* middle = new QHBoxLayout;
    middle->addWidget(fields, 1);
    middle->addWidget(presets);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(options, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(texts);
    left->addLayout(middle);
    left->addLayout(bottom);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    // A fixed size follows the layout's size hint, so the dialog shrinks or grows when Configure
    // hides or shows widgets.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Configure(Mode::Find);
}

void TFindEntDialog::Configure(Mode mode)
{
    const bool replace = mode == Mode::Replace;
    m_replaceLabel->setEnabled(replace);
    m_replaceBy->setEnabled(replace);
    m_findButton->setText(replace ? QStringLiteral("&Remplacer") : QStringLiteral("&Chercher"));
    m_replaceAllButton->setVisible(replace);
    m_replaceAllButton->setEnabled(replace);
    m_quickPreview->setVisible(!replace);
    // Focus and a full selection let typing replace the text kept from the previous use.
    m_searchFor->setFocus();
    m_searchFor->selectAll();
}

void TFindEntDialog::SetBoxes(const FindBoxSet& boxes)
{
    for (std::size_t i = 0; i < kFindBoxCount; ++i)
        m_boxes[i]->setChecked(boxes.test(i));
}

FindBoxSet TFindEntDialog::Boxes() const
{
    FindBoxSet boxes;
    for (std::size_t i = 0; i < kFindBoxCount; ++i)
        boxes.set(i, m_boxes[i]->isChecked());
    return boxes;
}

// The current Cie Comment box state goes in with the 29 saved choices, so that box keeps its state
// for the run; the start option checks one radio and Qt unchecks the other.
void TFindEntDialog::SetChoices(const std::array<bool, 29>& choices, bool fromBeginning)
{
    // Restoring the choices is a change like a click: a box that changes selects "Autre".
    SetBoxes(BoxesFromChoices(choices, m_boxes[BoxCieComment]->isChecked()));
    (fromBeginning ? m_fromBeginning : m_fromHere)->setChecked(true);
}

std::array<bool, 29> TFindEntDialog::Choices() const { return ChoicesFromBoxes(Boxes()); }

bool TFindEntDialog::FromBeginning() const { return m_fromBeginning->isChecked(); }

// isHidden is true once Configure hides the box in Replace mode, so a box left checked from Find
// counts as off there.
bool TFindEntDialog::QuickPreview() const { return m_quickPreview->isChecked() && !m_quickPreview->isHidden(); }

FindQuery TFindEntDialog::Query() const
{
    // Text that ToCp1252 cannot convert gives an empty search string rather than a failure.
    return FindQuery{ToCp1252(m_searchFor->text()).value_or(std::string()), Boxes()};
}

std::string TFindEntDialog::Replacement() const { return ToCp1252(m_replaceBy->text()).value_or(std::string()); }

// The checked button's id, or -1 when none is checked.
int TFindEntDialog::Preset() const { return m_presets->checkedId(); }

void TFindEntDialog::ApplyPreset(int preset)
{
    // An id with no button does nothing; setChecked does not emit idClicked, so the handler is
    // called directly.
    if (QAbstractButton* button = m_presets->button(preset)) {
        button->setChecked(true);
        OnPresetChosen(preset);
    }
}

void TFindEntDialog::OnPresetChosen(int preset)
{
    if (m_applying)
        return;
    m_applying = true;
    // at throws for an index outside FindPresets(); the ids come from the building loop, so each
    // is in range. A preset with changesBoxes false leaves the boxes as they are.
    const FindPresetDef& def = FindPresets().at(std::size_t(preset));
    // Each box changed here emits toggled, and OnBoxToggled returns at once because m_applying is
    // set, so the chosen preset stays selected.
    if (def.changesBoxes)
        SetBoxes(def.boxes);
    m_applying = false;
    m_searchFor->setFocus();
}

void TFindEntDialog::OnBoxToggled()
{
    if (m_applying)
        return;
    m_applying = true;
    // Any change to a box by hand selects kPresetOther, whatever the boxes now hold.
    m_presets->button(kPresetOther)->setChecked(true);
    m_applying = false;
    m_searchFor->setFocus();
}

}  // namespace cardix

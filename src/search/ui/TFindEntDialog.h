#pragma once

#include "search/Find.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cardix {

// The search dialog of Find and Replace, created once and kept for the whole run, so the text,
// the boxes and the preset keep their last values. It hands back the query and the choices; the
// main window searches.
class TFindEntDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Find, Replace };
    // The results: "&Chercher" / "&Remplacer", and "Remplacer &Tous"; anything else cancels.
    static constexpr int kResultYes = 1;
    static constexpr int kResultAll = 2;

    explicit TFindEntDialog(QWidget* parent);

    // Find: the replacement box disabled, "&Chercher", no "Remplacer &Tous", quick preview shown.
    // Replace: the replacement box enabled, "&Remplacer", "Remplacer &Tous", no quick preview.
    void Configure(Mode mode);

    // The 29 saved boxes and the start option; "Cie Comment." keeps its state for the run.
    void SetChoices(const std::array<bool, 29>& choices, bool fromBeginning);
    std::array<bool, 29> Choices() const;
    bool FromBeginning() const;
    bool QuickPreview() const;  // checked and shown

    FindQuery Query() const;
    std::string Replacement() const;
    int Preset() const;
    void ApplyPreset(int preset);

private:
    void OnPresetChosen(int preset);
    void OnBoxToggled();
    void SetBoxes(const FindBoxSet& boxes);
    FindBoxSet Boxes() const;

    QLineEdit* m_searchFor = nullptr;
    QLabel* m_replaceLabel = nullptr;
    QLineEdit* m_replaceBy = nullptr;
    std::array<QCheckBox*, kFindBoxCount> m_boxes{};
    QButtonGroup* m_presets = nullptr;
    QRadioButton* m_fromBeginning = nullptr;
    QRadioButton* m_fromHere = nullptr;
    QCheckBox* m_quickPreview = nullptr;
    QPushButton* m_findButton = nullptr;
    QPushButton* m_replaceAllButton = nullptr;
    // Set while a preset is applied or "Autre" selected, so the two handlers do not call each other.
    bool m_applying = false;
};

}  // namespace cardix

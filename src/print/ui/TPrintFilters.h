#pragma once

#include "print/PrintRun.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace cardix {

struct TBookOptions;

// The filter dialog of a print run: which attribute flags an entry must set to be printed. The
// boxes carry the book's flag names; a flag without a name has no box to show.
class TPrintFilters final : public QDialog {
    Q_OBJECT
public:
    TPrintFilters(const TBookOptions& options, QWidget* parent);

    void SetFilter(const PrintFilter& filter);
    PrintFilter Filter() const;

private:
    void ApplyFilterState();
    void SetChecked(const PrintFilter& filter);
    void OnNext();

    QRadioButton* m_disabled = nullptr;
    QRadioButton* m_enabled = nullptr;
    QLabel* m_desc = nullptr;
    std::array<QCheckBox*, kPrintFlagCount> m_boxes{};
    std::array<QPushButton*, 3> m_selectButtons{};
    std::array<bool, kPrintFlagCount> m_named{};
};

}  // namespace cardix

#pragma once

#include "search/Find.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;

namespace cardix {

// " Aller à...": a drop-down list of every named entry in list order, made anew for each use.
class TGotoDialog final : public QDialog {
    Q_OBJECT
public:
    TGotoDialog(const std::vector<ListedEntry>& list, std::optional<std::size_t> preselected, QWidget* parent);

    // The chosen item's index in the list; nothing when no item is selected.
    std::optional<std::size_t> Selected() const;

private:
    QComboBox* m_combo = nullptr;
};

}  // namespace cardix

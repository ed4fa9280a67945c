#pragma once

#include "search/Find.h"

#include <QDialog>

#include <vector>

class QListWidget;

namespace cardix {

// The quick preview of Find: every matching entry by name, alphabetically; stays on top, not
// modal, and stays open after "Aller à". Each item goes to the entry it was listed for.
class TfrmFindQuickPreview final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFindQuickPreview(QWidget* parent);

    // Empties the list and fills it, the first item selected.
    void Fill(const std::vector<ListedEntry>& matches);
    QListWidget* Matches() const { return m_matches; }
    void GoToSelected();

Q_SIGNALS:
    void GoToEntry(const cardix::TEntryRecord* entry);

private:
    QListWidget* m_matches = nullptr;
};

}  // namespace cardix

#pragma once

#include "print/PrintRun.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace cardix {

// The range dialog of a print run: all pages, pages "de:" "à:", or the pages of some letters,
// beside the letters printed last time and those modified since. Hands back a PrintRange.
class TPrintOptions final : public QDialog {
    Q_OBJECT
public:
    explicit TPrintOptions(QWidget* parent);

    // The page total, shown in the caption of "all pages".
    void SetTotal(int total);
    // The working letters, already sorted: the modified ones are also the letters to print.
    void SetLetters(const RangeLetters& letters);

    PrintRange Range() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnLettersEdited(const QString& text);

    QRadioButton* m_allPages = nullptr;
    QRadioButton* m_somePages = nullptr;
    QRadioButton* m_someLetters = nullptr;
    QLineEdit* m_pagesFrom = nullptr;
    QLineEdit* m_pagesTo = nullptr;
    QLineEdit* m_letters = nullptr;
    QLineEdit* m_lastPrinted = nullptr;
    QLineEdit* m_modified = nullptr;
};

}  // namespace cardix

#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace cardix {

// The progress window of a print run: "Page N sur T" and a bar that fills as the page's elements
// are printed. Shown without blocking; the print run updates it and it repaints at once.
class TPrintGauge final : public QDialog {
    Q_OBJECT
public:
    explicit TPrintGauge(QWidget* parent);

    // A page starts: its label ("Page 3 sur 10"), and the bar and element counter back to 0.
    void StartPage(const QString& label);
    // One more element of a template of `elements` elements is printed.
    void StepElement(int elements);
    // The bar at a share of the whole run (the envelopes' copies), repainted at once.
    void SetPercent(int percent);

    int Counter() const { return m_counter; }
    int Percent() const;
    QString Label() const;

private:
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    int m_counter = 0;
};

}  // namespace cardix

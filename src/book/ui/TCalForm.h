#pragma once

#include <QDate>
#include <QDialog>

class QLabel;
class QToolButton;
class QKeyEvent;

namespace cardix {

class TCalGrid;

// The small month calendar the date edit box opens: a borderless 165 x 124 window with a header
// (previous year, previous month, month title, next month, next year) above a month grid whose
// weeks start on Sunday. Accepted means Date() is the day chosen.
class TCalForm final : public QDialog {
    Q_OBJECT
public:
    explicit TCalForm(QWidget* parent = nullptr);

    static constexpr int kWidth = 165;
    static constexpr int kHeight = 124;

    // The calendar date: the highlighted day, and the result once accepted.
    QDate Date() const { return m_date; }
    void SetDate(QDate date);
    QString TitleText() const;

    void PrevYear();
    void PrevMonth();
    void NextMonth();
    void NextYear();
    void GoToToday();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Keys the window acts on itself, before its controls: swallowed on press, acted on release.
    static bool IsWindowKey(const QKeyEvent& event);
    void ActOnKey(const QKeyEvent& event);
    void MoveMonths(int months);
    void Refresh();

    QDate m_date;
    QLabel* m_title = nullptr;
    TCalGrid* m_grid = nullptr;
};

}  // namespace cardix

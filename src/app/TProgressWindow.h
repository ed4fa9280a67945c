#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;

namespace cardix {

// The window shown while a book is read or written: two centred lines (the action, e.g.
// msg::Loading, and the file's name without its folder) above a bar from 0 to 100. It is not
// modal; it is shown and repainted only while its owner is not minimized. It repaints itself
// directly and never runs the event loop, and only when the bar moves.
class TProgressWindow final : public QDialog {
    Q_OBJECT

public:
    explicit TProgressWindow(QWidget* owner);

    // Takes the owner's caption, sets both lines, the bar at 0, and shows the window over owner.
    void Begin(const QString& action, const QString& fileName);
    void Set(int percent);  // clamped to 0..100
    void End();

    int Percent() const;

private:
    void Refresh();

    QPointer<QWidget> owner_;
    QLabel* action_;
    QLabel* fileName_;
    QProgressBar* bar_;
};

}  // namespace cardix

/*
 * Shows a borderless month calendar dialog: a header of four month and year buttons around a title
 * label, above a TCalGrid that paints one month and reports clicks, double clicks and arrow keys
 * through two callbacks. Every change of the date goes through TCalForm::SetDate, which drops
 * invalid dates and calls Refresh to push the date to the title and the grid, so the form's m_date
 * and the grid's copy stay equal. The form filters the title's and the grid's events: a title
 * double click jumps to today, and Return, Enter, Escape, Tab, Backtab and keypad plus or minus
 * are swallowed on press and acted on at release.
 */
#include "book/ui/TCalForm.h"

#include "book/Cp1252.h"
#include "book/DateFormat.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace cardix {

// The month grid: a row of day names, then six weeks from Sunday. Only the days of the shown month
// are drawn and can be picked.
class TCalGrid final : public QWidget {
public:
    explicit TCalGrid(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("CalGrid"));
        // StrongFocus lets the grid take the focus by click or Tab, which the arrow keys in
        // keyPressEvent need.
        setFocusPolicy(Qt::StrongFocus);
    }

    std::function<void(QDate)> onSelect;  // a click or an arrow key
    std::function<void(QDate)> onChoose;  // a double click

    // Only stores and repaints; the grid never calls this itself, so its date changes only when
    // the owner answers onSelect or onChoose by calling back here.
    void SetDate(QDate date)
    {
        m_date = date;
        update();
    }

    // The day shown in a cell (row 0 holds the day names), or an invalid date for a blank cell.
    QDate DayAt(int row, int column) const
    {
        if (row < 1 || row > 6 || column < 0 || column > 6)
            return {};
        // Built from m_date's year and month only, so the cells depend on the shown month and not
        // on the chosen day.
        const QDate first(m_date.year(), m_date.month(), 1);
        const int lead = first.dayOfWeek() % 7;  // Sunday is column 0
        // Worked: a month whose 1st is a Wednesday has dayOfWeek 3, so lead is 3; row 1 column 3
        // gives 0 + 3 - 3 + 1 = 1, and row 6 column 6 gives 35 + 6 - 3 + 1 = 39, beyond any month,
        // so that cell is blank.
        const int day = (row - 1) * 7 + column - lead + 1;
        if (day < 1 || day > first.daysInMonth())
            return {};
        return QDate(m_date.year(), m_date.month(), day);
    }

protected:
    // Seven equal rows, the day-name row included, and seven columns over the whole widget; the
    // sizes are fractional, so the cells fill the widget with no leftover strip.
    QRectF CellRect(int row, int column) const
    {
        const qreal w = qreal(width()) / 7;
        const qreal h = qreal(height()) / 7;
        return QRectF(column * w, row * h, w, h);
    }

    QDate DayAtPoint(QPointF p) const
    {
        // qMax guards a zero size; a point on the far right or bottom edge yields 7, which DayAt
        // turns into a blank cell.
        const int column = int(p.x() * 7 / qMax(1, width()));
        const int row = int(p.y() * 7 / qMax(1, height()));
        return DayAt(row, column);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        QFont f = font();
        const QLocale locale = RegionalLocale();
        f.setBold(true);
        painter.setFont(f);
        painter.setPen(palette().color(QPalette::Text));
        for (int column = 0; column < 7; ++column) {
            const int weekday = column == 0 ? 7 : column;  // Qt numbers Monday 1 .. Sunday 7
            QString name = locale.dayName(weekday, QLocale::NarrowFormat).toUpper();
            painter.drawText(CellRect(0, column), Qt::AlignCenter, name);
        }
        painter.setPen(palette().color(QPalette::Mid));
        // A rule under the day names, drawn along the top of row 1.
        painter.drawLine(QPointF(0, CellRect(1, 0).top()), QPointF(width(), CellRect(1, 0).top()));
        f.setBold(false);
        painter.setFont(f);
        for (int row = 1; row <= 6; ++row) {
            for (int column = 0; column < 7; ++column) {
                const QDate day = DayAt(row, column);
                if (!day.isValid())
                    continue;
                const QRectF cell = CellRect(row, column);
                // The highlighted cell is m_date itself, so exactly one cell is filled, inset one
                // pixel at each side.
                if (day == m_date) {
                    painter.fillRect(cell.adjusted(1, 0, -1, 0), palette().color(QPalette::Highlight));
                    painter.setPen(palette().color(QPalette::HighlightedText));
                } else {
                    painter.setPen(palette().color(QPalette::Text));
                }
                painter.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
            }
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // The first press of a double click lands here too, so onSelect runs before onChoose.
        const QDate day = DayAtPoint(event->position());
        if (day.isValid() && onSelect)
            onSelect(day);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const QDate day = DayAtPoint(event->position());
        if (day.isValid() && onChoose)
            onChoose(day);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        int step = 0;
        switch (event->key()) {
        case Qt::Key_Left: step = -1; break;
        case Qt::Key_Right: step = 1; break;
        case Qt::Key_Up: step = -7; break;
        case Qt::Key_Down: step = 7; break;
        // Any other key is passed to QWidget, which ignores it so it can reach the parent.
        default: QWidget::keyPressEvent(event); return;
        }
        // Arrows move within the shown month, as a grid does within its cells.
        const QDate target = m_date.addDays(step);
        // Worked: Right on the 31st of a 31-day month gives the 1st of the next month, which fails
        // the test, so nothing is selected and the highlight stays.
        if (target.month() == m_date.month() && target.year() == m_date.year() && onSelect)
            onSelect(target);
    }

private:
    // Today until SetDate is called; the form calls it from its own constructor.
    QDate m_date = QDate::currentDate();
};

namespace {

// Makes one header arrow: NoFocus keeps the keyboard focus on the grid when the button is clicked,
// so the arrow keys keep working there.
QToolButton* HeaderButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(18, 18);
    return button;
}

}  // namespace

TCalForm::TCalForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CalForm"));
    setFixedSize(kWidth, kHeight);
    QFont small = font();
    // Set on the dialog, so the labels, buttons and grid inherit it unless given their own font.
    small.setPixelSize(10);
    setFont(small);

    // The thin frame of a borderless window.
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    auto* prevYear = HeaderButton(frame, "PrvYearBtn", QStringLiteral("«"));
    auto* prevMonth = HeaderButton(frame, "PrevMonthBtn", QStringLiteral("‹"));
    auto* nextMonth = HeaderButton(frame, "NextMonthBtn", QStringLiteral("›"));
    auto* nextYear = HeaderButton(frame, "NextYearBtn", QStringLiteral("»"));
    m_title = new QLabel(frame);
    m_title->setObjectName(QStringLiteral("MonthYear"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = small;
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    // The title is filtered for its double click and the grid for the window keys; see
    // eventFilter.
    m_title->installEventFilter(this);
    header->addWidget(prevYear);
    header->addWidget(prevMonth);
    header->addWidget(m_title, 1);
    header->addWidget(nextMonth);
    header->addWidget(nextYear);
    layout->addLayout(header);

    m_grid = new TCalGrid(frame);
    m_grid->installEventFilter(this);
    // A click or arrow only moves the highlight; a double click also closes the dialog as
    // Accepted, so Date() is the chosen day.
    m_grid->onSelect = [this](QDate day) { SetDate(day); };
    m_grid->onChoose = [this](QDate day) {
        SetDate(day);
        accept();
    };
    layout->addWidget(m_grid, 1);

    connect(prevYear, &QToolButton::clicked, this, &TCalForm::PrevYear);
    connect(prevMonth, &QToolButton::clicked, this, &TCalForm::PrevMonth);
    connect(nextMonth, &QToolButton::clicked, this, &TCalForm::NextMonth);
    connect(nextYear, &QToolButton::clicked, this, &TCalForm::NextYear);

    // The focus starts in the grid, so the arrows work at once.
    m_grid->setFocus();
    SetDate(QDate::currentDate());
}

void TCalForm::SetDate(QDate date)
{
    // An invalid date is ignored, leaving the shown month as it was.
    if (!date.isValid())
        return;
    m_date = date;
    Refresh();
}

QString TCalForm::TitleText() const
{
    // The title uses its own pattern, independent of any date box's format.
    return FromCp1252(FormatDate(m_date, ShortDateFormat{"MMMM yyyy", '/'}));
}

void TCalForm::Refresh()
{
    m_title->setText(TitleText());
    m_grid->SetDate(m_date);
}

void TCalForm::MoveMonths(int months)
{
    // A year is twelve single-month steps, so a 31st settles as each month allows.
    QDate date = m_date;
    // step is the sign of months, and the loop counts i toward months one unit at a time; zero
    // leaves the date as it is but still refreshes.
    const int step = months < 0 ? -1 : 1;
    // Worked: from 31 Jan 2024, NextYear passes 29 Feb and every later step keeps the 29th, ending
    // on 29 Jan 2025, where one addMonths(12) would give 31 Jan 2025.
    for (int i = 0; i != months; i += step)
        date = date.addMonths(step);
    SetDate(date);
}

void TCalForm::PrevYear() { MoveMonths(-12); }
void TCalForm::PrevMonth() { MoveMonths(-1); }
void TCalForm::NextMonth() { MoveMonths(1); }
void TCalForm::NextYear() { MoveMonths(12); }
void TCalForm::GoToToday() { SetDate(QDate::currentDate()); }

bool TCalForm::IsWindowKey(const QKeyEvent& event)
{
    // Plus and minus count only with the keypad modifier, so those on the main keyboard go on to
    // the controls as ordinary keys.
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        return (event.modifiers() & Qt::KeypadModifier) != 0;
    default:
        return false;
    }
}

void TCalForm::ActOnKey(const QKeyEvent& event)
{
    // The keypad bit is dropped so that only Shift or no modifier decides the Tab cases.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); break;
    case Qt::Key_Escape: reject(); break;
    // Plain Tab is next month and Shift+Tab previous; any other modifier, such as Ctrl, does
    // nothing.
    case Qt::Key_Tab:
        if (mods == Qt::NoModifier)
            NextMonth();
        else if (mods == Qt::ShiftModifier)
            PrevMonth();
        break;
    // Qt usually reports Shift+Tab as Backtab with Shift held; Backtab without Shift does nothing.
    case Qt::Key_Backtab:
        if (mods == Qt::ShiftModifier)
            PrevMonth();
        break;
    // Unlike the grid's arrows, plus and minus cross into the next or previous month, and the
    // title follows.
    case Qt::Key_Plus: SetDate(m_date.addDays(1)); break;
    case Qt::Key_Minus: SetDate(m_date.addDays(-1)); break;
    default: break;
    }
}

bool TCalForm::eventFilter(QObject* watched, QEvent* event)
{
    // Consumed, so the label does nothing else with the double click.
    if (watched == m_title && event->type() == QEvent::MouseButtonDblClick) {
        GoToToday();
        return true;
    }
    // Both the press and the release of a window key are consumed, so the grid never sees them and
    // the action runs once, at release.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsWindowKey(*key)) {
            if (event->type() == QEvent::KeyRelease)
                ActOnKey(*key);
            return true;
        }
    }
    // Tab would otherwise move the focus before its release is seen.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsWindowKey(*key)) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of
            // using it as a shortcut.
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCalForm::keyPressEvent(QKeyEvent* event)
{
    // The dialog's own Enter and Escape act on press; here they wait for the release.
    if (IsWindowKey(*event))
        return;
    QDialog::keyPressEvent(event);
}

// Reached when the dialog itself has the focus; the same keys act here as through eventFilter.
void TCalForm::keyReleaseEvent(QKeyEvent* event)
{
    if (IsWindowKey(*event)) {
        ActOnKey(*event);
        return;
    }
    QDialog::keyReleaseEvent(event);
}

}  // namespace cardix

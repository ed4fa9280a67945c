/*
 * Implements a date line edit whose character filter, date check and rewrite all use the box's
 * ShortDateFormat. Typing is filtered in keyPressEvent, and pastes, drops and input-method text by
 * a validator that only filters while event or paste has set m_userInput. CheckDate parses the
 * text on Enter or focus-out and either rewrites it in the format or clears it and reports the
 * error through a shared hook or a message box. OpenCalendar opens a TCalForm placed by
 * CalendarPosition and writes the accepted day back, emitting textEdited and then DatePicked.
 */
#include "book/ui/TDateEditBox.h"

#include "book/ui/TCalForm.h"
#include "book/Cp1252.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QScreen>
#include <QValidator>

namespace cardix {
namespace {

// One hook shared by all date boxes, empty until SetMessageHook sets it.
TDateEditBox::MessageHook& Hook()
{
    static TDateEditBox::MessageHook hook;
    return hook;
}

// Drops every character that is not a digit or the separator from what the user pastes or drops;
// a text set by the program (a stored birthday in another format) stays as it is.
class TDateCharValidator final : public QValidator {
public:
    TDateCharValidator(std::function<bool(QChar)> allowed, std::function<bool()> active, QObject* parent)
        : QValidator(parent), m_allowed(std::move(allowed)), m_active(std::move(active))
    {
    }
    // Never rejects: it strips the disallowed characters and moves the cursor left once for each
    // one removed before it. Worked: "1a2" with pos 3 becomes "12" with pos 2.
    State validate(QString& input, int& pos) const override
    {
        if (!m_active())
            return Acceptable;
        QString kept;
        kept.reserve(input.size());
        int newPos = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (m_allowed(input.at(i)))
                kept += input.at(i);
            else if (i < pos)
                --newPos;
        }
        input = kept;
        pos = newPos;
        return Acceptable;
    }

private:
    std::function<bool(QChar)> m_allowed;
    std::function<bool()> m_active;
};

}  // namespace

TDateEditBox::TDateEditBox(QWidget* parent)
    : QLineEdit(parent), m_format(CurrentShortDateFormat())
{
    // The validator is a child of the box, and its lambdas read the box's current format and
    // m_userInput at each call.
    setValidator(new TDateCharValidator([this](QChar c) { return IsDateCharacter(c); },
                                        [this]() { return FiltersInput(); }, this));
}

void TDateEditBox::SetDateFormat(const ShortDateFormat& format)
{
    m_format = format;
}

QString TDateEditBox::DateFormatText() const
{
    return FromCp1252(m_format.pattern);
}

bool TDateEditBox::IsDateCharacter(QChar c) const
{
    // Only ASCII digits pass; other Unicode digits are refused.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return true;
    // A character Windows-1252 cannot hold is never the separator.
    const std::optional<char> byte = ToCp1252Char(c.unicode());
    return byte && *byte == m_format.separator;
}

std::optional<QDate> TDateEditBox::ReadText() const
{
    // Text outside Windows-1252 is no date; otherwise the result is ParseDate's with the box's
    // format.
    const std::optional<std::string> bytes = ToCp1252(text());
    if (!bytes)
        return std::nullopt;
    return ParseDate(*bytes, m_format);
}

QString TDateEditBox::InvalidDateMessage(const QString& formatText)
{
    return QStringLiteral("Invalid date. Enter date of format \"") + formatText
           + QStringLiteral("\" or empty cell\r\n\r\nCheck \"Control Panel,Regional settings,Date\" "
                            "to change this format...");
}

void TDateEditBox::SetMessageHook(MessageHook hook)
{
    Hook() = std::move(hook);
}

void TDateEditBox::SetTextAsEdit(const QString& value)
{
    // A rewrite by the box counts as the user's edit, so the owner stores what is shown.
    if (value == text())
        return;
    // setText emits textChanged but not textEdited, hence the explicit signal.
    setText(value);
    Q_EMIT textEdited(value);
}

bool TDateEditBox::CheckDate()
{
    // An empty box that is not required passes without touching m_date or the text.
    if (text().isEmpty() && !m_requiredField)
        return true;
    const std::optional<QDate> date = ReadText();
    if (!date) {
        m_date = QDate();
        SetTextAsEdit(QString());
        // m_checking stops focusOutEvent from checking again while the error box takes the focus.
        m_checking = true;
        ShowInvalidDate(InvalidDateMessage(DateFormatText()));
        m_checking = false;
        setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_date = *date;
    // The text is rewritten in the format, so the owner receives the normalized form through
    // textEdited.
    SetTextAsEdit(FromCp1252(FormatDate(*date, m_format)));
    return true;
}

void TDateEditBox::ShowInvalidDate(const QString& text)
{
    if (Hook()) {
        Hook()(this, text);
        return;
    }
    // The message's line ends are CR LF; a Qt label wants bare line feeds.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::Critical, QString(), shown, QMessageBox::Ok, this);
    box.exec();
}

bool TDateEditBox::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::MouseButtonRelease: {  // a middle click pastes the selection
        // QScopedValueRollback sets m_userInput for this one event and restores the earlier value
        // afterwards, even for nested events, so the validator filters only here.
        const QScopedValueRollback<bool> user(m_userInput, true);
        return QLineEdit::event(event);
    }
    default:
        return QLineEdit::event(event);
    }
}

void TDateEditBox::paste()
{
    const QScopedValueRollback<bool> user(m_userInput, true);
    QLineEdit::paste();
}

void TDateEditBox::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Printable text without Ctrl is checked whole: one letter or space drops the entire key
    // press, while Ctrl shortcuts and control keys pass on.
    if (!typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        for (QChar c : typed) {
            if (!IsDateCharacter(c)) {
                event->accept();  // letters and spaces are discarded
                return;
            }
        }
    }
    // Enter is checked only when validation is on, and the key still reaches QLineEdit afterwards
    // whatever CheckDate returned.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_validateInput) {
        if (CheckDate())
            selectAll();
    }
    QLineEdit::keyPressEvent(event);
}

void TDateEditBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Only a move to another control counts as leaving; a window switch, a popup or the error box
    // itself does not.
    const Qt::FocusReason reason = event->reason();
    if (!m_validateInput || m_checking || reason == Qt::ActiveWindowFocusReason
        || reason == Qt::PopupFocusReason)
        return;
    CheckDate();
}

void TDateEditBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    OpenCalendar();
}

QPoint TDateEditBox::CalendarPosition(TPlacement placement, const QRect& box, QSize calendar,
                                      QPoint offsets, bool framed, const QRect& screen)
{
    QPoint delta;
    switch (placement) {
    case cpAbove: delta = QPoint(0, -calendar.height()); break;
    case cpBelow:
    // cpAuto is placed as cpBelow.
    case cpAuto: delta = QPoint(0, box.height()); break;
    case cpLeft: delta = QPoint(-calendar.width(), 0); break;
    case cpRight: delta = QPoint(box.width(), 0); break;
    case cpOnTop:
        delta = QPoint((box.width() - calendar.width()) / 2, (box.height() - calendar.height()) / 2);
        break;
    case cpOffsets: delta = offsets; break;
    }
    // Worked: a box at (100, 200) of 80 x 20 with a 165 x 124 calendar gives, for cpOnTop, delta
    // ((80 - 165) / 2, (20 - 124) / 2) = (-42, -52), so (58, 148), then (57, 147) when framed.
    QPoint p = box.topLeft() + delta;
    // The one-pixel shift for a framed box is skipped for cpOffsets, whose offsets are used as
    // given.
    if (framed && placement != cpOffsets)
        p -= QPoint(1, 1);
    if (p.x() < screen.left())
        p.setX(screen.left());
    if (p.y() < screen.top())
        p.setY(screen.top());
    // The right and bottom checks run last, so a calendar larger than the screen ends flush with
    // the right or bottom edge rather than the left or top.
    if (p.x() + calendar.width() > screen.left() + screen.width())
        p.setX(screen.left() + screen.width() - calendar.width());
    if (p.y() + calendar.height() > screen.top() + screen.height())
        p.setY(screen.top() + screen.height() - calendar.height());
    return p;
}

int TDateEditBox::ExecCalendar(TCalForm& form)
{
    return form.exec();
}

void TDateEditBox::OpenCalendar()
{
    // Starts on the typed date when it parses, else on today.
    const std::optional<QDate> start = ReadText();
    TCalForm form(this);
    form.SetDate(start ? *start : QDate::currentDate());
    const QRect box(mapToGlobal(QPoint(0, 0)), size());
    // Without a screen the area falls back to 1024 x 768.
    const QRect screenRect = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    form.move(CalendarPosition(m_placement, box, form.size(), QPoint(m_offsetX, m_offsetY),
                               hasFrame(), screenRect));
    const bool picked = ExecCalendar(form) == QDialog::Accepted;
    if (picked) {
        m_date = form.Date();
        // setText emits no textEdited, so the single notification is sent below, after the
        // selection.
        setText(FromCp1252(FormatDate(form.Date(), m_format)));
    }
    // The text is selected whether or not a day was picked.
    selectAll();
    if (picked) {
        // One change notification, as after typing, then the pick itself.
        Q_EMIT textEdited(text());
        Q_EMIT DatePicked();
    }
}

}  // namespace cardix

#pragma once

#include "book/DateFormat.h"

#include <QDate>
#include <QLineEdit>

#include <functional>
#include <optional>

namespace cardix {

class TCalForm;

// A one-line box for a date in the short date format: it takes only digits and the date
// separator, checks the date when left or on Enter, rewrites it in the format, and opens a month
// calendar on a double click.
class TDateEditBox : public QLineEdit {
    Q_OBJECT
public:
    // Where the calendar opens relative to the box.
    enum TPlacement { cpAbove, cpBelow, cpLeft, cpRight, cpOnTop, cpOffsets, cpAuto };
    Q_ENUM(TPlacement)

    explicit TDateEditBox(QWidget* parent = nullptr);

    TPlacement Placement() const { return m_placement; }
    void SetPlacement(TPlacement placement) { m_placement = placement; }
    int OffsetX() const { return m_offsetX; }
    void SetOffsetX(int x) { m_offsetX = x; }
    int OffsetY() const { return m_offsetY; }
    void SetOffsetY(int y) { m_offsetY = y; }
    bool ValidateInput() const { return m_validateInput; }
    void SetValidateInput(bool on) { m_validateInput = on; }
    bool RequiredField() const { return m_requiredField; }
    void SetRequiredField(bool on) { m_requiredField = on; }

    // The format dates are read and written in; its pattern is the text the error box names.
    const ShortDateFormat& DateFormat() const { return m_format; }
    void SetDateFormat(const ShortDateFormat& format);
    QString DateFormatText() const;

    // The last date read from the text; invalid when none.
    QDate Date() const { return m_date; }

    // The check run on leaving the box and on Enter. False when the text was no date: the text
    // is then cleared, the error shown and the focus put back.
    bool CheckDate();

    // The error box's text for a format text.
    static QString InvalidDateMessage(const QString& formatText);

    // The calendar's top-left corner in screen coordinates for a box at `box` (screen
    // coordinates), held within `screen`.
    static QPoint CalendarPosition(TPlacement placement, const QRect& box, QSize calendar,
                                   QPoint offsets, bool framed, const QRect& screen);

    // Opens the calendar as a double click does.
    void OpenCalendar();

    // When set, every date box shows its error through this instead of a message box (tests and
    // callers that cannot block).
    using MessageHook = std::function<void(TDateEditBox*, const QString&)>;
    static void SetMessageHook(MessageHook hook);

public Q_SLOTS:
    // A paste asked for by name (the views' popup) is filtered as a typed one.
    void paste();

Q_SIGNALS:
    // A date was picked in the calendar; textEdited has been emitted once just before.
    void DatePicked();

protected:
    // Shows the error box (critical, OK); tests override it so that nothing blocks.
    virtual void ShowInvalidDate(const QString& text);
    // Runs the calendar modally and returns its QDialog result.
    virtual int ExecCalendar(TCalForm& form);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool IsDateCharacter(QChar c) const;
    bool FiltersInput() const { return m_userInput; }
    std::optional<QDate> ReadText() const;
    void SetTextAsEdit(const QString& text);

    TPlacement m_placement = cpOnTop;
    int m_offsetX = 0;
    int m_offsetY = 0;
    bool m_validateInput = true;
    bool m_requiredField = false;
    bool m_checking = false;
    bool m_userInput = false;  // only what the user types, pastes or drops is filtered
    ShortDateFormat m_format;
    QDate m_date;
};

}  // namespace cardix

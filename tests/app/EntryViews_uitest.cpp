/*
 * Tests TEntryViews, the widget set that shows and edits one TEntryRecord, together with the date
 * box and calendar form it uses. Fill loads a record without reporting edits, Edited writes the
 * shown values onto a given record, and EntryEdited fires once per user change. Text passes
 * through Windows-1252, so characters outside it never reach the boxes. QuietDateBox overrides the
 * two blocking hooks of TDateEditBox so its leave check and calendar run without modal windows.
 * Calendar placement is tested as pure arithmetic on rectangles.
 */
#include "book/ui/TCalForm.h"
#include "book/ui/TDateEditBox.h"
#include "app/TEntryViews.h"
#include "book/BookOptions.h"
#include "book/Cp1252.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace cardix;

namespace {

// Gives the Windows-1252 bytes a record stores; it is used only with text that converts.
std::string Bytes(const QString& text)
{
    return ToCp1252(text).value();
}

// Every field the views show holds something, accents and line ends included.
TEntryRecord FullEntry()
{
    TEntryRecord e;
    for (const TextFieldDef& def : kTextFields) {
        // ReservedText is never filled here, and it is also left out of the comparisons below.
        if (def.id == EntryField::ReservedText)
            continue;
        // Each field holds É followed by its own name, e.g. ÉFirstName, so a value landing in the
        // wrong field shows up.
        e.SetText(def.id, Bytes(QStringLiteral("É") + QString::fromLatin1(def.name)));
    }
    // The ISO birthday differs from the dd/MM/yyyy display format, and Edited must still give it
    // back unchanged.
    e.SetText(EntryField::Birthday, "1960-12-25");  // written where the format was another
    e.SetText(EntryField::Comment, Bytes(QStringLiteral("première ligne\r\nseconde ligne")));
    // Every third flag is set (0, 3, 6, ...), so both set and clear flags are checked.
    for (int i = 0; i < kFlagCount; i += 3)
        e.SetFlag(i, true);
    e.SetSex(2);
    return e;
}

template <typename T>
T* Child(const QWidget& parent, const char* name)
{
    T* w = parent.findChild<T*>(QString::fromLatin1(name));
    // EXPECT rather than ASSERT, so a missing child is reported with its name and the test carries
    // on.
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A date box whose error box and calendar never block.
class QuietDateBox final : public TDateEditBox {
public:
    QStringList messages;
    // By default the calendar is rejected, so opening it leaves the text as it was unless a test
    // supplies an answer.
    std::function<int(TCalForm&)> calendar = [](TCalForm&) { return int(QDialog::Rejected); };

protected:
    // Collects the invalid-date messages instead of showing a box.
    void ShowInvalidDate(const QString& text) override { messages << text; }
    int ExecCalendar(TCalForm& form) override { return calendar(form); }
};

// Types each character as a key carrying that text, as an input method delivers accents and CJK.
void Type(QWidget* w, const QString& text)
{
    // Unlike the dialogs test, each character gets both a press and a release, as an input method
    // delivers them.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

void LeaveBox(QWidget& box)
{
    // A synthetic FocusOut runs the box's leave check without moving real focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&box, &out);
}

}  // namespace

TEST(EntryViews, FillThenEditedGivesTheEntryBack)
{
    TEntryViews views;
    views.SetDateFormat(ShortDateFormat::FromPattern("dd/MM/yyyy"));
    const TEntryRecord full = FullEntry();
    views.Fill(full);

    // Fill then Edited on the same record must change nothing, including the birthday text and CR
    // LF line ends.
    EXPECT_EQ(views.Edited(full), full);  // nothing shown differs, CR LF comments included

    // Written onto another entry, every shown field arrives.
    const TEntryRecord onBlank = views.Edited(TEntryRecord());
    for (const TextFieldDef& def : kTextFields) {
        if (def.id != EntryField::ReservedText) {
            EXPECT_EQ(onBlank.Text(def.id), full.Text(def.id)) << def.name;
        }
    }
    for (int i = 0; i < kFlagCount; ++i)
        EXPECT_EQ(onBlank.Flag(i), full.Flag(i)) << i;
    EXPECT_EQ(onBlank.SexValue(), 2);
    // ebxNameI3 shows first and last name joined by one space.
    EXPECT_EQ(Child<QLineEdit>(views, "ebxNameI3")->text(), QStringLiteral("ÉFirstName ÉLastName"));
}

TEST(EntryViews, SexButtonsAndSexLine)
{
    const struct {
        std::int32_t sex;
        const char* checked;
        const char* line;
    } cases[] = {{1, "rbCXMale", "Homme"}, {2, "rbCXFemale", "Femme"},
                 {3, "rbCXna", "Non applicable"}, {7, nullptr, "Non applicable"}};
    TEntryViews views;
    for (const auto& c : cases) {
        TEntryRecord e;
        e.SetSex(c.sex);
        views.Fill(e);
        for (const char* name : {"rbCXMale", "rbCXFemale", "rbCXna"})
            EXPECT_EQ(Child<QRadioButton>(views, name)->isChecked(),
                      c.checked && std::string_view(c.checked) == name)
                << c.sex << name;
        EXPECT_EQ(Child<QLineEdit>(views, "ebxSexI3")->text(), QString::fromUtf8(c.line));
        EXPECT_EQ(views.Edited(e).SexValue(), c.sex);  // an unchanged choice keeps the stored value
    }
}

TEST(EntryViews, TypingReportsOneEditPerKeyAndFillingNone)
{
    TEntryViews views;
    QSignalSpy edits(&views, &TEntryViews::EntryEdited);
    views.Fill(FullEntry());
    views.Clear();
    // Neither Fill nor Clear may emit EntryEdited.
    EXPECT_EQ(edits.count(), 0);

    auto* lastName = Child<QLineEdit>(views, "ebxCXLastName");
    int seenAtEdit = -1;
    // Connected after the spy, this lambda records the box length each time the signal fires.
    QObject::connect(&views, &TEntryViews::EntryEdited, [&] { seenAtEdit = int(lastName->text().size()); });
    Type(lastName, QStringLiteral("Côté"));
    // Four characters typed give four edits.
    EXPECT_EQ(edits.count(), 4);
    EXPECT_EQ(seenAtEdit, 4);  // reported once the box holds the new text
    EXPECT_EQ(views.Edited(TEntryRecord()).Text(EntryField::LastName), Bytes(QStringLiteral("Côté")));
}

TEST(EntryViews, CharactersOutsideWindows1252AreRefused)
{
    TEntryViews views;
    QSignalSpy edits(&views, &TEntryViews::EntryEdited);
    auto* lastName = Child<QLineEdit>(views, "ebxCXLastName");
    // The CJK character is dropped as it is typed, so only A and B are inserted and reported.
    Type(lastName, QStringLiteral("A中B"));
    EXPECT_EQ(lastName->text(), QStringLiteral("AB"));
    EXPECT_EQ(edits.count(), 2);

    auto* comment = Child<QPlainTextEdit>(views, "ebxCXComment");
    // Pasted text is filtered too; the euro sign is kept because Windows-1252 holds it.
    comment->insertPlainText(QStringLiteral("x中y€"));
    EXPECT_EQ(comment->toPlainText(), QStringLiteral("xy€"));
    EXPECT_EQ(views.Edited(TEntryRecord()).Text(EntryField::Comment), Bytes(QStringLiteral("xy€")));
}

TEST(EntryViews, LongCommentIsStoredUpToItsCapacity)
{
    TEntryViews views;
    QSignalSpy edits(&views, &TEntryViews::EntryEdited);
    QString text;
    // 3000 letters cycle a to z; one insertion reports one edit, and only the first 2048
    // characters are stored.
    for (int i = 0; i < 3000; ++i)
        text += QChar(u'a' + i % 26);
    Child<QPlainTextEdit>(views, "ebxCXCieComment")->insertPlainText(text);
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(views.Edited(TEntryRecord()).Text(EntryField::CieComment), Bytes(text.left(2048)));
}

TEST(EntryViews, ClickingAnAttributeOrASexReportsAnEdit)
{
    TEntryViews views;
    views.Fill(TEntryRecord());
    // The view must be shown and sized so the mouse clicks land on visible widgets.
    views.ShowView(2);
    views.resize(620, 320);
    views.show();
    QSignalSpy edits(&views, &TEntryViews::EntryEdited);
    QTest::mouseClick(Child<QCheckBox>(views, "cbCXFlag5"), Qt::LeftButton);
    QTest::mouseClick(Child<QRadioButton>(views, "rbCXMale"), Qt::LeftButton);
    EXPECT_EQ(edits.count(), 2);
    const TEntryRecord edited = views.Edited(TEntryRecord());
    // cbCXFlag5 sets flag index 4: check box names count from 1, flag indices from 0.
    EXPECT_TRUE(edited.Flag(4));
    EXPECT_EQ(edited.SexValue(), 1);
}

TEST(EntryViews, FlagCaptionsAndViewSwitch)
{
    TEntryViews views;
    TBookOptions options;
    options.FlagNames[0] = "Amis & famille";
    views.SetFlagCaptions(options);
    // A flag with a name is enabled; one without gets kUndefinedFlagCaption and is disabled.
    EXPECT_TRUE(Child<QCheckBox>(views, "cbCXFlag1")->isEnabled());
    EXPECT_EQ(Child<QCheckBox>(views, "cbCXFlag2")->text(), kUndefinedFlagCaption);
    EXPECT_FALSE(Child<QCheckBox>(views, "cbCXFlag2")->isEnabled());

    QSignalSpy changes(&views, &TEntryViews::ViewChanged);
    // Selector indices count from 0 and views from 1, so index 2 is view 3, and ShowView(1)
    // selects index 0.
    views.ViewSelector()->setCurrentIndex(2);  // as a click on "Compagnie"
    EXPECT_EQ(views.CurrentView(), 3);
    views.ShowView(1);
    EXPECT_EQ(views.ViewSelector()->currentIndex(), 0);
    // Both the tab click and ShowView emit ViewChanged, the first with view 3.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 3);
    EXPECT_EQ(views.FirstField(3)->objectName(), QStringLiteral("ebxCXCieName"));
}

TEST(DateEditBox, CheckOnLeaving)
{
    const struct {
        const char* typed;
        const char* shown;  // once typed: letters and spaces never arrive
        const char* after;
        bool message;
    } cases[] = {{"1/2/1997", "1/2/1997", "01/02/1997", false},
                 {"31/02/1997", "31/02/1997", "", true},
                 {"", "", "", false},
                 {"1a b/2x/1997", "1/2/1997", "01/02/1997", false}};
    for (const auto& c : cases) {
        QuietDateBox box;
        box.SetDateFormat(ShortDateFormat::FromPattern("dd/MM/yyyy"));
        QTest::keyClicks(&box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.shown)) << c.typed;
        // The spy is made after typing, so it counts only the rewrite done on leaving.
        QSignalSpy edits(&box, &QLineEdit::textEdited);
        LeaveBox(box);
        EXPECT_EQ(box.text(), QString::fromLatin1(c.after)) << c.typed;
        // A rewrite is reported like a user edit, so the owner stores what is shown.
        EXPECT_EQ(edits.count(), std::string_view(c.shown) == c.after ? 0 : 1) << c.typed;
        // Date is valid exactly when text remains after the check.
        EXPECT_EQ(box.Date().isValid(), *c.after != 0) << c.typed;
        ASSERT_EQ(box.messages.size(), c.message ? 1 : 0) << c.typed;
        if (c.message) {
            EXPECT_EQ(box.messages.front(),
                      QStringLiteral("Invalid date. Enter date of format \"dd/MM/yyyy\" or empty cell\r\n\r\n"
                                     "Check \"Control Panel,Regional settings,Date\" to change this format..."));
        }
    }
}

TEST(DateEditBox, PasteKeepsOnlyDigitsAndSeparator)
{
    QuietDateBox box;
    box.SetDateFormat(ShortDateFormat::FromPattern("dd.MM.yyyy"));
    QGuiApplication::clipboard()->setText(QStringLiteral("3 x.4/1999"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    // With '.' as separator, digits and '.' are kept while the space, x and '/' are dropped: 3
    // x.4/1999 becomes 3.41999.
    EXPECT_EQ(box.text(), QStringLiteral("3.41999"));
    box.clear();
    // paste() goes through the same filter as Ctrl+V.
    box.paste();  // as the popup asks for it
    EXPECT_EQ(box.text(), QStringLiteral("3.41999"));
}

TEST(DateEditBox, PickingADateReportsOneEdit)
{
    QuietDateBox box;
    box.SetDateFormat(ShortDateFormat::FromPattern("dd/MM/yyyy"));
    box.setText(QStringLiteral("14/07/1989"));
    QDate shownFirst;
    box.calendar = [&](TCalForm& form) {
        shownFirst = form.Date();
        form.SetDate(QDate(1990, 1, 5));
        return int(QDialog::Accepted);
    };
    QSignalSpy edits(&box, &QLineEdit::textEdited);
    QSignalSpy picks(&box, &TDateEditBox::DatePicked);
    box.OpenCalendar();
    // The calendar opens on the date already in the box.
    EXPECT_EQ(shownFirst, QDate(1989, 7, 14));
    // The picked date is written in the box's format, reported as one text edit and one
    // DatePicked, and left selected.
    EXPECT_EQ(box.text(), QStringLiteral("05/01/1990"));
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(picks.count(), 1);
    EXPECT_EQ(box.selectedText(), box.text());
}

TEST(DateEditBox, CalendarIsHeldWithinTheScreen)
{
    using P = TDateEditBox;
    const QRect screen(0, 0, 1024, 768);
    const QSize cal(TCalForm::kWidth, TCalForm::kHeight);
    const struct {
        P::TPlacement placement;
        QRect box;
        bool framed;
        QPoint expected;
    } cases[] = {
        {P::cpBelow, QRect(980, 100, 40, 20), false, QPoint(1024 - 165, 120)},  // right edge
        {P::cpOnTop, QRect(300, 300, 84, 20), true, QPoint(300 + (84 - 165) / 2 - 1, 300 + (20 - 124) / 2 - 1)},
        {P::cpAbove, QRect(10, 50, 84, 20), false, QPoint(10, 0)},              // top edge
        {P::cpRight, QRect(500, 740, 84, 20), true, QPoint(583, 768 - 124)},    // bottom edge
        {P::cpLeft, QRect(100, 200, 84, 20), false, QPoint(0, 200)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(P::CalendarPosition(c.placement, c.box, cal, QPoint(), c.framed, screen), c.expected)
            << int(c.placement);
    // Offsets are added to the box's top-left with no frame correction: (200 + 7, 200 - 9).
    EXPECT_EQ(P::CalendarPosition(P::cpOffsets, QRect(200, 200, 84, 20), cal, QPoint(7, -9), true, screen),
              QPoint(207, 191));
}

TEST(CalForm, KeypadPlusThenEnterGivesTheNextDay)
{
    TCalForm form;
    form.SetDate(QDate(1997, 2, 28));
    // The title names the month and year of the date set.
    EXPECT_EQ(form.TitleText(), QStringLiteral("février 1997"));
    form.show();
    QWidget* grid = form.findChild<QWidget*>(QStringLiteral("CalGrid"));
    ASSERT_NE(grid, nullptr);
    // Keypad plus moves one day: 28 February 1997, not a leap year, becomes 1 March, and Enter
    // accepts.
    QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(grid, Qt::Key_Enter);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Date(), QDate(1997, 3, 1));
}

TEST(CalForm, TabMovesMonthsAndEscapeCancels)
{
    TCalForm form;
    form.SetDate(QDate(2000, 1, 31));
    form.show();
    QWidget* grid = form.findChild<QWidget*>(QStringLiteral("CalGrid"));
    // Tab moves one month and clamps the day: 31 January 2000 becomes 29 February, a leap day;
    // Shift+Tab keeps day 29.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(form.Date(), QDate(2000, 2, 29));
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form.Date(), QDate(2000, 1, 29));
    form.NextYear();
    EXPECT_EQ(form.Date(), QDate(2001, 1, 29));
    EXPECT_TRUE(form.isVisible());  // Tab left the window open
    // Escape rejects the form even after the date was changed.
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

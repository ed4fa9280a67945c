/*
 * Drives the app's dialogs through their child widgets, found by object name. It covers the
 * password check dialog with Windows-1252 passwords, the about-box version text, centring
 * arithmetic, message boxes, the progress window and the splash. A real modal box is answered by a
 * zero-delay timer queued before the call that opens it. The timer runs inside the box's own event
 * loop, inspects the box, then clicks a button. The scripted-prompts test instead answers from a
 * ScriptedPrompts object and checks that no box appears.
 */
#include "app/CentredDialogs.h"
#include "app/TAboutBox.h"
#include "app/TProgressWindow.h"
#include "book/ui/TfrmPasswordCheck.h"
#include "book/BookMessages.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace cardix;

namespace {

// expected holds the stored password as Windows-1252 bytes, typed the characters entered, and
// okEnabled the OK state after typing all of them.
struct PasswordCase {
    std::string expected;  // Windows-1252
    QString typed;
    bool okEnabled;
};

// Stable, readable test names: expected bytes and typed characters, non-ASCII ones in hex.
void PrintTo(const PasswordCase& c, std::ostream* os)
{
    // Printable ASCII is written as is and anything else as x plus hex: typed é prints xe9, and
    // the euro sign prints x20ac when typed but x80 as an expected byte.
    const auto put = [os](unsigned code) {
        if (code >= 0x20 && code < 0x7F)
            *os << static_cast<char>(code);
        else
            *os << "x" << std::hex << code << std::dec;
    };
    *os << "expected_";
    for (const char byte : c.expected)
        put(static_cast<unsigned char>(byte));
    *os << "_typed_";
    for (const QChar ch : c.typed)
        put(ch.unicode());
}

// Types text as key presses carrying the characters, as a keyboard layout would deliver them.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Key_unknown with text only: the line edit inserts the character without needing a real
        // key code; only the press is sent.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // sendEvent delivers at once, so the edit's text and the OK state are updated before the
        // next character.
        QApplication::sendEvent(widget, &press);
    }
}

class DialogsPassword : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(DialogsPassword, OkIsEnabledExactlyForTheExpectedPassword)
{
    const PasswordCase& c = GetParam();
    TfrmPasswordCheck dialog(c.expected);
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("ebxPassword"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOk"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(ok, nullptr);
    // OK starts disabled before anything is typed.
    EXPECT_FALSE(ok->isEnabled());
    Type(edit, c.typed);
    EXPECT_EQ(ok->isEnabled(), c.okEnabled) << c.typed.toStdString();
}

// Each case types into a fresh dialog; the first five show that ASCII case is folded and that the
// length must match exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogsPassword,
    ::testing::Values(PasswordCase{"Abc", QStringLiteral("abc"), true},
                      PasswordCase{"Abc", QStringLiteral("ABC"), true},
                      PasswordCase{"Abc", QStringLiteral("Abc"), true},
                      PasswordCase{"Abc", QStringLiteral("Ab"), false},
                      PasswordCase{"Abc", QStringLiteral("Abcd"), false},
                      // Only a-z are folded; the euro sign is byte 0x80.
                      PasswordCase{"\xE9t\x80", QStringLiteral("\u00C9T\u20AC"), false},
                      PasswordCase{"\xE9t\x80", QStringLiteral("\u00E9T\u20AC"), true},
                      // A character outside Windows-1252 matches nothing, not even "?".
                      PasswordCase{"?", QStringLiteral("\u0100"), false}));

TEST(DialogsPasswordBox, EmptyPasswordIsAcceptedOnceTheBoxChangedBackToEmpty)
{
    // With an empty expected password, OK stays disabled at first even though the box already
    // matches; it enables once a change returns the box to empty, e.g. x then Backspace.
    TfrmPasswordCheck dialog("");
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("ebxPassword"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOk"));
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(ok->isEnabled());
}

TEST(DialogsPasswordBox, BoxHoldsFifteenCharactersShownAsStars)
{
    TfrmPasswordCheck dialog("123456789012345");
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("ebxPassword"));
    // Nineteen characters are typed and the last four are dropped; the fifteen kept match the
    // password exactly, so OK enables.
    Type(edit, QStringLiteral("1234567890123456789"));
    EXPECT_EQ(edit->text(), QStringLiteral("123456789012345"));
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->isEnabled());
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->displayText(), QString(15, QLatin1Char('*')));
}

// Traced from the cases: the minor number is shown on two digits, a third part of 1 to 26 adds a
// letter a to z, 0 adds none, and the fourth part is the build; empty or unparsable text gives
// v2.93 with no build.
TEST(DialogsAboutVersionText, FormatsTheFileVersion)
{
    const struct {
        QString version;
        QString text;
    } cases[] = {
        {QStringLiteral("2.93.0.1"), QStringLiteral("v2.93 build 1")},
        {QStringLiteral("2.9.1.12"), QStringLiteral("v2.09a build 12")},
        {QStringLiteral("3.10.26.0"), QStringLiteral("v3.10z build 0")},
        {QStringLiteral(""), QStringLiteral("v2.93")},
        {QStringLiteral("x.y"), QStringLiteral("v2.93")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AboutVersionText(c.version), c.text) << c.version.toStdString();
}

// Position is owner top-left plus half the owner's size minus half the dialog's, each half
// truncated: 10 + 101/2 - 31/2 = 10 + 50 - 15 = 45; a dialog larger than its owner gives negative
// offsets, as in the third case.
TEST(DialogsCentredPosition, HalvesAreRoundedTowardsZero)
{
    const struct {
        QRect owner;
        QSize dialog;
        QPoint expected;
    } cases[] = {
        {QRect(10, 20, 101, 51), QSize(31, 11), QPoint(10 + 50 - 15, 20 + 25 - 5)},
        {QRect(-7, 3, 99, 77), QSize(21, 19), QPoint(-7 + 49 - 10, 3 + 38 - 9)},
        {QRect(0, 0, 11, 11), QSize(31, 33), QPoint(5 - 15, 5 - 16)},
    };
    for (const auto& c : cases) {
        QWidget owner;
        owner.setGeometry(c.owner);
        EXPECT_EQ(CentredPosition(&owner, c.dialog), c.expected);
    }
}

// Answers the next modal box with `answer` after recording it; never leaves a box open.
void AnswerNextBox(QMessageBox::StandardButton answer, std::function<void(QMessageBox&)> inspect)
{
    // The zero-delay timer runs only once the modal box's event loop processes events, so by then
    // the box is the active modal widget.
    QTimer::singleShot(0, [answer, inspect] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        inspect(*box);
        // The answer must be one of the box's buttons; clicking it closes the box and ends its
        // modal loop.
        box->button(answer)->click();
    });
}

TEST(DialogsMessageBox, InstalledPromptsAnswerWithoutShowingABox)
{
    QWidget owner;
    {
        test::ScriptedPrompts prompts;
        // Answers are used in order: Ok for the message, then No for the question.
        prompts.answers = {QMessageBox::Ok, QMessageBox::No};
        ShowCentMessage(&owner, QStringLiteral("Fin de la recherche"));
        EXPECT_EQ(AskAt(&owner, QStringLiteral("?"), QMessageBox::Yes | QMessageBox::No, 115, 60), QMessageBox::No);
        // shown collects each prompt's text in order, so the join gives the message followed by
        // the question mark.
        EXPECT_EQ(prompts.shown.join(QString()), QStringLiteral("Fin de la recherche?"));
        // No modal widget means the answers were given without any box being shown.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(DialogsMessageBox, CentMessageHasOnlyOkNoIconAndPlainLineBreaks)
{
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    bool inspected = false;
    AnswerNextBox(QMessageBox::Ok, [&inspected](QMessageBox& box) {
        inspected = true;
        EXPECT_EQ(box.text(), QStringLiteral("Fichier \"x\" non trouvé\nVeuillez vérifier vos options"));
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
    });
    // The CR LF in the source text must come out as a single line feed in the box.
    ShowCentMessage(&owner,
                    QStringLiteral("Fichier \"x\" non trouvé\r\nVeuillez vérifier vos options"));
    // inspected proves the timer found and answered a real box.
    EXPECT_TRUE(inspected);
}

TEST(DialogsMessageBox, QuestionBoxSitsAtTheGivenOffsetFromTheOwnersCentre)
{
    QWidget owner;
    owner.setGeometry(100, 50, 401, 301);
    QPoint where;
    AnswerNextBox(QMessageBox::Yes, [&where](QMessageBox& box) {
        where = box.pos();
        EXPECT_EQ(box.icon(), QMessageBox::Question);
    });
    EXPECT_EQ(AskAt(&owner, QStringLiteral("Voulez-vous vraiment effacer cette entrée?"),
                    QMessageBox::Yes | QMessageBox::No, 115, 60),
              QMessageBox::Yes);
    // Owner 401 by 301 has truncated halves 200 and 150, so the box's top-left is the owner's
    // centre minus the given offsets 115 and 60: (185, 140).
    EXPECT_EQ(where, QPoint(100 + 200 - 115, 50 + 150 - 60));
}

TEST(DialogsProgressWindow, ShowsBothLinesAndTheBarOnlyWhileTheOwnerIsNotMinimized)
{
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Cardix Pro 97"));
    owner.show();
    TProgressWindow progress(&owner);
    // Only the file name of the path is shown as the second line, with its directories dropped.
    progress.Begin(msg::Loading, QStringLiteral("/home/marie/Carnets/Amis.cxd"));
    EXPECT_TRUE(progress.isVisible());
    EXPECT_FALSE(progress.isModal());
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Cardix Pro 97"));
    QStringList lines;
    for (const QLabel* label : progress.findChildren<QLabel*>())
        lines << label->text();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Chargement"), QStringLiteral("Amis.cxd")}));
    progress.Set(140);
    // Set clamps a value above 100 to 100.
    EXPECT_EQ(progress.Percent(), 100);
    progress.End();
    EXPECT_FALSE(progress.isVisible());

    owner.showMinimized();
    // While the owner is minimised the window stays hidden, but Percent still follows Set.
    progress.Begin(msg::Saving, QStringLiteral("Amis.cxd"));
    progress.Set(40);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.Percent(), 40);
}

TEST(DialogsSplash, ClosesItselfAfterOneSecond)
{
    QElapsedTimer clock;
    clock.start();
    ShowSplash(nullptr);
    // The lower bound allows timer slack just under one second; the upper bound allows for a slow
    // machine.
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_LT(clock.elapsed(), 5000);
}

}  // namespace

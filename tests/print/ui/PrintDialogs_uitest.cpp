#include "book/BookOptions.h"
#include "print/PrintRun.h"
#include "print/PrintStyles.h"
#include "print/ui/TPrintFilters.h"
#include "print/ui/TPrintGauge.h"
#include "print/ui/TPrintOptions.h"
#include "print/ui/TPrintStyleDialog.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace cardix {
namespace {

template <typename T>
T* Child(const QWidget& parent, const QString& name)
{
    T* child = parent.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name.toStdString();
    return child;
}

// Shows a dialog and makes it the active window, so that focus moves as it does on a desktop.
void Activate(QWidget& dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// Saves the dialog's picture in /tmp, to be looked at.
void Grab(QWidget& dialog, const QString& name)
{
    dialog.adjustSize();
    dialog.grab().save(QStringLiteral("/tmp/") + name + QStringLiteral(".png"));
}

TEST(PrintStyleDialogTest, OnlyTheAddressBookIsOfferedAndEachStyleShowsItsOwnTexts)
{
    TPrintStyleDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Imprimer un livret"));
    EXPECT_EQ(Child<QPushButton>(dialog, QStringLiteral("PrintButton"))->text(), QStringLiteral("&Imprimer"));
    EXPECT_EQ(dialog.Style(), 2);
    for (const PrintStyleDef& def : kPrintStyles) {
        auto* radio = Child<QRadioButton>(dialog, QStringLiteral("rbStyle%1").arg(def.code));
        EXPECT_EQ(radio->text(), QString::fromUtf16(def.buttonCaption));
        EXPECT_EQ(radio->isEnabled(), def.code == 2) << def.code;
    }
    Grab(dialog, QStringLiteral("print-style-dialog"));

    // A disabled style or a number no style carries leaves the checked one.
    dialog.SetStyle(4);
    dialog.SetStyle(255);
    EXPECT_EQ(dialog.Style(), 2);

    // Once offered, each style clicked shows its description, dimensions and sample.
    for (const PrintStyleDef& def : kPrintStyles)
        dialog.SetStyleEnabled(def.code, true);
    for (const PrintStyleDef& def : kPrintStyles) {
        Child<QRadioButton>(dialog, QStringLiteral("rbStyle%1").arg(def.code))->click();
        EXPECT_EQ(dialog.Style(), def.code);
        const auto text = [&dialog](const char* name) {
            return Child<QLabel>(dialog, QString::fromLatin1(name))->text();
        };
        EXPECT_EQ(text("lblAvailInfo"), QString::fromUtf16(def.availableInfo));
        EXPECT_EQ(text("DimCm"), QString::fromUtf16(def.dimensionsCm));
        EXPECT_EQ(text("DimInch"), QString::fromUtf16(def.dimensionsInch));
        Grab(dialog, QStringLiteral("print-style-dialog-%1").arg(def.code));
    }
    // Four pictures: the complete books share one, the two planners another.
    EXPECT_EQ(PrintStyleSample(3, {80, 80}), PrintStyleSample(5, {80, 80}));
    EXPECT_EQ(PrintStyleSample(4, {80, 80}), PrintStyleSample(6, {80, 80}));
    EXPECT_NE(PrintStyleSample(1, {80, 80}), PrintStyleSample(2, {80, 80}));
    EXPECT_NE(PrintStyleSample(2, {80, 80}), PrintStyleSample(3, {80, 80}));
    EXPECT_NE(PrintStyleSample(3, {80, 80}), PrintStyleSample(4, {80, 80}));
    dialog.SetStyle(4);
    EXPECT_EQ(dialog.Style(), 4);
    dialog.Configure(TPrintStyleDialog::Mode::Preview);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Aperçu d'un livret"));
    EXPECT_EQ(Child<QPushButton>(dialog, QStringLiteral("PrintButton"))->text(), QStringLiteral("&Aperçu"));
}

class PrintFiltersTest : public ::testing::Test {
protected:
    PrintFiltersTest()
    {
        options.FlagNames[0] = "Amis";
        options.FlagNames[4] = "\xC9t\xE9";  // "Été" in Windows-1252
        options.FlagNames[11] = "Travail";
    }
    TBookOptions options;
    test::ScriptedPrompts prompts;
};

TEST_F(PrintFiltersTest, NamedFlagsOnlyAndTheBoxesFollowTheFilterState)
{
    TPrintFilters dialog(options, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Filtres d'impression"));
    EXPECT_EQ(dialog.Filter().enabled, false);
    EXPECT_EQ(dialog.Filter().checked, PrintFilter{}.checked);
    for (int i = 0; i < kPrintFlagCount; ++i) {
        auto* box = Child<QCheckBox>(dialog, QStringLiteral("DefFlag%1").arg(i + 1));
        EXPECT_EQ(box->isHidden(), i != 0 && i != 4 && i != 11) << i;
        EXPECT_FALSE(box->isEnabled()) << i;
    }
    EXPECT_EQ(Child<QCheckBox>(dialog, QStringLiteral("DefFlag5"))->text(), QStringLiteral("Été"));
    EXPECT_FALSE(Child<QPushButton>(dialog, QStringLiteral("btnSelectNone"))->isEnabled());

    Child<QRadioButton>(dialog, QStringLiteral("rbFiltersEnabled"))->click();
    for (int i = 0; i < kPrintFlagCount; ++i) {
        auto* box = Child<QCheckBox>(dialog, QStringLiteral("DefFlag%1").arg(i + 1));
        EXPECT_EQ(box->isEnabled(), !box->isHidden()) << i;
    }

    // The selection buttons act on all twelve boxes, hidden ones included.
    Child<QPushButton>(dialog, QStringLiteral("btnSelectNone"))->click();
    Child<QCheckBox>(dialog, QStringLiteral("DefFlag5"))->click();
    Child<QPushButton>(dialog, QStringLiteral("btnSelectInverse"))->click();
    PrintFilter expected;
    expected.enabled = true;
    expected.checked.fill(true);
    expected.checked[4] = false;
    EXPECT_EQ(dialog.Filter().enabled, expected.enabled);
    EXPECT_EQ(dialog.Filter().checked, expected.checked);
    Grab(dialog, QStringLiteral("print-filters"));

    Child<QPushButton>(dialog, QStringLiteral("PrintButton"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.shown.isEmpty());

    // What goes in comes back out.
    TPrintFilters again(options, nullptr);
    again.SetFilter(expected);
    EXPECT_EQ(again.Filter().checked, expected.checked);
    EXPECT_TRUE(Child<QCheckBox>(again, QStringLiteral("DefFlag1"))->isEnabled());
}

TEST_F(PrintFiltersTest, NothingCheckedIsRefusedAndClosesAsCancelled)
{
    // Refused whether the filter is on or not: the boxes are read either way.
    for (bool enabled : {false, true}) {
        TPrintFilters dialog(options, nullptr);
        PrintFilter none;
        none.enabled = enabled;
        none.SelectNone();
        dialog.SetFilter(none);
        prompts.shown.clear();
        Child<QPushButton>(dialog, QStringLiteral("PrintButton"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << enabled;
        EXPECT_EQ(prompts.shown, QStringList{kNoAttributeSelected}) << enabled;
    }
}

TEST(PrintOptionsTest, TheBoxesKeepTheirRulesWhenLeftAndTheRangeComesBack)
{
    TPrintOptions dialog(nullptr);
    dialog.SetTotal(12);
    dialog.SetLetters({"BD", "ACD"});
    auto* all = Child<QRadioButton>(dialog, QStringLiteral("PrintAllPages"));
    auto* from = Child<QLineEdit>(dialog, QStringLiteral("PagesFrom"));
    auto* to = Child<QLineEdit>(dialog, QStringLiteral("PagesTo"));
    auto* letters = Child<QLineEdit>(dialog, QStringLiteral("LettersToPrint"));
    EXPECT_EQ(all->text(), QStringLiteral("Les 12 pages (toutes)"));
    EXPECT_TRUE(all->isChecked());
    EXPECT_EQ(Child<QLineEdit>(dialog, QStringLiteral("ebxLastPrintedLetters"))->text(),
              QStringLiteral("BD"));
    EXPECT_EQ(Child<QLineEdit>(dialog, QStringLiteral("ebxModifiedLetters"))->text(), QStringLiteral("ACD"));
    EXPECT_EQ(letters->text(), QStringLiteral("ACD"));
    Activate(dialog);

    struct Case {
        const char* from;
        const char* to;
        const char* fromLeft;
        const char* toLeft;
    };
    const Case cases[] = {
        {"2a", "5", "2", "5"},
        {"", "", "1", "1"},
        {"0", "40", "1", "12"},
        {"7", "3", "7", "7"},
        {"x3y", "1 1", "3", "11"},
    };
    for (const Case& c : cases) {
        from->clear();
        to->clear();
        from->setFocus();
        QTest::keyClicks(from, QString::fromUtf8(c.from));
        to->setFocus();  // leaves "de:"
        EXPECT_EQ(from->text(), QString::fromUtf8(c.fromLeft)) << c.from;
        QTest::keyClicks(to, QString::fromUtf8(c.to));
        letters->setFocus();  // leaves "à:"
        EXPECT_EQ(to->text(), QString::fromUtf8(c.toLeft)) << c.from << " " << c.to;
    }

    // Entering "de:" chooses some pages.
    from->setFocus();
    EXPECT_TRUE(Child<QRadioButton>(dialog, QStringLiteral("PrintSomePages"))->isChecked());
    QTest::keyClicks(from, QStringLiteral("a"));
    to->setFocus();
    PrintRange range = dialog.Range();
    EXPECT_EQ(range.kind, PrintRangeKind::SomePages);
    EXPECT_EQ(range.FirstPage(), 3);
    EXPECT_EQ(range.LastPage(12), 11);

    // Entering the letters chooses them; they are kept in upper case as typed.
    letters->setFocus();
    EXPECT_TRUE(Child<QRadioButton>(dialog, QStringLiteral("PrintSomeLetters"))->isChecked());
    letters->clear();
    QTest::keyClicks(letters, QStringLiteral("b"));
    QTest::sendKeyEvent(QTest::Click, letters, Qt::Key_unknown, QStringLiteral("é"), Qt::NoModifier);
    EXPECT_EQ(letters->text(), QStringLiteral("BÉ"));
    range = dialog.Range();
    EXPECT_EQ(range.kind, PrintRangeKind::SomeLetters);
    EXPECT_EQ(range.letters, "B\xC9");
    Grab(dialog, QStringLiteral("print-options"));
}

TEST(PrintGaugeTest, TheBarFollowsTheElementsOfEachPage)
{
    TPrintGauge gauge(nullptr);
    EXPECT_EQ(gauge.windowTitle(), QStringLiteral(" Impression..."));
    gauge.show();
    gauge.StartPage(QStringLiteral("Page 3 sur 10"));
    EXPECT_EQ(gauge.Label(), QStringLiteral("Page 3 sur 10"));
    gauge.StepElement(5);
    gauge.StepElement(5);
    EXPECT_EQ(gauge.Counter(), 2);
    EXPECT_EQ(gauge.Percent(), 50);
    gauge.StepElement(5);
    EXPECT_EQ(gauge.Percent(), 75);
    Grab(gauge, QStringLiteral("print-gauge"));

    gauge.StartPage(QStringLiteral("Page 4 sur 10"));
    EXPECT_EQ(gauge.Label(), QStringLiteral("Page 4 sur 10"));
    EXPECT_EQ(gauge.Counter(), 0);
    EXPECT_EQ(gauge.Percent(), 0);
    // A template of a single element, and elements beyond the count, keep the bar within 100.
    gauge.StepElement(1);
    EXPECT_EQ(gauge.Percent(), 100);
    for (int i = 0; i < 5; ++i)
        gauge.StepElement(3);
    EXPECT_EQ(gauge.Percent(), 100);
}

}  // namespace
}  // namespace cardix

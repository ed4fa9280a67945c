/*
 * Drives the preferences dialog through its widgets, found by objectName. TestPrefForm answers the
 * file and font dialogs from scripted answers and records what they were asked. A record goes in
 * through RecordToDialog and comes out through DialogToRecord. The tests cover round trips, fields
 * the dialog never touches, radio-button codes, number boxes that keep only digits, text boxes
 * that keep only Windows-1252 characters, log check boxes, the Appliquer, Ok and Annuler buttons,
 * which edits enable Appliquer, controls that follow their check box, and the browse and font
 * buttons. Typed text arrives as key events carrying characters.
 */
#include "settings/ui/TPrefForm.h"
#include "support/ScriptedPrompts.h"

#include "app/TEntryViews.h"
#include "book/Cp1252.h"
#include "settings/AppPreferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using namespace cardix;

namespace {

// The dialog with its file and font questions answered by the test.
class TestPrefForm final : public TPrefForm {
public:
    // The form has no parent, so each test owns it on the stack.
    TestPrefForm() : TPrefForm(nullptr) {}

    // The name every file dialog answers; none is a cancelled dialog.
    void AnswerFiles(const std::optional<QString>& name)
    {
        // The open and save prompts get the same answer, so a test need not know which kind of
        // prompt a browse button uses.
        prompts.openAnswer = prompts.saveAnswer = name.value_or(QString());
    }
    // Public so tests can script answers and then read back the file requests and the number of
    // font questions.
    test::ScriptedPrompts prompts;
};

template <typename W> W* Child(const QWidget& form, const char* name)
{
    // Looks the widget up by objectName. A missing widget is reported with its name and null is
    // returned.
    W* w = form.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Types text as key presses carrying the characters, as a keyboard layout would deliver them.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Key_unknown with text attached means the widget sees only the character, as it would
        // from a layout that has no key code for it; no key release is sent.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

TAppPreferences Defaults()
{
    TAppPreferences prefs;
    SetDefaults(prefs);
    return prefs;
}

// Every field the dialog shows away from its default; texts use Windows-1252 bytes beyond ASCII,
// and the export folder name fills its 100 characters.
TAppPreferences EveryTabChanged()
{
    TAppPreferences p = Defaults();
    p.DefFileOpen = "/home/marie/Livres/Clients \xE9t\xE9.cxd";
    p.DefaultSort = 15;
    p.DefaultView = 3;
    p.DefaultPrintLayout = 4;
    p.DefZoomType = 3;
    p.cbDontPrintBorders = true;
    p.NameOrder = 0;
    p.AddressFormat = 0;
    p.PagerActive = true;
    p.PagerDelay = 42;
    p.PagerPhone = "555-1234 \x80";
    p.DialPrefixActive = true;
    p.DialPrefix = "9,";
    p.cbCloseDialer = true;
    p.cbHidePhDialer = true;
    p.ebxPhoneDialerName = "Composeur";
    p.cbShowDialPrefixes = false;
    p.WinSavePos = true;
    p.StartMinimized = true;
    p.ShowSplash = false;
    p.WriteADocApp = "libreoffice --writer";
    p.cbBDayReminder = false;
    p.ebxBDayDaysBefore = 12;
    p.cbBDayToday = false;
    p.ebxWWWBrowser = "firefox";
    p.ebxEMailClient = "thunderbird -compose";
    p.NoConvAccent = true;
    p.cbGoToFirstField = true;
    p.cbGotoPersTab = true;
    p.LabelsFont = {"DejaVu Serif", FontBold | FontUnderline, 11, 0x0000FF};
    p.DataFont = {"Liberation Mono", FontItalic | FontStrikeOut, 10, 0x123456};
    p.HeaderFont = {"MS Sans Serif", FontBold, 9, 0x00FF00};
    p.ebxNetscapeAdrBook = "/home/marie/netscape/carnet.htm";
    p.ebxNetscapeBookMark = "/home/marie/netscape/signets.htm";
    p.ebxEudoraLocation = "/opt/eudora/";
    // 97 letters plus three bytes fill exactly 100 characters, the box's full length.
    p.ebxExportFolderName = std::string(97, 'x') + "\x80\xE9\x9D";
    p.ebxCallLogFilename = "/home/marie/appels.log";
    p.ebxGeneralLogFilename = "/home/marie/journal.log";
    p.cbCreateBackup = false;
    return p;
}

// The fields the dialog never shows, taken from `from`.
void CopyHiddenFields(const TAppPreferences& from, TAppPreferences& to)
{
    // Copies into `to` the fields the dialog has no control for, so a round trip can compare whole
    // records.
    to.VersionTag = from.VersionTag;
    to.RecentFiles = from.RecentFiles;
    to.LastPrintLayout = from.LastPrintLayout;
    to.LastSort = from.LastSort;
    to.WindowLeft = from.WindowLeft;
    to.WindowTop = from.WindowTop;
    to.WindowWidth = from.WindowWidth;
    to.WindowHeight = from.WindowHeight;
    to.LabelColour = from.LabelColour;
    to.EditColour = from.EditColour;
    to.FindChoices = from.FindChoices;
    to.cbSearchFromBeg = from.cbSearchFromBeg;
    to.DialPrefixes = from.DialPrefixes;
}

}  // namespace

// ---- the record through the dialog --------------------------------------------------------------

struct RoundTripCase {
    const char* name;
    TAppPreferences shown;
    TAppPreferences before;  // what the record held before; every shown field differs from it
};

// Lets GoogleTest print the case name instead of dumping the struct's bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreferencesDialogRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PreferencesDialogRoundTrip, GivesBackTheRecordShown)
{
    const RoundTripCase& c = GetParam();
    TestPrefForm form;
    form.RecordToDialog(c.shown);
    // Starting from `before`, where every shown field differs, means each shown field matches only
    // if DialogToRecord wrote it.
    TAppPreferences out = c.before;
    CopyHiddenFields(c.shown, out);
    form.DialogToRecord(out);
    EXPECT_EQ(out, c.shown);
    // The JSON strings are compared too, so a failure names the differing field in readable text.
    EXPECT_EQ(PreferencesToJson(out).toStdString(), PreferencesToJson(c.shown).toStdString());
}

// Each case uses the other's record as its `before`, so every shown field changes in both
// directions.
INSTANTIATE_TEST_SUITE_P(, PreferencesDialogRoundTrip,
                         ::testing::Values(RoundTripCase{"Defaults", Defaults(), EveryTabChanged()},
                                           RoundTripCase{"EveryTab", EveryTabChanged(),
                                                         Defaults()}),
                         [](const auto& info) { return std::string(info.param.name); });

// Hidden fields moved away from their defaults must survive a pass through the dialog untouched.
TEST(PreferencesDialogFields, LeavesTheFieldsItDoesNotShow)
{
    TAppPreferences prefs = Defaults();
    prefs.LastSort = 6;
    prefs.WindowWidth = 640;
    prefs.FindChoices[3] = true;
    prefs.DialPrefixes[0] = "1-800";
    TestPrefForm form;
    form.RecordToDialog(prefs);
    TAppPreferences out = prefs;
    form.DialogToRecord(out);
    EXPECT_EQ(out, prefs);
}

TEST(PreferencesDialogFields, DernierUtiliseStores255)
{
    TAppPreferences prefs = Defaults();
    prefs.DefaultSort = 5;
    prefs.DefaultPrintLayout = 2;
    TestPrefForm form;
    form.RecordToDialog(prefs);
    // The "Dernier utilisé" buttons store the code 255 for both the sort and the print layout.
    Child<QRadioButton>(form, "rbSort255")->click();
    Child<QRadioButton>(form, "rbPrint255")->click();
    form.DialogToRecord(prefs);
    EXPECT_EQ(prefs.DefaultSort, 255);
    EXPECT_EQ(prefs.DefaultPrintLayout, 255);
}

TEST(PreferencesDialogFields, CodesNoButtonCarries)
{
    TAppPreferences prefs = Defaults();
    prefs.DefaultSort = 13;  // no sort button carries 13
    prefs.DefaultPrintLayout = 9;
    prefs.DefaultView = 7;  // no view button: every one clear, the byte kept
    TestPrefForm form;
    form.RecordToDialog(prefs);
    // A code that matches no button checks the 255 button, so the record comes back holding 255.
    // The view has no such button, so its byte passes through unchanged.
    EXPECT_TRUE(Child<QRadioButton>(form, "rbSort255")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(form, "rbPrint255")->isChecked());
    for (const char* view : {"rbView1", "rbView2", "rbView3"})
        EXPECT_FALSE(Child<QRadioButton>(form, view)->isChecked()) << view;
    form.DialogToRecord(prefs);
    EXPECT_EQ(prefs.DefaultSort, 255);
    EXPECT_EQ(prefs.DefaultPrintLayout, 255);
    EXPECT_EQ(prefs.DefaultView, 7);
}

// ---- number boxes ------------------------------------------------------------------------------

struct NumberCase {
    // typed goes in as key events and pasted through insert(), as a paste would. shown is the box
    // text afterwards and stored is the value DialogToRecord writes.
    const char* box;
    QString typed;
    QString pasted;
    bool leave;  // Return pressed afterwards
    QString shown;
    std::int32_t stored;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.box;
}

class PreferencesDialogNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PreferencesDialogNumbers, KeepOnlyDigits)
{
    const NumberCase& c = GetParam();
    TestPrefForm form;
    TAppPreferences prefs = Defaults();
    // PagerActive is set so that the pager boxes are enabled and accept input.
    prefs.PagerActive = true;
    form.RecordToDialog(prefs);
    auto* edit = Child<QLineEdit>(form, c.box);
    // Clearing first means the shown text comes only from this case's input.
    edit->clear();
    Type(edit, c.typed);
    edit->insert(c.pasted);  // what a paste does
    if (c.leave)
        QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), c.shown);
    form.DialogToRecord(prefs);
    // Picks the record field that belongs to the box under test.
    const std::int32_t stored
        = std::string_view(c.box) == "PagerDelay" ? prefs.PagerDelay : prefs.ebxBDayDaysBefore;
    EXPECT_EQ(stored, c.stored);
}

// Letters are dropped whether typed or pasted. Return turns "007" into "7" and an all-letter input
// into "0". The pasted "x9-8-7" ends as 98, not 987.
INSTANTIATE_TEST_SUITE_P(
    , PreferencesDialogNumbers,
    ::testing::Values(NumberCase{"ebxBDayDaysBefore", QStringLiteral("1a5"), QString(), true,
                                 QStringLiteral("15"), 15},
                      NumberCase{"ebxBDayDaysBefore", QString(), QStringLiteral("1a5"), false,
                                 QStringLiteral("15"), 15},
                      NumberCase{"ebxBDayDaysBefore", QStringLiteral("007"), QString(), true,
                                 QStringLiteral("7"), 7},
                      NumberCase{"ebxBDayDaysBefore", QStringLiteral("ab"), QString(), true,
                                 QStringLiteral("0"), 0},
                      NumberCase{"PagerDelay", QStringLiteral("1a5"), QString(), false,
                                 QStringLiteral("15"), 15},
                      NumberCase{"PagerDelay", QString(), QStringLiteral("x9-8-7"), false,
                                 QStringLiteral("98"), 98}),
    [](const auto& info) {
        // The case index is added because the same box name appears in several cases.
        return std::string(info.param.box) + "_" + std::to_string(info.index);
    });

TEST(PreferencesDialogDigits, ReadFromDigitsOnly)
{
    // Non-digits are skipped; with no digits the result is 0, and a value too large for a 32-bit
    // int stops at 2147483647.
    EXPECT_EQ(NumberFromDigits(QStringLiteral("1a5")), 15);
    EXPECT_EQ(NumberFromDigits(QStringLiteral("-")), 0);
    EXPECT_EQ(NumberFromDigits(QStringLiteral("99999999999")), 2147483647);
}

TEST(PreferencesDialogTexts, RefuseWhatWindows1252CannotHold)
{
    TestPrefForm form;
    form.RecordToDialog(Defaults());
    auto* edit = Child<QLineEdit>(form, "ebxExportFolderName");
    edit->clear();
    // É and € are Windows-1252 characters and are kept; U+0101 is not and is refused, while the
    // "t" after it still goes in.
    Type(edit, QStringLiteral("É€") + QChar(0x0101) + QStringLiteral("t"));
    EXPECT_EQ(edit->text(), QStringLiteral("É€t"));
}

// ---- log check boxes ---------------------------------------------------------------------------

struct LogCase {
    const char* check;
    const char* box;
    // Points at the record field that stores the log file name tied to this check box.
    std::string TAppPreferences::*member;
};

void PrintTo(const LogCase& c, std::ostream* os)
{
    *os << c.check;
}

class PreferencesDialogLogs : public ::testing::TestWithParam<LogCase> {};

TEST_P(PreferencesDialogLogs, ClearedCheckBoxStoresAnEmptyName)
{
    const LogCase& c = GetParam();
    TAppPreferences prefs = Defaults();
    // A non-empty log name makes the dialog show the check box checked and the name box enabled.
    prefs.*c.member = "/home/marie/cardix.log";
    TestPrefForm form;
    form.RecordToDialog(prefs);
    auto* check = Child<QCheckBox>(form, c.check);
    auto* box = Child<QLineEdit>(form, c.box);
    ASSERT_TRUE(check->isChecked());
    EXPECT_TRUE(box->isEnabled());

    // Clearing the box makes DialogToRecord store an empty name, whatever text the box held.
    check->click();
    form.DialogToRecord(prefs);
    EXPECT_EQ(prefs.*c.member, "");

    // Loading the empty name back shows a cleared box and an empty, disabled name box.
    form.RecordToDialog(prefs);
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(box->text(), QString());
    EXPECT_FALSE(box->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(, PreferencesDialogLogs,
                         ::testing::Values(LogCase{"cbCallLog", "ebxCallLogFilename",
                                                   &TAppPreferences::ebxCallLogFilename},
                                           LogCase{"cbGeneralLog", "ebxGeneralLogFilename",
                                                   &TAppPreferences::ebxGeneralLogFilename}),
                         [](const auto& info) { return std::string(info.param.check); });

// ---- Appliquer, Ok, Annuler --------------------------------------------------------------------

TEST(PreferencesDialogApply, DisabledAtOpenThenAppliedByAppliquerAndOk)
{
    TestPrefForm form;
    QSignalSpy applied(&form, &TPrefForm::ApplyRequested);
    // Appliquer is disabled right after a record is loaded, before any change.
    form.RecordToDialog(EveryTabChanged());
    auto* apply = Child<QPushButton>(form, "btnApply");
    EXPECT_FALSE(apply->isEnabled());

    Child<QCheckBox>(form, "WinSavePos")->click();
    ASSERT_TRUE(apply->isEnabled());
    apply->click();
    EXPECT_EQ(applied.count(), 1);
    // ApplyDone, called once the application has used the settings, disables Appliquer again.
    form.ApplyDone();
    EXPECT_FALSE(apply->isEnabled());

    // Ok emits ApplyRequested even though Appliquer is disabled at this point, then accepts the
    // dialog.
    Child<QPushButton>(form, "btnOk")->click();
    EXPECT_EQ(applied.count(), 2);
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // Loading a new record leaves Appliquer disabled; Annuler then rejects without emitting.
    form.RecordToDialog(Defaults());
    EXPECT_FALSE(apply->isEnabled());
    Child<QPushButton>(form, "btnCancel")->click();
    EXPECT_EQ(applied.count(), 2);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

struct ChangeCase {
    const char* name;
    std::function<void(TestPrefForm&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreferencesDialogChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(PreferencesDialogChanges, EnableAppliquer)
{
    TestPrefForm form;
    // EveryTabChanged sets PagerActive, so the pager boxes accept typing, and each change below
    // moves a control away from the record shown.
    form.RecordToDialog(EveryTabChanged());
    auto* apply = Child<QPushButton>(form, "btnApply");
    ASSERT_FALSE(apply->isEnabled());
    GetParam().change(form);
    EXPECT_TRUE(apply->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    , PreferencesDialogChanges,
    ::testing::Values(
        ChangeCase{"CheckBox",
                   [](TestPrefForm& f) { Child<QCheckBox>(f, "cbCreateBackup")->click(); }},
        ChangeCase{
            "Typing",
            [](TestPrefForm& f) { Type(Child<QLineEdit>(f, "PagerPhone"), QStringLiteral("9")); }},
        ChangeCase{
            "Number",
            [](TestPrefForm& f) { Type(Child<QLineEdit>(f, "PagerDelay"), QStringLiteral("1")); }},
        ChangeCase{"SortButton",
                   [](TestPrefForm& f) { Child<QRadioButton>(f, "rbSort2")->click(); }},
        ChangeCase{"ViewButton",
                   [](TestPrefForm& f) { Child<QRadioButton>(f, "rbView1")->click(); }},
        ChangeCase{"AddressFormat",
                   [](TestPrefForm& f) { Child<QRadioButton>(f, "cbNSTPPCC")->click(); }},
        ChangeCase{"Zoom",
                   [](TestPrefForm& f) { Child<QComboBox>(f, "DefZoomType")->setCurrentIndex(0); }},
        ChangeCase{
            "Effacer",
            [](TestPrefForm& f) { Child<QPushButton>(f, "btnClearebxWWWBrowser")->click(); }},
        ChangeCase{"Parcourir",
                   [](TestPrefForm& f) {
                       // Browsing only counts as a change when the file prompt returns a name.
                       f.AnswerFiles(QStringLiteral("/usr/bin/firefox"));
                       Child<QPushButton>(f, "btnBrowseebxWWWBrowser")->click();
                   }},
        ChangeCase{"Font",
                   [](TestPrefForm& f) {
                       // The font change goes through the scripted font answer, not a real font
                       // dialog.
                       f.prompts.fontAnswer = FontChoice{
                           QFont(QStringLiteral("DejaVu Sans"), 12), QColor(Qt::red)};
                       Child<QPushButton>(f, "btnFontDataFont")->click();
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- control dependencies ----------------------------------------------------------------------

struct DependencyCase {
    const char* name;
    std::vector<const char*> checks;  // checked, in this order, from all clear
    std::vector<const char*> dependents;  // enabled only while the last check stays checked
};

void PrintTo(const DependencyCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreferencesDialogDependencies : public ::testing::TestWithParam<DependencyCase> {};

TEST_P(PreferencesDialogDependencies, FollowTheirCheckBox)
{
    const DependencyCase& c = GetParam();
    TAppPreferences prefs = Defaults();
    prefs.cbBDayReminder = false;  // every controlling box clear
    TestPrefForm form;
    form.RecordToDialog(prefs);
    // Checks every dependent widget against the expected state, naming any that differ.
    const auto expectEnabled = [&](bool enabled) {
        for (const char* d : c.dependents)
            EXPECT_EQ(Child<QWidget>(form, d)->isEnabled(), enabled) << d;
    };
    expectEnabled(false);
    for (const char* check : c.checks)
        Child<QCheckBox>(form, check)->click();
    expectEnabled(true);
    // Clearing only the last box in the list must disable the dependents again.
    Child<QCheckBox>(form, c.checks.back())->click();
    expectEnabled(false);
}

INSTANTIATE_TEST_SUITE_P(
    , PreferencesDialogDependencies,
    ::testing::Values(DependencyCase{"Pager", {"PagerActive"}, {"PagerDelay", "PagerPhone"}},
                      DependencyCase{"DialPrefix", {"DialPrefixActive"}, {"DialPrefix"}},
                      DependencyCase{"CloseDialer", {"cbCloseDialer"}, {"ebxPhoneDialerName"}},
                      DependencyCase{"HideDialer", {"cbHidePhDialer"}, {"ebxPhoneDialerName"}},
                      DependencyCase{
                          "Birthdays", {"cbBDayReminder"}, {"ebxBDayDaysBefore", "cbBDayToday"}},
                      DependencyCase{"CallLog",
                                     {"cbCallLog"},
                                     {"ebxCallLogFilename", "btnBrowseebxCallLogFilename",
                                      "btnClearebxCallLogFilename"}},
                      DependencyCase{"GeneralLog",
                                     {"cbGeneralLog"},
                                     {"ebxGeneralLogFilename", "btnBrowseebxGeneralLogFilename",
                                      "btnClearebxGeneralLogFilename"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferencesDialogDialerName, StaysEnabledWhileEitherBoxIsChecked)
{
    TestPrefForm form;
    form.RecordToDialog(Defaults());
    // Close checked, hide checked, then close cleared: hide is still checked, so the dialer name
    // stays enabled.
    Child<QCheckBox>(form, "cbCloseDialer")->click();
    Child<QCheckBox>(form, "cbHidePhDialer")->click();
    Child<QCheckBox>(form, "cbCloseDialer")->click();
    EXPECT_TRUE(Child<QLineEdit>(form, "ebxPhoneDialerName")->isEnabled());
}

// ---- Parcourir and fonts -----------------------------------------------------------------------

struct BrowseCase {
    const char* box;
    std::optional<QString> answer;
    QString title;
    QString filter;
    bool mustExist;
    // mustExist records whether the prompt asked for an existing file, as for opening rather than
    // saving.
    QString expected;  // the box afterwards; it starts as "avant"
};

void PrintTo(const BrowseCase& c, std::ostream* os)
{
    *os << c.box;
}

class PreferencesDialogBrowse : public ::testing::TestWithParam<BrowseCase> {};

TEST_P(PreferencesDialogBrowse, PutsTheChosenPathInItsBox)
{
    const BrowseCase& c = GetParam();
    TAppPreferences prefs = Defaults();
    // "avant" in each box shows whether a cancelled prompt leaves the old text in place.
    prefs.ebxCallLogFilename = "avant";
    prefs.ebxEudoraLocation = "avant";
    prefs.DefFileOpen = "avant";
    TestPrefForm form;
    form.RecordToDialog(prefs);
    form.AnswerFiles(c.answer);
    Child<QPushButton>(form, (std::string("btnBrowse") + c.box).c_str())->click();
    // Each browse click must make exactly one file request, and its title, filter and existence
    // rule are checked.
    ASSERT_EQ(form.prompts.fileRequests.size(), 1u);
    EXPECT_EQ(form.prompts.fileRequests[0].title, c.title);
    EXPECT_EQ(form.prompts.fileRequests[0].filter, c.filter);
    EXPECT_EQ(form.prompts.fileRequests[0].mustExist, c.mustExist);
    EXPECT_EQ(Child<QLineEdit>(form, c.box)->text(), c.expected);
}

// The open-at-start file box takes the chosen path. The Eudora box keeps only the folder of the
// chosen program, with a trailing slash. A cancelled call-log prompt leaves "avant".
INSTANTIATE_TEST_SUITE_P(
    , PreferencesDialogBrowse,
    ::testing::Values(
        BrowseCase{"DefFileOpen", QStringLiteral("/home/marie/a.cxd"),
                   QStringLiteral("Livret à ouvrir au lancement"),
                   QStringLiteral("Fichier Cardix (*.cxd)"), true,
                   QStringLiteral("/home/marie/a.cxd")},
        BrowseCase{"ebxEudoraLocation", QStringLiteral("/opt/eudora/Eudora.exe"),
                   QStringLiteral("Trouvez le fichier \"EUDORA.EXE\""),
                   QStringLiteral("Eudora (Eudora.exe)"), true, QStringLiteral("/opt/eudora/")},
        BrowseCase{"ebxCallLogFilename", std::nullopt, QStringLiteral("Journal pour les appels"),
                   QStringLiteral("Log files (*.log);;Text files (*.txt);;All files (*.*)"), false,
                   QStringLiteral("avant")}),
    [](const auto& info) { return std::string(info.param.box); });

TEST(PreferencesDialogFonts, ConfirmedFontGoesToTheRecord)
{
    TestPrefForm form;
    TAppPreferences prefs = Defaults();
    form.RecordToDialog(prefs);

    // Confirming the font shown changes nothing, the stored face name included.
    form.prompts.fontAnswer = FontChoice{TEntryViews::FontFromBlock(prefs.LabelsFont),
                                            TEntryViews::ColourFromBlock(prefs.LabelsFont)};
    // Confirming the font that is already shown must leave LabelsFont as it was, as checked at the
    // end of the test.
    Child<QPushButton>(form, "btnFontLabelsFont")->click();

    QFont chosen(QStringLiteral("DejaVu Serif"), 14);
    chosen.setBold(true);
    chosen.setUnderline(true);
    form.prompts.fontAnswer = FontChoice{chosen, QColor(0x12, 0x34, 0x56)};
    // Double-clicking the header sample asks the font question as its button would, so two
    // questions are counted in all.
    QTest::mouseDClick(Child<QWidget>(form, "sampleHeaderFont"), Qt::LeftButton);
    EXPECT_EQ(form.prompts.fontQuestions, 2);
    EXPECT_TRUE(Child<QPushButton>(form, "btnApply")->isEnabled());

    TAppPreferences out = prefs;
    form.DialogToRecord(out);
    EXPECT_EQ(out.LabelsFont, prefs.LabelsFont);
    // The colour components 0x12, 0x34, 0x56 (red, green, blue) are stored as 0x563412, with blue
    // in the high byte; bold and underline become style flags.
    EXPECT_EQ(out.HeaderFont, (FontBlock{"DejaVu Serif", FontBold | FontUnderline, 14, 0x563412}));
    // The sample widget takes the chosen point size as soon as the font is confirmed.
    EXPECT_EQ(Child<QWidget>(form, "sampleHeaderFont")->font().pointSize(), 14);
}

/*
 * Drives the book options dialog (TCXDPrefForm) in process through its named child widgets. Each
 * test checks how RecordToDialog fills the controls from a TBookOptions record and the book's
 * facts, and how DialogToRecord reads them back. The fixture resets the options to a pinned date
 * and loads them into the form. It then wires ProtectionChanged to a PhoneBook, so the password
 * tests can watch the book itself change. The texts of shown messages are collected in `shown` and
 * compared whole, while two free tests cover ShortenToFit and the Information page of a saved
 * book.
 */
#include "app/CentredDialogs.h"
#include "book/ui/TCXDPrefForm.h"
#include "book/BookFile.h"
#include "book/PhoneBook.h"
#include "support/ScriptedPrompts.h"
#include "support/TestHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace cardix;

namespace {

// Each test gets a fresh book, options record and dialog; a test that needs other book state
// changes the book and calls RecordToDialog again.
class BookOptionsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A pinned date makes every run start from the same reset options.
        ResetBookOptions(options, QDate(2024, 3, 15));
        // The signal is connected only after this first load, so protectionChanges counts just
        // what a test triggers, not anything the initial fill might emit.
        form.RecordToDialog(options, BookFacts::Of(book));
        // The dialog hands the password back; the book takes it as the main window does.
        QObject::connect(&form, &TCXDPrefForm::ProtectionChanged, [this](bool on, const std::string& password) {
            ++protectionChanges;
            book.SetPassword(on, password);
            // Only switching protection on marks the book modified; switching it off leaves
            // Modified as it was, which the mismatch and unchecking tests assert.
            if (on)
                book.SetModified(true);
        });
    }

    // Finds a child by object name. A missing widget records a failure that names it, but the call
    // still returns null, so a caller that goes on to use the pointer must ASSERT first, as the
    // default-entry loop does.
    template <class T>
    T* Child(const char* name)
    {
        T* child = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Starts from the fixture's options, so fields the dialog does not show keep their values, and
    // lets DialogToRecord overwrite the rest.
    TBookOptions Taken()
    {
        TBookOptions taken = options;
        form.DialogToRecord(taken);
        return taken;
    }

    PhoneBook book{test::Context()};
    TBookOptions options;
    TCXDPrefForm form{nullptr};
    // The texts of message boxes the dialog shows end up in shown; tests compare the whole list,
    // so an extra or a missing prompt fails.
    test::ScriptedPrompts prompts;
    QStringList& shown = prompts.shown;
    int protectionChanges = 0;
};

// Expected texts are compared exactly, including every CR LF pair and the trailing CR LF and space
// of kDifferent.
const QString kActivated = QStringLiteral(
    "Le mot de passe est activé.\r\nN'oubliez pas de le noter quelque part!\r\n\r\n"
    "Veuillez sauvegarder votre base de données pour activer ce mot de passe.");
const QString kDifferent = QStringLiteral("Les mots de passe ne sont pas identiques. Veuillez recommencer.\r\n ");
const QString kPasswordNote = QStringLiteral("Modifié: Mot de passe");

// Types each character as a key press that carries it, as a keyboard layout would.
void Type(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

}  // namespace

// Short texts come back unchanged, and longer ones keep a start and an end around three dots. For
// example, the third case keeps 8 characters, adds 3 dots and then 9 more, for exactly 20. The
// second case cuts between folder names, while the third and fourth cut inside a name.
TEST(BookOptionsDialogShorten, KeepsTheEndsAndFitsTheRoom)
{
    struct Case {
        QString text;
        int max;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("/home/anne/amis.cxd"), 45, QStringLiteral("/home/anne/amis.cxd")},
        {QStringLiteral("/home/anne/Documents/Contacts/Cardix/2024/amis.cxd"), 30,
         QStringLiteral("/home/.../Cardix/2024/amis.cxd")},
        {QStringLiteral("/home/anne/un_nom_de_dossier_beaucoup_trop_long"), 20,
         QStringLiteral("/home/an...trop_long")},
        {QStringLiteral("carnet_des_amis_de_la_famille.cxd"), 15, QStringLiteral("carnet...le.cxd")},
    };
    for (const Case& c : cases) {
        const QString shortened = ShortenToFit(c.text, c.max);
        EXPECT_EQ(shortened, c.expected) << c.text.toStdString();
        EXPECT_LE(shortened.size(), c.max);
    }
}

TEST_F(BookOptionsDialog, OpensOnInformationWithApplyDisabledUntilAChange)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" Préférences du fichier Cardix"));
    auto* pages = Child<QTabWidget>("pgcOptions");
    // The dialog has six pages and opens on Information.
    ASSERT_EQ(pages->count(), 6);
    EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Information"));

    auto* apply = Child<QPushButton>("btnApply");
    EXPECT_FALSE(apply->isEnabled());
    // Any edit, here one typed letter in the title, enables Apply.
    QTest::keyClicks(Child<QLineEdit>("BookletTitle"), QStringLiteral("x"));
    EXPECT_TRUE(apply->isEnabled());

    // Apply emits ApplyRequested, and the button turns off again only after the owner calls
    // ApplyDone.
    QSignalSpy applied(&form, &TCXDPrefForm::ApplyRequested);
    apply->click();
    EXPECT_EQ(applied.count(), 1);
    form.ApplyDone();
    EXPECT_FALSE(apply->isEnabled());

    // OK also requests an apply, which is why the count reaches 2, and then accepts the dialog.
    Child<QPushButton>("btnOk")->click();
    EXPECT_EQ(applied.count(), 2);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(BookOptionsDialog, RenamedFlagReachesItsCheckBoxOnPageChangeAndTheRecord)
{
    Child<QLineEdit>("Flag7Name")->setText(QStringLiteral("Client"));
    Child<QLineEdit>("Flag2Name")->clear();
    auto* flag7 = Child<QCheckBox>("DefFlag7");
    EXPECT_EQ(flag7->text(), kUndefinedFlagCaption);  // names reach the boxes on a page change only
    EXPECT_FALSE(flag7->isEnabled());

    // Switching pages pushes the flag names to their boxes. A named flag shows its name and is
    // enabled, while an emptied one falls back to the undefined caption and is disabled.
    Child<QTabWidget>("pgcOptions")->setCurrentIndex(1);
    EXPECT_EQ(flag7->text(), QStringLiteral("Client"));
    EXPECT_TRUE(flag7->isEnabled());
    EXPECT_EQ(Child<QCheckBox>("DefFlag2")->text(), kUndefinedFlagCaption);
    EXPECT_FALSE(Child<QCheckBox>("DefFlag2")->isEnabled());
    flag7->setChecked(true);

    const TBookOptions taken = Taken();
    // FlagNames and Flag() are zero-based, so Flag7Name lands at index 6 and Flag2Name at index 1.
    EXPECT_EQ(taken.FlagNames[6], "Client");
    EXPECT_EQ(taken.FlagNames[1], "");
    EXPECT_TRUE(taken.DefaultEntry.Flag(6));
    EXPECT_FALSE(taken.DefaultEntry.Flag(0));
}

TEST_F(BookOptionsDialog, DefaultEntryRoundTripsThroughItsBoxes)
{
    // Each field holds its own name, so a box wired to the wrong field shows up.
    for (const TextFieldDef& def : kTextFields)
        if (def.id != EntryField::ReservedText)
            options.DefaultEntry.SetText(def.id, def.name);
    // A two-line value checks that CR LF survives the trip through its box.
    options.DefaultEntry.SetText(EntryField::CieComment, "CieComment\r\nsur deux lignes");
    // Sex 1 shows as the male button; the female button reads back as 2, as the next test checks.
    options.DefaultEntry.SetSex(1);
    options.DefaultEntry.SetFlag(4, true);
    // Reloaded because SetUp filled the form before these values were set.
    form.RecordToDialog(options, BookFacts::Of(book));

    const std::pair<const char*, EntryField> boxes[] = {
        {"DefLastName", EntryField::LastName},     {"DefPostalCode", EntryField::PostalCode},
        {"DefWork", EntryField::WorkPhone},        {"DefBirthday", EntryField::Birthday},
        {"DefComment", EntryField::Comment},       {"DefCieProvState", EntryField::CieProvince},
        {"DefCieEMail", EntryField::CieEMail},     {"DefProfession", EntryField::Profession},
    };
    for (const auto& [name, field] : boxes) {
        auto* edit = Child<QLineEdit>(name);
        ASSERT_NE(edit, nullptr);
        // Each box is capped at its field's capacity, so typing cannot exceed what the entry
        // stores.
        EXPECT_EQ(edit->maxLength(), FieldDef(field).capacity) << name;
        EXPECT_EQ(edit->text(), QString::fromLatin1(FieldDef(field).name)) << name;
    }
    EXPECT_TRUE(Child<QRadioButton>("DefMale")->isChecked());

    // Reading into a separate, freshly reset record proves the values came from the widgets and
    // not from what options already held.
    TBookOptions fresh;
    ResetBookOptions(fresh, QDate(2024, 3, 15));
    form.DialogToRecord(fresh);
    EXPECT_TRUE(fresh.DefaultEntry == options.DefaultEntry);
}

TEST_F(BookOptionsDialog, EditedDefaultsReachTheRecord)
{
    Child<QLineEdit>("DefCountry")->setText(QStringLiteral("Canada"));
    Child<QLineEdit>("DefCieProvState")->setText(QStringLiteral("Québec"));
    Child<QRadioButton>("DefFemale")->setChecked(true);
    Child<QLineEdit>("BookletTitle")->setText(QStringLiteral("Famille Côté"));

    const TBookOptions taken = Taken();
    EXPECT_EQ(taken.DefaultEntry.Text(EntryField::Country), "Canada");
    EXPECT_EQ(taken.DefaultEntry.Text(EntryField::CieProvince), test::W("Québec"));
    EXPECT_EQ(taken.DefaultEntry.Text(EntryField::WebSite), "http://");
    EXPECT_EQ(taken.DefaultEntry.SexValue(), 2);
    EXPECT_EQ(taken.BookletTitle, test::W("Famille Côté"));
}

TEST_F(BookOptionsDialog, AddressMemosGiveEightLinesOfEightyCharacters)
{
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("ligne %1").arg(i);
    // The third line is 100 characters long and must be cut to 80; the ninth and tenth lines must
    // be dropped.
    ten[2] = QString(100, QLatin1Char('a'));
    Child<QPlainTextEdit>("mmoPersAdr")->setPlainText(ten.join(QLatin1Char('\n')));
    Child<QPlainTextEdit>("mmoBusAdr")->setPlainText(QStringLiteral("Varlo\nMontréal"));

    const TBookOptions taken = Taken();
    EXPECT_EQ(taken.PersonalReturnAddress[0], "ligne 1");
    EXPECT_EQ(taken.PersonalReturnAddress[2], std::string(80, 'a'));
    EXPECT_EQ(taken.PersonalReturnAddress[7], "ligne 8");
    EXPECT_EQ(taken.CompanyReturnAddress[1], test::W("Montréal"));
    // Lines the memo does not reach are stored empty.
    EXPECT_EQ(taken.CompanyReturnAddress[2], "");
    EXPECT_EQ(taken.CompanyReturnAddress[7], "");
}

TEST_F(BookOptionsDialog, TypedTextThatTheBookCannotHoldIsRefused)
{
    auto* country = Child<QLineEdit>("DefCountry");
    // Ω is dropped while é and € are kept; the memo below applies the same filter to typed text.
    Type(country, QStringLiteral("Ωé€"));
    EXPECT_EQ(country->text(), QStringLiteral("é€"));

    auto* memo = Child<QPlainTextEdit>("mmoBusAdr");
    memo->clear();
    Type(memo, QStringLiteral("aΩb"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab"));
    // The memo stops taking characters at 480, however many are typed.
    QTest::keyClicks(memo, QString(500, QLatin1Char('c')));
    EXPECT_EQ(memo->toPlainText().size(), 480);
}

TEST(BookOptionsDialogInformation, ShowsTheSavedBooksFolderNameAndSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PhoneBook book(test::Context());
    // Five entries, the count the size label must report.
    for (const char* name : {"Avril", "Bédard", "Côté", "Dubois", "Émond"})
        book.AppendEntry(std::make_unique<TEntryRecord>(test::Person(name, "Anne")));
    test::RecordingHost host;
    const QString path = dir.filePath(QStringLiteral("amis.cxd"));
    // SaveCardixBookFile returns a false value on success, hence ASSERT_FALSE.
    ASSERT_FALSE(SaveCardixBookFile(book, path, host, BookSettings{}));
    book.SetBookFileName(path);
    // The creation-date label follows these reset options and shows the pinned day.
    ResetBookOptions(book.Options(), QDate(2024, 3, 15));

    TCXDPrefForm form(nullptr);
    form.RecordToDialog(book.Options(), BookFacts::Of(book));
    const auto text = [&form](const char* name) { return form.findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    // The size label joins the saved file's byte count and the book's entry count; the folder is
    // shortened to 45 characters.
    EXPECT_EQ(text("lblSize"), QStringLiteral("58992 octets  (5 entrées)"));
    EXPECT_EQ(text("lblFileName"), QStringLiteral("amis.cxd"));
    EXPECT_EQ(text("lblDirectory"), ShortenToFit(dir.path(), 45));
    EXPECT_EQ(text("lblCreationDate"), QStringLiteral("vendredi, mars 15, 2024"));

    // A book never saved shows zero bytes and zero entries, and lblDirectory shows the
    // application's folder instead.
    PhoneBook untitled(test::Context());
    form.RecordToDialog(untitled.Options(), BookFacts::Of(untitled));
    EXPECT_EQ(text("lblSize"), QStringLiteral("0 octets  (0 entrées)"));
    EXPECT_EQ(text("lblDirectory"), ShortenToFit(QCoreApplication::applicationDirPath(), 45));
}

TEST_F(BookOptionsDialog, PasswordControlsFollowTheBook)
{
    auto* protect = Child<QCheckBox>("cbIsPasswordProtected");
    auto* password = Child<QLineEdit>("ebxPassword");
    auto* verify = Child<QLineEdit>("ebxVerifyPassword");
    auto* confirm = Child<QPushButton>("btnConfirmPassword");
    EXPECT_FALSE(protect->isChecked());
    // With protection off, all three password controls are disabled; the password box still holds
    // at most 15 characters and masks them.
    EXPECT_FALSE(password->isEnabled() || verify->isEnabled() || confirm->isEnabled());
    EXPECT_EQ(password->maxLength(), 15);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    book.SetPassword(true, "Secret");
    // After the book gets a password, reloading checks the box, fills both password boxes from the
    // book and enables them.
    form.RecordToDialog(options, BookFacts::Of(book));
    EXPECT_TRUE(protect->isChecked());
    EXPECT_EQ(password->text(), QStringLiteral("Secret"));
    EXPECT_EQ(verify->text(), QStringLiteral("Secret"));
    EXPECT_TRUE(password->isEnabled() && verify->isEnabled() && confirm->isEnabled());
}

TEST_F(BookOptionsDialog, ConfirmingEqualPasswordsInAnyCaseProtectsTheBook)
{
    QSignalSpy notes(&form, &TCXDPrefForm::StatusNote);
    Child<QCheckBox>("cbIsPasswordProtected")->click();
    Child<QLineEdit>("ebxPassword")->setText(QStringLiteral("Secret"));
    // The confirmation differs only in case and is still accepted; the book keeps the first box's
    // spelling.
    Child<QLineEdit>("ebxVerifyPassword")->setText(QStringLiteral("SECRET"));
    Child<QPushButton>("btnConfirmPassword")->click();

    EXPECT_EQ(shown, QStringList{kActivated});
    EXPECT_TRUE(book.IsPasswordProtected());
    EXPECT_EQ(book.Password(), "Secret");
    // Modified comes from the fixture's handler, which marks the book when protection turns on.
    EXPECT_TRUE(book.Modified());
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.last().at(0).toString(), kPasswordNote);
}

TEST_F(BookOptionsDialog, ConfirmingDifferentPasswordsEndsTheProtection)
{
    book.SetPassword(true, "Ancien");
    form.RecordToDialog(options, BookFacts::Of(book));
    auto* password = Child<QLineEdit>("ebxPassword");
    auto* verify = Child<QLineEdit>("ebxVerifyPassword");
    password->setText(QStringLiteral("Secret"));
    verify->setText(QStringLiteral("Secrette"));
    Child<QPushButton>("btnConfirmPassword")->click();

    // Only the mismatch message is shown. Both boxes are emptied, protection is switched off and
    // the book's old password is removed too.
    EXPECT_EQ(shown, QStringList{kDifferent});
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_TRUE(verify->text().isEmpty());
    EXPECT_FALSE(Child<QCheckBox>("cbIsPasswordProtected")->isChecked());
    EXPECT_FALSE(password->isEnabled());
    EXPECT_FALSE(book.IsPasswordProtected());
    EXPECT_EQ(book.Password(), "");
    EXPECT_FALSE(book.Modified());
}

TEST_F(BookOptionsDialog, UncheckingEndsTheProtectionWithoutMarkingTheBookModified)
{
    book.SetPassword(true, "Secret");
    form.RecordToDialog(options, BookFacts::Of(book));
    QSignalSpy notes(&form, &TCXDPrefForm::StatusNote);
    // One click sends exactly one ProtectionChanged and one status note, and shows no prompt.
    Child<QCheckBox>("cbIsPasswordProtected")->click();

    EXPECT_FALSE(book.IsPasswordProtected());
    EXPECT_EQ(book.Password(), "");
    EXPECT_FALSE(book.Modified());
    EXPECT_FALSE(Child<QPushButton>("btnConfirmPassword")->isEnabled());
    EXPECT_EQ(protectionChanges, 1);
    ASSERT_EQ(notes.count(), 1);
    EXPECT_EQ(notes.at(0).at(0).toString(), kPasswordNote);
    EXPECT_TRUE(shown.isEmpty());
}

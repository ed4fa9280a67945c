/*
 * Drives a real main window on a book file written in SetUp. It checks the birthday announcement
 * at opening, dialling through the prefix dialog, mail, address copy and document writing end to
 * end. SetUp gives a fresh preferences folder with both logs in the temporary folder, "9," as the
 * general prefix and "1" as the second listed prefix. The mail client and document program do not
 * exist, and birthday reminders are on. The dialer is a script that writes its first argument to
 * compose.txt. ScriptedPrompts answers dialogs and keeps the texts of shown messages.
 */
#include "actions/ui/TChooseDialPrefix.h"
#include "app/TEntryViews.h"
#include "app/TMainWindow.h"
#include "book/Cp1252.h"
#include "settings/ProgramSettings.h"
#include "support/FreshPreferences.h"
#include "support/ScriptedPrompts.h"
#include "support/TestHost.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace cardix {
namespace {

using test::Person;
using test::W;

// The dialling, mailing, copying and birthday commands of the window, each through its menu key
// or button, with the preferences and the program settings of a test user.
class ContactActionsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::UseFreshPreferences(dir.path()));
        TAppPreferences prefs;
        ASSERT_FALSE(LoadPreferences(PreferencesFilePath(), prefs));
        prefs.ebxCallLogFilename = dir.filePath(QStringLiteral("appels.log")).toStdString();
        prefs.ebxGeneralLogFilename = dir.filePath(QStringLiteral("general.log")).toStdString();
        prefs.DialPrefixActive = true;
        prefs.DialPrefix = "9,";
        prefs.cbShowDialPrefixes = true;
        // Index 1 is the prefix picked by cbPrefix2 in the dialog.
        prefs.DialPrefixes[1] = "1";
        // Both programs are missing, so their launches fail with code 2 and the error prompts can
        // be checked.
        prefs.ebxEMailClient = "/nonexistent/courriel -compose";
        prefs.WriteADocApp = "/nonexistent/traitement";
        prefs.cbBDayReminder = true;
        prefs.cbBDayToday = true;
        prefs.ebxBDayDaysBefore = 3;
        ASSERT_FALSE(SavePreferences(PreferencesFilePath(), prefs));

        // The dialer: a script that writes the dial string it receives.
        const QString script = dir.filePath(QStringLiteral("composer.sh"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/compose.txt\"\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        SaveProgramSettings(ProgramSettings{script, QString()});

        TEntryRecord abel = Person("Abel", "Luc");
        abel.SetText(EntryField::Phone1, "555-1234");
        abel.SetText(EntryField::Street1, "12 rue du Port");
        abel.SetText(EntryField::Town, W("Québec"));
        abel.SetText(EntryField::Province, "QC");
        abel.SetText(EntryField::PostalCode, "G1K 1A1");
        abel.SetText(EntryField::EMail, "luc@exemple.ca");
        // Exactly 40 years before today, so opening announces it as today with age 40.
        abel.SetText(EntryField::Birthday, QDate::currentDate().addYears(-40).toString(QStringLiteral("dd/MM/yyyy")).toStdString());
        PhoneBook book(test::Context());
        book.AppendEntry(std::make_unique<TEntryRecord>(abel));
        book.AppendEntry(std::make_unique<TEntryRecord>(Person("Roy", "Eve")));
        test::RecordingHost host;
        path = dir.filePath(QStringLiteral("amis.cxd"));
        ASSERT_FALSE(SaveCardixBookFile(book, path, host, BookSettings{}));
    }

    QString Read(const char* name)
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        // A missing file reads as empty, which the polling loop treats as not yet written.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    QString path;
    test::ScriptedPrompts prompts;
};

TEST_F(ContactActionsWindowTest, OpeningAnnouncesTodaysBirthdayOnce)
{
    auto w = std::make_unique<TMainWindow>();
    w->Start({path});
    // Exactly one prompt at opening: the birthday list.
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown[0].startsWith(QStringLiteral("Il y a les anniversaires suivants:\r\n\r\nAJOURD'HUI: Luc Abel")));
    EXPECT_TRUE(prompts.shown[0].endsWith(QStringLiteral(" (age: 40)\r\n")));
    w->BirthdayTimerTimer();  // already announced
    EXPECT_EQ(prompts.shown.size(), 1);
    w->mnuCheckBirthdaysClick();  // the menu check announces every due birthday again
    EXPECT_EQ(prompts.shown.size(), 2);
    // The general log records the opening of the book file with its full path.
    EXPECT_TRUE(Read("general.log").contains(QStringLiteral(" a ouvert le fichier Cardix \"") + path + QLatin1Char('"')));
}

TEST_F(ContactActionsWindowTest, DialMailCopyAndWrite)
{
    auto w = std::make_unique<TMainWindow>();
    w->Start({path});
    // The window must be active for key clicks to reach its shortcuts.
    QApplication::setActiveWindow(w.get());
    // Drops the opening announcement so later checks see only this test's prompts.
    prompts.shown.clear();

    // The prefix dialog: the second prefix, and not again.
    prompts.onDialog = [](QDialog& dialog) {
        dialog.findChild<QRadioButton*>(QStringLiteral("cbPrefix2"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("cbDontShowThisAgain"))->setChecked(true);
        return int(QDialog::Accepted);
    };
    // Ctrl+1 dials the first phone number, which opens the prefix dialog first.
    QTest::keyClick(w.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(prompts.dialogs, QStringList{QStringLiteral("cardix::TChooseDialPrefix")});
    // Ticking "don't show again" is stored in the window's preferences.
    EXPECT_FALSE(w->Preferences().cbShowDialPrefixes);
    EXPECT_TRUE(Read("appels.log").endsWith(QStringLiteral(" a fait un appel à: 9,1555-1234 (Abel Luc)\r\n")));
    QElapsedTimer waited;
    waited.start();
    // The dialer runs detached; waits up to 5 s for its file.
    while (Read("compose.txt").isEmpty() && waited.elapsed() < 5000)
        QTest::qWait(50);
    EXPECT_EQ(Read("compose.txt"), QStringLiteral("9,1555-1234"));

    // The button beside the second number: empty, so nothing at all.
    const QString log = Read("appels.log");
    // The second phone is empty, so its button neither dials nor logs.
    w->Views()->ActionButton(EntryField::Phone2)->click();
    EXPECT_EQ(Read("appels.log"), log);

    // Shift+Ctrl+2 belongs to the view items, whose menu comes first: no web site is opened.
    QTest::keyClick(w.get(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    // The shortcut switched the view, showing it was taken by the view menu.
    EXPECT_EQ(w->Views()->CurrentView(), 2);
    QTest::keyClick(w.get(), Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->Views()->CurrentView(), 1);

    // A configured mail client that cannot be found: M1 and code 2; the call log has the line.
    w->SendMailTo();
    ASSERT_FALSE(prompts.shown.isEmpty());
    EXPECT_EQ(prompts.shown.last(),
              QStringLiteral("Impossible de lancer votre client E-Mail.\r\nVeuillez aller dans Outils|Options, dans la "
                             "section \"Outils\", pour vérifier le client e-mail.\r\nMessage d'erreur:\r\n"
                             "The specified file was not found.\r\n(Erreur # 2)"));
    EXPECT_TRUE(Read("appels.log").endsWith(QStringLiteral(" a laissé un e-mail à: luc@exemple.ca\r\n")));

    // The address as the boxes show it, an edit not yet stored included.
    w->Views()->findChild<QLineEdit*>(QStringLiteral("ebxCXCountry"))->setText(QStringLiteral("Canada"));
    w->ToolsCopyAddress();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Abel Luc\r\n12 rue du Port\r\nQuébec, QC G1K 1A1\r\nCanada"));

    // The document program is missing: the plain error text is shown, with no header before it.
    w->ToolsWriteDoc();
    EXPECT_EQ(prompts.shown.last(), QStringLiteral("The specified file was not found.\r\n(Erreur # 2)"));
}

}  // namespace
}  // namespace cardix

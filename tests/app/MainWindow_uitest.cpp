#include "book/ui/TCXDPrefForm.h"
#include "app/TEntryViews.h"
#include "settings/ui/TPrefForm.h"
#include "app/TMainWindow.h"
#include "book/Cp1252.h"
#include "book/EntryUid.h"
#include "support/FreshPreferences.h"
#include "support/ScriptedPrompts.h"
#include "support/TestHost.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace cardix {
namespace {

using test::Person;
using test::W;

using TestWindow = TMainWindow;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::UseFreshPreferences(dir.path()));
    }

    QString Book(const char* name, const std::vector<TEntryRecord>& entries)
    {
        PhoneBook book(test::Context());
        for (const auto& e : entries)
            book.AppendEntry(std::make_unique<TEntryRecord>(e));
        test::RecordingHost host;
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_FALSE(SaveCardixBookFile(book, path, host, BookSettings{}));
        return path;
    }

    std::unique_ptr<TestWindow> Open(const QString& path)
    {
        auto window = std::make_unique<TestWindow>();
        window->Start({path});
        return window;
    }

    QLineEdit* Box(TMainWindow& w, const char* name) { return w.Views()->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    std::string Current(TMainWindow& w, EntryField f) { return std::string(w.Book().CurrentEntry()->Text(f)); }

    QTemporaryDir dir;
    // Every box and dialog of the window is answered here.
    test::ScriptedPrompts prompts;
    QStringList& shown = prompts.shown;
    std::deque<int>& answers = prompts.answers;
};

TEST_F(MainWindowTest, TypingALastNameMovesTheEntryAndItsTab)
{
    auto w = Open(Book("a.cxd", {Person("Abel", "Luc"), Person("Bois", "Ann"), Person("Roy", "Eve")}));
    ASSERT_EQ(w->Book().CurrentPosition(), 1);
    EXPECT_EQ(w->PanelText(1), QStringLiteral("Entrée 1 sur 3"));
    EXPECT_EQ(w->PanelText(0), QString());
    QLineEdit* last = Box(*w, "ebxCXLastName");
    ASSERT_TRUE(last);
    last->setFocus();
    last->selectAll();
    QTest::keyClicks(last, QStringLiteral("Zola"));
    EXPECT_EQ(Current(*w, EntryField::LastName), "Zola");
    EXPECT_EQ(w->PanelText(0), QStringLiteral("Modifié"));
    EXPECT_EQ(w->Book().CurrentPosition(), 3);  // after Bois and Roy
    EXPECT_EQ(w->PanelText(1), QStringLiteral("Entrée 3 sur 3"));
    EXPECT_EQ(w->TabCaptions(), (QStringList{QStringLiteral("B"), QStringLiteral("R"), QStringLiteral("Z")}));
    EXPECT_EQ(w->LetterTabs()->currentIndex(), 2);
    EXPECT_EQ(last->text(), QStringLiteral("Zola"));  // nothing typed is lost while the display follows

    // The first name moves the position within equal last names.
    w->FirstEntryClick();
    QLineEdit* first = Box(*w, "ebxCXFirstName");
    first->setFocus();
    first->selectAll();
    QTest::keyClicks(first, QStringLiteral("Zed"));
    EXPECT_EQ(Current(*w, EntryField::LastName), "Bois");
    EXPECT_EQ(w->Book().CurrentPosition(), 1);

    // An attribute marks the book modified.
    w->Book().SetModified(false);
    auto* flag = w->Views()->findChild<QCheckBox*>(QStringLiteral("cbCXFlag1"));
    ASSERT_TRUE(flag);
    flag->click();
    EXPECT_TRUE(w->Book().CurrentEntry()->Flag(0));
    EXPECT_TRUE(w->Book().Modified());
}

TEST_F(MainWindowTest, NavigationAddDuplicateDelete)
{
    TEntryRecord m = Person(std::string(75, 'M'), "");
    m.SetText(EntryField::ReservedText, "urn:uuid:0b2a6c3e-5d7f-4e8a-9b1c-2d3e4f5a6b7c");
    auto w = Open(Book("a.cxd", {Person("Abel", ""), m, Person("Roy", "")}));
    w->CardixBookPrvEntry();  // at the first: nothing
    EXPECT_EQ(w->Book().CurrentPosition(), 1);
    w->LastEntryClick();
    w->CardixBookNxtEntry();  // at the last: nothing
    EXPECT_EQ(w->Book().CurrentPosition(), 3);
    EXPECT_FALSE(w->Book().Modified());

    w->CardixBookPrvEntry();
    const std::string sourceUid(w->Book().CurrentEntry()->Text(EntryField::ReservedText));
    w->CardixBookDuplicateEntry();
    EXPECT_EQ(Current(*w, EntryField::LastName), "Copie de " + std::string(71, 'M'));
    // The copy is another contact: an identity of its own, never the source's.
    ASSERT_TRUE(StoredUid(*w->Book().CurrentEntry()));
    EXPECT_NE(Current(*w, EntryField::ReservedText), sourceUid);
    EXPECT_EQ(w->Book().EntryCount(), 4);
    EXPECT_EQ(w->PanelText(0), QStringLiteral("Modifié"));

    w->LastEntryClick();  // Roy, the last in sort order
    answers = {QMessageBox::Yes};
    w->CardixBookDeleteThisEntry();
    EXPECT_EQ(shown.last(), QStringLiteral("Voulez-vous vraiment effacer cette entrée?"));
    EXPECT_EQ(w->Book().EntryCount(), 3);
    EXPECT_EQ(w->Book().CurrentPosition(), 3);
    EXPECT_EQ(Current(*w, EntryField::LastName), std::string(75, 'M'));

    answers = {QMessageBox::No};
    w->CardixBookDeleteThisEntry();
    EXPECT_EQ(w->Book().EntryCount(), 3);

    w->CardixBookAddAnEntry();
    EXPECT_EQ(w->Book().EntryCount(), 4);
    EXPECT_EQ(Current(*w, EntryField::WebSite), "http://");
    EXPECT_TRUE(StoredUid(*w->Book().CurrentEntry()));
}

TEST_F(MainWindowTest, LetterTabsFollowTheSortAndTheAccents)
{
    const QString path = Book("a.cxd", {Person("Albert", ""), Person("alice", ""), Person("Émile", ""), Person("Bernard", "")});
    auto w = Open(path);
    EXPECT_EQ(w->TabCaptions(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("E")}));
    QTest::mouseClick(w->LetterTabs(), Qt::LeftButton, {}, w->LetterTabs()->tabRect(2).center());
    EXPECT_EQ(Current(*w, EntryField::LastName), W("Émile"));
    w->NextTabClick();  // on the rightmost tab: nothing
    EXPECT_EQ(Current(*w, EntryField::LastName), W("Émile"));
    w->PreviousTabClick();
    EXPECT_EQ(Current(*w, EntryField::LastName), "Bernard");

    TEntryRecord born1960 = Person("Roy", "");
    born1960.SetText(EntryField::Birthday, "01/02/1960");
    TEntryRecord born1975 = Person("Zola", "");
    born1975.SetText(EntryField::Birthday, "01/02/1975");
    auto b = Open(Book("b.cxd", {born1975, Person("Abel", ""), born1960}));
    b->ToolsSortBy(SortByBirthday);
    EXPECT_EQ(b->TabCaptions(), (QStringList{QStringLiteral("Aucun"), QStringLiteral("1960"), QStringLiteral("1975")}));
    EXPECT_EQ(Current(*b, EntryField::LastName), "Abel");
    EXPECT_TRUE(b->Action(QStringLiteral("BirthdaySort"))->isChecked());
}

TEST_F(MainWindowTest, LetterTabsWithoutFolding)
{
    TAppPreferences prefs;
    SetDefaults(prefs);
    prefs.ShowSplash = false;
    prefs.NoConvAccent = true;
    ASSERT_FALSE(SavePreferences(PreferencesFilePath(), prefs));
    auto w = Open(Book("a.cxd", {Person("Albert", ""), Person("alice", ""), Person("Émile", ""), Person("Bernard", "")}));
    EXPECT_TRUE(w->TabCaptions().contains(QStringLiteral("É")));
}

TEST_F(MainWindowTest, FileCommandsAndTheSaveQuestion)
{
    const QString path = Book("a.cxd", {Person("Abel", ""), Person("Roy", "")});
    auto w = std::make_unique<TestWindow>();
    w->Start({});
    EXPECT_FALSE(w->Action(QStringLiteral("FileSaveItem"))->isEnabled());

    w->FileNew();
    EXPECT_EQ(w->Book().EntryCount(), 1);
    EXPECT_FALSE(w->Book().Modified());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cardix Pro 97  [SansNom]"));
    EXPECT_TRUE(w->Action(QStringLiteral("FileSaveItem"))->isEnabled());

    // Save on a new book asks for a name; cancelling its dialog keeps the changes and, after
    // "Oui" to the question, stops the command.
    w->CardixBookAddAnEntry();
    answers = {QMessageBox::Yes};
    prompts.openAnswer = path;
    w->FileOpen();
    EXPECT_EQ(prompts.Titles(false).size(), 1);
    EXPECT_EQ(prompts.fileRequests.back().startName, QStringLiteral("SansNom"));
    EXPECT_EQ(w->Book().EntryCount(), 2);
    EXPECT_TRUE(w->Book().Modified());

    answers = {QMessageBox::Cancel};
    w->FileOpen();
    EXPECT_EQ(w->Book().EntryCount(), 2);

    answers = {QMessageBox::No};
    prompts.openAnswer.clear();  // the open dialog cancelled after "Non": the book stays, modified
    w->FileOpen();
    EXPECT_TRUE(w->Book().Modified());

    answers = {QMessageBox::Yes};
    prompts.saveAnswer = dir.filePath(QStringLiteral("new.cxd"));
    prompts.openAnswer = path;
    w->FileOpen();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("new.cxd"))));
    EXPECT_EQ(w->Book().BookFileName(), path);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cardix Pro 97  [a.cxd]"));
    EXPECT_EQ(Current(*w, EntryField::LastName), "Abel");

    prompts.saveAnswer = dir.filePath(QStringLiteral("copy.cxd"));
    w->FileSaveAs();
    EXPECT_EQ(w->Book().BookFileName(), dir.filePath(QStringLiteral("copy.cxd")));
    const int dialogs = prompts.Titles(false).size();
    w->FileSave();  // a named book saves without asking
    EXPECT_EQ(prompts.Titles(false).size(), dialogs);

    shown.clear();
    w->FileClose();  // nothing to save: no question
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(w->PanelText(1), QStringLiteral("Aucune entrée"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cardix Pro 97"));
    EXPECT_FALSE(w->Action(QStringLiteral("AddEntryItem"))->isEnabled());
}

TEST_F(MainWindowTest, RecentFilesAndMerge)
{
    const QString a = Book("a.cxd", {Person("Abel", ""), Person("Roy", ""), Person("Zola", "")});
    const QString b = Book("b.cxd", {Person("Morin", ""), Person("Bois", ""), Person("Côté", ""), Person("Adam", "")});
    auto w = std::make_unique<TestWindow>();
    w->Start({});
    prompts.openAnswer = a;
    w->FileOpen();
    prompts.openAnswer = b;
    w->FileOpen();
    QStringList captions;
    for (QAction* item : w->ReopenMenu()->actions()) {
        if (item->isVisible())
            captions << item->text();
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&0 ") + b, QStringLiteral("&1 ") + a}));

    QFile::rename(a, a + QStringLiteral(".gone"));
    w->FileQuickOpenSlot(1);  // a vanished file leaves the list, silently, and the book stays
    EXPECT_EQ(w->Book().BookFileName(), b);
    EXPECT_EQ(w->Preferences().RecentFiles[1], "");
    EXPECT_TRUE(shown.isEmpty());
    QFile::rename(a + QStringLiteral(".gone"), a);

    prompts.openQueue = {a, b};
    prompts.saveAnswer = dir.filePath(QStringLiteral("c.cxd"));
    w->FileMergeClick();
    EXPECT_EQ(prompts.Titles(true).mid(2), (QStringList{QStringLiteral("Choisissez le premier fichier pour la fusion..."),
                                                 QStringLiteral("Choisissez le deuxième fichier pour la fusion...")}));
    EXPECT_EQ(w->Book().EntryCount(), 7);
    EXPECT_EQ(w->Book().BookFileName(), dir.filePath(QStringLiteral("c.cxd")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cardix Pro 97  [c.cxd]"));
    EXPECT_EQ(w->Book().EntryList()[3]->Text(EntryField::LastName), "Morin");
}

TEST_F(MainWindowTest, OptionsDialogsReachTheWindow)
{
    auto w = Open(Book("a.cxd", {Person("Abel", ""), Person("Roy", "")}));
    TCXDPrefForm* options = w->BookOptionsDialog();
    // Livret > Options: the dialog is filled from the book, edited and applied as a user would.
    prompts.onDialog = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("Flag7Name"))->setText(QStringLiteral("Client"));
        dialog.findChild<QLineEdit*>(QStringLiteral("DefCountry"))->setText(QStringLiteral("Canada"));
        dialog.findChild<QPushButton*>(QStringLiteral("btnApply"))->click();
        return int(QDialog::Accepted);
    };
    w->BookOptionsClick();
    prompts.onDialog = nullptr;
    EXPECT_EQ(prompts.dialogs, QStringList{QStringLiteral("cardix::TCXDPrefForm")});
    auto* seventh = w->Views()->findChild<QCheckBox*>(QStringLiteral("cbCXFlag7"));
    EXPECT_EQ(seventh->text(), QStringLiteral("Client"));
    EXPECT_TRUE(seventh->isEnabled());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("a.cxi"))));

    // A confirmed password comes back from the dialog: the window protects the book and marks it.
    options->findChild<QCheckBox*>(QStringLiteral("cbIsPasswordProtected"))->click();
    options->findChild<QLineEdit*>(QStringLiteral("ebxPassword"))->setText(QStringLiteral("Secret"));
    options->findChild<QLineEdit*>(QStringLiteral("ebxVerifyPassword"))->setText(QStringLiteral("secret"));
    options->findChild<QPushButton*>(QStringLiteral("btnConfirmPassword"))->click();
    EXPECT_TRUE(w->Book().IsPasswordProtected());
    EXPECT_EQ(w->Book().Password(), "Secret");
    EXPECT_TRUE(w->Book().Modified());

    w->CardixBookAddAnEntry();  // a new entry takes the default country; the others keep theirs
    EXPECT_EQ(Current(*w, EntryField::Country), "Canada");
    int withCountry = 0;
    for (const auto& e : w->Book().EntryList())
        withCountry += e->Text(EntryField::Country) == "Canada";
    EXPECT_EQ(withCountry, 1);

    // Preferences applied, then the dialog cancelled: what was applied stays.
    TPrefForm* prefs = w->PreferencesDialog();
    prefs->RecordToDialog(w->Preferences());
    auto* backup = prefs->findChild<QCheckBox*>(QStringLiteral("cbCreateBackup"));
    ASSERT_TRUE(backup);
    ASSERT_TRUE(backup->isChecked());
    backup->click();
    prefs->findChild<QPushButton*>(QStringLiteral("btnApply"))->click();
    prefs->reject();
    EXPECT_FALSE(w->Preferences().cbCreateBackup);
    TAppPreferences onDisk;
    ASSERT_FALSE(LoadPreferences(PreferencesFilePath(), onDisk));
    EXPECT_FALSE(onDisk.cbCreateBackup);
}

TEST_F(MainWindowTest, StartUpMessages)
{
    auto w = std::make_unique<TestWindow>();
    w->Start({dir.filePath(QStringLiteral("missing.cxd"))});
    EXPECT_EQ(shown.value(0), QStringLiteral("Fichier \"") + dir.filePath(QStringLiteral("missing.cxd")) + QStringLiteral("\" non trouvé"));
    EXPECT_EQ(w->Book().BookFileName(), QStringLiteral("SansNom"));
    EXPECT_EQ(w->Book().EntryCount(), 0);

    QFile five(dir.filePath(QStringLiteral("five.cxd")));
    ASSERT_TRUE(five.open(QIODevice::WriteOnly));
    five.write("12345");
    five.close();
    shown.clear();
    auto b = std::make_unique<TestWindow>();
    b->Start({five.fileName()});
    EXPECT_EQ(shown.value(0), QStringLiteral("Impossible d'ouvrir ce fichier"));
    EXPECT_EQ(b->Book().EntryCount(), 1);  // a new book
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Cardix Pro 97  [SansNom]"));

    // The only entry of a book cannot be deleted.
    answers = {QMessageBox::Yes};
    b->CardixBookDeleteThisEntry();
    EXPECT_EQ(shown.last(), QStringLiteral("Impossible d'effacer la dernière entrée de CardixBook"));
    EXPECT_EQ(b->Book().EntryCount(), 1);
}

// Thirty year tabs do not fit the window: they keep their width and the row scrolls; the tab
// clicked is the tab selected, and the current entry's tab is always in view.
TEST_F(MainWindowTest, ThirtyTabsScrollInsteadOfShrinking)
{
    std::vector<TEntryRecord> people;
    for (int year = 1950; year < 1979; ++year) {
        TEntryRecord e = Person("Nom", "");
        e.SetText(EntryField::Birthday, QStringLiteral("01/02/%1").arg(year).toStdString());
        people.push_back(e);
    }
    people.push_back(Person("Sans", "date"));
    auto w = Open(Book("years.cxd", people));
    w->ToolsSortBy(SortByBirthday);
    QTabBar* tabs = w->LetterTabs();
    const auto inView = [tabs](int i) {
        return tabs->tabRect(i).left() >= 0 && tabs->tabRect(i).right() < tabs->width();
    };
    ASSERT_EQ(tabs->count(), 30);
    EXPECT_EQ(w->TabCaptions().first(), QStringLiteral("Aucun"));

    const QFontMetrics metrics(tabs->font());
    const int width = tabs->tabRect(0).width();
    for (int i = 0; i < tabs->count(); ++i) {
        EXPECT_EQ(tabs->tabRect(i).width(), width) << i;
        EXPECT_GE(width, metrics.horizontalAdvance(tabs->tabText(i))) << i;
    }
    EXPECT_GT(width * tabs->count(), tabs->width());  // more than fits: the row scrolls
    QCoreApplication::processEvents();  // the window lays itself out, as between two user actions

    w->LastEntryClick();
    EXPECT_EQ(tabs->currentIndex(), 29);
    EXPECT_TRUE(inView(29));

    // Click the tab drawn nearest the middle of the row: that tab, and its year, are selected.
    int clicked = -1;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabRect(i).contains(QPoint(tabs->width() / 2, tabs->height() / 2)))
            clicked = i;
    }
    ASSERT_GE(clicked, 1);
    const QString year = tabs->tabText(clicked);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(clicked).center());
    EXPECT_EQ(tabs->currentIndex(), clicked);
    EXPECT_TRUE(QString::fromStdString(Current(*w, EntryField::Birthday)).contains(year));

    w->FirstEntryClick();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(inView(0));
}

// Insert toggles the Ins panel wherever the focus is; without an X keyboard state (the offscreen
// platform) the Num and Caps panels stay empty.
TEST_F(MainWindowTest, KeyboardPanels)
{
    auto w = Open(Book("a.cxd", {Person("Abel", "Luc")}));
    QApplication::setActiveWindow(w.get());
    for (const char* name : {"ebxCXLastName", "ebxCXFirstName"}) {
        QLineEdit* box = Box(*w, name);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Insert);
        EXPECT_EQ(w->PanelText(3), QStringLiteral("  Ins  ")) << name;
        QTest::keyClick(box, Qt::Key_Insert);
        EXPECT_EQ(w->PanelText(3), QString()) << name;
    }
    w->UpdateKeyState();
    EXPECT_EQ(w->PanelText(4), QString());
    EXPECT_EQ(w->PanelText(5), QString());
}

}  // namespace
}  // namespace cardix

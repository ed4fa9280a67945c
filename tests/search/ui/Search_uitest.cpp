#include "app/TEntryViews.h"
#include "app/TMainWindow.h"
#include "book/Cp1252.h"
#include "search/ui/TFindEntDialog.h"
#include "search/ui/TfrmFindQuickPreview.h"
#include "support/FreshPreferences.h"
#include "support/ScriptedPrompts.h"
#include "support/TestHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace cardix {
namespace {

using test::Person;
using test::W;

TEntryRecord With(TEntryRecord e, EntryField field, const char* utf8)
{
    e.SetText(field, W(utf8));
    return e;
}

class SearchWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::UseFreshPreferences(dir.path()));

        PhoneBook book(test::Context());
        const TEntryRecord people[] = {
            With(Person("Abel", "Luc"), EntryField::Street1, "12 RUE DU PORT"),
            With(Person("Bois", "Ann"), EntryField::Title, "Docteure"),
            With(Person("Côté", "Ève"), EntryField::CieName, "Rue Verte inc."),
            With(Person("Roy", "Eve"), EntryField::Street2, "3 rue des Pins"),
            Person("Roy", "Eve"),
        };
        for (const auto& e : people)
            book.AppendEntry(std::make_unique<TEntryRecord>(e));
        test::RecordingHost host;
        path = dir.filePath(QStringLiteral("amis.cxd"));
        ASSERT_FALSE(SaveCardixBookFile(book, path, host, BookSettings{}));
        w = std::make_unique<TMainWindow>();
        w->Start({path});
        QApplication::setActiveWindow(w.get());
    }

    // Fills the search dialog when it opens, then presses the given button.
    void AnswerSearch(const char* text, int result, const char* replacement = "")
    {
        prompts.onDialog = [text, result, replacement](QDialog& dialog) {
            if (auto* find = qobject_cast<TFindEntDialog*>(&dialog)) {
                find->findChild<QLineEdit*>(QStringLiteral("SearchFor"))->setText(QString::fromUtf8(text));
                find->findChild<QLineEdit*>(QStringLiteral("ReplaceBy"))->setText(QString::fromUtf8(replacement));
                return result;
            }
            return 0;
        };
    }
    std::string Current(EntryField f) { return std::string(w->Book().CurrentEntry()->Text(f)); }

    QTemporaryDir dir;
    QString path;
    test::ScriptedPrompts prompts;
    std::unique_ptr<TMainWindow> w;
};

TEST_F(SearchWindowTest, FindFindNextReplaceAndGoToFromTheKeyboard)
{
    AnswerSearch("docteure", TFindEntDialog::kResultYes);
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Current(EntryField::LastName), "Bois");
    EXPECT_EQ(w->Views()->CurrentView(), 2);  // the title is on the supplementary view

    // "rue" in any case: the street of Abel, the company of Côté, the second line of Roy.
    AnswerSearch("rue", TFindEntDialog::kResultYes);
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Current(EntryField::LastName), "Abel");
    EXPECT_EQ(w->Views()->CurrentView(), 1);
    QTest::keyClick(w.get(), Qt::Key_F3);
    EXPECT_EQ(Current(EntryField::LastName), W("Côté"));
    EXPECT_EQ(w->Views()->CurrentView(), 3);
    QTest::keyClick(w.get(), Qt::Key_F3);
    EXPECT_EQ(w->Book().CurrentPosition(), 4);
    prompts.shown.clear();
    QTest::keyClick(w.get(), Qt::Key_F3);  // no wrap-around
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("Fin de la recherche")});
    EXPECT_EQ(w->Book().CurrentPosition(), 4);

    // Replace, "Oui" for the first, then "Oui à tous".
    int questions = 0;
    AnswerSearch("rue", TFindEntDialog::kResultYes, "Avenue");
    const auto find = prompts.onDialog;
    prompts.onDialog = [&questions, find](QDialog& dialog) {
        if (qobject_cast<TFindEntDialog*>(&dialog))
            return find(dialog);
        return ++questions == 1 ? 1 : 2;  // Yes, then YesToAll
    };
    QTest::keyClick(w.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(questions, 2);
    const auto& list = w->Book().EntryList();
    EXPECT_EQ(list[0]->Text(EntryField::Street1), "12 Avenue DU PORT");
    EXPECT_EQ(list[2]->Text(EntryField::CieName), "Avenue Verte inc.");
    EXPECT_EQ(list[3]->Text(EntryField::Street2), "3 Avenue des Pins");
    EXPECT_TRUE(w->Book().Modified());
    EXPECT_EQ(w->PanelText(0), QStringLiteral("Modifié"));

    // Go to: the second "Roy Eve" is reached, not only the first of that name.
    prompts.onDialog = [](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("ComboBox"));
        combo->setCurrentIndex(combo->count() - 1);
        return int(QDialog::Accepted);
    };
    QTest::keyClick(w.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(w->Book().CurrentPosition(), 5);
}

TEST_F(SearchWindowTest, QuickPreviewAndThePopupGoToTheEntryListed)
{
    prompts.onDialog = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("SearchFor"))->setText(QStringLiteral("eve"));
        dialog.findChild<QCheckBox*>(QStringLiteral("cbQuickPreview"))->setChecked(true);
        return TFindEntDialog::kResultYes;
    };
    w->SearchFind();
    QListWidget* matches = w->QuickPreviewWindow()->Matches();
    ASSERT_EQ(matches->count(), 2);  // "Roy Eve" twice; "Côté Ève" does not match "eve"
    EXPECT_TRUE(w->QuickPreviewWindow()->isVisible());
    matches->setCurrentRow(1);
    w->QuickPreviewWindow()->GoToSelected();
    EXPECT_EQ(w->Book().CurrentPosition(), 5);
    matches->setCurrentRow(0);
    w->QuickPreviewWindow()->GoToSelected();
    EXPECT_EQ(w->Book().CurrentPosition(), 4);

    // The saved choices and the start option went back to the preferences.
    EXPECT_TRUE(w->Preferences().cbSearchFromBeg);

    QMenu* popup = w->GotoPopup();
    QStringList groups;
    for (QAction* a : popup->actions())
        groups << a->text();
    EXPECT_EQ(groups, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("R")}));
    const QList<QAction*> roys = popup->actions().last()->menu()->actions();
    ASSERT_EQ(roys.size(), 2);
    roys.at(1)->trigger();
    EXPECT_EQ(w->Book().CurrentPosition(), 5);
}

// "Rechercher à partir d'ici": Find starts after the current entry, Replace with it.
TEST_F(SearchWindowTest, FromHereSkipsTheCurrentEntryForFindOnly)
{
    const auto fromHere = [](const char* text, int result) {
        return [text, result](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("SearchFor"))->setText(QString::fromUtf8(text));
            dialog.findChild<QLineEdit*>(QStringLiteral("ReplaceBy"))->setText(QStringLiteral("Chemin"));
            dialog.findChild<QRadioButton*>(QStringLiteral("cbSearchFromCur"))->setChecked(true);
            return result;
        };
    };
    w->FirstEntryClick();  // Abel, whose street holds "RUE"
    prompts.onDialog = fromHere("rue", TFindEntDialog::kResultYes);
    w->SearchFind();
    EXPECT_EQ(Current(EntryField::LastName), W("Côté"));
    EXPECT_FALSE(w->Preferences().cbSearchFromBeg);

    w->FirstEntryClick();
    prompts.onDialog = fromHere("rue", TFindEntDialog::kResultAll);
    w->SearchReplace();
    EXPECT_EQ(w->Book().EntryList()[0]->Text(EntryField::Street1), "12 Chemin DU PORT");
    EXPECT_EQ(w->Book().CurrentPosition(), 4);  // the last entry replaced in
}

}  // namespace
}  // namespace cardix

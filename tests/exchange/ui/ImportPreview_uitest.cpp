#include "exchange/ImportReport.h"
#include "exchange/ui/TCXImportFromCSV.h"
#include "exchange/ui/TImportPreview.h"
#include "exchange/ui/VCardImportCommand.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cardix {
namespace {

const ShortDateFormat kDates = ShortDateFormat::FromPattern("dd/MM/yyyy");

using test::Child;

QString S(const char* text) { return QString::fromUtf8(text); }

QStringList Items(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items;
}

class ImportPreviewTest : public ::testing::Test {
protected:
    QString File(const QByteArray& bytes, const char* name)
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // Answers the preview with `button` and keeps its list; the CSV dialog is driven by the test.
    void AnswerPreview(const char* button)
    {
        prompts.onDialog = [this, button](QDialog& dialog) {
            EXPECT_TRUE(qobject_cast<TImportPreview*>(&dialog));
            previewLines = Items(*Child<QListWidget>(dialog, "lbLosses"));
            Child<QPushButton>(dialog, button)->click();
            return dialog.result();
        };
    }

    QTemporaryDir dir;
    test::ScriptedPrompts prompts;
    QStringList previewLines;
};

TEST_F(ImportPreviewTest, ShowsTheEntriesToCreateAndEachLossOrThatNothingIsLost)
{
    ImportReport lossy;
    lossy.entries = 3;
    lossy.losses = {S("Colonne 3 « Labels » : « Ignorer ce champs », 2 valeurs ne seront pas importées"),
                    S("Ligne 2, colonne 1 : valeur de 90 caractères coupée aux 80 de « Nom »"),
                    S("Ligne 3, colonne 4 (caractère 21 de la ligne) : le caractère « ☃ » (U+2603) n'existe pas en "
                      "Windows-1252 ; remplacé par « ? »")};
    lossy.lossesLeftOut = 4;
    ImportReport whole;
    whole.entries = 1;
    struct Case {
        const ImportReport* report;
        const char* count;
        const char* heading;
        QStringList items;  // empty: the list is hidden
    };
    const Case cases[] = {
        {&lossy, "3 entrées seront créées (un livret de 55 Ko).", "Ces valeurs ne seront pas importées telles quelles :",
         lossy.losses + QStringList{S("… et 4 autres pertes")}},
        {&whole, "1 entrée sera créée (un livret de 36 Ko).", "Aucune perte : toutes les valeurs seront importées.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        TImportPreview preview(*c.report, nullptr);
        preview.show();
        EXPECT_EQ(preview.windowTitle(), S("Aperçu de l'importation"));
        EXPECT_EQ(Child<QLabel>(preview, "lblEntries")->text(), S(c.count));
        EXPECT_EQ(Child<QLabel>(preview, "lblLosses")->text(), S(c.heading));
        auto* list = Child<QListWidget>(preview, "lbLosses");
        EXPECT_EQ(Items(*list), c.items);
        EXPECT_EQ(list->isVisible(), !c.items.isEmpty());
        auto* import = Child<QPushButton>(preview, "btnImport");
        EXPECT_EQ(import->text(), S("Importer"));
        EXPECT_TRUE(import->isDefault());
        EXPECT_EQ(Child<QPushButton>(preview, "btnCancel")->text(), S("Annuler"));
        if (c.report == &lossy)
            preview.grab().save(QStringLiteral("/tmp/import-preview.png"));
    }

    AnswerPreview("btnImport");
    EXPECT_TRUE(ConfirmImport(nullptr, lossy));
    AnswerPreview("btnCancel");
    EXPECT_FALSE(ConfirmImport(nullptr, lossy));
}

// "Terminer" shows the report of the mapping as it stands; cancelled, the mapping panel stays for
// another choice, and nothing is handed back.
TEST_F(ImportPreviewTest, CancellingThePreviewReturnsToTheMapping)
{
    prompts.openAnswer = File("Roy;Jean;v\xC3\xA9lo\nAube;Anne;ski\n", "in.csv");
    TCXImportFromCSV dialog(nullptr, kDates);
    dialog.show();
    auto* import = Child<QPushButton>(dialog, "btnImport");
    import->click();
    auto* destinations = Child<QListWidget>(dialog, "cbDestField");
    destinations->setCurrentRow(1);  // column 1: "Nom"

    AnswerPreview("btnCancel");
    import->click();
    EXPECT_EQ(previewLines, (QStringList{S("Colonne 2 : « Ignorer ce champs », 2 valeurs ne seront pas importées"),
                                         S("Colonne 3 : « Ignorer ce champs », 2 valeurs ne seront pas importées")}));
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_FALSE(dialog.TakePlan());
    EXPECT_EQ(dialog.findChild<QStackedWidget*>()->currentWidget()->objectName(), S("pnlImported"));
    EXPECT_EQ(import->text(), S("Terminer"));
    EXPECT_EQ(dialog.Mapping(), (std::vector<int>{1, 0, 0}));

    Child<QListWidget>(dialog, "cbSourceField")->setCurrentRow(1);
    destinations->setCurrentRow(2);
    Child<QListWidget>(dialog, "cbSourceField")->setCurrentRow(2);
    destinations->setCurrentRow(18);
    AnswerPreview("btnImport");
    import->click();
    EXPECT_TRUE(previewLines.isEmpty());
    const auto plan = dialog.TakePlan();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->mapping, (std::vector<int>{1, 2, 18}));
}

TEST_F(ImportPreviewTest, RunVCardImportAsksForTheFileReadsItAndConfirms)
{
    const ShortDateFormat dates = ShortDateFormat::FromPattern("dd/MM/yyyy");
    // The file dialog cancelled: nothing read, nothing shown.
    EXPECT_FALSE(RunVCardImport(nullptr, dates));
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].title, S("Fichier vCard à importer..."));
    EXPECT_EQ(prompts.fileRequests[0].filter, S("vCard (*.vcf *.vcard);;All files (*.*)"));
    EXPECT_TRUE(prompts.fileRequests[0].mustExist);
    EXPECT_TRUE(prompts.dialogs.isEmpty());
    EXPECT_TRUE(prompts.shown.isEmpty());

    // A refused file: its line named, no preview.
    prompts.openAnswer = File("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Roy;;;;\r\n", "cut.vcf");
    EXPECT_FALSE(RunVCardImport(nullptr, dates));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown.at(0).contains(S("n'a pas été importé"))) << prompts.shown.at(0).toStdString();
    EXPECT_TRUE(prompts.shown.at(0).contains(S("Ligne 3 : le fichier se termine dans la carte")));
    EXPECT_TRUE(prompts.dialogs.isEmpty());

    // Whole cards: the preview lists the losses; cancelled, nothing; confirmed, the cards.
    prompts.openAnswer = File("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Roy;Jean;;;\r\nX-SKYPE:jroy\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Aube;Anne;;;\r\nEND:VCARD\r\n",
                              "ok.vcf");
    AnswerPreview("btnCancel");
    EXPECT_FALSE(RunVCardImport(nullptr, dates));
    EXPECT_EQ(previewLines, QStringList{S("Carte 1 (ligne 4), X-SKYPE : aucune place dans l'entrée ; « jroy » ignoré")});
    AnswerPreview("btnImport");
    const auto cards = RunVCardImport(nullptr, dates);
    ASSERT_TRUE(cards);
    ASSERT_EQ(cards->entries.size(), 2u);
    EXPECT_EQ(cards->entries[1].Text(EntryField::LastName), "Aube");
    EXPECT_EQ(prompts.dialogs, (QStringList{S("cardix::TImportPreview"), S("cardix::TImportPreview")}));
    EXPECT_EQ(prompts.shown.size(), 1);
}

}  // namespace
}  // namespace cardix

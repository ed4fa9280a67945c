#include "book/Cp1252.h"
#include "exchange/ui/TCXImportFromCSV.h"
#include "exchange/ui/TImportPreview.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace cardix {
namespace {

const ShortDateFormat kDates = ShortDateFormat::FromPattern("dd/MM/yyyy");

using test::Child;

QString S(const char* text) { return QString::fromUtf8(text); }

class ImportDialogTest : public ::testing::Test {
protected:
    QString File(const QByteArray& bytes, const char* name = "in.csv")
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    bool OnPanel(const TCXImportFromCSV& dialog, const char* name)
    {
        return dialog.findChild<QStackedWidget*>()->currentWidget()->objectName() == QLatin1String(name);
    }

    QTemporaryDir dir;
    test::ScriptedPrompts prompts;
};

TEST_F(ImportDialogTest, TheIntroPanelAsksForTheDelimiter)
{
    TCXImportFromCSV dialog(nullptr, kDates);
    EXPECT_EQ(dialog.windowTitle(), S("Importer d'un fichier comma-delimited (CSV)"));
    QStringList texts;
    for (const QLabel* label : Child<QWidget>(dialog, "pnlIntro")->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_EQ(texts, (QStringList{
                         S("Cette option permet d'importer les entrées d'un fichier texte comma-delimited. Ces fichiers "
                           "peuvent être créés par les base de données populaires, ou d'autres comme Excel."),
                         S("ATTENTION:  L'importation va créer un nouveau fichier phone book. Si vous désirez l'ajouter "
                           "à un phone book déjà existant, vous devrez ensuite faire \"Fichier|Fusionner\""),
                         S("Veuillez choisir le caractère de délimitation (habituellement une virgule \",\")")}));
    EXPECT_EQ(Child<QLineEdit>(dialog, "ebxCommaChar")->text(), S(","));
    auto* import = Child<QPushButton>(dialog, "btnImport");
    EXPECT_EQ(import->text(), S("Importer"));
    EXPECT_TRUE(import->isDefault());
    EXPECT_EQ(Child<QPushButton>(dialog, "btnCancel")->text(), S("Annuler"));
    EXPECT_TRUE(OnPanel(dialog, "pnlIntro"));
    dialog.show();
    dialog.grab().save(QStringLiteral("/tmp/csv-import-intro.png"));
}

TEST_F(ImportDialogTest, NoFileOrAFileThatCannotBeReadStaysOnTheIntroPanel)
{
    TCXImportFromCSV dialog(nullptr, kDates);
    auto* import = Child<QPushButton>(dialog, "btnImport");
    import->click();  // the file dialog cancelled
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].title, S("Fichier comma-delimited à importer..."));
    EXPECT_EQ(prompts.fileRequests[0].filter, S("Comma-delimited (*.csv *.txt);;All files (*)"));
    EXPECT_TRUE(prompts.fileRequests[0].mustExist);
    EXPECT_TRUE(prompts.shown.isEmpty());

    prompts.openAnswer = File(QByteArray("\x00\x01\x02", 3));
    import->click();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown.at(0).endsWith(S("n'est pas un fichier texte : il contient des octets nuls")));
    EXPECT_TRUE(OnPanel(dialog, "pnlIntro"));
    EXPECT_EQ(import->text(), S("Importer"));
}

TEST_F(ImportDialogTest, TheGridShowsTheFileAndTheListsMapEachColumn)
{
    prompts.openAnswer = File("Roy;\"Jean; dit \"\"JJ\"\"\";Montr\xC3\xA9" "al\n\xC3\x89mond;Zo\xC3\xA9\nAube;;Laval\n");
    TCXImportFromCSV dialog(nullptr, kDates);
    dialog.show();
    Child<QLineEdit>(dialog, "ebxCommaChar")->setText(S(";;"));  // the first character counts
    auto* import = Child<QPushButton>(dialog, "btnImport");
    import->click();
    ASSERT_TRUE(OnPanel(dialog, "pnlImported"));
    EXPECT_EQ(import->text(), S("Terminer"));

    auto* grid = Child<QTableView>(dialog, "sgImportedData");
    const QAbstractItemModel* model = grid->model();
    ASSERT_EQ(model->columnCount(), 3);
    ASSERT_EQ(model->rowCount(), 3);
    QStringList headings, labels;
    for (int c = 0; c < 3; ++c)
        headings << model->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < 3; ++r)
        labels << model->headerData(r, Qt::Vertical).toString();
    EXPECT_EQ(headings, (QStringList{S("Field1=CHAR,5,0,0"), S("Field2=CHAR,14,0,0"), S("Field3=CHAR,8,0,0")}));
    EXPECT_EQ(labels, (QStringList{S("1 sur 3"), S("2 sur 3"), S("3 sur 3")}));
    EXPECT_EQ(model->index(0, 1).data().toString(), S("Jean; dit \"JJ\""));
    EXPECT_EQ(model->index(1, 2).data().toString(), S(""));  // a short line's missing column
    EXPECT_EQ(model->index(1, 0).data().toString(), S("Émond"));
    EXPECT_GE(grid->columnWidth(1), grid->fontMetrics().horizontalAdvance(S("Jean; dit \"JJ\"")) + 10);

    auto* sources = Child<QListWidget>(dialog, "cbSourceField");
    auto* destinations = Child<QListWidget>(dialog, "cbDestField");
    ASSERT_EQ(sources->count(), 3);
    EXPECT_EQ(sources->item(2)->text(), S("Field3"));
    ASSERT_EQ(destinations->count(), 34);
    EXPECT_EQ(destinations->item(0)->text(), S("Ignorer ce champs"));
    EXPECT_EQ(destinations->item(32)->text(), S("Compagnie Commentaires"));
    // Offered only to the columns a preset places by type.
    EXPECT_EQ(destinations->item(kCsvByType)->text(), S("Selon son type dans le fichier"));
    EXPECT_TRUE(destinations->isRowHidden(kCsvByType));
    EXPECT_EQ(sources->currentRow(), 0);
    EXPECT_EQ(destinations->currentRow(), 0);
    EXPECT_EQ(dialog.Mapping(), (std::vector<int>{0, 0, 0}));

    // A destination goes to the selected source; a grid cell selects its column's source.
    destinations->setCurrentRow(1);
    grid->setCurrentIndex(model->index(2, 2));
    EXPECT_EQ(sources->currentRow(), 2);
    EXPECT_EQ(destinations->currentRow(), 0);
    destinations->setCurrentRow(5);
    grid->setCurrentIndex(model->index(0, 1));
    destinations->setCurrentRow(2);
    // Selecting a source moves the grid to its column and shows its destination.
    sources->setCurrentRow(0);
    EXPECT_EQ(grid->currentIndex().column(), 0);
    EXPECT_EQ(destinations->currentRow(), 1);
    sources->setCurrentRow(2);
    destinations->setCurrentRow(2);  // two columns may share a destination
    EXPECT_EQ(dialog.Mapping(), (std::vector<int>{1, 2, 2}));
    EXPECT_FALSE(Child<QListWidget>(dialog, "lbNotices")->isVisible());
    grid->setCurrentIndex(model->index(0, 0));
    dialog.grab().save(QStringLiteral("/tmp/csv-import-mapping.png"));

    prompts.onDialog = [](QDialog&) { return int(QDialog::Accepted); };  // the preview confirmed
    import->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    const auto plan = dialog.TakePlan();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->mapping, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(plan->table.Cell(2, 2), "Laval");
}

TEST_F(ImportDialogTest, RunningTheDialogHandsBackThePlanAndShowsTheNotices)
{
    // A large file moves the progress bar while it is read; its long line is cut with a notice.
    QByteArray bytes = "a," + QByteArray(5000, 'x') + "\n";
    while (bytes.size() < (3 << 19))
        bytes += "Nom,Pr\xC3\xA9nom\n";
    prompts.openAnswer = File(bytes);
    QStringList notices;
    int progress = 0;
    prompts.onDialog = [&](QDialog& dialog) {
        if (qobject_cast<TImportPreview*>(&dialog))
            return int(QDialog::Accepted);
        Child<QPushButton>(dialog, "btnImport")->click();
        progress = Child<QProgressBar>(dialog, "pbReading")->value();
        auto* list = Child<QListWidget>(dialog, "lbNotices");
        for (int i = 0; i < list->count(); ++i)
            notices << list->item(i)->text();
        Child<QListWidget>(dialog, "cbDestField")->setCurrentRow(1);
        Child<QPushButton>(dialog, "btnImport")->click();
        return dialog.result();
    };
    const auto plan = RunCsvImportDialog(nullptr, kDates);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->mapping, (std::vector<int>{1, 0}));
    EXPECT_EQ(plan->table.Cell(1, 1), ToCp1252(S("Prénom")).value());
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(notices, (QStringList{S("Ligne 1 : plus de 4096 caractères, la fin de la ligne est ignorée"),
                                    S("Ligne 1, colonne 2 : valeur de plus de 512 caractères, coupée")}));

    prompts.onDialog = [](QDialog& dialog) {
        Child<QPushButton>(dialog, "btnImport")->click();
        Child<QPushButton>(dialog, "btnCancel")->click();
        return dialog.result();
    };
    EXPECT_FALSE(RunCsvImportDialog(nullptr, kDates));
}

TEST_F(ImportDialogTest, AKnownHeaderRowProposesItsPresetAndTheFilesDelimiter)
{
    TCXImportFromCSV dialog(nullptr, kDates);
    dialog.show();
    auto* presets = Child<QListWidget>(dialog, "lbPresets");
    ASSERT_EQ(presets->count(), 3);
    EXPECT_EQ(presets->item(0)->text(), S("Cardix (colonnes choisies)"));
    EXPECT_EQ(presets->item(1)->text(), S("Google Contacts"));
    EXPECT_EQ(presets->item(2)->text(), S("Outlook"));
    EXPECT_EQ(presets->currentRow(), 0);

    // An Outlook file written with semicolons: the header row maps the columns and is not imported.
    prompts.openAnswer = File("\"First Name\";\"Last Name\";\"E-mail Address\";\"Mobile Phone\";\"Hobby\"\r\n"
                              "Jean;Roy;jean@roy.ca;514;\"v\xC3\xA9lo; ski\"\r\nZo\xC3\xA9;\xC3\x89mond;;;\r\n");
    auto* import = Child<QPushButton>(dialog, "btnImport");
    import->click();
    ASSERT_TRUE(OnPanel(dialog, "pnlImported"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "ebxCommaChar")->text(), S(";"));
    EXPECT_EQ(presets->currentRow(), 2);
    EXPECT_EQ(dialog.Mapping(), (std::vector<int>{2, 1, 15, 13, 0}));
    const QAbstractItemModel* model = Child<QTableView>(dialog, "sgImportedData")->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 1).data().toString(), S("Roy"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), S("Field3=CHAR,11,0,0"));  // the header no longer counts
    auto* sources = Child<QListWidget>(dialog, "cbSourceField");
    EXPECT_EQ(sources->item(2)->text(), S("Field3 : E-mail Address"));
    auto* note = Child<QLabel>(dialog, "lblPreset");
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().startsWith(S("Outlook : "))) << note->text().toStdString();
    EXPECT_EQ(Child<QListWidget>(dialog, "cbDestField")->currentRow(), 2);
    dialog.grab().save(QStringLiteral("/tmp/csv-import-preset.png"));

    // The user still changes any column's destination.
    EXPECT_TRUE(Child<QListWidget>(dialog, "cbDestField")->isRowHidden(kCsvByType));
    sources->setCurrentRow(4);
    Child<QListWidget>(dialog, "cbDestField")->setCurrentRow(18);
    sources->setCurrentRow(2);
    Child<QListWidget>(dialog, "cbDestField")->setCurrentRow(0);
    prompts.onDialog = [](QDialog&) { return int(QDialog::Accepted); };  // the preview confirmed
    import->click();
    const auto plan = dialog.TakePlan();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->mapping, (std::vector<int>{2, 1, 0, 13, 18}));
    EXPECT_EQ(plan->table.rows, 2);
    EXPECT_EQ(plan->table.Cell(0, 4), ToCp1252(S("vélo; ski")).value());
}

// Google's numbered values show that their type chooses their place; the user can still send
// such a column to one field.
TEST_F(ImportDialogTest, GoogleValuesShowThatTheirTypeChoosesTheirPlace)
{
    TCXImportFromCSV dialog(nullptr, kDates);
    dialog.show();
    prompts.openAnswer = File("First Name,Last Name,Phone 1 - Label,Phone 1 - Value\nJean,Roy,Mobile,514\n");
    Child<QPushButton>(dialog, "btnImport")->click();
    ASSERT_TRUE(OnPanel(dialog, "pnlImported"));
    EXPECT_EQ(dialog.Mapping(), (std::vector<int>{2, 1, kCsvByType, kCsvByType}));
    auto* sources = Child<QListWidget>(dialog, "cbSourceField");
    auto* destinations = Child<QListWidget>(dialog, "cbDestField");
    sources->setCurrentRow(3);
    EXPECT_FALSE(destinations->isRowHidden(kCsvByType));
    EXPECT_EQ(destinations->currentRow(), kCsvByType);
    dialog.grab().save(QStringLiteral("/tmp/csv-import-google.png"));
    destinations->setCurrentRow(*CsvDestinationOf(EntryField::Phone2));
    sources->setCurrentRow(0);
    EXPECT_TRUE(destinations->isRowHidden(kCsvByType));
    EXPECT_EQ(dialog.Mapping(), (std::vector<int>{2, 1, kCsvByType, *CsvDestinationOf(EntryField::Phone2)}));
}

TEST_F(ImportDialogTest, WithoutAKnownHeaderTheUserMapsAndATypedDelimiterIsKept)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int chosenPreset;
        const char* typed;  // nothing: the box left as it opened
        const char* delimiter;
        int columns;
    };
    const Case cases[] = {
        {"a tab file, Google chosen but no name it knows", "Roy\tJean\t12, rue\nAube\tAnne\t3, av.\n", 1, nullptr, "\t", 3},
        {"a comma typed over a semicolon file", "a;b;c,d\ne;f;g,h\n", 0, ",", ",", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.openAnswer = File(c.bytes);
        TCXImportFromCSV dialog(nullptr, kDates);
        dialog.show();
        auto* presets = Child<QListWidget>(dialog, "lbPresets");
        presets->setCurrentRow(c.chosenPreset);
        auto* box = Child<QLineEdit>(dialog, "ebxCommaChar");
        if (c.typed) {
            box->clear();
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
        }
        Child<QPushButton>(dialog, "btnImport")->click();
        ASSERT_TRUE(OnPanel(dialog, "pnlImported"));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.delimiter));
        EXPECT_EQ(presets->currentRow(), 0);
        EXPECT_EQ(dialog.Mapping(), std::vector<int>(std::size_t(c.columns), 0));
        // A chosen layout that does not know the first line says so; its names still name the
        // columns, and the line is not imported.
        auto* note = Child<QLabel>(dialog, "lblPreset");
        const bool chosen = c.chosenPreset > 0;
        EXPECT_EQ(note->isVisible(), chosen);
        if (chosen) {
            EXPECT_TRUE(note->text().startsWith(S("La première ligne ne nomme aucune colonne de Google Contacts : elle "
                                                  "commence par « Roy », « Jean », « 12, rue ».")))
                << note->text().toStdString();
        }
        EXPECT_EQ(Child<QTableView>(dialog, "sgImportedData")->model()->rowCount(), chosen ? 1 : 2);
        EXPECT_EQ(Child<QListWidget>(dialog, "cbSourceField")->item(0)->text(), chosen ? S("Field1 : Roy") : S("Field1"));
    }
}

}  // namespace
}  // namespace cardix

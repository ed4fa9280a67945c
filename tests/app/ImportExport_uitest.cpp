#include "app/TMainWindow.h"
#include "exchange/ui/TCXImportFromCSV.h"
#include "support/FreshPreferences.h"
#include "support/ScriptedPrompts.h"
#include "support/TestHost.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cardix {
namespace {

class ImportExportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::UseFreshPreferences(dir.path())); }

    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    test::ScriptedPrompts prompts;
};

// File > Importer: the book is closed first, the dialog reads the file and maps columns 1 and 2
// to the last and first names, and "Terminer" leaves a new untitled, modified book.
TEST_F(ImportExportTest, ImportBuildsANewUntitledBookThenExportWritesIt)
{
    TMainWindow w;
    w.Start({});
    prompts.openAnswer = Write("in.csv", "Roy,\"Ève\"\r\nAbel,Luc\r\n");
    prompts.onDialog = [](QDialog& dialog) {
        if (dialog.objectName() == QLatin1String("TImportPreview"))
            return int(QDialog::Accepted);  // the import's preview confirmed
        auto* import = dialog.findChild<QPushButton*>(QStringLiteral("btnImport"));
        auto* sources = dialog.findChild<QListWidget*>(QStringLiteral("cbSourceField"));
        auto* destinations = dialog.findChild<QListWidget*>(QStringLiteral("cbDestField"));
        if (!import || !sources || !destinations)
            return int(QDialog::Rejected);
        import->click();  // reads the file
        for (int column = 0; column < 2; ++column) {
            sources->setCurrentRow(column);
            destinations->setCurrentRow(column + 1);  // "Nom", then "Prénom"
        }
        import->click();  // "Terminer"
        return dialog.result();
    };
    w.Action(QStringLiteral("FileImportCsvItem"))->trigger();

    ASSERT_TRUE(w.Session().IsOpen());
    EXPECT_EQ(w.Book().EntryCount(), 2);
    EXPECT_EQ(std::string(w.Book().CurrentEntry()->Text(EntryField::LastName)), "Abel");
    EXPECT_TRUE(w.Book().Modified());
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("[SansNom]"))) << w.windowTitle().toStdString();
    EXPECT_EQ(w.PanelText(0), QStringLiteral("Importé"));

    // Fichier > Exporter > CSV, headers off, into a file the save dialog names.
    prompts.saveAnswer = dir.filePath(QStringLiteral("out.csv"));
    prompts.onDialog = [](QDialog& dialog) {
        if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnExport")))
            ok->click();
        return dialog.result();
    };
    QAction* csv = w.findChild<QAction*>(QStringLiteral("FileExport2AsciiDelimitedItem"));
    ASSERT_TRUE(csv);
    EXPECT_TRUE(csv->isEnabled());
    csv->trigger();
    QFile out(prompts.saveAnswer);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray written = out.readAll();
    EXPECT_TRUE(written.startsWith("\"Abel\",\"Luc\"")) << written.left(40).toStdString();
    EXPECT_EQ(written.count("\r\n"), 2);
}

// File > Importer > vCard: the file dialog, the preview confirmed, a new untitled book.
TEST_F(ImportExportTest, VCardImportOpensTheCardsAsANewBook)
{
    TMainWindow w;
    w.Start({});
    prompts.openAnswer = Write("in.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Roy;Jean;;;\r\nTEL;TYPE=CELL:555-0101\r\n"
                                         "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nN:Abel;Luc;;;\r\nEND:VCARD\r\n");
    QStringList asked;
    prompts.onDialog = [&asked](QDialog& dialog) {
        asked << QString::fromLatin1(dialog.metaObject()->className());
        return int(QDialog::Accepted);
    };
    w.Action(QStringLiteral("FileImportVCardItem"))->trigger();
    EXPECT_EQ(asked, QStringList{QStringLiteral("cardix::TImportPreview")});
    ASSERT_TRUE(w.Session().IsOpen());
    EXPECT_EQ(w.Book().EntryCount(), 2);
    EXPECT_EQ(std::string(w.Book().CurrentEntry()->Text(EntryField::LastName)), "Abel");
    EXPECT_TRUE(w.Book().Modified());
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("[SansNom]"))) << w.windowTitle().toStdString();
    EXPECT_EQ(w.PanelText(0), QStringLiteral("Importé"));
}

TEST_F(ImportExportTest, CancellingTheImportLeavesNoBookAndNothingToExport)
{
    TMainWindow w;
    w.Start({});
    prompts.onDialog = [](QDialog&) { return int(QDialog::Rejected); };
    w.Action(QStringLiteral("FileImportCsvItem"))->trigger();
    EXPECT_FALSE(w.Session().IsOpen());
    QAction* exportMenu = w.findChild<QAction*>(QStringLiteral("FileExportMenu"));
    ASSERT_TRUE(exportMenu);
    EXPECT_FALSE(exportMenu->isEnabled());
}

}  // namespace
}  // namespace cardix

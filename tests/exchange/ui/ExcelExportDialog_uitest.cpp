#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "exchange/WorkbookReader.h"
#include "exchange/ui/TCXExport2Excel.h"
#include "support/ScriptedPrompts.h"
#include "support/TestHost.h"
#include "support/Widgets.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace cardix {
namespace {

// Stands for the desktop's spreadsheet program: records each document the program opens, so
// that nothing is launched.
class OpenedDocuments : public QObject {
    Q_OBJECT
public:
    OpenedDocuments() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~OpenedDocuments() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public Q_SLOTS:
    void Open(const QUrl& url) { urls << url; }
};

using test::Child;

QString S(const char* text) { return QString::fromUtf8(text); }

const char* const kDone
    = "Vos données CX97 ont été exportées vers Excel.\r\nVous pouvez maintenant aller dans Excel et sauver votre\r\nfeuille.";

class ExcelExportDialogTest : public ::testing::Test {
protected:
    ExcelExportDialogTest() : book(test::Context())
    {
        for (const char* name : {"Zola", "Émond", "Abel"}) {
            auto e = std::make_unique<TEntryRecord>(TEntryRecord::Default());
            e->SetText(EntryField::LastName, ToCp1252(S(name)).value());
            e->SetText(EntryField::Comment, "un \"deux\"");
            book.AppendEntry(std::move(e));
        }
        book.SortEntries(SortByLastName);
        book.SetBookFileName(dir.filePath(QStringLiteral("amis.cxd")));
        owner.resize(800, 600);
        owner.show();
    }

    QTemporaryDir dir;
    PhoneBook book;
    QWidget owner;
};

TEST_F(ExcelExportDialogTest, ControlsAsDesigned)
{
    TCXExport2Excel dialog(book, &owner);
    EXPECT_EQ(dialog.windowTitle(), S("Exporter vers une feuille Excel"));
    EXPECT_EQ(Child<QLabel>(dialog, "lblExportDesc1")->text(),
              S("Cette option va exporter toutes vos entrées sur une feuille Excel. Vous DEVEZ avoir Excel installé "
                "correctement sur cette machine pour utiliser cette option."));
    EXPECT_EQ(Child<QLabel>(dialog, "lblExportDesc2")->text(),
              S("Veuillez noter que ceci peut prendre du temps. Soyez patient."));
    auto* progressLabel = Child<QLabel>(dialog, "lblProgress");
    auto* progress = Child<QProgressBar>(dialog, "pbExportProgress");
    EXPECT_EQ(progressLabel->text(), S("Statut de l'exportation:"));
    EXPECT_EQ(progress->maximum(), 100);
    auto* exportButton = Child<QPushButton>(dialog, "btnExport");
    EXPECT_EQ(exportButton->text(), S("Exporter"));
    EXPECT_TRUE(exportButton->isDefault());
    EXPECT_EQ(Child<QPushButton>(dialog, "btnCancel")->text(), S("Annuler"));
    dialog.show();
    EXPECT_FALSE(progressLabel->isVisible());
    EXPECT_FALSE(progress->isVisible());
    dialog.grab().save(QStringLiteral("/tmp/export-excel.png"));
}

TEST_F(ExcelExportDialogTest, ExportFillsTheWorkbookRowByRowAndOpensIt)
{
    test::ScriptedPrompts prompts;
    OpenedDocuments opened;
    const QString path = dir.filePath(QStringLiteral("amis.xlsx"));
    prompts.saveAnswer = path;
    QList<int> steps;
    bool cancelDisabled = true;  // at every step, with the progress shown
    prompts.onDialog = [&](QDialog& dialog) {
        auto* progress = Child<QProgressBar>(dialog, "pbExportProgress");
        QObject::connect(progress, &QProgressBar::valueChanged, [&, progress](int value) {
            steps << value;
            cancelDisabled = cancelDisabled && !Child<QPushButton>(dialog, "btnCancel")->isEnabled()
                             && !progress->isHidden();
        });
        Child<QPushButton>(dialog, "btnExport")->click();
        return dialog.result();
    };
    RunExcelExport(&owner, book);

    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    const FileRequest& request = prompts.fileRequests.front();
    EXPECT_EQ(request.defaultSuffix, S("xlsx"));
    EXPECT_EQ(request.startName, S("amis.xlsx"));
    EXPECT_FALSE(request.mustExist);
    EXPECT_TRUE(request.confirmOverwrite);
    // The titles, then one step per entry: the bar ends at entries + 1.
    EXPECT_EQ(steps, (QList<int>{1, 2, 3, 4}));
    EXPECT_TRUE(cancelDisabled);
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_EQ(prompts.shown, QStringList{S(kDone)});

    const auto python = test::PythonWithOpenpyxl();
    if (!python)
        GTEST_SKIP() << "no python3 with openpyxl: install python3-openpyxl to read the workbook back";
    const test::WorkbookCells cells = test::ReadWorkbook(*python, path);
    ASSERT_TRUE(cells.failure.isEmpty()) << cells.failure.toStdString();
    ASSERT_EQ(cells.rows.size(), 6u);
    EXPECT_EQ(cells.rows[0][0], S("IMPORTED BY VARLO CARDIX PRO 97"));
    EXPECT_EQ(cells.rows[1][0], S("Nom"));
    EXPECT_EQ(cells.rows[3][0], S("Abel"));
    EXPECT_EQ(cells.rows[4][0], S("Émond"));
    EXPECT_EQ(cells.rows[5][17], S("un \"deux\""));
}

TEST_F(ExcelExportDialogTest, AWorkbookThatCannotBeCreatedLeavesTheDialogOpen)
{
    OpenedDocuments opened;
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "file dialog cancelled" : "file under a plain file");
        test::ScriptedPrompts prompts;
        QFile plain(dir.filePath(QStringLiteral("simple")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        if (!cancelled)
            prompts.saveAnswer = plain.fileName() + QStringLiteral("/amis.xlsx");
        TCXExport2Excel dialog(book, &owner);
        dialog.show();
        Child<QPushButton>(dialog, "btnExport")->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(Child<QProgressBar>(dialog, "pbExportProgress")->isVisible());
        EXPECT_TRUE(Child<QPushButton>(dialog, "btnCancel")->isEnabled());
        const QStringList expected
            = cancelled ? QStringList()
                        : QStringList{S("Impossible de créer le classeur ") + prompts.saveAnswer + S("\r\n(")
                                      + QString::fromLocal8Bit(std::strerror(ENOTDIR)) + S(")")};
        EXPECT_EQ(prompts.shown, expected);
    }
    EXPECT_TRUE(opened.urls.isEmpty());
}

}  // namespace
}  // namespace cardix

#include "ExcelExportDialog_uitest.moc"

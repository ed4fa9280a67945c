#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "exchange/AsciiExport.h"
#include "exchange/ui/TCXExport2AsciiDelimited.h"
#include "exchange/ui/TCXExport2AsciiFormatted.h"
#include "support/ScriptedPrompts.h"
#include "support/TestHost.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace cardix {
namespace {

using test::Child;

QString S(const char* text) { return QString::fromUtf8(text); }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

// What tells the two export dialogs apart.
struct ExportDialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>(const PhoneBook&)> make;
    std::function<void(QWidget*, const PhoneBook&)> run;
    const char* caption;
    const char* description;
    const char* headersBox;
    const char* filter;
    const char* suffix;
    const char* disabledDuringExport;
    std::function<std::string(const PhoneBook&, bool headers)> expected;
};

std::string Expected(const PhoneBook& book, bool headers, bool csv)
{
    std::string bytes = headers ? (csv ? CsvHeaderLine() : TextHeaderLines()) : std::string();
    for (const TEntryRecord* e : book.SortView().Entries()) {
        if (csv)
            AppendCsvLine(bytes, *e);
        else
            AppendTextLine(bytes, *e, headers);
    }
    return bytes;
}

const ExportDialogCase kCases[] = {
    {"export-csv", [](const PhoneBook& b) { return std::make_unique<TCXExport2AsciiDelimited>(b, nullptr); },
     RunCsvExport, "Exportation vers un fichier Comma-Delimited",
     "Cette option va exporter toutes vos entrées dans un fichier texte,  sous forme comma-delimited (CSV)",
     "Inclure les nom des champs", "Comma-Delimited (*.csv);;Text file (*.txt);;All (*.*)", "csv", "btnCancel",
     [](const PhoneBook& b, bool headers) { return Expected(b, headers, true); }},
    {"export-text", [](const PhoneBook& b) { return std::make_unique<TCXExport2AsciiFormatted>(b, nullptr); },
     RunTextExport, "Exporter vers un fichier texte",
     "Cette option va exporter toutes vos entrées dans un fichier texte,  sous forme de colonnes",
     "Inclure le nom des champs et des séparateurs de colonne", "Text file (*.txt);;All (*.*)", "txt", "btnExport",
     [](const PhoneBook& b, bool headers) { return Expected(b, headers, false); }},
};

class ExportDialogsTest : public ::testing::Test {
protected:
    ExportDialogsTest() : book(test::Context())
    {
        for (const char* name : {"Zola", "Émond", "Abel"}) {
            auto e = std::make_unique<TEntryRecord>(TEntryRecord::Default());
            e->SetText(EntryField::LastName, ToCp1252(S(name)).value());
            e->SetText(EntryField::Comment, "un\r\ndeux");
            book.AppendEntry(std::move(e));
        }
        book.SortEntries(SortByLastName);
    }

    QTemporaryDir dir;
    PhoneBook book;
};

TEST_F(ExportDialogsTest, ControlsAsDesigned)
{
    for (const ExportDialogCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto dialog = c.make(book);
        EXPECT_EQ(dialog->windowTitle(), S(c.caption));
        EXPECT_EQ(Child<QLabel>(*dialog, "lblExportDesc1")->text(), S(c.description));
        auto* headers = Child<QCheckBox>(*dialog, "cbIncludeHeaders");
        EXPECT_EQ(headers->text(), S(c.headersBox));
        EXPECT_FALSE(headers->isChecked());
        auto* exportButton = Child<QPushButton>(*dialog, "btnExport");
        EXPECT_EQ(exportButton->text(), S("Exporter"));
        EXPECT_TRUE(exportButton->isDefault());
        EXPECT_EQ(Child<QPushButton>(*dialog, "btnCancel")->text(), S("Annuler"));
        dialog->show();
        dialog->grab().save(QStringLiteral("/tmp/") + QString::fromLatin1(c.name) + QStringLiteral(".png"));
    }
}

TEST_F(ExportDialogsTest, ExportWritesTheChosenFileAndCloses)
{
    for (const ExportDialogCase& c : kCases) {
        for (const bool headers : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (headers ? " with headers" : ""));
            test::ScriptedPrompts prompts;
            const QString path = dir.filePath(QString::fromLatin1(c.name) + QString::number(headers));
            prompts.saveAnswer = path;
            bool disabledWhileWriting = false;
            prompts.onDialog = [&](QDialog& dialog) {
                Child<QCheckBox>(dialog, "cbIncludeHeaders")->setChecked(headers);
                Child<QPushButton>(dialog, "btnExport")->click();
                disabledWhileWriting = !Child<QPushButton>(dialog, c.disabledDuringExport)->isEnabled();
                return dialog.result();
            };
            c.run(nullptr, book);
            EXPECT_EQ(prompts.dialogs.size(), 1);
            ASSERT_EQ(prompts.fileRequests.size(), 1u);
            const FileRequest& request = prompts.fileRequests.front();
            EXPECT_EQ(request.title, S("Choisissez le fichier texte pour l'exportation"));
            EXPECT_EQ(request.filter, S(c.filter));
            EXPECT_EQ(request.defaultSuffix, S(c.suffix));
            EXPECT_FALSE(request.mustExist);
            EXPECT_TRUE(request.confirmOverwrite);
            EXPECT_TRUE(disabledWhileWriting);
            EXPECT_EQ(ReadAll(path).toStdString(), c.expected(book, headers));
            EXPECT_TRUE(prompts.shown.isEmpty());
        }
    }
}

TEST_F(ExportDialogsTest, CancelledSaveWritesNothingAndAFailureIsShown)
{
    for (const ExportDialogCase& c : kCases) {
        SCOPED_TRACE(c.name);
        {
            test::ScriptedPrompts prompts;  // the save dialog cancelled
            const auto dialog = c.make(book);
            dialog->show();
            Child<QPushButton>(*dialog, "btnExport")->click();
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(prompts.fileRequests.size(), 1u);
            EXPECT_TRUE(prompts.shown.isEmpty());
            EXPECT_TRUE(Child<QPushButton>(*dialog, c.disabledDuringExport)->isEnabled());
        }
        test::ScriptedPrompts prompts;
        QFile plain(dir.filePath(QStringLiteral("simple")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        prompts.saveAnswer = plain.fileName() + QStringLiteral("/sortie");
        const auto dialog = c.make(book);
        dialog->show();
        Child<QPushButton>(*dialog, "btnExport")->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(prompts.shown,
                  QStringList{S("Impossible d'écrire le fichier ") + prompts.saveAnswer + S("\r\n(") + QString::fromLocal8Bit(std::strerror(ENOTDIR)) + S(")")});
    }
}

}  // namespace
}  // namespace cardix

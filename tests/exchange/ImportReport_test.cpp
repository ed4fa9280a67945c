/*
 * Tests the report shown before an import: what a CSV or vCard file would lose, how long the list
 * may grow, and whether the resulting book fits on disk. CSV bytes are written to a file, read
 * back with ';' as the delimiter, and put in a CsvImportPlan whose mapping gives each column's
 * field, where 0 ignores the column; CsvImportReport then lists the losses. vCard bytes go through
 * ReadVCards and then VCardImportReport. Both give an ImportReport, and the tests check its entry
 * count and its Lines().
 */
#include "exchange/CsvImport.h"
#include "exchange/CsvPresets.h"
#include "exchange/ImportReport.h"
#include "exchange/VCard.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cardix {
namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// The same short date format is passed to both importers.
const ShortDateFormat kDates = ShortDateFormat::FromPattern("dd/MM/yyyy");

class ImportReportTest : public ::testing::Test {
protected:
    // The file is truncated on every call so an earlier case's bytes never linger. A read error is
    // recorded as a failure and gives an empty table.
    CsvTable ReadCsv(const std::string& bytes, bool quotedLineBreaks = false)
    {
        QFile file(dir.filePath(QStringLiteral("in.csv")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), qint64(bytes.size()));
        file.close();
        CsvReadOptions options;
        options.delimiter = ';';
        // When set, a quoted value may run across lines.
        options.quotedLineBreaks = quotedLineBreaks;
        auto read = ReadCsvFile(file.fileName(), options);
        if (const auto* error = std::get_if<Error>(&read)) {
            ADD_FAILURE() << error->message.toStdString();
            return {};
        }
        return std::get<CsvTable>(std::move(read));
    }

    QTemporaryDir dir;
};

// The same kinds of loss from both imports: a value cut to its field, a character Windows-1252
// lacks, something without a place. A header row and ignored columns add no character lines.
TEST_F(ImportReportTest, ListsCutValuesRefusedCharactersAndWhatHasNoPlace)
{
    // U+2603 in UTF-8, a character Windows-1252 lacks.
    const std::string snow = "\xE2\x98\x83";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int> mapping;  // empty: vCard
        bool header;               // the first line names the columns and is not imported
        int entries;
        QStringList lines;
        bool quotedLineBreaks = false;
    };
    // CSV case: in "Roy;Jean;x;Montréal ☃" the snowman is character 21 counting every character of
    // the line. The ignored column 3 holds "x", "" and "☃", and only the two non-empty values are
    // counted.
    const Case cases[] = {
        {"csv",
         "Roy;Jean;x;Montr\xC3\xA9" "al " + snow + "\n" + std::string(90, 'A') + ";Zo\xC3\xA9;;Laval\nAube;;" + snow + ";\n",
         {1, 2, 0, 5},
         false,
         3,
         {S("Colonne 3 : « Ignorer ce champs », 2 valeurs ne seront pas importées"),
          S("Ligne 1, colonne 4 (caractère 21 de la ligne) : le caractère « ☃ » (U+2603) n'existe pas en "
            "Windows-1252 ; remplacé par « ? »"),
          S("Ligne 2, colonne 1 : valeur de 90 caractères coupée aux 80 de « Nom »")}},
        {"csv with a header row, two columns joined into one field",
         "Nom" + snow + ";Nom2;Labels\n" + std::string(50, 'a') + ";" + std::string(50, 'b') + ";x\nRoy;;\n",
         {1, 1, 0},
         true,
         2,
         {S("Colonne 3 « Labels » : « Ignorer ce champs », 1 valeur ne sera pas importée"),
          S("Ligne 2, colonnes 1 et 2 : valeurs jointes de 101 caractères coupées aux 80 de « Nom »")}},
        {"csv whose first value spans two lines: the next row is named by the line it starts on",
         "\"Roy\nJean\";x\n" + std::string(90, 'A') + ";y\n",
         {1, 0},
         false,
         2,
         {S("Colonne 2 : « Ignorer ce champs », 2 valeurs ne seront pas importées"),
          S("Ligne 3, colonne 1 : valeur de 90 caractères coupée aux 80 de « Nom »")},
         true},
        {"vcard",
         "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Roy;Jean;;;\r\nTITLE:" + std::string(90, 'x') + "\r\nNOTE:Bonne " + snow
             + "\r\nX-SKYPE:jroy\r\nEND:VCARD\r\n",
         {},
         false,
         1,
         {S("Carte 1 (ligne 4), TITLE : valeur de 90 caractères coupée aux 80 de Profession"),
          S("Carte 1 (ligne 5), NOTE : le caractère « ☃ » (U+2603) n'existe pas en Windows-1252 ; remplacé par « ? » "
            "dans Comment"),
          S("Carte 1 (ligne 6), X-SKYPE : aucune place dans l'entrée ; « jroy » ignoré")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportReport report;
        if (c.mapping.empty()) {
            auto read = ReadVCards(QByteArrayView(c.bytes.data(), qsizetype(c.bytes.size())),
                                   kDates);
            ASSERT_TRUE(std::holds_alternative<VCardImport>(read));
            report = VCardImportReport(std::get<VCardImport>(read));
        } else {
            CsvImportPlan plan{.table = ReadCsv(c.bytes, c.quotedLineBreaks), .mapping = c.mapping};
            if (c.header) {
                // The header names columns in the report but is dropped from the table, so it
                // counts as no entry. Its snowman gives no line, and row numbers stay file line
                // numbers, so the first data row is "Ligne 2".
                plan.header = CsvRowValues(plan.table, 0);
                plan.table.DropFirstRow();
            }
            report = CsvImportReport(plan, kDates);
        }
        EXPECT_EQ(report.entries, c.entries);
        EXPECT_EQ(report.Lines(), c.lines) << report.Lines().join(u'\n').toStdString();
    }
}

// A file wrong on every line gives a list one can read, and the rest is counted, the reader's
// uncounted notices with it.
TEST_F(ImportReportTest, PastTheLimitTheRestIsCounted)
{
    std::string bytes;
    // The first field of each line is 85 characters, and the snowman sits at character 87, just
    // after the ';' at 86.
    for (int i = 0; i < 250; ++i)
        bytes += std::string(85, 'n') + ";\xE2\x98\x83\n";  // a cut name and a refused character per line
    const ImportReport report = CsvImportReport(CsvImportPlan{.table = ReadCsv(bytes), .mapping = {1, 2}}, kDates);
    EXPECT_EQ(report.entries, 250);
    ASSERT_EQ(report.losses.size(), kImportReportLimit);
    // Each of the 250 lines gives two losses, 500 in all; the last line says 300 more, so
    // kImportReportLimit is 200.
    EXPECT_EQ(report.lossesLeftOut, 500 - kImportReportLimit);
    EXPECT_TRUE(report.losses.at(0).startsWith(S("Ligne 1, colonne 2 (caractère 87")));
    // Within a line the refused character of column 2 is listed before the cut of column 1.
    EXPECT_EQ(report.losses.at(1), S("Ligne 1, colonne 1 : valeur de 85 caractères coupée aux 80 de « Nom »"));
    EXPECT_EQ(report.Lines().last(), S("… et 300 autres pertes"));
}

// The size of the book an import makes is told first; a book that would not fit where it is to be
// written is refused before anything is built.
TEST_F(ImportReportTest, ABookThatWouldNotFitIsRefused)
{
    ImportReport report;
    report.entries = 2;
    EXPECT_EQ(ImportSizeText(report), S("2 entrées seront créées (un livret de 46 Ko)."));
    // The temporary directory has room for a two-entry book, so there is no problem to report.
    EXPECT_FALSE(ImportSpaceProblem(report, dir.path()));
    const QString small = dir.filePath(QStringLiteral("petit"));
    ASSERT_TRUE(QDir().mkdir(small));
    test::SmallDisk disk;
    // If the small file system cannot be mounted, the test is skipped with the reason the mount
    // gives.
    if (std::string reason; !disk.Mount(small, false, reason))
        GTEST_SKIP() << reason;
    report.entries = 100;
    const auto problem = ImportSpaceProblem(report, small);
    ASSERT_TRUE(problem);
    // Only the start is checked, since the space left depends on the mounted disk.
    EXPECT_TRUE(problem->startsWith(S("Le livret importé prendrait 987 Ko, mais le dossier « ") + small + S(" » n'a que ")))
        << problem->toStdString();
}

}  // namespace
}  // namespace cardix

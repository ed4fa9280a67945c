/*
 * Exports a small phone book to an .xlsx workbook and checks the file from outside the program:
 * openpyxl (through a Python helper) and headless LibreOffice each read it back, and every cell is
 * compared with rows that ExpectedRows builds from the same book. The fixture fills the book with
 * four entries and sorts them by last name. One entry has quotes, line breaks, control characters,
 * escape-like sequences and every byte from 0x80 to 0xFF. Two more tests cover failures: a
 * workbook that cannot be created is reported with the system's reason, and a disk that fills up
 * during the write leaves the earlier file as it was, with no other file beside it.
 */
#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "exchange/SpreadsheetExport.h"
#include "exchange/WorkbookReader.h"
#include "support/SmallDisk.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace cardix {
namespace {

using test::CellRow;
using test::Context;
using test::W;

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
// Builds the reason text that the export's error messages are expected to end with. It uses
// strerror, decoded in the local 8-bit encoding, so the expected text matches whatever language
// the C library reports in.
QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives the marker "(absent)" rather than an empty array. This
    // lets a caller tell a file that was never written from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

// The sex defaults to NotGiven; the fixture also passes 7 for one entry, which the sheet is
// expected to show as "n/a".
TEntryRecord Named(const char* last, std::int32_t sex = std::int32_t(Sex::NotGiven))
{
    TEntryRecord e;
    e.SetText(EntryField::LastName, W(last));
    e.SetSex(sex);
    return e;
}

// Every field holds its own name, so a row shows which field went to which column.
TEntryRecord EveryFieldNamed()
{
    TEntryRecord e;
    // The loop follows kTextFields, so any field added to that table is filled here too and shows
    // up in its column.
    for (const TextFieldDef& def : kTextFields)
        e.SetText(def.id, def.name);
    e.SetSex(std::int32_t(Sex::Male));
    return e;
}

// Texts a cell must hold as they are: quotes (which the old link could not send), line breaks,
// control characters, what a reader could take for an escape, every byte above 0x7F.
TEntryRecord Awkward()
{
    // After sorting by last name this entry lands on sheet row 4, ahead of Émond, LastName and
    // Zola, as the first test's spelt-out checks expect.
    TEntryRecord e = Named("Côté, \"le Grand\"", std::int32_t(Sex::Female));
    // These are well-formed and malformed forms of the _xHHHH_ pattern, which a reader of the XML
    // inside an .xlsx may turn into a character; the cell must still read back exactly as typed.
    e.SetText(EntryField::FirstName, "_x0041_ et a_x00e9_b");
    e.SetText(EntryField::Street1, "_x12_ _X0041_ x_x0041 _x_ _x00411_ __x0041__");
    // A tab and the control byte 0x01 inside the Town text; the Town column must hold them
    // unchanged.
    e.SetText(EntryField::Town, "tab\there\x01" "bell");
    std::string high;
    // The 128 bytes from 0x80 to 0xFF are split between two fields: Title gets the first 80 and
    // Profession the remaining 48.
    for (int b = 0x80; b <= 0xFF; ++b)
        high.push_back(char(b));
    e.SetText(EntryField::Title, high.substr(0, 80));
    e.SetText(EntryField::Profession, high.substr(80));
    std::string comment = W("Première ligne\r\nSeconde \"ligne\"\r\n");
    // Pads the comment with a cycling a..z pattern until it is exactly 2048 bytes long. For
    // example, at size 40 the next letter is 'a' + 40 % 26, which is 'o'. The read-back test then
    // expects 2048 characters in that cell.
    while (comment.size() < 2048)
        comment += char('a' + comment.size() % 26);
    e.SetText(EntryField::Comment, comment);
    // A text starting with '=' must stay text in the cell and not become a formula; both readers
    // check it.
    e.SetText(EntryField::CieComment, "=1+1");
    return e;
}

// What the sheet must hold for a book, row by row from row 1: the stamp, the titles, an empty
// row, then each entry's texts in Unicode (null for an empty field).
std::vector<CellRow> ExpectedRows(const PhoneBook& book)
{
    // Rows 0 to 2 start as all-null rows of the full column count. Row 0 then gets only the stamp
    // in its first cell, and row 2 stays null as the blank separator.
    std::vector<CellRow> rows(3, CellRow(kExportColumnCount));
    rows[0][0] = S("IMPORTED BY VARLO CARDIX PRO 97");
    const char* const titles[] = {
        "Nom", "Prénom", "Street1", "Street2", "Ville", "Province", "Code Postal", "Pays", "Tél. Pers. #1",
        "Tél. Pers. #2", "Fax", "Travail", "Cellullaire", "Pagette", "E-Mail", "Site Web", "Anniversaire",
        "Commentaire", "Titre", "Sexe", "Profession", "Nom compagnie", "Company Street1", "Company Street2",
        "Ville compagnie", "Province compagnie", "Code postal compagnie", "Pays compagnie", "Tél. compagnie",
        "Fax compagnie", "E-Mail compagnie", "Site web compagnie", "Company Comment"};
    // titles must hold at least kExportColumnCount names, listed in column order.
    for (std::size_t c = 0; c < kExportColumnCount; ++c)
        rows[1][c] = S(titles[c]);
    for (const TEntryRecord* e : book.SortView().Entries()) {
        CellRow row;
        for (const ExportColumn& column : kSpreadsheetColumns) {
            // A column tied to a field takes that field's text, and the one column without a field
            // takes SexWord of the entry's sex value. Either way the bytes pass through
            // FromCp1252, and an empty result becomes a null cell, which is what the readers
            // report for an empty cell.
            const QString text = FromCp1252(column.field ? e->Text(*column.field) : SexWord(e->SexValue()));
            row.push_back(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
        }
        rows.push_back(std::move(row));
    }
    // A trailing all-null row is not expected back from either reader, so the separator row is
    // kept only when entries follow it.
    if (book.SortView().size() == 0)
        rows.pop_back();  // nothing after the titles: the sheet ends at row 2
    return rows;
}

// Puts quotes around a present cell so that an empty string and a null cell, shown as "(vide)",
// look different in failure messages.
std::string Show(const std::optional<QString>& cell) { return cell ? '"' + cell->toStdString() + '"' : "(vide)"; }

class SpreadsheetExportTest : public ::testing::Test {
protected:
    // The entries are appended out of order and then sorted, so each test exports them in SortView
    // order. The expected row indices in the first test follow from that order.
    SpreadsheetExportTest() : book(Context())
    {
        book.AppendEntry(std::make_unique<TEntryRecord>(Named("Zola", std::int32_t(Sex::Male))));
        book.AppendEntry(std::make_unique<TEntryRecord>(Awkward()));
        book.AppendEntry(std::make_unique<TEntryRecord>(EveryFieldNamed()));
        book.AppendEntry(std::make_unique<TEntryRecord>(Named("Émond", 7)));
        book.SortEntries(SortByLastName);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Every file the tests write goes under this temporary directory, which is removed together
    // with the fixture.
    QTemporaryDir dir;
    PhoneBook book;
};

TEST_F(SpreadsheetExportTest, OpenpyxlReadsEveryCellBack)
{
    // Gives an interpreter only when one can import openpyxl; without it the test is skipped, not
    // failed.
    const auto python = test::PythonWithOpenpyxl();
    if (!python)
        GTEST_SKIP() << "no python3 with openpyxl: install python3-openpyxl to read the workbook back";

    // Runs twice, on the four-entry book and on an empty one, each written to its own file. The
    // empty pass checks that a sheet holding only the stamp and the titles still reads back.
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty book" : "four entries");
        PhoneBook none(Context());
        const PhoneBook& exported = empty ? none : book;
        const QString path = Path(empty ? "vide.xlsx" : "carnet.xlsx");
        // ExportSpreadsheetFile returns an empty value on success and an error with a message
        // otherwise.
        ASSERT_FALSE(ExportSpreadsheetFile(path, exported));
        const test::WorkbookCells cells = test::ReadWorkbook(*python, path);
        ASSERT_TRUE(cells.failure.isEmpty()) << cells.failure.toStdString();
        EXPECT_EQ(cells.sheets.size(), 1);
        const std::vector<CellRow> expected = ExpectedRows(exported);
        // The row counts must match exactly: 3 + 4 = 7 for the four entries, and 2 for the empty
        // book.
        ASSERT_EQ(cells.rows.size(), expected.size());
        for (std::size_t r = 0; r < expected.size(); ++r) {
            // Each row must come back with all kExportColumnCount cells, nulls included, so a
            // short row fails here before any cell is compared.
            ASSERT_EQ(cells.rows[r].size(), kExportColumnCount) << "row " << r + 1;
            for (std::size_t c = 0; c < kExportColumnCount; ++c)
                EXPECT_EQ(cells.rows[r][c], expected[r][c])
                    << "R" << r + 1 << "C" << c + 1 << ": " << Show(cells.rows[r][c]) << " for " << Show(expected[r][c]);
        }
    }

    // The texts as the user typed them, spelt out once rather than derived.
    const test::WorkbookCells cells = test::ReadWorkbook(*python, Path("carnet.xlsx"));
    // carnet.xlsx is the file the loop's first pass wrote; its 7 rows are the stamp, the titles,
    // the blank row and four entries.
    ASSERT_EQ(cells.rows.size(), 7u);
    EXPECT_EQ(cells.rows[3][0], S("Côté, \"le Grand\""));
    EXPECT_EQ(cells.rows[3][1], S("_x0041_ et a_x00e9_b"));
    EXPECT_EQ(cells.rows[3][4], S("tab\there\x01" "bell"));
    // Only the first three characters of the Title cell are compared, against the Unicode spelt
    // out for the first high bytes.
    EXPECT_EQ(cells.rows[3][18]->left(3), S("€\u0081‚"));
    EXPECT_TRUE(cells.rows[3][17]->startsWith(S("Première ligne\r\nSeconde \"ligne\"\r\n")));
    EXPECT_EQ(cells.rows[3][17]->size(), 2048);
    EXPECT_EQ(cells.rows[3][32], S("=1+1"));
    // Indices here are zero-based: 19 is the sex column and 32 is the last column, CieComment.
    EXPECT_EQ(cells.rows[3][19], S("Femme"));
    EXPECT_EQ(cells.rows[4][0], S("Émond"));
    EXPECT_EQ(cells.rows[4][19], S("n/a"));
    EXPECT_EQ(cells.rows[5][0], S("LastName"));
    EXPECT_EQ(cells.rows[5][19], S("Homme"));
    EXPECT_EQ(cells.rows[5][32], S("CieComment"));
    EXPECT_EQ(cells.rows[6][0], S("Zola"));
}

// A small reader of the CSV LibreOffice writes: quoted values may hold commas, quotes and line
// breaks.
std::vector<std::vector<QString>> ParseCsv(const QString& text)
{
    // Starts with one empty row so the first value has somewhere to go. A value is only pushed at
    // a comma or an LF, so the input is expected to end with a newline.
    std::vector<std::vector<QString>> rows(1);
    QString value;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote stands for one quote character and skips the second;
            // a single quote ends the quoted part.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                value += text.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                value += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            rows.back().push_back(std::exchange(value, {}));
        } else if (c == QLatin1Char('\n')) {
            // An LF outside quotes ends both the value and the row. A CR outside quotes is
            // dropped, so CRLF row ends act as LF, while CRs inside quotes are kept.
            rows.back().push_back(std::exchange(value, {}));
            rows.emplace_back();
        } else if (c != QLatin1Char('\r')) {
            value += c;
        }
    }
    // The final LF leaves an empty row behind, and it is removed here. For example, "a,b\n" gives
    // {{a,b},{}} before this step and {{a,b}} after it.
    if (rows.back().empty())
        rows.pop_back();
    return rows;
}

TEST_F(SpreadsheetExportTest, LibreOfficeCalcOpensTheWorkbook)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: install libreoffice-calc-nogui to run this test";
    ASSERT_FALSE(ExportSpreadsheetFile(Path("calc.xlsx"), book));

    // Written back as UTF-8 (76), every text quoted, formulas as their text.
    QProcess calc;
    // The conversion runs inside the temporary directory, and its output goes to the out folder
    // below it.
    calc.setWorkingDirectory(dir.path());
    // A profile folder under the temporary directory keeps this run apart from the user's own
    // LibreOffice profile.
    calc.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                         QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                         QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,true"),
                         QStringLiteral("--outdir"), Path("out"), Path("calc.xlsx")});
    // Allows up to three minutes for the conversion to finish.
    ASSERT_TRUE(calc.waitForFinished(180000)) << "LibreOffice did not finish";
    const QByteArray converted = ReadAll(QDir(Path("out")).filePath(QStringLiteral("calc.csv")));
    // No CSV means the conversion failed, and LibreOffice's standard error is printed to show why.
    ASSERT_NE(converted, QByteArray("(absent)")) << calc.readAllStandardError().toStdString();

    const auto rows = ParseCsv(QString::fromUtf8(converted));
    const std::vector<CellRow> expected = ExpectedRows(book);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(rows[r].size(), kExportColumnCount) << "row " << r + 1;
        for (std::size_t c = 0; c < kExportColumnCount; ++c) {
            // Calc keeps a line break as one LF.
            QString want = expected[r][c].value_or(QString());
            want.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            EXPECT_EQ(rows[r][c], want) << "R" << r + 1 << "C" << c + 1;
        }
    }
}

TEST_F(SpreadsheetExportTest, AWorkbookThatCannotBeCreatedIsReported)
{
    // The administrator writes into read-only folders: a name under a file is refused to all.
    const QString folder = Path("lecture");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    QFile plain(Path("simple"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A non-root user is refused in the 0555 folder with EACCES. Root ignores those permissions,
    // so for root the path is put under a regular file instead, which fails with ENOTDIR.
    const QString parent = ::geteuid() == 0 ? plain.fileName() : folder;
    const int reason = ::geteuid() == 0 ? ENOTDIR : EACCES;

    const QString path = QDir(parent).filePath(QStringLiteral("carnet.xlsx"));
    // Connect on SpreadsheetLink is checked directly, and then ExportSpreadsheetFile must give the
    // same message, so both paths report a failed creation the same way.
    SpreadsheetLink link(path);
    const auto error = link.Connect();
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(error->code, ErrorCode::WriteFailed);
    // The message is the fixed French prefix, then the path, then CRLF, then the system's reason
    // in parentheses.
    EXPECT_EQ(error->message, S("Impossible de créer le classeur ") + path + S("\r\n(") + SystemReason(reason) + S(")"));
    EXPECT_EQ(ExportSpreadsheetFile(path, book)->message, error->message);
    // The refused export must leave no file at the path.
    EXPECT_FALSE(QFileInfo::exists(path));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

TEST_F(SpreadsheetExportTest, AFullDiskKeepsTheEarlierWorkbook)
{
    const QString mountPoint = Path("petit");
    ASSERT_TRUE(QDir().mkdir(mountPoint));
    // SmallDisk mounts a small filesystem at mountPoint; when that cannot be done, the test skips
    // with the reason it gives.
    test::SmallDisk disk;
    if (std::string reason; !disk.Mount(mountPoint, false, reason))
        GTEST_SKIP() << reason;
    // Comments that do not compress much make a workbook larger than the disk.
    std::uint32_t seed = 12345;
    // One hundred extra entries, each with a 2048-character comment, are added on top of the
    // fixture's four.
    for (int i = 0; i < 100; ++i) {
        TEntryRecord e = Named("Lavoie");
        std::string comment(2048, ' ');
        for (char& c : comment) {
            // A fixed seed makes the comments the same on every run. Each step of the linear
            // congruential formula picks one of 90 characters from '!' (33) up to 'z' (122), so
            // the comments compress poorly.
            seed = seed * 1103515245u + 12345u;
            c = char('!' + (seed >> 16) % 90);
        }
        e.SetText(EntryField::Comment, comment);
        book.AppendEntry(std::make_unique<TEntryRecord>(e));
    }
    book.SortEntries(SortByLastName);

    const QString path = QDir(mountPoint).filePath(QStringLiteral("carnet.xlsx"));
    {
        // An earlier workbook of 20000 'o' bytes is written first; after the failed export it must
        // be the same, byte for byte.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(20000, 'o'));
    }
    // The export must fail for lack of space, and its error message must end with the ENOSPC
    // reason.
    const auto error = ExportSpreadsheetFile(path, book);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, S("Impossible d'écrire le fichier ") + path + S("\r\n(") + SystemReason(ENOSPC) + S(")"));
    EXPECT_EQ(ReadAll(path), QByteArray(20000, 'o'));
    // Only the earlier file remains: nothing the export wrote along the way, hidden files
    // included, is left in the folder.
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("carnet.xlsx")});
}

}  // namespace
}  // namespace cardix

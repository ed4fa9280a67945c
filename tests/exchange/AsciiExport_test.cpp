/*
 * Tests the CSV and fixed-width text exports: single values and lines first, then whole files
 * written from a sorted book. The file tests check permissions, failures reported with the
 * system's reason, and full-disk behaviour. A CSV round trip through the importer must give the
 * same bytes, and LibreOffice Calc must read the columns back when it is installed. Expected
 * strings are built in Windows-1252 with W, so they compare byte for byte with what the exporter
 * writes.
 */
#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "exchange/AsciiExport.h"
#include "exchange/CsvImport.h"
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

using test::Context;

// Turns a UTF-8 literal into the Windows-1252 bytes that entries store and exports write.
std::string W(const char* utf8) { return ToCp1252(QString::fromUtf8(utf8)).value(); }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as "(absent)", so it never equals any expected content
    // and the LibreOffice test can tell a missing output apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

// A value between double quotes.
std::string Q(std::string_view text)
{
    // No quote inside is doubled, so this only suits texts that hold no double quote.
    std::string quoted(1, '"');
    quoted.append(text);
    quoted.push_back('"');
    return quoted;
}

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Sex defaults to NotGiven, which the exports write as "n/a".
TEntryRecord Named(const char* last, std::int32_t sex = std::int32_t(Sex::NotGiven))
{
    TEntryRecord e;
    e.SetText(EntryField::LastName, W(last));
    e.SetSex(sex);
    return e;
}

// Every field holds its own name, so a line shows which field went to which column.
TEntryRecord EveryFieldNamed()
{
    TEntryRecord e;
    // Giving each text field its own name as its value makes a wrong column order show as a
    // misplaced name.
    for (const TextFieldDef& def : kTextFields)
        e.SetText(def.id, def.name);
    e.SetSex(std::int32_t(Sex::Female));
    return e;
}

TEST(CsvExport, ValuesAreQuotedDoubledCleanedAndCut)
{
    // The limit is 252 characters after doubling: 250 x plus a doubled quote is exactly 252 and is
    // kept, while 251 x plus a doubled quote would be 253, so the whole pair is dropped rather
    // than split.
    const std::string x251(251, 'x');
    const struct {
        const char* what;
        std::string text;
        std::string expected;
    } cases[] = {
        {"empty", "", ""},
        {"plain", "Tremblay", "\"Tremblay\""},
        {"accents stay Windows-1252", W("Zoé Côté"), Q(W("Zoé Côté"))},
        {"quote doubled", "le \"Grand\"", "\"le \"\"Grand\"\"\""},
        {"comment lines joined by one blank", "ligne 1\r\nligne 2\r\nligne 3", "\"ligne 1 ligne 2 ligne 3\""},
        {"lone LF and CR are breaks too", "a\nb\rc", "\"a b c\""},
        {"other control characters dropped", "a\tb\x01" "c", "\"abc\""},
        {"nothing left is empty", "\x01\x02", ""},
        {"cut to 252", std::string(300, 'y'), Q(std::string(252, 'y'))},
        {"a doubled quote fitting exactly is kept", std::string(250, 'x') + "\"zz",
         Q(std::string(250, 'x') + "\"\"")},
        {"a doubled quote the cut would split is left out", x251 + "\"zz", Q(x251)},
    };
    // Empty input, and input left empty after cleaning, gives no quotes at all, so an empty column
    // is just two adjacent commas.
    for (const auto& c : cases)
        EXPECT_EQ(CsvValue(c.text), c.expected) << c.what;
}

TEST(CsvExport, LinesAndHeader)
{
    // Only a last name: the name, 19 commas, the sex word, 13 more commas.
    std::string line;
    // That makes 33 columns and 32 commas, with the sex word in column 19; empty columns are
    // written without quotes.
    AppendCsvLine(line, Named("Émond"));
    EXPECT_EQ(line, Q(W("Émond")) + std::string(19, ',') + Q("n/a") + std::string(13, ',') + "\r\n");

    // Only 1 and 2 have words; 0, 3 and negative values all fall back to "n/a".
    for (const auto& [sex, word] : {std::pair{1, "Homme"}, {2, "Femme"}, {0, "n/a"}, {3, "n/a"}, {-7, "n/a"}}) {
        line.clear();
        AppendCsvLine(line, Named("", sex));
        EXPECT_EQ(line, std::string(19, ',') + '"' + word + '"' + std::string(13, ',') + "\r\n") << sex;
    }

    line.clear();
    // The sex word sits between Title and Profession; every other column carries its field's
    // stored text.
    AppendCsvLine(line, EveryFieldNamed());
    EXPECT_EQ(line,
              "\"LastName\",\"FirstName\",\"Street1\",\"Street2\",\"Town\",\"Province\",\"PostalCode\",\"Country\","
              "\"Phone1\",\"Phone2\",\"Fax\",\"WorkPhone\",\"Cellullar\",\"Pager\",\"EMail\",\"WebSite\",\"Birthday\","
              "\"Comment\",\"Title\",\"Femme\",\"Profession\",\"CieName\",\"CieStreet1\",\"CieStreet2\",\"CieTown\","
              "\"CieProvince\",\"CiePostalCode\",\"CieCountry\",\"CiePhone\",\"CieFax\",\"CieEMail\",\"CieWebSite\","
              "\"CieComment\"\r\n");

    // The header mixes French and English labels, is in Windows-1252 and has the same 32 commas as
    // a data line.
    const std::string header = CsvHeaderLine();
    EXPECT_TRUE(header.starts_with("\"Nom de famille\"," + W("\"Prénom\",\"Street1\",")));
    EXPECT_NE(header.find(W(",\"Tél. Pers. 1\",")), std::string::npos);
    EXPECT_NE(header.find(",\"Code Postal\",\"Pays\","), std::string::npos);
    EXPECT_TRUE(header.ends_with(",\"Company Web Site\",\"Company Comment\"\r\n"));
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), 32);
}

// Each column is padded with spaces to a fixed width and followed by a separator, the last one
// included.
TEST(TextExport, FixedWidthLines)
{
    TEntryRecord e = Named("Émond");
    e.SetText(EntryField::FirstName, W("Zoé"));
    e.SetText(EntryField::CieComment, "fin");

    for (const bool headers : {false, true}) {
        SCOPED_TRACE(headers);
        const std::string sep = headers ? " | " : " ";
        std::string line;
        AppendTextLine(line, e, headers);
        // Column widths add up to 5,892. With 33 one-character separators that gives 5,925; with
        // 33 three-character " | " separators it gives 5,991. CRLF adds 2 in both cases.
        ASSERT_EQ(line.size(), (headers ? 5991u : 5925u) + 2);
        // "Émond" is 5 bytes in Windows-1252, so 75 spaces pad the 80-wide last-name column.
        EXPECT_EQ(line.substr(0, 80 + sep.size() + 3), W("Émond") + std::string(75, ' ') + sep + W("Zoé"));
        // Nineteen columns (3,093 characters) and their separators come before the sex word.
        const std::size_t sexAt = 3093 + 19 * sep.size();
        // The sex column is 6 wide. It starts at 3,112 with single spaces and at 3,150 with " | ".
        EXPECT_EQ(line.substr(sexAt, 6 + sep.size()), "n/a   " + sep);
        EXPECT_EQ(line.substr(line.size() - 2048 - sep.size() - 2), "fin" + std::string(2045, ' ') + sep + "\r\n");
    }

    // A value as long as its column fills it exactly; a comment's line breaks stay as stored.
    TEntryRecord full = Named("");
    full.SetText(EntryField::LastName, std::string(80, 'L'));
    full.SetText(EntryField::Comment, "a\r\nb");
    std::string line;
    AppendTextLine(line, full, false);
    // An 80-character value fills its column with no cut; the next space is the separator, and the
    // one after it begins the empty first name's padding.
    EXPECT_EQ(line.substr(0, 82), std::string(80, 'L') + "  ");
    // Unlike the CSV export, the text export keeps CRLF inside a comment's column.
    EXPECT_NE(line.find(" a\r\nb "), std::string::npos);

    const std::string header = TextHeaderLines();
    const std::size_t split = header.find("\r\n");
    // The header line has only the 32 separators between columns, none after the last: 5,892 + 32
    // × 3 = 5,988. A data line with headers is 3 characters longer.
    ASSERT_EQ(split, 5988u);
    // The text header labels the first column "Nom", not the CSV header's "Nom de famille".
    EXPECT_EQ(header.substr(0, 80 + 3 + 6), "Nom" + std::string(77, ' ') + " | " + W("Prénom"));
    EXPECT_TRUE(header.substr(0, split).ends_with(" | Company Comment" + std::string(2048 - 15, ' ')));
    const std::string rule = header.substr(split + 2);
    EXPECT_EQ(rule.size(), 5988u + 2);
    // The rule line uses dashes for each column and "-+-" where the header has " | ".
    EXPECT_EQ(rule.substr(0, 83 + 80), std::string(80, '-') + "-+-" + std::string(80, '-'));
    EXPECT_TRUE(rule.ends_with("-+-" + std::string(2048, '-') + "\r\n"));
}

class ExportFileTest : public ::testing::Test {
protected:
    // Entries are appended out of order and then sorted, so the file tests show that exports
    // follow the sort view, not the append order.
    ExportFileTest() : book(Context())
    {
        for (const char* name : {"Zola", "Abel", "Émond"})
            book.AppendEntry(std::make_unique<TEntryRecord>(Named(name)));
        book.SortEntries(SortByLastName);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    PhoneBook book;
};

TEST_F(ExportFileTest, EntriesComeInTheSortedOrder)
{
    const std::string tail = std::string(19, ',') + "\"n/a\"" + std::string(13, ',') + "\r\n";
    // Émond is expected between Abel and Zola. In raw Windows-1252 bytes É would sort after Z, so
    // the last-name sort does not compare raw bytes.
    const std::string lines = Q("Abel") + tail + Q(W("Émond")) + tail + Q("Zola") + tail;
    // The export functions return an error only on failure, so a false result means success; the
    // third argument asks for the header.
    ASSERT_FALSE(ExportCsvFile(Path("a.csv"), book, false));
    EXPECT_EQ(ReadAll(Path("a.csv")).toStdString(), lines);
    ASSERT_FALSE(ExportCsvFile(Path("a.csv"), book, true));
    EXPECT_EQ(ReadAll(Path("a.csv")).toStdString(), CsvHeaderLine() + lines);

    ASSERT_FALSE(ExportTextFile(Path("a.txt"), book, true));
    const std::string text = ReadAll(Path("a.txt")).toStdString();
    std::string expected = TextHeaderLines();
    for (const TEntryRecord* e : book.SortView().Entries())
        AppendTextLine(expected, *e, true);
    EXPECT_EQ(text, expected);
    // The header and rule lines are 5,990 bytes each with CRLF, so the first entry begins at
    // 11,980.
    EXPECT_EQ(text.substr(2 * 5990, 4), "Abel");
}

// An export of a book only its owner may read, or of one protected by a password, is as private.
TEST_F(ExportFileTest, ExportsOfAPrivateBookArePrivate)
{
    const auto mode = [](const QString& path) {
        struct stat st {};
        // Keeps only the permission bits; a failed stat gives 0, which matches none of the
        // expected modes.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
    };
    // With a umask of 022 a plain creation would be 0644, so any 0600 result must come from the
    // exporter itself. The old mask is restored before the checks.
    const ::mode_t umask = ::umask(022);
    book.SetFileMode(0600);
    ASSERT_FALSE(ExportCsvFile(Path("prive.csv"), book, false));
    ASSERT_FALSE(ExportTextFile(Path("prive.txt"), book, false));
    book.SetFileMode(0644);
    ASSERT_FALSE(ExportCsvFile(Path("lisible.csv"), book, false));
    // The file mode stays 0644 here, so 0600 on this export can only come from the password.
    book.SetPassword(true, "ABC");
    ASSERT_FALSE(ExportCsvFile(Path("garde.csv"), book, false));
    ::umask(umask);
    EXPECT_EQ(mode(Path("prive.csv")), 0600u);
    EXPECT_EQ(mode(Path("prive.txt")), 0600u);
    EXPECT_EQ(mode(Path("lisible.csv")), 0644u);
    EXPECT_EQ(mode(Path("garde.csv")), 0600u);
}

TEST_F(ExportFileTest, AFolderThatCannotBeWrittenIsReported)
{
    // The administrator writes into read-only folders: a name under a file is refused to all.
    const QString folder = Path("lecture");
    ASSERT_TRUE(QDir().mkdir(folder));
    // The folder becomes read-only for everyone except root.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    QFile plain(Path("simple"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Root ignores directory permissions, so for root the target is placed under a regular file
    // instead, which fails with ENOTDIR rather than EACCES.
    const QString parent = ::geteuid() == 0 ? plain.fileName() : folder;
    const int reason = ::geteuid() == 0 ? ENOTDIR : EACCES;

    for (const char* name : {"export.csv", "export.txt"}) {
        SCOPED_TRACE(name);
        const QString path = QDir(parent).filePath(QString::fromLatin1(name));
        const auto error = QString::fromLatin1(name).endsWith(QLatin1String(".csv")) ? ExportCsvFile(path, book, true)
                                                                                     : ExportTextFile(path, book, true);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code, ErrorCode::WriteFailed);
        // The message is the French sentence, the path, CRLF, then the system's reason in
        // parentheses.
        EXPECT_EQ(error->message, QStringLiteral("Impossible d'écrire le fichier ") + path + QStringLiteral("\r\n(")
                                      + SystemReason(reason) + QLatin1Char(')'));
        // A failed export must leave no file at the target path.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

TEST_F(ExportFileTest, AFullDiskKeepsTheOldExportWhole)
{
    const QString mountPoint = Path("petit");
    ASSERT_TRUE(QDir().mkdir(mountPoint));
    test::SmallDisk disk;
    // Skips the test where the small disk cannot be mounted.
    if (std::string reason; !disk.Mount(mountPoint, false, reason))
        GTEST_SKIP() << reason;
    // 300 entries with every field filled make each export larger than the small disk can hold.
    for (int i = 0; i < 300; ++i)
        book.AppendEntry(std::make_unique<TEntryRecord>(EveryFieldNamed()));
    book.SortEntries(SortByLastName);

    // Both files are replaced whole or not at all.
    for (const char* name : {"carnet.csv", "carnet.txt"}) {
        SCOPED_TRACE(name);
        const QString path = QDir(mountPoint).filePath(QString::fromLatin1(name));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(40000, 'o'));
        }
        // The CSV export is made with a header and the text export without one, so both variants
        // meet the full disk.
        const auto error = QByteArray(name).endsWith("csv") ? ExportCsvFile(path, book, true) : ExportTextFile(path, book, false);
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->message.endsWith(QLatin1Char('(') + SystemReason(ENOSPC) + QLatin1Char(')'))) << error->message.toStdString();
        EXPECT_EQ(ReadAll(path), QByteArray(40000, 'o'));
        // Hidden files are listed too, so no temporary file may be left beside the old export.
        EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(name)});
        // The file is removed so that the next name starts with the disk empty again.
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST_F(ExportFileTest, ExportImportExportKeepsEveryValue)
{
    // Values the importer must read back as written: quotes, delimiters, accents, a value at its
    // field's capacity, a comment whose line break became a blank.
    TEntryRecord e = EveryFieldNamed();
    // An imported entry always gets the default sex, so only NotGiven survives the round trip
    // unchanged.
    e.SetSex(std::int32_t(Sex::NotGiven));  // the sex column has no destination
    e.SetText(EntryField::LastName, W("Côté, \"le Grand\""));
    e.SetText(EntryField::Street1, std::string(70, 'r'));
    e.SetText(EntryField::Comment, W("Première ligne\r\nSeconde; ligne"));
    e.SetText(EntryField::CieComment, std::string(240, 'c'));
    book.AppendEntry(std::make_unique<TEntryRecord>(e));
    for (const auto& entry : book.EntryList()) {
        entry->SetText(EntryField::WebSite, "www.site.ca");
        entry->SetText(EntryField::CieWebSite, "http://");
    }
    book.SortEntries(SortByLastName);
    ASSERT_FALSE(ExportCsvFile(Path("1.csv"), book, false));

    const auto read = ReadCsvFile(Path("1.csv"));
    ASSERT_TRUE(std::holds_alternative<CsvTable>(read)) << std::get<Error>(read).message.toStdString();
    const CsvTable& table = std::get<CsvTable>(read);
    ASSERT_EQ(table.columns, int(kExportColumnCount));
    // Three entries from the fixture plus the Côté entry give 4 rows, since no header was written.
    ASSERT_EQ(table.rows, 4);
    std::vector<int> mapping;
    for (const ExportColumn& column : kCsvColumns)
        mapping.push_back(column.field ? CsvDestinationOf(*column.field).value_or(0) : 0);
    EXPECT_EQ(std::count(mapping.begin(), mapping.end(), 0), 1);  // only the sex word is left out
    PhoneBook imported(Context());
    BuildImportedBook(CsvImportPlan{.table = table, .mapping = mapping}, imported);
    ASSERT_EQ(imported.EntryCount(), 4);
    // Côté sorts second, after Abel, so index 1 holds the entry built above.
    const TEntryRecord& back = *imported.SortView().at(1);
    EXPECT_EQ(back.Text(EntryField::LastName), W("Côté, \"le Grand\""));
    // The CRLF was turned into a single blank on export and is read back as that blank.
    EXPECT_EQ(back.Text(EntryField::Comment), W("Première ligne Seconde; ligne"));
    EXPECT_EQ(back.Text(EntryField::CiePostalCode), "CiePostalCode");

    ASSERT_FALSE(ExportCsvFile(Path("2.csv"), imported, false));
    // The second export must be byte-identical to the first, which proves nothing changed on
    // import.
    EXPECT_EQ(ReadAll(Path("2.csv")), ReadAll(Path("1.csv")));
}

// A small reader of the CSV LibreOffice writes back: quoted values may hold commas and quotes.
std::vector<std::vector<QString>> ParseCsv(const QString& text)
{
    // Starts with one empty row so that values can be pushed before the first newline.
    std::vector<std::vector<QString>> rows(1);
    QString value;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote adds one quote and moves past both; a single quote
            // ends the quoted part.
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
            // A newline outside quotes ends both the value and the row; inside quotes it stays in
            // the value.
            rows.back().push_back(std::exchange(value, {}));
            rows.emplace_back();
        } else if (c != QLatin1Char('\r')) {
            value += c;
        }
    }
    // A trailing newline leaves an empty last row, which is removed.
    if (rows.back().empty())
        rows.pop_back();
    return rows;
}

TEST_F(ExportFileTest, LibreOfficeCalcReadsTheColumns)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The test is skipped, not failed, where LibreOffice is absent.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: install libreoffice-calc-nogui to run this test";
    TEntryRecord e = EveryFieldNamed();
    e.SetText(EntryField::LastName, W("Côté, \"Jr\""));
    e.SetText(EntryField::Comment, W("Première ligne\r\nSeconde ligne"));
    book.AppendEntry(std::make_unique<TEntryRecord>(e));
    book.SortEntries(SortByLastName);
    ASSERT_FALSE(ExportCsvFile(Path("calc.csv"), book, true));

    // Read as Windows-1252 (character set 1) with every column as text, written back as UTF-8 (76).
    QString formats;
    for (std::size_t i = 1; i <= kExportColumnCount; ++i)
        formats += QStringLiteral("%1%2/2").arg(i == 1 ? QString() : QStringLiteral("/")).arg(i);
    QProcess calc;
    calc.setWorkingDirectory(dir.path());
    // A private profile under the temporary directory keeps the conversion apart from any user
    // profile. 44 and 34 are the ASCII codes of the comma and the double quote.
    calc.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                         QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,1,1,") + formats,
                         QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                         QStringLiteral("--outdir"), Path("out"), Path("calc.csv")});
    // Waits up to three minutes for the headless conversion.
    ASSERT_TRUE(calc.waitForFinished(180000)) << "LibreOffice did not finish";
    const QByteArray converted = ReadAll(QDir(Path("out")).filePath(QStringLiteral("calc.csv")));
    ASSERT_NE(converted, QByteArray("(absent)")) << calc.readAllStandardError().toStdString();

    const auto rows = ParseCsv(QString::fromUtf8(converted));
    // One header row plus four entries, in sort order: Abel, Côté, Émond and Zola.
    ASSERT_EQ(rows.size(), 5u);
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), kExportColumnCount);
    EXPECT_EQ(rows[0][1], QStringLiteral("Prénom"));
    EXPECT_EQ(rows[0][8], QStringLiteral("Tél. Pers. 1"));
    EXPECT_EQ(rows[0][32], QStringLiteral("Company Comment"));
    EXPECT_EQ(rows[1][0], QStringLiteral("Abel"));
    // Column 19 holds the sex word, as in the exporter's column layout.
    EXPECT_EQ(rows[1][19], QStringLiteral("n/a"));
    EXPECT_EQ(rows[2][0], QStringLiteral("Côté, \"Jr\""));
    EXPECT_EQ(rows[2][5], QStringLiteral("Province"));
    EXPECT_EQ(rows[2][6], QStringLiteral("PostalCode"));
    // LibreOffice sees the comment's line break as the blank the exporter wrote.
    EXPECT_EQ(rows[2][17], QStringLiteral("Première ligne Seconde ligne"));
    EXPECT_EQ(rows[2][19], QStringLiteral("Femme"));
    EXPECT_EQ(rows[2][32], QStringLiteral("CieComment"));
    EXPECT_EQ(rows[3][0], QStringLiteral("Émond"));
}

}  // namespace
}  // namespace cardix

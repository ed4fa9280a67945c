/*
 * Tests the CSV reader and the building of a book from its table. Bytes written to a temporary
 * file go through ReadCsvFile, and the resulting CsvTable's cells, encoding flag, column lengths
 * and French notices are checked. The cases cover quoting under each delimiter, UTF-8 and
 * Windows-1252 detection, limits on lines, values and columns, refused files, and a file that
 * changes while being read. The Import helper then feeds a table and a column-to-destination
 * mapping to BuildImportedBook. It starts from a book whose sort order, password and options all
 * differ from a new book's, so the test can see them replaced.
 */
#include "book/BookOptions.h"
#include "book/Cp1252.h"
#include "book/EntryUid.h"
#include "book/PhoneBook.h"
#include "exchange/CsvImport.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cardix {
namespace {

using test::W;
using Rows = std::vector<std::vector<std::string>>;

class CsvImportTest : public ::testing::Test {
protected:
    QString File(std::string_view bytes, const char* name = "in.csv")
    {
        // Every call with the same name overwrites the same file, which lets a test rewrite a file
        // while it is being read.
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    }

    CsvTable Read(std::string_view bytes, CsvReadOptions options = {})
    {
        auto read = ReadCsvFile(File(bytes), options);
        if (const auto* error = std::get_if<Error>(&read)) {
            // A read error fails the current test and returns an empty table, so the checks that
            // follow fail instead of crashing.
            ADD_FAILURE() << error->message.toStdString();
            return {};
        }
        return std::get<CsvTable>(std::move(read));
    }

    static Rows Values(const CsvTable& table)
    {
        // Copies every cell of the rectangular table; short lines already come back padded with
        // empty cells.
        Rows rows(std::size_t(table.rows));
        for (int r = 0; r < table.rows; ++r)
            for (int c = 0; c < table.columns; ++c)
                rows[std::size_t(r)].emplace_back(table.Cell(r, c));
        return rows;
    }

    // The book "Terminer" builds from the bytes with this mapping.
    PhoneBook Import(std::string_view bytes, std::vector<int> mapping)
    {
        PhoneBook book(test::Context());
        book.NewBook(SortByFirstName);
        book.SetPassword(true, "secret");
        book.Options().BookletTitle = "Ancien";
        BuildImportedBook(CsvImportPlan{.table = Read(bytes), .mapping = std::move(mapping)}, book);
        return book;
    }

    static std::vector<std::string> Sorted(const PhoneBook& book, EntryField field)
    {
        std::vector<std::string> out;
        // Lists the field's values in the book's sort order, not in the file's line order.
        for (const TEntryRecord* e : book.SortView().Entries())
            out.emplace_back(e->Text(field));
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(CsvImportTest, SplitsLinesAsTheDialectSays)
{
    struct Case {
        const char* what;
        std::string_view bytes;
        char delimiter;
        Rows rows;
    };
    // The first line fixes the column count: later lines are padded with empty values or cut to
    // it. An empty line inside the file still makes a row, but the final line ending adds none.
    const Case cases[] = {
        {"quotes hold the delimiter", "a,\"b,c\",d\n", ',', {{"a", "b,c", "d"}}},
        {"a comma needs no quotes with semicolons", "a;b,c;d\n", ';', {{"a", "b,c", "d"}}},
        {"a doubled quote is one quote", "\"say \"\"hi\"\"\",x\n\"a\"\"b\",c\n", ',', {{"say \"hi\"", "x"}, {"a\"b", "c"}}},
        {"a quoted value of one quote, an empty quoted value", "\"\"\"\",\"\"\n", ',', {{"\"", ""}}},
        {"short lines leave the missing columns empty", "a,b,c\nx\n\n", ',', {{"a", "b", "c"}, {"x", "", ""}, {"", "", ""}}},
        {"fields past the first line's columns are dropped", "a,b\n1,2,3\n", ',', {{"a", "b"}, {"1", "2"}}},
        {"CR alone, CR LF and LF end lines", "a,b\rc,d\r\ne,f\ng,h", ',', {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}},
        {"an unbalanced quote runs to its line's end only", "a,\"b,c\nd,e\n", ',', {{"a", "\"b,c"}, {"d", "e"}}},
        {"a quote inside a value still switches", "ab\"c,d\",e\n", ',', {{"ab\"c,d\"", "e"}}},
        {"quotes around part of a value stay", "x\"a\"y,\"b\"z\n", ',', {{"x\"a\"y", "\"b\"z"}}},
        {"tab delimiter", "a b\tc,d\n", '\t', {{"a b", "c,d"}}},
    };
    for (const Case& c : cases) {
        CsvReadOptions options;
        options.delimiter = c.delimiter;
        const CsvTable table = Read(c.bytes, options);
        EXPECT_EQ(Values(table), c.rows) << c.what;
    }
    // The same splitting, one line at a time.
    EXPECT_EQ(SplitCsvLine("a,\"b,\"\"c\"\"\",", ','), (std::vector<std::string>{"a", "b,\"c\"", ""}));
}

TEST_F(CsvImportTest, FindsTheEncoding)
{
    struct Case {
        const char* what;
        std::string_view bytes;
        CsvEncoding encoding;
        bool utf8;
        std::string value;
        int fallbackLine;  // the line a notice names when the file falls back to Windows-1252
    };
    const Case cases[] = {
        {"valid UTF-8 with accents", "C\xC3\xB4t\xC3\xA9,\xE2\x82\xAC\n", CsvEncoding::Auto, true, W("Côté"), 0},
        {"a byte order mark, ASCII after it", "\xEF\xBB\xBF" "abc,x\n", CsvEncoding::Auto, true, "abc", 0},
        {"Windows-1252 bytes", "C\xF4t\xE9,\x80\n", CsvEncoding::Auto, false, W("Côté"), 1},
        {"ASCII alone", "abc,x\n", CsvEncoding::Auto, false, "abc", 0},
        {"UTF-8 that is invalid only late in the file", "\xC3\xA9,x\r\nb,c\n\xE9,y\n", CsvEncoding::Auto, false, W("Ã©"), 3},
        {"Windows-1252 asked for", "C\xC3\xB4t\xC3\xA9,x\n", CsvEncoding::Windows1252, false, W("CÃ´tÃ©"), 0},
        {"UTF-8 asked for", "C\xC3\xB4t\xC3\xA9,x\n", CsvEncoding::Utf8, true, W("Côté"), 0},
    };
    for (const Case& c : cases) {
        CsvReadOptions options;
        options.encoding = c.encoding;
        const CsvTable table = Read(c.bytes, options);
        EXPECT_EQ(table.utf8, c.utf8) << c.what;
        EXPECT_EQ(table.Cell(0, 0), c.value) << c.what;
        const QStringList notices =
            c.fallbackLine == 0 ? QStringList()
                                : QStringList{QStringLiteral("Ligne %1 : des octets n'y sont pas de l'UTF-8 ; tout le fichier "
                                                             "est lu en Windows-1252")
                                                  .arg(c.fallbackLine)};
        EXPECT_EQ(table.notices, notices) << c.what;
    }
    EXPECT_EQ(Read("C\xC3\xB4t\xC3\xA9,\xE2\x82\xAC\n").Cell(0, 1), "\x80");  // the euro sign
}

TEST_F(CsvImportTest, ACharacterWindows1252LacksIsReportedWithItsLineAndColumn)
{
    // The snowman is the sixth character of the line c,"x,☃y", counting the comma and the quote.
    // It lies in column 2 and is replaced by a question mark.
    const CsvTable table = Read("a,b\nc,\"x,\xE2\x98\x83y\"\n");
    EXPECT_EQ(Values(table), (Rows{{"a", "b"}, {"c", "x,?y"}}));
    ASSERT_EQ(table.notices.size(), 1);
    EXPECT_EQ(table.notices.at(0), QString::fromUtf8("Ligne 2, colonne 2 (caractère 6 de la ligne) : le caractère « ☃ » "
                                                     "(U+2603) n'existe pas en Windows-1252 ; remplacé par « ? »"));
}

TEST_F(CsvImportTest, CutsLinesValuesAndColumnsAtTheLimitsWithANotice)
{
    // A line of 10,000 characters keeps 4096; its first value then holds 4094 and keeps 512.
    const std::string longLine = "a," + std::string(9998, 'x') + "\n";
    // The second value, not the first, holds the line's remaining 4,094 characters and is cut to
    // 512.
    CsvTable table = Read("h1,h2\n" + longLine);
    EXPECT_EQ(table.Cell(1, 1).size(), kCsvFieldLimit);
    // Column 0's longest value is "h1" at 2 characters; column 1's is the cut value at 512.
    EXPECT_EQ(table.longest, (std::vector<int>{2, 512}));
    EXPECT_EQ(table.notices, (QStringList{QStringLiteral("Ligne 2 : plus de 4096 caractères, la fin de la ligne est ignorée"),
                                          QString::fromUtf8("Ligne 2, colonne 2 : valeur de plus de 512 caractères, coupée")}));

    // Accented characters count as one each, however many bytes UTF-8 gives them.
    std::string accented;
    for (int i = 0; i < 4096; ++i)
        accented += i == 300 ? "," : "\xC3\xA9";
    table = Read(accented + "\n");
    EXPECT_EQ(table.Cell(0, 0), std::string(300, '\xE9'));
    EXPECT_EQ(table.Cell(0, 1).size(), 512u);
    EXPECT_EQ(table.notices.size(), 1);

    std::string wide;
    for (int c = 1; c <= 130; ++c)
        wide += std::to_string(c) + (c < 130 ? "," : "\n");
    table = Read(wide);
    EXPECT_EQ(table.columns, kCsvColumnLimit);
    EXPECT_EQ(table.Cell(0, 127), "128");
    EXPECT_EQ(table.notices, QStringList{QString::fromUtf8("La première ligne a 130 champs : seuls les 128 premiers sont importés")});

    // A file wrong on every line lists the first hundred notices and counts the others.
    std::string many;
    // Each of the 300 lines has a value over 512 characters, giving 300 notices. The table keeps
    // the first 100 and one summary for the other 200.
    for (int r = 0; r < 300; ++r)
        many += std::string(600, 'v') + "\n";
    table = Read(many);
    EXPECT_EQ(table.rows, 300);
    ASSERT_EQ(table.notices.size(), 101);
    EXPECT_EQ(table.notices.back(), QString::fromUtf8("… et 200 autres avertissements"));
}

TEST_F(CsvImportTest, RefusesFilesWithoutValuesWithAClearMessage)
{
    struct Case {
        const char* what;
        std::string_view bytes;
        ErrorCode code;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", ErrorCode::BadInput, "ne contient aucune valeur à importer"},
        {"one empty line", "\r\n", ErrorCode::BadInput, "ne contient aucune valeur à importer"},
        {"a byte order mark alone", "\xEF\xBB\xBF\n", ErrorCode::BadInput, "ne contient aucune valeur à importer"},
        {"binary", std::string_view("\x7F" "ELF\x02\x01\x00\x00\xFF\xFE,\n\x00", 13), ErrorCode::BadInput,
         "n'est pas un fichier texte : il contient des octets nuls"},
    };
    for (const Case& c : cases) {
        const auto read = ReadCsvFile(File(c.bytes));
        const auto* error = std::get_if<Error>(&read);
        ASSERT_NE(error, nullptr) << c.what;
        EXPECT_EQ(error->code, c.code) << c.what;
        EXPECT_TRUE(error->message.contains(QString::fromUtf8(c.message))) << c.what << ": " << error->message.toStdString();
    }

    // A missing file is reported as CannotOpen, while a directory fails with the system's EISDIR
    // reason inside the message.
    auto read = ReadCsvFile(dir.filePath(QStringLiteral("absent.csv")));
    ASSERT_TRUE(std::holds_alternative<Error>(read));
    EXPECT_EQ(std::get<Error>(read).code, ErrorCode::CannotOpen);
    read = ReadCsvFile(dir.path());
    ASSERT_TRUE(std::holds_alternative<Error>(read));
    EXPECT_EQ(std::get<Error>(read).message,
              QString::fromUtf8("Impossible d'ouvrir « ") + dir.path() + QString::fromUtf8(" » (") + qt_error_string(EISDIR) + u')');
}

TEST_F(CsvImportTest, AFileThatVanishesOrChangesBetweenThePassesIsRefused)
{
    const QString path = File("a,b\nc,d\n");
    CsvReadOptions options;
    // The callback acts when it is told 50 percent, the point between the reader's two passes, and
    // removes the file there.
    options.progress = [&](int percent) {
        if (percent == 50)
            QFile::remove(path);
    };
    auto read = ReadCsvFile(path, options);
    ASSERT_TRUE(std::holds_alternative<Error>(read));
    EXPECT_TRUE(std::get<Error>(read).message.startsWith(QString::fromUtf8("Impossible de relire « ") + path + QString::fromUtf8(" » (")))
        << std::get<Error>(read).message.toStdString();

    // Recreates the file that the previous case removed.
    File("a,b\nc,d\n");
    options.progress = [&](int percent) {
        // Rewriting the file with one more line between the passes must be detected as a change.
        if (percent == 50)
            File("a,b\nc,d\ne,f\n");
    };
    read = ReadCsvFile(path, options);
    ASSERT_TRUE(std::holds_alternative<Error>(read));
    EXPECT_EQ(std::get<Error>(read).message, QString::fromUtf8("« ") + path + QString::fromUtf8(" » a changé pendant la lecture"));
}

TEST_F(CsvImportTest, ImportedValuesReplaceTheDefaultEntrysAndTwoColumnsJoinWithASpace)
{
    // A mapping holds one destination per column; 1 is the last name, and two columns may share a
    // destination.
    const auto web = *CsvDestinationOf(EntryField::WebSite);
    const auto first = *CsvDestinationOf(EntryField::FirstName);
    const auto birthday = *CsvDestinationOf(EntryField::Birthday);
    const PhoneBook book = Import("Roy,Jean,Luc,www.roy.ca,1960-01-01 (vérifier svp)\n"
                                  "Aube,,Marc,,\n"
                                  "Bois,Anne,,http://bois.ca,\n",
                                  {1, first, first, web, birthday});
    EXPECT_EQ(Sorted(book, EntryField::LastName), (std::vector<std::string>{"Aube", "Bois", "Roy"}));
    // Values sharing a destination join with one space only when both are non-empty: "Jean Luc",
    // but "Marc" and "Anne".
    EXPECT_EQ(Sorted(book, EntryField::FirstName), (std::vector<std::string>{"Marc", "Anne", "Jean Luc"}));
    EXPECT_EQ(Sorted(book, EntryField::WebSite), (std::vector<std::string>{"http://", "http://bois.ca", "www.roy.ca"}));
    // "1960-01-01 (vérifier" is exactly 20 characters, so the birthday is cut there and stored as
    // text, not parsed.
    EXPECT_EQ(Sorted(book, EntryField::Birthday),
              (std::vector<std::string>{"", "", W("1960-01-01 (vérifier")}));  // 20 characters kept, taken as text

    // A new untitled book, modified, its options and password reset, sorted by name from the first.
    EXPECT_EQ(book.EntryCount(), 3);
    EXPECT_EQ(book.BookFileName(), QStringLiteral("SansNom"));
    EXPECT_TRUE(book.Modified());
    EXPECT_FALSE(book.IsPasswordProtected());
    TBookOptions fresh;
    ResetBookOptions(fresh);
    EXPECT_EQ(book.Options().BookletTitle, fresh.BookletTitle);
    EXPECT_EQ(book.SortOrder(), SortByLastName);
    EXPECT_EQ(book.CurrentPosition(), 1);
}

TEST_F(CsvImportTest, EqualKeysComeOutInReverseLineOrderAndNothingMappedGivesDefaultEntries)
{
    // The two Aube entries (2 and 5) and the three Roy entries (1, 3 and 4) each come out in
    // reverse file order.
    const PhoneBook book = Import("Roy,1\nAube,2\nRoy,3\nRoy,4\nAube,5\n", {1, *CsvDestinationOf(EntryField::Phone1)});
    EXPECT_EQ(Sorted(book, EntryField::Phone1), (std::vector<std::string>{"5", "2", "4", "3", "1"}));
    // Each imported entry is inserted at the front of the list, which is why the last line's entry
    // comes first.
    EXPECT_EQ(book.EntryList().front()->Text(EntryField::Phone1), "5");  // each entry went first in the list

    // Nothing mapped: copies of the default entry, each with an identity of its own.
    const PhoneBook defaults = Import("a,b\nc,d\n", {0, 0});
    ASSERT_EQ(defaults.EntryCount(), 2);
    for (const auto& e : defaults.EntryList()) {
        // Each entry gets a stored identity in its reserved text, so that field is cleared before
        // comparing with the default entry.
        ASSERT_TRUE(StoredUid(*e));
        TEntryRecord withoutUid = *e;
        withoutUid.SetText(EntryField::ReservedText, {});
        EXPECT_EQ(withoutUid, TEntryRecord::Default());
    }
    // The two identities differ, so copies of the default entry are still told apart.
    EXPECT_NE(*StoredUid(*defaults.EntryList()[0]), *StoredUid(*defaults.EntryList()[1]));
}

TEST_F(CsvImportTest, ASemicolonFileSavedByCalcImportsWithItsAccents)
{
    // The bytes LibreOffice Calc writes for Text CSV, field delimiter ";", UTF-8.
    const std::string_view calc =
        "Nom;Pr\xC3\xA9nom;Ville;T\xC3\xA9l\xC3\xA9phone;Remarque\n"
        "C\xC3\xB4t\xC3\xA9;\xC3\x89milie;Montr\xC3\xA9" "al;514 555-0199;\"\xC5\x92uvres, dons; 20 \xE2\x82\xAC\"\n"
        "Lef\xC3\xA8vre;Fran\xC3\xA7ois;Qu\xC3\xA9" "bec;4185550100;\"dit \xC2\xAB le \"\"Grand\"\" \xC2\xBB\"\n"
        "\xC3\x98" "deg\xC3\xA5rd;;Trois-Rivi\xC3\xA8res;;\n";
    CsvReadOptions options;
    options.delimiter = ';';
    const CsvTable table = Read(calc, options);
    // The bytes are valid UTF-8, so Auto detection reads them as UTF-8. Every character used,
    // including Œ, €, « and Ø, exists in Windows-1252, so no notice is given.
    EXPECT_TRUE(table.utf8);
    EXPECT_TRUE(table.notices.isEmpty());
    EXPECT_EQ(Values(table), (Rows{{"Nom", W("Prénom"), "Ville", W("Téléphone"), "Remarque"},
                                   {W("Côté"), W("Émilie"), W("Montréal"), "514 555-0199", W("Œuvres, dons; 20 €")},
                                   {W("Lefèvre"), W("François"), W("Québec"), "4185550100", W("dit « le \"Grand\" »")},
                                   {W("Ødegård"), "", W("Trois-Rivières"), "", ""}}));
}

}  // namespace
}  // namespace cardix

#include "book/PhoneBook.h"
#include "exchange/CsvImport.h"
#include "exchange/CsvPresets.h"
#include "support/TestHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace cardix {
namespace {

using test::W;
using Values = std::map<std::string, std::string>;

// The header rows the address books write, column for column.
constexpr std::string_view kGoogleOld =
    "Name,Given Name,Additional Name,Family Name,Yomi Name,Given Name Yomi,Additional Name Yomi,Family Name Yomi,"
    "Name Prefix,Name Suffix,Initials,Nickname,Short Name,Maiden Name,Birthday,Gender,Location,Billing Information,"
    "Directory Server,Mileage,Occupation,Hobby,Sensitivity,Priority,Subject,Notes,Group Membership,E-mail 1 - Type,"
    "E-mail 1 - Value,E-mail 2 - Type,E-mail 2 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,"
    "Address 1 - Type,Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - PO Box,Address 1 - Region,"
    "Address 1 - Postal Code,Address 1 - Country,Address 1 - Extended Address,Organization 1 - Type,"
    "Organization 1 - Name,Organization 1 - Yomi Name,Organization 1 - Title,Organization 1 - Department,"
    "Website 1 - Type,Website 1 - Value";
constexpr std::string_view kGoogleNew =
    "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last Name,Name Prefix,"
    "Name Suffix,Nickname,File As,Organization Name,Organization Title,Organization Department,Birthday,Notes,Photo,"
    "Labels,E-mail 1 - Label,E-mail 1 - Value,E-mail 2 - Label,E-mail 2 - Value,Phone 1 - Label,Phone 1 - Value,"
    "Phone 2 - Label,Phone 2 - Value,Phone 3 - Label,Phone 3 - Value,Address 1 - Label,Address 1 - Formatted,"
    "Address 1 - Street,Address 1 - City,Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,"
    "Address 1 - Country,Address 1 - Extended Address,Address 2 - Label,Address 2 - Street,Address 2 - City,"
    "Website 1 - Label,Website 1 - Value";
constexpr std::string_view kOutlook =
    "\"Title\",\"First Name\",\"Middle Name\",\"Last Name\",\"Suffix\",\"Company\",\"Department\",\"Job Title\","
    "\"Business Street\",\"Business Street 2\",\"Business Street 3\",\"Business City\",\"Business State\","
    "\"Business Postal Code\",\"Business Country/Region\",\"Home Street\",\"Home Street 2\",\"Home Street 3\","
    "\"Home City\",\"Home State\",\"Home Postal Code\",\"Home Country/Region\",\"Other Street\",\"Other City\","
    "\"Assistant's Phone\",\"Business Fax\",\"Business Phone\",\"Business Phone 2\",\"Callback\",\"Car Phone\","
    "\"Company Main Phone\",\"Home Fax\",\"Home Phone\",\"Home Phone 2\",\"ISDN\",\"Mobile Phone\",\"Other Fax\","
    "\"Other Phone\",\"Pager\",\"Primary Phone\",\"Anniversary\",\"Birthday\",\"Categories\",\"E-mail Address\","
    "\"E-mail Type\",\"E-mail Display Name\",\"E-mail 2 Address\",\"Gender\",\"Notes\",\"Profession\",\"Web Page\"";

// A line of the file holding each value under its column's name, quoted.
std::string Line(std::string_view header, const Values& values)
{
    std::string line;
    const std::vector<std::string> names = SplitCsvLine(header, ',');
    for (std::size_t c = 0; c < names.size(); ++c) {
        const auto value = values.find(names[c]);
        line += (c ? ",\"" : "\"") + (value == values.end() ? std::string() : value->second) + "\"";
    }
    return line + "\r\n";
}

class CsvPresetsTest : public ::testing::Test {
protected:
    QString File(std::string_view bytes, const char* name = "in.csv")
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(CsvPresetsTest, AHeaderRowNamesItsPreset)
{
    constexpr std::optional<std::size_t> none;
    struct Case {
        const char* what;
        std::string line;
        char delimiter;
        std::optional<std::size_t> preset;
    };
    const Case cases[] = {
        {"Google, older layout", std::string(kGoogleOld), ',', 1},
        {"Google, newer layout", std::string(kGoogleNew), ',', 1},
        {"Google with e-mails only, names in any case, order and padding",
         " e-mail 1 - VALUE ;LAST NAME;\"first name\"\r\nRoy;Jean;x", ';', 1},
        {"Outlook", std::string(kOutlook), ',', 2},
        {"older Outlook with a byte order mark, a phone and no e-mail",
         "\xEF\xBB\xBF" "First Name\tLast Name\tBusiness Phone\tBusiness Country", '\t', 2},
        {"names alone", "First Name,Last Name,Notes", ',', none},
        {"values", "Jean,Roy,514-555-0101", ',', none},
        {"the right names split by another delimiter", "Given Name;Family Name", ',', none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectCsvPreset(c.line, c.delimiter), c.preset) << c.what;
}

TEST_F(CsvPresetsTest, GoogleAndOutlookColumnsGoToTheirFieldsAndTheHeaderRowIsNotImported)
{
    struct Case {
        const char* what;
        std::size_t preset;
        std::string_view header;
        Values values;
        std::map<EntryField, std::string> fields;
    };
    const Case cases[] = {
        {"Google, older layout: typed columns go by number",
         1,
         kGoogleOld,
         {{"Name", "Jean Paul Roy"}, {"Given Name", "Jean"}, {"Additional Name", "Paul"}, {"Family Name", "Roy"},
          {"Name Prefix", "M."}, {"Birthday", "1970-05-04"}, {"Notes", "ami"}, {"Group Membership", "* myContacts"},
          {"E-mail 1 - Type", "* Home"}, {"E-mail 1 - Value", "jean@roy.ca"}, {"E-mail 2 - Value", "jroy@roy-inc.ca"},
          {"Phone 1 - Type", "Mobile"}, {"Phone 1 - Value", "514-555-0101"}, {"Phone 2 - Type", "Work"},
          {"Phone 2 - Value", "418-555-0102"}, {"Address 1 - Formatted", "12 rue Principale L\xC3\xA9vis"},
          {"Address 1 - Street", "12 rue Principale"}, {"Address 1 - City", "L\xC3\xA9vis"}, {"Address 1 - Region", "QC"},
          {"Address 1 - Postal Code", "G6V 1A1"}, {"Address 1 - Country", "Canada"},
          {"Organization 1 - Name", "Roy inc."}, {"Organization 1 - Title", "Notaire"},
          {"Website 1 - Value", "www.roy.ca"}},
         {{EntryField::LastName, "Roy"}, {EntryField::FirstName, "Jean Paul"}, {EntryField::Title, "M."},
          {EntryField::Birthday, "1970-05-04"}, {EntryField::Comment, "ami"}, {EntryField::EMail, "jean@roy.ca"},
          {EntryField::CieEMail, "jroy@roy-inc.ca"}, {EntryField::Phone1, "514-555-0101"},
          {EntryField::Phone2, "418-555-0102"}, {EntryField::Street1, "12 rue Principale"}, {EntryField::Town, W("Lévis")},
          {EntryField::Province, "QC"}, {EntryField::PostalCode, "G6V 1A1"}, {EntryField::Country, "Canada"},
          {EntryField::CieName, "Roy inc."}, {EntryField::Profession, "Notaire"}, {EntryField::WebSite, "www.roy.ca"}}},
        {"Google, newer layout: the second address is the company's",
         1,
         kGoogleNew,
         {{"First Name", "Zo\xC3\xA9"}, {"Last Name", "\xC3\x89mond"}, {"Organization Name", "Atelier"},
          {"Organization Title", "Luthi\xC3\xA8re"}, {"Phone 1 - Label", "Mobile"}, {"Phone 1 - Value", "1"},
          {"Phone 3 - Label", "Work"}, {"Phone 3 - Value", "3"}, {"Address 1 - Extended Address", "app. 4"},
          {"Address 2 - Label", "Work"}, {"Address 2 - Street", "8 rue du Pont"}, {"Address 2 - City", "Qu\xC3\xA9" "bec"}},
         {{EntryField::LastName, W("Émond")}, {EntryField::FirstName, W("Zoé")}, {EntryField::CieName, "Atelier"},
          {EntryField::Profession, W("Luthière")}, {EntryField::Phone1, "1"}, {EntryField::WorkPhone, "3"},
          {EntryField::Street2, "app. 4"}, {EntryField::CieStreet1, "8 rue du Pont"}, {EntryField::CieTown, W("Québec")}}},
        {"Outlook: one column per kind of phone",
         2,
         kOutlook,
         {{"Title", "Mme"}, {"First Name", "Anne"}, {"Middle Name", "Marie"}, {"Last Name", "Aube"},
          {"Company", "Aube et fils"}, {"Job Title", "Directrice"}, {"Business Street", "1 boul. Est"},
          {"Business City", "Laval"}, {"Business Country/Region", "Canada"}, {"Home Street 2", "app. 2"},
          {"Home Street 3", "porte B"}, {"Home Postal Code", "H7A 1A1"}, {"Business Fax", "f"}, {"Business Phone", "w"},
          {"Company Main Phone", "c"}, {"Home Fax", "hf"}, {"Home Phone", "h1"}, {"Home Phone 2", "h2"},
          {"Mobile Phone", "m"}, {"Pager", "p"}, {"Other Phone", "o"}, {"Birthday", "4/5/1970"},
          {"E-mail Address", "anne@aube.ca"}, {"E-mail 2 Address", "info@aube.ca"}, {"Notes", "cliente"},
          {"Web Page", "aube.ca"}},
         {{EntryField::Title, "Mme"}, {EntryField::FirstName, "Anne Marie"}, {EntryField::LastName, "Aube"},
          {EntryField::CieName, "Aube et fils"}, {EntryField::Profession, "Directrice"},
          {EntryField::CieStreet1, "1 boul. Est"}, {EntryField::CieTown, "Laval"}, {EntryField::CieCountry, "Canada"},
          {EntryField::Street2, "app. 2 porte B"}, {EntryField::PostalCode, "H7A 1A1"}, {EntryField::CieFax, "f"},
          {EntryField::WorkPhone, "w"}, {EntryField::CiePhone, "c"}, {EntryField::Fax, "hf"}, {EntryField::Phone1, "h1"},
          {EntryField::Phone2, "h2"}, {EntryField::Cellullar, "m"}, {EntryField::Pager, "p"},
          {EntryField::Birthday, "4/5/1970"}, {EntryField::EMail, "anne@aube.ca"}, {EntryField::CieEMail, "info@aube.ca"},
          {EntryField::Comment, "cliente"}, {EntryField::WebSite, "aube.ca"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = std::string(c.header) + "\r\n" + Line(c.header, c.values) + "\"\",\"\",\"Zed\"\r\n";
        auto read = ReadCsvFile(File(bytes));
        ASSERT_TRUE(std::holds_alternative<CsvTable>(read));
        CsvTable& table = std::get<CsvTable>(read);
        const std::vector<std::string> header = CsvRowValues(table, 0);
        ASSERT_EQ(DetectCsvPreset(header), c.preset);
        const auto mapping = CsvPresetMapping(c.preset, header);
        ASSERT_TRUE(mapping);
        table.DropFirstRow();
        ASSERT_EQ(table.rows, 2);

        PhoneBook book(test::Context());
        book.NewBook(SortByLastName);
        BuildImportedBook(table, *mapping, book);
        ASSERT_EQ(book.EntryCount(), 2);
        const TEntryRecord* entry = nullptr;
        for (const TEntryRecord* e : book.SortView().Entries()) {
            EXPECT_NE(e->Text(EntryField::LastName), "Last Name");
            EXPECT_NE(e->Text(EntryField::FirstName), "Given Name");
            if (e->Text(EntryField::LastName) == c.fields.at(EntryField::LastName))
                entry = e;
        }
        ASSERT_NE(entry, nullptr);
        for (std::size_t f = 0; f < kTextFieldCount; ++f) {
            const auto field = EntryField(f);
            const auto expected = c.fields.find(field);
            const std::string want = expected == c.fields.end()
                                         ? std::string(book.Options().DefaultEntry.Text(field))
                                         : expected->second;
            EXPECT_EQ(entry->Text(field), want) << FieldDef(field).name;
        }
    }
    // A preset maps the columns it knows even in a row it would not recognise; none, nothing.
    const std::vector<std::string> partial{"Notes", "Hobby", " last name "};
    EXPECT_EQ(CsvPresetMapping(2, partial), (std::vector<int>{18, 0, 1}));
    EXPECT_FALSE(CsvPresetMapping(1, std::vector<std::string>{"Nom", "Prénom"}));
    EXPECT_FALSE(CsvPresetMapping(0, partial));
}

TEST_F(CsvPresetsTest, AddressBooksContinueQuotedValuesOnTheNextLinesTheClassicDialectDoesNot)
{
    using Rows = std::vector<std::vector<std::string>>;
    const auto values = [](const CsvTable& table) {
        Rows rows;
        for (int r = 0; r < table.rows; ++r)
            rows.push_back(CsvRowValues(table, r));
        return rows;
    };
    const std::string google =
        "First Name,Last Name,Phone 1 - Value,Address 1 - Formatted,Address 1 - Street,Notes\n"
        "Jean,Roy,1,\"12 rue Principale\nL\xC3\xA9vis QC\",\"12 rue Principale\r\napp. 4\","
        "\"ami\r\n\r\n\"\"Jean\"\", au bureau\"\n"
        "Zo\xC3\xA9,Zed,2,,,\n";
    const std::string classic = "Prenom,Nom,Notes\nJean,Roy,\"ami\nvoisin\"\nAnne,Aube,x\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool asked;
        Rows rows;
    };
    const Case cases[] = {
        {"Google header: a two-line address, three-line notes with a blank line and a comma",
         google,
         false,
         {{"First Name", "Last Name", "Phone 1 - Value", "Address 1 - Formatted", "Address 1 - Street", "Notes"},
          {"Jean", "Roy", "1", "12 rue Principale\r\n" + W("Lévis QC"), "12 rue Principale\r\napp. 4",
           "ami\r\n\r\n\"Jean\", au bureau"},
          {W("Zoé"), "Zed", "2", "", "", ""}}},
        {"Outlook header, quoted, CR LF lines",
         "\"First Name\",\"Last Name\",\"E-mail Address\",\"Notes\"\r\n\"Anne\",\"Aube\",\"a@aube.ca\",\"un\r\ndeux\"\r\n"
         "\"B\",\"C\",\"\",\"\"\r\n",
         false,
         {{"First Name", "Last Name", "E-mail Address", "Notes"}, {"Anne", "Aube", "a@aube.ca", "un\r\ndeux"}, {"B", "C", "", ""}}},
        {"no preset header: one line, one row",
         classic,
         false,
         {{"Prenom", "Nom", "Notes"}, {"Jean", "Roy", "\"ami"}, {"voisin\"", "", ""}, {"Anne", "Aube", "x"}}},
        {"no preset header, asked for", classic, true, {{"Prenom", "Nom", "Notes"}, {"Jean", "Roy", "ami\r\nvoisin"}, {"Anne", "Aube", "x"}}},
        {"the file ends inside quotes", "a,b\n1,\"2\n3", true, {{"a", "b"}, {"1", "\"2\r\n3"}}},
    };
    for (const Case& c : cases) {
        CsvReadOptions options;
        options.quotedLineBreaks = c.asked;
        auto read = ReadCsvFile(File(c.bytes), options);
        ASSERT_TRUE(std::holds_alternative<CsvTable>(read)) << c.what;
        const CsvTable& table = std::get<CsvTable>(read);
        EXPECT_EQ(values(table), c.rows) << c.what;
        EXPECT_TRUE(table.notices.isEmpty()) << c.what;
    }

    // Imported, the comment keeps its line breaks; another field takes a blank for each.
    auto read = ReadCsvFile(File(google));
    ASSERT_TRUE(std::holds_alternative<CsvTable>(read));
    CsvTable& table = std::get<CsvTable>(read);
    const auto mapping = CsvPresetMapping(1, CsvRowValues(table, 0));
    ASSERT_TRUE(mapping);
    table.DropFirstRow();
    PhoneBook book(test::Context());
    book.NewBook(SortByLastName);
    BuildImportedBook(table, *mapping, book);
    ASSERT_EQ(book.EntryCount(), 2);
    const TEntryRecord* roy = book.SortView().Entries().front();
    EXPECT_EQ(roy->Text(EntryField::LastName), "Roy");
    EXPECT_EQ(roy->Text(EntryField::Street1), "12 rue Principale app. 4");
    EXPECT_EQ(roy->Text(EntryField::Comment), "ami\r\n\r\n\"Jean\", au bureau");
    EXPECT_EQ(roy->Text(EntryField::Phone1), "1");
    EXPECT_EQ(book.SortView().Entries().back()->Text(EntryField::Phone1), "2");

    // An unbalanced quote ends its row past the limit, says so, and the lines after it are rows.
    std::string unbalanced = "a,b\n1,\"open\n";
    for (int i = 0; i < 100000; ++i)
        unbalanced += "x,y\n";
    CsvReadOptions asked;
    asked.quotedLineBreaks = true;
    read = ReadCsvFile(File(unbalanced), asked);
    ASSERT_TRUE(std::holds_alternative<CsvTable>(read));
    const CsvTable& cut = std::get<CsvTable>(read);
    // Line 2 holds 7 bytes, each line after it 3, and each break kept 2 more: line 3278 passes 16384.
    EXPECT_EQ(cut.rows, 2 + 100000 - 3276);
    EXPECT_TRUE(cut.Cell(1, 1).starts_with("\"open\r\nx,y\r\nx,y\r\n"));
    EXPECT_EQ(CsvRowValues(cut, 2), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(CsvRowValues(cut, cut.rows - 1), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(cut.notices,
              (QStringList{QString::fromUtf8("Ligne 2 : plus de 4096 caractères, la fin de la ligne est ignorée"),
                           QString::fromUtf8("Ligne 2 : guillemet non refermé sur plus de 16384 octets, la valeur "
                                             "s'arrête à la fin de la ligne 3278"),
                           QString::fromUtf8("Ligne 2, colonne 2 : valeur de plus de 512 caractères, coupée")}));
}

TEST_F(CsvPresetsTest, FindsTheDelimiterOutsideQuotes)
{
    struct Case {
        const char* what;
        std::string_view bytes;
        char delimiter;
    };
    const Case cases[] = {
        {"commas", "Roy,Jean,L\xC3\xA9vis\n\xC3\x89mond,Zo\xC3\xA9,Montr\xC3\xA9" "al\n", ','},
        {"semicolons, commas inside quotes", "Roy;Jean;\"12, rue Principale\"\r\nAube;;\"3, av. B\"\r\n", ';'},
        {"semicolons, commas in some unquoted values", "Nom;Pr\xE9nom;Ville\nRoy, fils;Jean;L\xE9vis\n\xC9mond;Zo\xE9;Qu\xE9" "bec, QC\n", ';'},
        {"tabs, one comma per line too", "Roy\tJean\t12, rue\nAube\tAnne\t3, av.\n", '\t'},
        {"a semicolon inside quotes only", "\xEF\xBB\xBF\"a;b\",c\n\"d;e\",f\n", ','},
        {"a line with none of them", "Roy\n", ','},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectCsvDelimiter(c.bytes), c.delimiter) << c.what;
        EXPECT_EQ(DetectCsvFileDelimiter(File(c.bytes)), c.delimiter) << c.what;
    }
    EXPECT_EQ(DetectCsvFileDelimiter(dir.filePath(QStringLiteral("absent.csv"))), ',');
}

}  // namespace
}  // namespace cardix

/*
 * Tests the CSV import presets: finding which preset a header row belongs to, mapping each header
 * column to an entry field or to a typed group, turning preset birthdays into the book's date
 * format, and reading quoted values that run over several lines. Most tests follow the same path:
 * ReadCsvFile gives a CsvTable, DetectCsvPreset reads its first row, and ApplyCsvPreset fills a
 * CsvImportPlan. CsvImportReport and BuildImportedBook then both read that same plan, one for
 * report lines and one for PhoneBook entries. Small inputs are written into a per-test temporary
 * folder by File, while whole exports come from a fixtures folder beside this source. The expected
 * report texts are in French, as the importer writes them.
 */
#include "book/EntryUid.h"
#include "book/PhoneBook.h"
#include "exchange/CsvImport.h"
#include "exchange/CsvPresets.h"
#include "exchange/ImportReport.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace cardix {
namespace {

using test::W;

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
// Newer layout: "Label" columns instead of "Type", three phones and two addresses, so both layouts
// must reach preset 1.
constexpr std::string_view kGoogleNew =
    "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last Name,Name Prefix,"
    "Name Suffix,Nickname,File As,Organization Name,Organization Title,Organization Department,Birthday,Notes,Photo,"
    "Labels,E-mail 1 - Label,E-mail 1 - Value,E-mail 2 - Label,E-mail 2 - Value,Phone 1 - Label,Phone 1 - Value,"
    "Phone 2 - Label,Phone 2 - Value,Phone 3 - Label,Phone 3 - Value,Address 1 - Label,Address 1 - Formatted,"
    "Address 1 - Street,Address 1 - City,Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,"
    "Address 1 - Country,Address 1 - Extended Address,Address 2 - Label,Address 2 - Street,Address 2 - City,"
    "Website 1 - Label,Website 1 - Value";
// Every name is quoted here, so detection has to look past the quotes to the names.
constexpr std::string_view kOutlook =
    "\"Title\",\"First Name\",\"Middle Name\",\"Last Name\",\"Suffix\",\"Company\",\"Department\",\"Job Title\","
    "\"Business Street\",\"Business Street 2\",\"Business Street 3\",\"Business City\",\"Business State\","
    "\"Business Postal Code\",\"Business Country/Region\",\"Home Street\",\"Home Street 2\",\"Home Street 3\","
    "\"Home City\",\"Home State\",\"Home Postal Code\",\"Home Country/Region\",\"Other Street\",\"Other City\","
    "\"Assistant's Phone\",\"Business Fax\",\"Business Phone\",\"Business Phone 2\",\"Callback\",\"Car Phone\","
    "\"Company Main Phone\",\"Home Fax\",\"Home Phone\",\"Home Phone 2\",\"ISDN\",\"Mobile Phone\",\"Other Fax\","
    "\"Other Phone\",\"Pager\",\"Primary Phone\",\"Anniversary\",\"Birthday\",\"Categories\",\"E-mail Address\","
    "\"E-mail Type\",\"E-mail Display Name\",\"E-mail 2 Address\",\"Gender\",\"Notes\",\"Profession\",\"Web Page\"";

// Each test gets a fresh QTemporaryDir, which is removed with the files written into it when the
// fixture is destroyed.
class CsvPresetsTest : public ::testing::Test {
protected:
    // Writes the bytes as given, truncating any earlier file of the same name, and returns its
    // path; calls with the default name inside a loop therefore reuse one file. A failed open is
    // only recorded as a failure, so the later read of the path fails too.
    QString File(std::string_view bytes, const char* name = "in.csv")
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    // Declared after File but built with the fixture, so it exists before any test body calls
    // File.
    QTemporaryDir dir;
};

// The header rows the Outlooks of other languages write, as far as the tests need them.
constexpr std::string_view kOutlookFrench =
    "\"Titre\",\"Pr\xE9nom\",\"Deuxi\xE8me pr\xE9nom\",\"Nom\",\"Suffixe\",\"Soci\xE9t\xE9 \",\"Service \",\"Titre\","
    "\"Rue (bureau)\",\"Ville (bureau)\",\"T\xE9l\xE9phone (bureau)\",\"T\xE9l. mobile\",\"Adresse de messagerie\","
    "\"Anniversaire\",\"Notes\",\"Profession\"";
// Only eleven columns, with none of the English names, so this header can reach preset 2 only
// through its localized names.
constexpr std::string_view kOutlookGerman =
    "\"Anrede\",\"Vorname\",\"Nachname\",\"Firma\",\"Position\",\"Stra\xDF" "e privat\",\"Telefon (privat)\","
    "\"Mobiltelefon\",\"E-Mail-Adresse\",\"Geburtstag\",\"Notizen\"";

// Expected presets are 1 for the kGoogle* headers, 2 for the kOutlook* headers and none when no
// preset claims the line. Together the cases show that detection ignores case, order, padding and
// quotes, skips a byte order mark, reads only the first line, accepts either encoding of the
// accented names, and refuses names that both layouts share or that were split by the wrong
// delimiter.
TEST_F(CsvPresetsTest, AHeaderRowNamesItsPreset)
{
    // An empty optional, so "no preset" can sit in the same table as the indices.
    constexpr std::optional<std::size_t> none;
    struct Case {
        const char* what;
        std::string line;
        char delimiter;
        std::optional<std::size_t> preset;
    };
    // The French header is given twice: the raw bytes, then the same text read as Latin-1 and
    // written out again with toStdString, which gives its UTF-8 bytes.
    const Case cases[] = {
        {"Google, older layout", std::string(kGoogleOld), ',', 1},
        {"Google, newer layout", std::string(kGoogleNew), ',', 1},
        {"Google with e-mails only, names in any case, order and padding",
         " e-mail 1 - VALUE ;LAST NAME;\"first name\"\r\nRoy;Jean;x", ';', 1},
        {"Outlook", std::string(kOutlook), ',', 2},
        {"older Outlook with a byte order mark, a phone and no e-mail",
         "\xEF\xBB\xBF" "First Name\tLast Name\tBusiness Phone\tBusiness Country", '\t', 2},
        {"French Outlook, in Windows-1252", std::string(kOutlookFrench), ',', 2},
        {"French Outlook saved again in UTF-8", QString::fromLatin1(kOutlookFrench.data(), qsizetype(kOutlookFrench.size())).toStdString(), ',', 2},
        {"German Outlook", std::string(kOutlookGerman), ',', 2},
        {"names alone", "First Name,Last Name,Notes", ',', none},
        {"values", "Jean,Roy,514-555-0101", ',', none},
        {"the right names split by another delimiter", "Given Name;Family Name", ',', none},
    };
    // Streaming c.what names the failing case, since the loop has no SCOPED_TRACE.
    for (const Case& c : cases)
        EXPECT_EQ(DetectCsvPreset(c.line, c.delimiter), c.preset) << c.what;
}

// Header rows and the destination their preset gives each column: by name, the n-th column of a
// name taking the n-th field listed under it; Google's numbered columns by the type beside them.
TEST_F(CsvPresetsTest, HeaderRowsMapTheirColumns)
{
    // The mapping value for a column that is placed through its typed group instead of a fixed
    // field; the loop below checks that typed is set for exactly the columns mapped to it.
    constexpr int byType = kCsvByType;
    struct Case {
        const char* what;
        std::size_t preset;
        std::string_view header;
        // An empty mapping means MapCsvPreset is expected to refuse the header and return nothing.
        std::vector<int> mapping;  // nothing expected when empty
        // IsoOnly is the default because the preset 1 cases expect it; the preset 2 cases set
        // day-first or month-first by language.
        DateOrder birthdays = DateOrder::IsoOnly;
    };
    // In the French case a repeated name takes the n-th field listed under it: the first "Titre"
    // maps to 19 and the second to 20. Columns with no destination, such as "Suffixe" or "Relation
    // 1 - Value", map to 0.
    const Case cases[] = {
        {"French Outlook: the first Titre is the civility, the one after Service the job; names end with blanks",
         2, kOutlookFrench, {19, 2, 2, 1, 0, 21, 0, 20, 22, 24, 12, 13, 15, 17, 18, 0}, DateOrder::DayMonthYear},
        {"German Outlook", 2, kOutlookGerman, {19, 2, 1, 21, 20, 3, 9, 13, 15, 17, 18}, DateOrder::DayMonthYear},
        {"English Outlook", 2, "Title,First Name,Last Name,Job Title,Company,Birthday,Mobile Phone",
         {19, 2, 1, 20, 21, 17, 13}, DateOrder::MonthDayYear},
        {"Google: typed groups, their type columns and their address parts",
         1, "Name Prefix,First Name,Last Name,Organization Title,Phone 1 - Label,Phone 1 - Value,E-mail 1 - Value,"
            "Address 1 - Type,Address 1 - Street,Address 1 - City,Website 1 - Value,Relation 1 - Value,Birthday",
         {19, 2, 1, 20, byType, byType, byType, byType, byType, byType, byType, 0, 17}},
        {"Outlook names only the notes of a German header with a typo", 2, "Vornam,Nachnam,Notes", {}},
        {"Google without names, e-mails or phones", 1, "Birthday,Notes,Relation 1 - Value", {}},
        {"the first preset maps nothing", 0, "Title,First Name,Last Name", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The header is split the same way the import splits it, so column indices here match
        // those in mapping and typed.
        const std::vector<std::string> header = SplitCsvLine(c.header, ',');
        const auto mapped = MapCsvPreset(c.preset, header);
        // A refused header leaves nothing to compare, so the case ends once the empty result is
        // checked.
        if (c.mapping.empty()) {
            EXPECT_FALSE(mapped);
            continue;
        }
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->mapping, c.mapping);
        EXPECT_EQ(mapped->birthdays, c.birthdays);
        // typed has one slot per header column; a slot is filled only for columns mapped to
        // byType.
        for (std::size_t col = 0; col < header.size(); ++col)
            EXPECT_EQ(mapped->typed[col].has_value(), c.mapping[col] == byType) << header[col];
    }
    // A typed column knows its group's type column.
    const std::vector<std::string> google = SplitCsvLine("First Name,Phone 2 - Value,Phone 1 - Type,Phone 2 - Type", ',');
    const auto mapped = MapCsvPreset(1, google);
    ASSERT_TRUE(mapped && mapped->typed[1]);
    EXPECT_EQ(mapped->typed[1]->typeColumn, 3);
    EXPECT_EQ(mapped->typed[1]->group, 2);
}

// The files of the three address books a newcomer brings, imported through their presets: every
// value in the field a person would expect, a report line for each value moved or left out.
TEST_F(CsvPresetsTest, AddressBookExportsLandInTheirFields)
{
    // The fixtures folder is found from __FILE__, i.e. next to this source as it was compiled.
    const QDir fixtures(QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("fixtures")));
    struct Case {
        const char* file;
        std::size_t preset;
        std::string lastName;  // of the entry checked
        std::map<EntryField, std::string> fields;
        // Each string is a prefix that must begin some report line, in this order, with any other
        // lines allowed between them.
        std::vector<std::string> reported;  // parts of report lines, in order
        // The number of entries the whole file gives, checked both in the report and in the book.
        int entries;
    };
    // One fixture appears in several cases so that different entries of it are checked; an empty
    // last name picks the company-only row.
    const Case cases[] = {
        {"google-contacts.csv", 1, W("Émond"),
         {{EntryField::FirstName, W("Geneviève")}, {EntryField::Title, "Mme"}, {EntryField::Profession, "Architecte"},
          {EntryField::CieName, W("Atelier Émond & Associés")}, {EntryField::Birthday, "25/12/1960"},
          {EntryField::Comment, W("Amie d'enfance.\r\nPréfère être appelée le soir.")},
          {EntryField::EMail, "genevieve.emond@exemple.ca"}, {EntryField::CieEMail, "info@exemple.ca"},
          {EntryField::WorkPhone, "(514) 555-0100"}, {EntryField::Cellullar, "(514) 555-0187"},
          {EntryField::CiePhone, "(514) 555-0188"}, {EntryField::Phone1, "(514) 555-0123"},
          {EntryField::Street1, "1234, rue Saint-Denis"}, {EntryField::Street2, "App. 5"}, {EntryField::Town, W("Montréal")},
          {EntryField::Province, "QC"}, {EntryField::PostalCode, "H2X 3K8"}, {EntryField::Country, "Canada"},
          {EntryField::CieStreet1, "400, boulevard De Maisonneuve Ouest"}, {EntryField::CieTown, W("Montréal")},
          {EntryField::CiePostalCode, "H3A 1L4"}, {EntryField::CieProvince, "QC"},
          {EntryField::CieWebSite, "http://www.exemple.ca/atelier"}},
         {"Colonne 10 « File As »", "Colonne 17 « Labels »",
          "Ligne 2, colonne 25 « Phone 2 - Value » (Mobile) : « (514) 555-0188 » placé dans « Tél. compagnie »"},
         3},
        {"google-contacts.csv", 1, "Bouchard",
         {{EntryField::Birthday, "04/03/1604"}, {EntryField::Cellullar, "418-555-0142"}, {EntryField::EMail, "luc@bouchard.ca"},
          {EntryField::Street1, "8, rue du Moulin"}, {EntryField::Town, W("Lévis")}, {EntryField::Province, "QC"},
          {EntryField::PostalCode, "G6V 1A1"}},
         {},
         3},
        {"google-contacts.csv", 1, "",
         {{EntryField::CieName, "Quincaillerie Roy"}, {EntryField::CieFax, "819-555-0111"}, {EntryField::Phone1, "819-555-0110"}},
         {},
         3},
        {"outlook-fr.csv", 2, W("Émond"),
         {{EntryField::FirstName, W("Geneviève")}, {EntryField::Title, "Mme"}, {EntryField::Profession, "Architecte"},
          {EntryField::CieName, W("Atelier Émond & Associés")}, {EntryField::Birthday, "25/12/1960"},
          {EntryField::Comment, W("Amie d'enfance.\r\nPréfère être appelée le soir.")},
          {EntryField::EMail, "genevieve.emond@exemple.ca"}, {EntryField::WorkPhone, "(514) 555-0100"},
          {EntryField::CieFax, "(514) 555-0101"}, {EntryField::Phone1, "(514) 555-0123"},
          {EntryField::Cellullar, "(514) 555-0187"}, {EntryField::Street1, "1234, rue Saint-Denis"},
          {EntryField::Street2, "App. 5"}, {EntryField::Town, W("Montréal")}, {EntryField::Province, W("Québec")},
          {EntryField::PostalCode, "H2X 3K8"}, {EntryField::Country, "Canada"},
          {EntryField::CieStreet1, "400, boulevard De Maisonneuve Ouest"}, {EntryField::CieTown, W("Montréal")},
          {EntryField::CieProvince, W("Québec")}, {EntryField::CiePostalCode, "H3A 1L4"}, {EntryField::CieCountry, "Canada"},
          {EntryField::WebSite, "http://www.exemple.ca/gemond"}},
         {"Colonne 7 « Service » :", "Colonne 88 « Sexe »"},
         2},
        {"outlook-fr.csv", 2, W("Éthier"),
         {{EntryField::Title, "M."}, {EntryField::Profession, W("Comptable agréé")}, {EntryField::Birthday, ""}},
         {},
         2},
        {"outlook-de.csv", 2, W("Müller"),
         {{EntryField::Title, "Herr"}, {EntryField::FirstName, W("Jürgen")}, {EntryField::Profession, W("Geschäftsführer")},
          {EntryField::Birthday, "24/12/1970"}, {EntryField::CieName, W("Müller & Söhne GmbH")},
          {EntryField::CieStreet1, W("Hauptstraße 12")}, {EntryField::CieTown, W("München")},
          {EntryField::CiePostalCode, "80331"}, {EntryField::WorkPhone, "+49 89 1234567"},
          {EntryField::Cellullar, "+49 171 2345678"}, {EntryField::EMail, "j.mueller@mueller-soehne.de"}},
         {},
         1},
        {"outlook-en.csv", 2, "Aube",
         {{EntryField::Title, "Dr."}, {EntryField::Profession, "Director"}, {EntryField::Birthday, "25/12/1960"}},
         {},
         2},
        {"outlook-en.csv", 2, "Zed", {{EntryField::Birthday, ""}, {EntryField::Phone1, "555-0100"}}, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.lastName);
        CsvReadOptions options;
        // Needed because the exports hold notes and addresses that span several lines inside
        // quotes.
        options.quotedLineBreaks = true;
        auto read = ReadCsvFile(fixtures.filePath(QString::fromLatin1(c.file)), options);
        ASSERT_TRUE(std::holds_alternative<CsvTable>(read));
        CsvImportPlan plan{.table = std::move(std::get<CsvTable>(read))};
        // Detection on row 0 must give the same preset that ApplyCsvPreset is then handed; the
        // ASSERT stops the case if it does not.
        ASSERT_EQ(DetectCsvPreset(CsvRowValues(plan.table, 0)), c.preset);
        // A false result means the preset did not fit the plan, and nothing after it could be
        // checked.
        ASSERT_TRUE(ApplyCsvPreset(c.preset, plan));
        const ImportReport report = CsvImportReport(plan, test::Context().dateFormat);
        EXPECT_EQ(report.entries, c.entries);
        // at moves on only when a line starts with the next expected part, so a missing or
        // out-of-order part leaves at below c.reported.size().
        std::size_t at = 0;
        for (const QString& line : report.Lines())
            if (at < c.reported.size() && line.startsWith(QString::fromUtf8(c.reported[at])))
                ++at;
        EXPECT_EQ(at, c.reported.size()) << report.Lines().join(u'\n').toStdString();

        // The book is built from the same plan the report was made from, so the two must agree on
        // the entry count.
        PhoneBook book(test::Context());
        BuildImportedBook(plan, book);
        ASSERT_EQ(book.EntryCount(), c.entries);
        const TEntryRecord* entry = nullptr;
        // If two entries share the checked last name, the later one in sort order is the one
        // examined.
        for (const TEntryRecord* e : book.SortView().Entries()) {
            // Checked for every entry, not only the one named in the case.
            EXPECT_TRUE(StoredUid(*e)) << "every imported row has an identity";
            if (e->Text(EntryField::LastName) == c.lastName)
                entry = e;
        }
        ASSERT_NE(entry, nullptr);
        for (const auto& [field, value] : c.fields)
            EXPECT_EQ(entry->Text(field), value) << FieldDef(field).name;
    }
}

// A preset knows the forms of its birthdays and writes them in the book's format; what it cannot
// read stays as text and is reported.
TEST_F(CsvPresetsTest, PresetBirthdaysBecomeDates)
{
    // Each case is a one-row file whose birthday column is mapped to field 17 and read with the
    // given order.
    struct Case {
        std::string value;
        DateOrder order;
        std::string stored;  // under dd/MM/yyyy
        bool reported;
    };
    // Worked cases: "4/5/1970" month-first gives 05/04/1970; "25/12/1960" still becomes 25/12/1960
    // under MonthDayYear because 25 cannot be a month; "0/0/00" and "0.0.00" clear the field; a
    // year-less "--03-04" is stored under year 1604; "31/02/1960" and "vers 1950" cannot be read,
    // so they are kept as text and reported.
    const Case cases[] = {
        {"12/25/1960", DateOrder::MonthDayYear, "25/12/1960", false},
        {"4/5/1970", DateOrder::MonthDayYear, "05/04/1970", false},
        {"25/12/1960", DateOrder::MonthDayYear, "25/12/1960", false},  // British, under English names
        {"0/0/00", DateOrder::MonthDayYear, "", false},
        {"25/12/1960", DateOrder::DayMonthYear, "25/12/1960", false},
        {"24.12.1970", DateOrder::DayMonthYear, "24/12/1970", false},
        {"0.0.00", DateOrder::DayMonthYear, "", false},
        {"1960-12-25", DateOrder::IsoOnly, "25/12/1960", false},
        {"19601225", DateOrder::IsoOnly, "25/12/1960", false},
        {"--03-04", DateOrder::IsoOnly, "04/03/1604", false},
        {"--0229", DateOrder::IsoOnly, "29/02/1604", false},
        {"5/4/60", DateOrder::DayMonthYear, "05/04/1960", false},
        {"31/02/1960", DateOrder::DayMonthYear, "31/02/1960", true},
        {"vers 1950", DateOrder::MonthDayYear, "vers 1950", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The mapping sends column 0 to field 1 and column 1 to field 17, as the preset 1 case
        // maps "Last Name" and "Birthday".
        CsvImportPlan plan{.table = std::get<CsvTable>(ReadCsvFile(File("Nom,Anniversaire\nRoy," + c.value + "\n"))),
                           .mapping = {1, 17}};
        plan.header = CsvRowValues(plan.table, 0);
        plan.table.DropFirstRow();
        // The date order is set by hand here, in place of what ApplyCsvPreset would choose.
        plan.birthdays = c.order;
        PhoneBook book(test::Context());
        BuildImportedBook(plan, book);
        EXPECT_EQ(book.SortView().at(0)->Text(EntryField::Birthday), c.stored);
        const QStringList lines = CsvImportReport(plan, test::Context().dateFormat).Lines();
        // With one data row, at most one report line can appear, and only for a value kept as
        // text.
        EXPECT_EQ(lines.size(), c.reported ? 1 : 0) << lines.join(u'\n').toStdString();
        if (c.reported) {
            EXPECT_EQ(lines.at(0), QStringLiteral("Ligne 2, colonne 2 « Anniversaire » : « %1 » n'est pas une date connue ; "
                                                  "gardé tel quel")
                                       .arg(QString::fromStdString(c.value)));
        }
    }
    // Without a preset the birthday is copied as it stands.
    CsvImportPlan plain{.table = std::get<CsvTable>(ReadCsvFile(File("Roy,12/25/1960\n"))), .mapping = {1, 17}};
    // This plan has no header and no date order set, and the value arrives in the book exactly as
    // written.
    PhoneBook book(test::Context());
    BuildImportedBook(plain, book);
    EXPECT_EQ(book.SortView().at(0)->Text(EntryField::Birthday), "12/25/1960");
}

// Google's typed values: the label says the slot, " ::: " holds several values; the untyped and
// the overflow go by the order of the vCard import, and every value moved or left out is reported.
TEST_F(CsvPresetsTest, GoogleValuesGoWhereTheirLabelsSay)
{
    const std::string bytes =
        "First Name,Last Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Phone 3 - Type,"
        "Phone 3 - Value,E-mail 1 - Type,E-mail 1 - Value,E-mail 2 - Type,E-mail 2 - Value,Address 1 - Type,"
        "Address 1 - Street,Address 1 - City,Address 2 - Type,Address 2 - Formatted,Website 1 - Type,Website 1 - Value\n"
        "Jean,Roy,,111,Mobile,222 ::: 333,Home Fax,444,,a@x.ca,* Home,b@x.ca,Work,8 rue du Pont,Laval,,"
        "\"12 rue Principale\nL\xC3\xA9vis QC G6V 1A1\",Home,www.roy.ca\n"
        "Anne,Aube,Pager,p1 ::: p2,Work,w1 ::: w2 ::: w3,,,Other,c@x.ca,,,,,,,,,\n";
    // Without this the quoted two-line "Address 2 - Formatted" value would be cut at its line
    // break.
    CsvReadOptions options;
    options.quotedLineBreaks = true;
    CsvImportPlan plan{.table = std::get<CsvTable>(ReadCsvFile(File(bytes), options))};
    ASSERT_TRUE(ApplyCsvPreset(1, plan));
    PhoneBook book(test::Context());
    BuildImportedBook(plan, book);
    ASSERT_EQ(book.EntryCount(), 2);
    // The sort view puts Aube before Roy.
    const TEntryRecord& aube = *book.SortView().at(0);
    const TEntryRecord& roy = *book.SortView().at(1);
    const std::map<EntryField, std::string> royFields = {
        {EntryField::Phone1, "111"}, {EntryField::Cellullar, "222"}, {EntryField::WorkPhone, "333"},
        {EntryField::Fax, "444"}, {EntryField::EMail, "b@x.ca"}, {EntryField::CieEMail, "a@x.ca"},
        {EntryField::CieStreet1, "8 rue du Pont"}, {EntryField::CieTown, "Laval"}, {EntryField::Street1, "12 rue Principale"},
        {EntryField::Town, W("Lévis")}, {EntryField::Province, "QC"}, {EntryField::PostalCode, "G6V 1A1"},
        {EntryField::WebSite, "www.roy.ca"}};
    for (const auto& [field, value] : royFields)
        EXPECT_EQ(roy.Text(field), value) << FieldDef(field).name;
    const std::map<EntryField, std::string> aubeFields = {
        {EntryField::Pager, "p1"}, {EntryField::WorkPhone, "w1"}, {EntryField::CiePhone, "w2"},
        {EntryField::Phone1, "w3"}, {EntryField::EMail, "c@x.ca"}};
    for (const auto& [field, value] : aubeFields)
        EXPECT_EQ(aube.Text(field), value) << FieldDef(field).name;
    // Only moved or dropped values are reported: untyped values going to their usual slot and w2
    // placed in CiePhone give no line. Aube's row is "Ligne 4" because Roy's quoted address takes
    // two file lines.
    EXPECT_EQ(CsvImportReport(plan, test::Context().dateFormat).Lines(),
              (QStringList{
                  QStringLiteral("Ligne 2, colonne 6 « Phone 2 - Value » (Mobile) : « 333 » placé dans « Téléphone travail »"),
                  QStringLiteral("Ligne 4, colonne 4 « Phone 1 - Value » (Pager) : plus de place libre ; « p2 » ignoré"),
                  QStringLiteral("Ligne 4, colonne 6 « Phone 2 - Value » (Work) : « w3 » placé dans « Tél. Pers. #1 »"),
              }));
}

TEST_F(CsvPresetsTest, AddressBooksContinueQuotedValuesOnTheNextLinesTheClassicDialectDoesNot)
{
    using Rows = std::vector<std::vector<std::string>>;
    // Collects every row, header included, as value lists, so whole tables compare in one
    // assertion.
    const auto values = [](const CsvTable& table) {
        Rows rows;
        for (int r = 0; r < table.rows; ++r)
            rows.push_back(CsvRowValues(table, r));
        return rows;
    };
    // A bare LF inside quotes comes back as CR LF, and a doubled quote comes back as one quote;
    // the expected rows below show both.
    const std::string google =
        "First Name,Last Name,Phone 1 - Value,Address 1 - Formatted,Address 1 - Street,Notes\n"
        "Jean,Roy,1,\"12 rue Principale\nL\xC3\xA9vis QC\",\"12 rue Principale\r\napp. 4\","
        "\"ami\r\n\r\n\"\"Jean\"\", au bureau\"\n"
        "Zo\xC3\xA9,Zed,2,,,\n";
    // This header belongs to no preset, so its quoted line break only joins lines when the caller
    // asks for it.
    const std::string classic = "Prenom,Nom,Notes\nJean,Roy,\"ami\nvoisin\"\nAnne,Aube,x\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool asked;
        Rows rows;
    };
    // Without a preset header and without asking, each physical line is a row: the quotes stay in
    // the text and the line "voisin\"" becomes its own row, filled out to three values. A file
    // ending inside quotes keeps the opening quote and ends the value at the end of the file, with
    // no notice.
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
        // None of these inputs reaches a limit, so no notice is expected.
        EXPECT_TRUE(table.notices.isEmpty()) << c.what;
    }

    // Imported, the comment keeps its line breaks; a street's second line is the second street line.
    auto read = ReadCsvFile(File(google));
    ASSERT_TRUE(std::holds_alternative<CsvTable>(read));
    CsvImportPlan plan{.table = std::move(std::get<CsvTable>(read))};
    ASSERT_TRUE(ApplyCsvPreset(1, plan));
    PhoneBook book(test::Context());
    // Sorting by last name makes Roy the front entry and Zed the back one.
    book.NewBook(SortByLastName);
    BuildImportedBook(plan, book);
    ASSERT_EQ(book.EntryCount(), 2);
    const TEntryRecord* roy = book.SortView().Entries().front();
    EXPECT_EQ(roy->Text(EntryField::LastName), "Roy");
    // The two lines of "Address 1 - Street" become Street1 and Street2.
    EXPECT_EQ(roy->Text(EntryField::Street1), "12 rue Principale");
    EXPECT_EQ(roy->Text(EntryField::Street2), "app. 4");
    EXPECT_EQ(roy->Text(EntryField::Comment), "ami\r\n\r\n\"Jean\", au bureau");
    EXPECT_EQ(roy->Text(EntryField::Phone1), "1");
    EXPECT_EQ(book.SortView().Entries().back()->Text(EntryField::Phone1), "2");

    // An unbalanced quote ends its row past the limit, says so, and the lines after it are rows.
    std::string unbalanced = "a,b\n1,\"open\n";
    // Enough following lines for the open quote to run past its byte limit.
    for (int i = 0; i < 100000; ++i)
        unbalanced += "x,y\n";
    CsvReadOptions asked;
    asked.quotedLineBreaks = true;
    read = ReadCsvFile(File(unbalanced), asked);
    ASSERT_TRUE(std::holds_alternative<CsvTable>(read));
    const CsvTable& cut = std::get<CsvTable>(read);
    // Line 2 holds 7 bytes, each line after it 3, and each break kept 2 more: line 3278 passes 16384.
    EXPECT_EQ(cut.rows, 2 + 100000 - 3276);
    // Only the start is compared, because the value is also cut at 512 characters, as the third
    // notice says.
    EXPECT_TRUE(cut.Cell(1, 1).starts_with("\"open\r\nx,y\r\nx,y\r\n"));
    EXPECT_EQ(CsvRowValues(cut, 2), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(CsvRowValues(cut, cut.rows - 1), (std::vector<std::string>{"x", "y"}));
    // The notices come in this order: the line length limit on the joined row, the unclosed quote
    // limit, then the value length limit.
    EXPECT_EQ(cut.notices,
              (QStringList{QString::fromUtf8("Ligne 2 : plus de 4096 caractères, la fin de la ligne est ignorée"),
                           QString::fromUtf8("Ligne 2 : guillemet non refermé sur plus de 16384 octets, la valeur "
                                             "s'arrête à la fin de la ligne 3278"),
                           QString::fromUtf8("Ligne 2, colonne 2 : valeur de plus de 512 caractères, coupée")}));
}

// The delimiter is counted outside quotes only. Tabs beat a single comma per line, and semicolons
// win when commas appear in only some unquoted values. A semicolon inside quotes does not count,
// the byte order mark is skipped, and a line with none of them falls back to a comma.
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
        // The in-memory and file forms must agree on every case.
        EXPECT_EQ(DetectCsvFileDelimiter(File(c.bytes)), c.delimiter) << c.what;
    }
    // A missing file gives the comma fallback, not an error.
    EXPECT_EQ(DetectCsvFileDelimiter(dir.filePath(QStringLiteral("absent.csv"))), ',');
}

}  // namespace
}  // namespace cardix

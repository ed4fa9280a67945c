/*
 * Pins the pure rules of the contact commands with table-driven cases: how a dial string and the
 * called party's name are built from an entry and the preferences, how mail and web launches
 * choose between a command line and an address, and the error and log texts. It also covers the
 * birthday reminder window and the copied postal address. Each table row runs under SCOPED_TRACE,
 * so a failure names its case. The log and birthday tests fix the clock, the user and the short
 * date format, so the expected lines are exact.
 */
#include "actions/ContactActions.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace cardix {
namespace {

using test::W;

TEST(Dialling, DialStringAndCalledParty)
{
    // Pager rows expect one comma per two whole seconds of PagerDelay between the pager number and
    // the call-back: 0 and 1 s give none, 7 s gives three, 10 s gives five. The call-back is
    // dropped when it is empty or when PagerActive is off, and an empty pager number dials nothing
    // at all.
    const struct {
        const char* what;
        DialCommand command;
        const char* number;     // the field the command dials
        const char* cieName;
        const char* lastName;
        const char* firstName;
        const char* chosenPrefix;
        bool generalPrefix;     // "9," in front
        bool pager;             // PagerActive
        int pagerDelay;
        const char* callBack;
        // Expected dial string: "9," only when generalPrefix is set, then chosenPrefix, then the
        // number exactly as stored, punctuation and spaces kept.
        const char* dial;
        // Expected party: the company, then " - " when a person is named, then last and first name
        // joined by a space; a missing last name keeps the leading space.
        const char* name;
    } cases[] = {
        {"both prefixes", DialCommand::Phone1, "555-1234", "", "Tremblay", "Jean", "1", true, false, 0, "", "9,1555-1234", "Tremblay Jean"},
        {"as stored", DialCommand::Cellular, "(514) 555-1234", "", "Tremblay", "Jean", "", false, false, 0, "", "(514) 555-1234", "Tremblay Jean"},
        {"pager 0 s", DialCommand::Pager, "555-9999", "", "Roy", "", "", false, true, 0, "4321", "555-99994321", "Roy"},
        {"pager 1 s", DialCommand::Pager, "555-9999", "", "Roy", "", "", false, true, 1, "4321", "555-99994321", "Roy"},
        {"pager 7 s", DialCommand::Pager, "555-9999", "", "Roy", "", "", false, true, 7, "4321", "555-9999,,,4321", "Roy"},
        {"pager 10 s", DialCommand::Pager, "555-9999", "", "Roy", "", "", true, true, 10, "4321", "9,555-9999,,,,,4321", "Roy"},
        {"pager, no call-back", DialCommand::Pager, "555-9999", "", "Roy", "", "", false, true, 10, "", "555-9999", "Roy"},
        {"pager option off", DialCommand::Pager, "555-9999", "", "Roy", "", "", false, false, 10, "4321", "555-9999", "Roy"},
        {"no pager number", DialCommand::Pager, "", "", "Roy", "", "", false, true, 10, "4321", "", "Roy"},
        {"company and person", DialCommand::CiePhone, "555-0000", "Acme", "Tremblay", "Jean", "", false, false, 0, "", "555-0000", "Acme - Tremblay Jean"},
        {"company alone", DialCommand::CiePhone, "555-0000", "Acme", "", "", "", false, false, 0, "", "555-0000", "Acme"},
        {"first name only", DialCommand::Phone2, "555-1111", "", "", "Zoé", "", false, false, 0, "", "555-1111", " Zoé"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from fresh defaults, so one row's pager or prefix settings never reach
        // the next.
        TAppPreferences prefs;
        SetDefaults(prefs);
        prefs.DialPrefixActive = c.generalPrefix;
        prefs.DialPrefix = "9,";
        prefs.PagerActive = c.pager;
        prefs.PagerDelay = c.pagerDelay;
        prefs.PagerPhone = c.callBack;
        TEntryRecord entry = test::Person(c.lastName, c.firstName);
        entry.SetText(EntryField::CieName, c.cieName);
        // Puts the number into the field the command reads, so every command finds something to
        // dial.
        const EntryField field = c.command == DialCommand::Phone1      ? EntryField::Phone1
                                 : c.command == DialCommand::Phone2    ? EntryField::Phone2
                                 : c.command == DialCommand::Cellular  ? EntryField::Cellullar
                                 : c.command == DialCommand::Pager     ? EntryField::Pager
                                                                       : EntryField::CiePhone;
        entry.SetText(field, c.number);

        // ASSERT returns from the whole test body, so a missing request ends all remaining rows,
        // not just this one.
        const auto request = DialRequestFor(c.command, entry, prefs);
        ASSERT_TRUE(request);
        // The chosen prefix is passed to DialString separately; the request carries only the
        // number and the party.
        EXPECT_EQ(DialString(c.chosenPrefix, request->number, prefs), W(c.dial));
        EXPECT_EQ(request->name, W(c.name));
    }

    TAppPreferences prefs;
    SetDefaults(prefs);
    // Fax commands yield no request, since there is nothing to dial.
    EXPECT_FALSE(DialRequestFor(DialCommand::Fax, test::Person("Roy", "Anne"), prefs));
    EXPECT_FALSE(DialRequestFor(DialCommand::CieFax, test::Person("Roy", "Anne"), prefs));
    EXPECT_EQ(CallLogText("9,1555-1234", W("Tremblay Zoé")), QStringLiteral("a fait un appel à: 9,1555-1234 (Tremblay Zoé)"));
}

TEST(Launching, SchemeRulesOfBothPaths)
{
    const struct {
        bool web;
        const char* program;
        const char* address;
        Launch::Kind kind;
        const char* text;
    } cases[] = {
        {false, "thunderbird -compose mailto:", "a@b.ca", Launch::CommandLine, "thunderbird -compose mailto: a@b.ca"},
        {false, "thunderbird", "", Launch::CommandLine, "thunderbird "},
        {false, "", "a@b.ca", Launch::OpenAddress, "mailto:a@b.ca"},
        {false, "", "mailto:a@b.ca", Launch::OpenAddress, "mailto:mailto:a@b.ca"},
        {false, "", "", Launch::Nothing, ""},
        {true, "firefox", "Http://x.ca", Launch::CommandLine, "firefox Http://x.ca"},
        {true, "firefox", "x.ca/?u=hTTp://y", Launch::CommandLine, "firefox x.ca/?u=hTTp://y"},
        {true, "firefox", "ftp://x.ca", Launch::CommandLine, "firefox http://ftp://x.ca"},
        {true, "firefox", "", Launch::CommandLine, "firefox http://"},
        {true, "", "www.x.ca", Launch::OpenAddress, "http://www.x.ca"},
        {true, "", "ftp://x.ca", Launch::OpenAddress, "ftp://x.ca"},
        {true, "", "x.ca//page", Launch::OpenAddress, "x.ca//page"},
        {true, "", "http://", Launch::Nothing, ""},
        {true, "", "", Launch::Nothing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " | " + c.address);
        const Launch launch = c.web ? WebLaunch(c.program, c.address) : MailLaunch(c.program, c.address);
        EXPECT_EQ(launch.kind, c.kind);
        EXPECT_EQ(launch.text, QString::fromUtf8(c.text));
    }
    EXPECT_EQ(MailLogText(W("zoé@b.ca")), QStringLiteral("a laissé un e-mail à: zoé@b.ca"));
}

TEST(Launching, ErrorTexts)
{
    // ShellExecError appends "\r\n(Erreur # N)" to the text for code N; code 4 is expected to get
    // the generic unknown-error text.
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {2, "The specified file was not found.\r\n(Erreur # 2)"},
        {4, "Erreur inconnue\r\n(Erreur # 4)"},
        {31, "There is no application associated with the given filename extension.\r\n(Erreur # 31)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellExecError(c.code), QString::fromUtf8(c.text));
    // The failure header ends with "Message d'erreur:\r\n", so it joins the error text with no
    // separator; kLaunchNotFound gives the code-2 text.
    EXPECT_EQ(LaunchFailureText(LaunchFailure::MailClient) + ShellExecError(kLaunchNotFound),
              QStringLiteral("Impossible de lancer votre client E-Mail.\r\n"
                             "Veuillez aller dans Outils|Options, dans la section \"Outils\", pour vérifier le client e-mail.\r\n"
                             "Message d'erreur:\r\n"
                             "The specified file was not found.\r\n(Erreur # 2)"));
}

// The locale is pinned to C for the tests: its long time is HH:mm:ss, shown without a time zone.
TEST(Logs, LineFormat)
{
    const ShortDateFormat format = ShortDateFormat::FromPattern("dd/MM/yyyy");
    // Exactly midnight drops the time and its space, while one second past midnight shows it; an
    // empty user leaves two spaces in the line.
    const struct {
        QTime at;
        const char* user;
        const char* line;
    } cases[] = {
        {QTime(14, 5, 9), "marie", "05/03/2024 14:05:09 , utilisateur marie a lancé le logiciel\r\n"},
        {QTime(0, 0), "marie", "05/03/2024 , utilisateur marie a lancé le logiciel\r\n"},
        {QTime(0, 0, 1), "", "05/03/2024 00:00:01 , utilisateur  a lancé le logiciel\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogLine(QDateTime(QDate(2024, 3, 5), c.at), format, QString::fromUtf8(c.user), logtext::Started),
                  QString::fromUtf8(c.line));
    }
}

TEST(Logs, AppendsCreatesAndFailsSilently)
{
    QTemporaryDir dir;
    // Clock, user and date format are all fixed, so the bytes written can be compared exactly.
    const LogContext pinned{[] { return QDateTime(QDate(2024, 3, 5), QTime(0, 0)); }, [] { return QStringLiteral("marie"); },
                            ShortDateFormat::FromPattern("dd/MM/yyyy")};
    // Raw UTF-8 bytes, because the file content is compared byte for byte.
    const QByteArray line = "05/03/2024 , utilisateur marie a fait un appel \xC3\xA0: 555 (Roy)\r\n";
    // A file that cannot be opened reads as "(absent)", so a missing log fails the comparison
    // instead of matching empty content.
    auto read = [](const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
    };

    TAppPreferences prefs;
    SetDefaults(prefs);
    // Only the call log gets a path; the general log keeps the default that SetDefaults gave it.
    prefs.ebxCallLogFilename = dir.filePath(QStringLiteral("appels.log")).toStdString();
    AddToCallLog(prefs, CallLogText("555", "Roy"), pinned);
    AddToCallLog(prefs, CallLogText("555", "Roy"), pinned);
    AddToGenLog(prefs, logtext::Started, pinned);  // no general log: nothing anywhere
    EXPECT_EQ(read(dir.filePath(QStringLiteral("appels.log"))), line + line);
    // A single file in the folder shows that the general-log call wrote nothing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // An existing file keeps what it held.
    QFile existing(dir.filePath(QStringLiteral("general.log")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("avant\r\n");
    existing.close();
    // The general log now points at a file that already holds a line; the new line must be
    // appended after it.
    prefs.ebxGeneralLogFilename = existing.fileName().toStdString();
    AddToGenLog(prefs, logtext::Closed, pinned);
    EXPECT_EQ(read(existing.fileName()), QByteArray("avant\r\n05/03/2024 , utilisateur marie a ferm\xC3\xA9 le logiciel\r\n"));

    // The parent folder does not exist: AddToGenLog must neither create it nor the file, and
    // reports nothing.
    const QString lost = dir.filePath(QStringLiteral("absent/journal.log"));
    prefs.ebxGeneralLogFilename = lost.toStdString();
    AddToGenLog(prefs, logtext::Started, pinned);
    EXPECT_FALSE(QFile::exists(lost));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("absent"))).exists());
}

// A book's view sorted by name, from (last name, birthday) pairs.
struct Book {
    // Every person gets the same first name, and the view is sorted by last name with the test
    // context.
    explicit Book(std::initializer_list<std::pair<const char*, const char*>> people)
    {
        for (const auto& [last, birthday] : people) {
            entries.push_back(std::make_unique<TEntryRecord>(test::Person(last, "Jean")));
            entries.back()->SetText(EntryField::Birthday, birthday);
        }
        view = SortEntries(entries, SortByLastName, test::Context());
    }
    EntryStore entries;
    SortedView view;
};

TEST(Birthdays, Windows)
{
    const ShortDateFormat format = ShortDateFormat::FromPattern("dd/MM/yyyy");
    // Worked windows: from 30 Dec 2024, 2 Jan is 3 days away, at age 45. In 2023, with no 29 Feb,
    // that birthday falls on 28 Feb: from 30 Dec 2022 that is 1+31+28 = 60 days. From 16 Jun 2024,
    // 15 Jun 2025 is 364 days, at age 35.
    const struct {
        const char* what;
        QDate today;
        const char* birthday;
        BirthdaySettings settings;
        // A birthday in year 1604 is shown without an age part; unparsable text, an impossible day
        // such as 31/02, and empty text announce nothing.
        const char* text;
    } cases[] = {
        {"across the new year", QDate(2024, 12, 30), "02/01/1980", {true, 5, true},
         "DANS 3 JOURS: Jean Roy a son anniversaire le 02/01/1980 (age: 45)\r\n"},
        {"tomorrow", QDate(2024, 6, 14), "15/06/1990", {true, 1, true}, "DANS 1 JOUR: Jean Roy a son anniversaire le 15/06/1990 (age: 34)\r\n"},
        {"beyond the window", QDate(2024, 6, 13), "15/06/1990", {true, 1, true}, ""},
        {"today", QDate(2024, 6, 15), "15/06/1990", {true, 1, true}, "AJOURD'HUI: Jean Roy a son anniversaire le 15/06/1990 (age: 34)\r\n"},
        {"today off", QDate(2024, 6, 15), "15/06/1990", {true, 1, false}, ""},
        {"reminders off", QDate(2024, 6, 15), "15/06/1990", {false, 1, true}, ""},
        {"29 February on the 28th", QDate(2023, 2, 28), "29/02/1992", {true, 1, true},
         "AJOURD'HUI: Jean Roy a son anniversaire le 29/02/1992 (age: 31)\r\n"},
        {"29 February next year", QDate(2022, 12, 30), "29/02/1992", {true, 60, true},
         "DANS 60 JOURS: Jean Roy a son anniversaire le 29/02/1992 (age: 31)\r\n"},
        {"29 February in a leap year", QDate(2024, 2, 28), "29/02/1992", {true, 1, true},
         "DANS 1 JOUR: Jean Roy a son anniversaire le 29/02/1992 (age: 32)\r\n"},
        {"a year's window, 9 days ahead", QDate(2024, 6, 6), "15/06/1990", {true, 400, true},
         "DANS 9 JOURS: Jean Roy a son anniversaire le 15/06/1990 (age: 34)\r\n"},
        {"a year's window, passed this year", QDate(2024, 6, 16), "15/06/1990", {true, 365, true},
         "DANS 364 JOURS: Jean Roy a son anniversaire le 15/06/1990 (age: 35)\r\n"},
        {"without its year: no age", QDate(2024, 3, 3), "04/03/1604", {true, 1, true},
         "DANS 1 JOUR: Jean Roy a son anniversaire le 04/03/1604\r\n"},
        {"without its year, 29 February", QDate(2023, 2, 28), "29/02/1604", {true, 1, true},
         "AJOURD'HUI: Jean Roy a son anniversaire le 29/02/1604\r\n"},
        {"not a date", QDate(2024, 6, 15), "pas une date", {true, 400, true}, ""},
        {"no such day", QDate(2024, 6, 15), "31/02/1990", {true, 400, true}, ""},
        {"empty", QDate(2024, 6, 15), "", {true, 400, true}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Book book{{"Roy", c.birthday}};
        EXPECT_EQ(BirthdayAnnouncements(book.view, c.today, c.settings, format), QString::fromUtf8(c.text));
        // The entry's reminded flag is set exactly when an announcement was produced for it.
        EXPECT_EQ(book.entries.front()->BirthdayReminded(), *c.text != 0);
    }
}

TEST(Birthdays, ListOrderAndOncePerEntry)
{
    const ShortDateFormat format = ShortDateFormat::FromPattern("dd/MM/yyyy");
    // Listed in sorted name order, not insertion order; the third entry is 5 days out, past the
    // 1-day window, so it is neither listed nor flagged.
    Book book{{"Tremblay", "16/06/1970"}, {"Bélanger", "15/06/1980"}, {"Caron", "20/06/1980"}};
    const QString first = BirthdayAnnouncements(book.view, QDate(2024, 6, 15), {true, 1, true}, format);
    // BirthdayMessage adds the header and a blank line before the announcements.
    EXPECT_EQ(BirthdayMessage(first),
              QStringLiteral("Il y a les anniversaires suivants:\r\n\r\n"
                             "AJOURD'HUI: Jean Bélanger a son anniversaire le 15/06/1980 (age: 44)\r\n"
                             "DANS 1 JOUR: Jean Tremblay a son anniversaire le 16/06/1970 (age: 54)\r\n"));
    // Announced entries are skipped until their flag is cleared, even on the next day.
    EXPECT_EQ(BirthdayAnnouncements(book.view, QDate(2024, 6, 16), {true, 1, true}, format), QString());
    EXPECT_FALSE(book.entries[2]->BirthdayReminded());
}

TEST(Birthdays, MenuCheckSettings)
{
    // ForMenuCheck forces reminder and today on; daysBefore becomes 3 when reminders were off and
    // is kept otherwise, 0 included.
    const struct {
        BirthdaySettings user;
        BirthdaySettings check;
    } cases[] = {
        {{false, 1, false}, {true, 3, true}},
        {{true, 10, false}, {true, 10, true}},
        {{true, 0, true}, {true, 0, true}},
    };
    for (const auto& c : cases) {
        const BirthdaySettings check = c.user.ForMenuCheck();
        EXPECT_EQ(check.reminder, c.check.reminder);
        EXPECT_EQ(check.daysBefore, c.check.daysBefore);
        EXPECT_EQ(check.today, c.check.today);
    }
}

TEST(CopyAddress, Lines)
{
    // The lambda below captures this map by reference, so the country each row writes is what
    // CopiedAddress reads.
    std::map<EntryField, std::string> texts = {
        {EntryField::LastName, "Tremblay"}, {EntryField::FirstName, "Jean"}, {EntryField::Street1, "12 rue Principale"},
        {EntryField::Town, W("Montréal")}, {EntryField::Province, "QC"}, {EntryField::PostalCode, "H2X 1Y4"},
        {EntryField::Country, "Canada"}, {EntryField::CieName, "Acme"}, {EntryField::CieStreet1, "1 boul. Nord"},
        {EntryField::CieStreet2, "Bureau 2"}, {EntryField::CieTown, "Laval"}, {EntryField::CieProvince, "QC"},
        {EntryField::CiePostalCode, "H7A 1A1"}, {EntryField::CieCountry, "Canada"},
    };
    // Name order 1 gives last then first, and 0 gives first then last. Format 1 puts town,
    // province and postal code, with a comma only for a person; format 0 puts the postal code
    // first. With 2 and 7 only the street and the country remain. An empty country keeps the
    // trailing CRLF.
    const struct {
        bool company;
        int nameOrder;
        int addressFormat;
        const char* country;
        const char* text;
    } cases[] = {
        {false, 1, 1, "Canada", "Tremblay Jean\r\n12 rue Principale\r\nMontréal, QC H2X 1Y4\r\nCanada"},
        {false, 0, 0, "Canada", "Jean Tremblay\r\n12 rue Principale\r\nH2X 1Y4 Montréal QC\r\nCanada"},
        {false, 1, 1, "", "Tremblay Jean\r\n12 rue Principale\r\nMontréal, QC H2X 1Y4\r\n"},
        {false, 2, 7, "Canada", "12 rue Principale\r\nCanada"},
        {true, 1, 1, "Canada", "Acme\r\n1 boul. Nord\r\nBureau 2\r\nLaval QC H7A 1A1\r\nCanada"},
        {true, 0, 0, "Canada", "Acme\r\n1 boul. Nord\r\nBureau 2\r\nH7A 1A1 Laval QC\r\nCanada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TAppPreferences prefs;
        SetDefaults(prefs);
        prefs.NameOrder = std::uint8_t(c.nameOrder);
        prefs.AddressFormat = std::uint8_t(c.addressFormat);
        texts[EntryField::Country] = c.country;
        // Fields absent from the map read as empty text, as the person's second street line does.
        const FieldTexts fields = [&texts](EntryField f) {
            const auto it = texts.find(f);
            return it == texts.end() ? std::string() : it->second;
        };
        EXPECT_EQ(CopiedAddress(fields, c.company, prefs), QString::fromUtf8(c.text));
    }
}

}  // namespace
}  // namespace cardix

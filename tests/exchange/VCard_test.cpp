/*
 * Tests the vCard reader and writer in memory. It reads property lines from many address books
 * into entry fields, moves overflowing values to free slots and reports them, refuses malformed
 * files with their line, and reads several encodings and line ends alike. Read wraps ReadVCards
 * and turns a refusal into a test failure; Card frames a body as one card; Export writes entries
 * to a buffer. The export tests write entries and read them back: every field, identity and used
 * flag name must return unchanged. Two further tests run Python's vobject and fixture files
 * against the same code.
 */
#include "book/BookOptions.h"
#include "book/Cp1252.h"
#include "book/EntryJson.h"
#include "book/EntryUid.h"
#include "book/PhoneBook.h"
#include "exchange/VCard.h"
#include "support/EntryFields.h"
#include "support/TestHost.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

namespace cardix {
namespace {

using test::W;

// Birthdays are read and written in this day/month/year form, so the expected birthday texts below
// follow it.
const ShortDateFormat kDates = ShortDateFormat::FromPattern("dd/MM/yyyy");

// A refusal adds a failure with its message and returns an empty import. The caller then sees zero
// entries instead of std::get throwing.
VCardImport Read(const std::string& bytes)
{
    auto read = ReadVCards(QByteArrayView(bytes.data(), qsizetype(bytes.size())), kDates);
    if (const auto* error = std::get_if<Error>(&read)) {
        ADD_FAILURE() << error->message.toStdString();
        return {};
    }
    return std::get<VCardImport>(std::move(read));
}

// Every line of body must already end in CRLF; the version text goes in as given.
std::string Card(const std::string& version, const std::string& body)
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

// A write error fails the test, and whatever was written is still returned.
std::string Export(std::span<TEntryRecord* const> entries, VCardVersion version, const TBookOptions& options)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(WriteVCardExport(buffer, entries, version, options, kDates));
    return buffer.data().toStdString();
}

// Turns entries into comparable texts so that whole lists can be compared in one EXPECT_EQ.
std::vector<std::string> AllFields(std::span<const TEntryRecord> entries)
{
    std::vector<std::string> out;
    for (const TEntryRecord& e : entries)
        out.push_back(test::ExchangedFields(e));
    return out;
}

// Property lines as phones, mail programs and web address books write them, and the fields each
// fills.
TEST(VCardImport, PropertyLinesFillTheirFields)
{
    // Each case lists only the fields it checks; the entry's other fields are not compared.
    struct Case {
        const char* version;
        std::string lines;
        std::vector<std::pair<EntryField, std::string>> expected;
    };
    // TYPE values match whatever their case, given as separate TYPE parameters, as a comma list,
    // as a quoted 4.0 list or as bare 2.1 words. HOME voice goes to Phone1, WORK to WorkPhone,
    // CELL to Cellullar, HOME FAX to Fax and WORK FAX to CieFax. In a 4.0 tel: URI the scheme is
    // dropped and ";ext=5555" becomes " x5555". A birthday without a year is stored with 1604 as
    // its year, so --0304 gives 04/03/1604. With N empty, FN becomes the last name.
    const Case cases[] = {
        {"3.0", "TEL;TYPE=HOME,VOICE:111\r\nTEL;TYPE=work;TYPE=voice:222\r\nTEL;TYPE=CELL:333\r\n",
         {{EntryField::Phone1, "111"}, {EntryField::WorkPhone, "222"}, {EntryField::Cellullar, "333"}}},
        {"2.1", "TEL;HOME;FAX:444\r\nTEL;WORK;FAX:555\r\nTEL;PAGER:666\r\nTEL;CELL;VOICE:777\r\n",
         {{EntryField::Fax, "444"}, {EntryField::CieFax, "555"}, {EntryField::Pager, "666"}, {EntryField::Cellullar, "777"}}},
        {"4.0", "TEL;VALUE=uri;TYPE=\"voice,home\":tel:+1-555-555-5555;ext=5555\r\nTEL;VALUE=uri;TYPE=cell:tel:+1-819-555-0199\r\n",
         {{EntryField::Phone1, "+1-555-555-5555 x5555"}, {EntryField::Cellullar, "+1-819-555-0199"}}},
        // Grouped properties and their labels, as a desktop address book writes them.
        {"3.0", "item1.TEL;type=WORK;type=VOICE:+1 418 555 0100\r\nitem1.X-ABLabel:_$!<Work>!$_\r\n"
                "item2.EMAIL;type=INTERNET;type=WORK;type=pref:jean@exemple.ca\r\nitem3.URL:www.roy.ca\r\n",
         {{EntryField::WorkPhone, "+1 418 555 0100"}, {EntryField::CieEMail, "jean@exemple.ca"}, {EntryField::WebSite, "www.roy.ca"}}},
        // The civility is N's prefix; the job is TITLE, and ROLE only without it.
        {"3.0", "N:Roy;Jean;Pierre;Dr;\r\nFN:Jean Roy\r\nORG:Roy\\, Côté & associés;Ventes\r\nTITLE:Directeur\r\nROLE:Ingénieur\r\n",
         {{EntryField::LastName, "Roy"}, {EntryField::FirstName, "Jean Pierre"}, {EntryField::CieName, W("Roy, Côté & associés")},
          {EntryField::Title, "Dr"}, {EntryField::Profession, "Directeur"}}},
        {"3.0", "N:;;;Dr;\r\nFN:Paul Martin\r\nROLE:Ingénieur\r\n",
         {{EntryField::LastName, "Paul Martin"}, {EntryField::Title, "Dr"}, {EntryField::Profession, W("Ingénieur")}}},
        // A typed value takes its slot even when an untyped one comes first.
        {"3.0", "TEL:111\r\nTEL;TYPE=CELL:222\r\nTEL:333\r\n",
         {{EntryField::Phone1, "111"}, {EntryField::Cellullar, "222"}, {EntryField::Phone2, "333"}}},
        {"3.0", "EMAIL:a@x.ca\r\nEMAIL;TYPE=HOME:b@x.ca\r\nURL:u.ca\r\nURL;TYPE=HOME:h.ca\r\n",
         {{EntryField::EMail, "b@x.ca"}, {EntryField::CieEMail, "a@x.ca"}, {EntryField::WebSite, "h.ca"},
          {EntryField::CieWebSite, "u.ca"}}},
        {"4.0", "TEL;TYPE=\"work,voice\":333\r\nTEL;TYPE=\"cell\":444\r\nEMAIL;TYPE=\"work\":w@x.ca\r\n",
         {{EntryField::WorkPhone, "333"}, {EntryField::Cellullar, "444"}, {EntryField::CieEMail, "w@x.ca"}}},
        {"2.1", "TEL;VOICE:1\r\nTEL;CELL;HOME:2\r\nTEL;PREF;WORK;MSG:3\r\n",
         {{EntryField::Phone1, "1"}, {EntryField::Cellullar, "2"}, {EntryField::WorkPhone, "3"}}},
        {"3.0", "TEL;type=IPHONE;type=VOICE:5\r\nTEL;TYPE=MAIN:6\r\nTEL;TYPE=mobile,TEXT,VIDEO:7\r\n",
         {{EntryField::Cellullar, "5"}, {EntryField::Phone1, "6"}, {EntryField::WorkPhone, "7"}}},
        // The preferred one of a kind comes first: PREF=1 (4.0) or a pref type.
        {"4.0", "TEL;TYPE=home:h1\r\nTEL;TYPE=home;PREF=1:h2\r\nEMAIL;TYPE=work:w1\r\nEMAIL;TYPE=work,pref:w2\r\n",
         {{EntryField::Phone1, "h2"}, {EntryField::Phone2, "h1"}, {EntryField::CieEMail, "w2"}, {EntryField::EMail, "w1"}}},
        // Birthdays without their year, and the card's identity.
        {"4.0", "BDAY:--0304\r\nUID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\n",
         {{EntryField::Birthday, "04/03/1604"}, {EntryField::ReservedText, "urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1"}}},
        {"3.0", "BDAY:--03-04\r\n", {{EntryField::Birthday, "04/03/1604"}}},
        {"3.0", "BDAY;X-APPLE-OMIT-YEAR=1604:1604-02-29\r\n", {{EntryField::Birthday, "29/02/1604"}}},
        {"3.0", "BDAY:1960-12-25T00:00:00Z\r\n", {{EntryField::Birthday, "25/12/1960"}}},
        // A label without an address: street, town, region, code and country as far as they show.
        {"3.0", "LABEL;TYPE=WORK:1, boul. Est\\nLaval (Québec) H7A 1A1\\nCanada\r\n",
         {{EntryField::CieStreet1, "1, boul. Est"}, {EntryField::CieTown, "Laval"}, {EntryField::CieProvince, W("Québec")},
          {EntryField::CiePostalCode, "H7A 1A1"}, {EntryField::CieCountry, "Canada"}}},
        {"3.0", "LABEL:12 Main St.\\nApt 4\\nSpringfield, IL 62704\r\n",
         {{EntryField::Street1, "12 Main St."}, {EntryField::Street2, "Apt 4"}, {EntryField::Town, "Springfield"},
          {EntryField::Province, "IL"}, {EntryField::PostalCode, "62704"}}},
        {"3.0", "LABEL;TYPE=HOME:8, rue du Moulin\\n75001 Paris\\nFrance\r\n",
         {{EntryField::Street1, "8, rue du Moulin"}, {EntryField::Town, "Paris"}, {EntryField::PostalCode, "75001"},
          {EntryField::Country, "France"}}},
        {"3.0", "ADR;TYPE=HOME:;;1 rue A;Laval;;;\r\nLABEL;TYPE=HOME:1 rue A\\nLaval\r\n",
         {{EntryField::Street1, "1 rue A"}, {EntryField::Town, "Laval"}, {EntryField::Street2, ""}}},
        // Escapes, and a line folded in the middle of a word and of a UTF-8 sequence.
        {"3.0", "NOTE:a\\, b\\; c\\\\ d\\nligne 2\\Nligne 3 \xC3\r\n \xA9t\xC3\xA9 pli\r\n\té\r\n",
         {{EntryField::Comment, W("a, b; c\\ d\r\nligne 2\r\nligne 3 été plié")}}},
        {"4.0", "ADR;TYPE=home:;App. 5;1234\\, rue Saint-Denis\\nCour arrière;Montréal;QC;H2X 3K8;Canada\r\n"
                "ADR;TYPE=work:;;1000\\, rue Sherbrooke;Montréal;;H3A 3G4;\r\nBDAY:19601225\r\nGENDER:F\r\n",
         {{EntryField::Street1, "1234, rue Saint-Denis"}, {EntryField::Street2, W("Cour arrière, App. 5")},
          {EntryField::Town, W("Montréal")}, {EntryField::Province, "QC"}, {EntryField::PostalCode, "H2X 3K8"},
          {EntryField::Country, "Canada"}, {EntryField::CieStreet1, "1000, rue Sherbrooke"},
          {EntryField::CiePostalCode, "H3A 3G4"}, {EntryField::Birthday, "25/12/1960"}}},
        // 2.1 quoted-printable in UTF-8 and in the code page, with a soft line break.
        {"2.1", "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=89mond;Genevi=C3=A8ve;;;\r\n"
                "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Pr=E9f=E8re=0D=0Ale soir, pas=\r\n le matin\r\n"
                "ADR;HOME;QUOTED-PRINTABLE:;;1 rue=0Abis;Montr=C3=A9al;;;\r\nBDAY:1972-04-03\r\n",
         {{EntryField::LastName, W("Émond")}, {EntryField::FirstName, W("Geneviève")},
          {EntryField::Comment, W("Préfère\r\nle soir, pas le matin")}, {EntryField::Street1, "1 rue"},
          {EntryField::Street2, "bis"}, {EntryField::Town, W("Montréal")}, {EntryField::Birthday, "03/04/1972"}}},
        {"2.1", "EMAIL;INTERNET;WORK:a@b.ca\r\nEMAIL;INTERNET:c@d.ca\r\nURL;WORK:http://x.ca\r\n",
         {{EntryField::CieEMail, "a@b.ca"}, {EntryField::EMail, "c@d.ca"}, {EntryField::CieWebSite, "http://x.ca"}}},
    };
    // Each card is read on its own and must give exactly one entry.
    for (const Case& c : cases) {
        const VCardImport read = Read(Card(c.version, c.lines));
        ASSERT_EQ(read.entries.size(), 1u) << c.lines;
        for (const auto& [field, value] : c.expected)
            EXPECT_EQ(read.entries[0].Text(field), value) << FieldDef(field).name << " in\n" << c.lines;
    }
    // GENDER:F sets the sex value, which no text field holds, so it is checked on its own.
    EXPECT_EQ(Read(Card("4.0", "GENDER:F\r\n")).entries.at(0).SexValue(), std::int32_t(Sex::Female));
}

// A value for a full slot goes to the next free slot of its ring; with none left it is reported.
TEST(VCardImport, OverflowGoesToTheNextFreeSlotAndTheRestIsReported)
{
    const VCardImport read = Read(Card("3.0", "TEL;TYPE=CELL:c\r\nTEL;TYPE=HOME:1\r\nTEL;TYPE=HOME:2\r\nTEL;TYPE=HOME:3\r\n"
                                              "TEL;TYPE=HOME:4\r\nTEL;TYPE=HOME:5\r\nTEL;TYPE=HOME:6\r\n"
                                              "TEL;TYPE=FAX:f1\r\nTEL;TYPE=FAX:f2\r\nNOTE:x\r\nNOTE:y\r\n"));
    ASSERT_EQ(read.entries.size(), 1u);
    const TEntryRecord& e = read.entries[0];
    EXPECT_EQ(e.Text(EntryField::Cellullar), "c");
    EXPECT_EQ(e.Text(EntryField::Phone1), "1");
    EXPECT_EQ(e.Text(EntryField::Phone2), "2");
    EXPECT_EQ(e.Text(EntryField::WorkPhone), "3");  // the third home phone: Phone2 is full, Cellullar taken
    EXPECT_EQ(e.Text(EntryField::CiePhone), "4");
    EXPECT_EQ(e.Text(EntryField::Pager), "");
    EXPECT_EQ(e.Text(EntryField::Fax), "f1");
    EXPECT_EQ(e.Text(EntryField::CieFax), "f2");
    EXPECT_EQ(e.Text(EntryField::Comment), "x");
    EXPECT_EQ(read.losses, (QStringList{
                               QStringLiteral("Carte 1 (ligne 6), TEL (home) : « 3 » placé dans « Téléphone travail »"),
                               QStringLiteral("Carte 1 (ligne 7), TEL (home) : « 4 » placé dans « Tél. compagnie »"),
                               QStringLiteral("Carte 1 (ligne 8), TEL (home) : plus de place libre ; « 5 » ignoré"),
                               QStringLiteral("Carte 1 (ligne 9), TEL (home) : plus de place libre ; « 6 » ignoré"),
                               QStringLiteral("Carte 1 (ligne 13), NOTE : plus de place libre ; « y » ignoré"),
                           }));
    // With Cellullar free, the third home phone goes there instead of WorkPhone.
    const VCardImport third = Read(Card("3.0", "TEL;TYPE=HOME:1\r\nTEL;TYPE=HOME:2\r\nTEL;TYPE=HOME:3\r\n"));
    EXPECT_EQ(third.entries.at(0).Text(EntryField::Cellullar), "3");
    // A typed value that cannot go to its kind is moved, and said; an untyped one goes silently.
    const VCardImport moved = Read(Card("3.0", "EMAIL;TYPE=HOME:a\r\nEMAIL;TYPE=HOME:b\r\nEMAIL:c\r\n"
                                               "ROLE:Conseil\r\nTITLE:Notaire\r\nUID:un identifiant\r\n"));
    EXPECT_EQ(moved.entries.at(0).Text(EntryField::CieEMail), "b");
    EXPECT_EQ(moved.entries.at(0).Text(EntryField::Profession), "Notaire");
    EXPECT_TRUE(StoredUid(moved.entries.at(0)));
    EXPECT_EQ(moved.losses, (QStringList{
                                QStringLiteral("Carte 1 (ligne 1), ROLE : « Conseil » sans place (TITLE remplit Profession), ignoré"),
                                QStringLiteral("Carte 1 (ligne 1), UID : « un identifiant » ne peut servir d'identité (plus de "
                                               "255 caractères, blancs ou caractères spéciaux) ; l'entrée en reçoit une nouvelle"),
                                QStringLiteral("Carte 1 (ligne 4), EMAIL (home) : « b » placé dans « E-Mail compagnie »"),
                                QStringLiteral("Carte 1 (ligne 5), EMAIL : plus de place libre ; « c » ignoré"),
                            }));
}

TEST(VCardImport, LossReportNamesCardLineAndProperty)
{
    const std::string card = Card("4.0", "N:Roy;Jean;;;\r\nTITLE:" + std::string(90, 'x') + "\r\nNOTE:Bonne \xE2\x98\x83 ann\xC3\xA9" "e\r\n"
                                         "X-SKYPE:jroy\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + std::string(3 << 20, 'A') + "\r\n");
    const VCardImport read = Read(Card("3.0", "FN:Un\r\n") + card);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[1].Text(EntryField::Profession), std::string(80, 'x'));
    EXPECT_EQ(read.entries[1].Text(EntryField::Comment), W("Bonne ? année"));
    EXPECT_EQ(read.losses, (QStringList{
                               QStringLiteral("Carte 2 (ligne 8), TITLE : valeur de 90 caractères coupée aux 80 de Profession"),
                               QStringLiteral("Carte 2 (ligne 9), NOTE : le caractère « ☃ » (U+2603) n'existe pas en "
                                              "Windows-1252 ; remplacé par « ? » dans Comment"),
                               QStringLiteral("Carte 2 (ligne 10), X-SKYPE : aucune place dans l'entrée ; « jroy » ignoré"),
                               QStringLiteral("Carte 2 (ligne 11), PHOTO : données binaires ignorées (3145728 octets)"),
                           }));
}

// Files that are not whole cards are refused with their line; odd values inside a card are read
// and reported.
TEST(VCardImport, BadInputIsRefusedOrReported)
{
    // error is a part of the expected refusal message. When error is null the file must read, and
    // loss, if set, must be part of its single loss; with both null the case checks the large
    // file.
    struct Case {
        std::string bytes;
        const char* error;  // a part of the refusal; null: read, with this loss
        const char* loss;
    };
    // Fifty thousand one-line cards, to check that a large file reads whole and in order.
    std::string many;
    for (int i = 0; i < 50000; ++i)
        many += Card("3.0", "N:Nom" + std::to_string(i) + ";;;;\r\n");
    // Empty input, blank lines or no BEGIN line give "no card". An unfinished card, a nested BEGIN
    // or a wrong END is refused with its line. Stray text after a card, an overlong value, bad
    // quoted-printable, an unknown charset, binary data or a line without a colon only add a loss.
    const Case cases[] = {
        {"", "aucune carte vCard", nullptr},
        {"\r\n\r\n", "aucune carte vCard", nullptr},
        {"BEGIN:VCARD\r\nVERSION:3.0\r\nN:Roy;;;;\r\n", "Ligne 3 : le fichier se termine dans la carte commencée à la ligne 1", nullptr},
        {"BEGIN:VCARD\r\nN:Roy;;;;\r\nBEGIN:VCARD\r\nEND:VCARD\r\nEND:VCARD\r\n", "Ligne 3 : « BEGIN:VCARD » à l'intérieur", nullptr},
        {"bonjour\r\n", "aucune carte vCard", nullptr},
        {Card("3.0", "") + "bonjour\r\n", nullptr, "Ligne 4 : « bonjour » hors de toute carte vCard, ignorée"},
        {Card("3.0", "N:Roy;;;;\r\nEND:VCALENDAR\r\n"), "Ligne 4 : « END:VCALENDAR » ne ferme pas la carte", nullptr},
        {Card("3.0", "NOTE:" + std::string(100000, 'n') + "\r\n"), nullptr, "valeur de 100000 caractères coupée aux 2048"},
        {Card("2.1", "NOTE;ENCODING=QUOTED-PRINTABLE:a=G1b=\r\n"), nullptr, "quoted-printable invalide (« =G1 »)"},
        {Card("2.1", "NOTE;CHARSET=KOI8-R:abc\xC1\r\n"), nullptr, "jeu de caractères « KOI8-R » inconnu"},
        {Card("2.1", "PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQ\r\n" + std::string(40000, 'Q') + "\r\n\r\n"), nullptr,
         "données binaires ignorées"},
        {Card("3.0", "N:Roy;;;;\r\ncoucou\r\n"), nullptr, "ligne illisible"},
        {many, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The bytes are viewed, not copied; shown keeps the first 80 bytes for messages.
        auto read = ReadVCards(QByteArrayView(c.bytes.data(), qsizetype(c.bytes.size())), kDates);
        const std::string shown = c.bytes.substr(0, 80);
        if (c.error) {
            const auto* error = std::get_if<Error>(&read);
            ASSERT_TRUE(error) << shown;
            EXPECT_TRUE(error->message.contains(QString::fromUtf8(c.error))) << error->message.toStdString();
            continue;
        }
        const auto* cards = std::get_if<VCardImport>(&read);
        ASSERT_TRUE(cards) << std::get<Error>(read).message.toStdString();
        if (c.loss) {
            ASSERT_EQ(cards->losses.size(), 1) << shown;
            EXPECT_TRUE(cards->losses.at(0).contains(QString::fromUtf8(c.loss))) << cards->losses.at(0).toStdString();
        } else {
            EXPECT_EQ(cards->entries.size(), 50000u);
            EXPECT_EQ(cards->entries.back().Text(EntryField::LastName), "Nom49999");
        }
        // The base64 case holds 40000 'Q' bytes on its own line, and no entry's comment may
        // contain them.
        for (const TEntryRecord& e : cards->entries)
            EXPECT_EQ(e.Text(EntryField::Comment).find("QQQQ"), std::string_view::npos);  // binary data never stored
    }
}

// The encodings and line ends address books write all read the same cards.
TEST(VCardImport, EncodingsAndLineEndsAllRead)
{
    // The text uses LF so that each case can put in its own line end. The NOTE line folds with two
    // spaces: unfolding removes the line end and one space, which turns "un" and "  deux" into "un
    // deux".
    const QString text = QString::fromUtf8("BEGIN:VCARD\nVERSION:3.0\nN:Côté;Hélène;;;\nNOTE:un\n  deux\nEND:VCARD\n");
    // Writes each UTF-16 code unit as two bytes, high byte first for big endian, and adds the FE
    // FF or FF FE mark when asked. For example, 'B' (0x0042) becomes 00 42 big endian and 42 00
    // little endian. The text holds no character outside the BMP, so one QChar is always one code
    // unit.
    const auto utf16 = [&text](bool bigEndian, bool mark, const QString& end) {
        QByteArray bytes;
        const QString lines = QString(text).replace(QLatin1Char('\n'), end);
        if (mark)
            bytes += bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
        for (const QChar c : lines) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
        }
        return bytes.toStdString();
    };
    const auto utf8 = [&text](const char* end) { return QString(text).replace(QLatin1Char('\n'), QLatin1String(end)).toStdString(); };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8, CR LF", utf8("\r\n")},
        {"UTF-8 with a byte order mark, LF", "\xEF\xBB\xBF" + utf8("\n")},
        {"CR CR LF", utf8("\r\r\n")},
        {"CR alone", utf8("\r")},
        {"UTF-16 little endian with its mark", utf16(false, true, QStringLiteral("\r\n"))},
        {"UTF-16 big endian with its mark", utf16(true, true, QStringLiteral("\r\n"))},
        {"UTF-16 little endian without a mark", utf16(false, false, QStringLiteral("\n"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const VCardImport read = Read(c.bytes);
        ASSERT_EQ(read.entries.size(), 1u);
        EXPECT_EQ(read.entries[0].Text(EntryField::LastName), W("Côté"));
        EXPECT_EQ(read.entries[0].Text(EntryField::FirstName), W("Hélène"));
        EXPECT_EQ(read.entries[0].Text(EntryField::Comment), "un deux");
        EXPECT_TRUE(read.losses.isEmpty()) << read.losses.join(u'\n').toStdString();
    }
}

// A value read in one pass: a note of 8 Mi escaped line breaks takes about as long as a note of the
// same size without them (it once took minutes, each escape rewriting the whole value).
TEST(VCardImport, EscapesAreReadInOnePass)
{
    // Keeps the best of three runs so that one slow run on a busy machine does not count. Each run
    // also checks that the note was cut to 2048.
    const auto seconds = [](const std::string& bytes) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const VCardImport read = Read(bytes);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            EXPECT_EQ(read.entries.at(0).Text(EntryField::Comment).size(), 2048u);
        }
        return best;
    };
    std::string escaped, plain;
    // 8 Mi repetitions of backslash-n make 16 MiB of value; plain has the same length with no
    // escapes.
    for (int i = 0; i < (8 << 20); ++i)
        escaped += "\\n";
    plain.assign(escaped.size(), 'x');
    const double withEscapes = seconds(Card("3.0", "NOTE:" + escaped + "\r\n"));
    const double without = seconds(Card("3.0", "NOTE:" + plain + "\r\n"));
    // Escapes may take at most twice as long plus 0.05 s, and that small slack keeps very short
    // timings from failing on noise.
    EXPECT_LT(withEscapes, 2 * without + 0.05) << withEscapes << " s against " << without << " s";
}

// Entries whose fields vCard cannot say plainly: each comes back exactly, in both versions.
std::vector<TEntryRecord> TrickyEntries()
{
    std::vector<TEntryRecord> entries(6, TEntryRecord::Default());
    TEntryRecord& a = entries[0];
    // Semicolon, comma and backslash are the characters that vCard escapes in text values, and all
    // three must come back.
    a.SetText(EntryField::LastName, W("D'Amour; Côté, \\fils"));
    a.SetText(EntryField::Phone2, "(514) 555-0002");    // without Phone1
    a.SetText(EntryField::CiePhone, "(514) 555-0100");  // without WorkPhone
    a.SetText(EntryField::Street2, "App. 5");           // without Street1
    // A text set to empty must read back the same as a field never set.
    a.SetText(EntryField::WebSite, "");
    // Written without leading zeros, unlike the kDates pattern, and it must still come back as
    // this exact text.
    a.SetText(EntryField::Birthday, "1/2/1960");
    // Each of the 1200 bytes above 0x7F becomes a multi-byte UTF-8 sequence, so folding must never
    // split one; the line check below looks for that.
    a.SetText(EntryField::Comment, std::string(300, 'e') + W("\r\nÉté, hiver; \\ fin\r\n") + std::string(1200, '\xE9'));
    a.SetText(EntryField::CieComment, W("Fermé le lundi.\r\nLivraison le samedi."));
    // Flags 0 and 11 are set here; index 11 is the flag the round-trip test names "Client", so its
    // name is exported.
    a.SetFlag(0, true);
    a.SetFlag(11, true);
    // 7 is a sex value outside the ones the other entries use, and it must still come back as 7.
    a.SetSex(7);
    a.SetBirthdayReminded(true);
    TEntryRecord& b = entries[1];
    b.SetText(EntryField::CieName, W("Éditions du Saint-Laurent"));
    // A birthday that is not a date must still come back as the same text.
    b.SetText(EntryField::Birthday, "vers 1950");
    b.SetText(EntryField::CieWebSite, "");
    b.SetSex(std::int32_t(Sex::Male));
    TEntryRecord& c = entries[2];
    c.SetText(EntryField::FirstName, W("Zoé"));
    c.SetText(EntryField::Birthday, "29/02/1996");
    c.SetSex(std::int32_t(Sex::Female));
    // A civility and a job, street lines holding line breaks, a birthday without its year, an
    // identity of its own.
    TEntryRecord& d = entries[3];
    d.SetText(EntryField::LastName, "Roy");
    d.SetText(EntryField::Title, "Mme");
    d.SetText(EntryField::Profession, W("Ingénieure, génie civil"));
    d.SetText(EntryField::Street1, "1000, rue Sherbrooke\r\nTour B");
    d.SetText(EntryField::Street2, "Bureau 5\r\nporte 2");
    d.SetText(EntryField::CieStreet2, "Aile est\r\n3e");
    d.SetText(EntryField::Birthday, "04/03/1604");
    // A stored identity, which the export must write as the card's UID unchanged.
    d.SetText(EntryField::ReservedText, "urn:uuid:0b2a6c3e-5d7f-4e8a-9b1c-2d3e4f5a6b7c");
    // Without a name: the card's FN is the e-mail address, or says there is none.
    entries[4].SetText(EntryField::EMail, "contact@exemple.ca");
    entries[4].SetText(EntryField::Title, "M.");
    entries[5].SetText(EntryField::Phone1, "555-0100");
    // An identity that is not a UUID, which must also come back as written.
    entries[5].SetText(EntryField::ReservedText, "3D2E1F0A-ancien-identifiant");
    return entries;
}

std::vector<TEntryRecord*> Pointers(std::vector<TEntryRecord>& entries)
{
    std::vector<TEntryRecord*> out;
    for (TEntryRecord& e : entries)
        out.push_back(&e);
    return out;
}

std::vector<TEntryRecord> DemoEntries()
{
    // Finds demo.json next to this source file, so the working directory does not matter.
    const QDir data = QFileInfo(QString::fromUtf8(__FILE__)).dir();
    QFile json(data.filePath(QStringLiteral("../../data/demo.json")));
    EXPECT_TRUE(json.open(QIODevice::ReadOnly)) << json.fileName().toStdString();
    auto entries = EntriesFromJson(json.readAll(), TEntryRecord::Default());
    EXPECT_TRUE(std::holds_alternative<std::vector<TEntryRecord>>(entries));
    // std::get throws after the EXPECT above has recorded that the JSON did not parse.
    return std::get<std::vector<TEntryRecord>>(std::move(entries));
}

TEST(VCardExport, RoundTripGivesBackEveryField)
{
    TBookOptions options;
    ResetBookOptions(options);
    // Index 11 gets a name so that the exported flag names can be checked against the flags the
    // entries use.
    options.FlagNames[11] = "Client";
    struct Case {
        const char* name;
        std::vector<TEntryRecord> entries;
        VCardVersion version;
    };
    Case cases[] = {
        {"demo book, 4.0", DemoEntries(), VCardVersion::V40},
        {"tricky entries, 4.0", TrickyEntries(), VCardVersion::V40},
        {"tricky entries, 3.0", TrickyEntries(), VCardVersion::V30},
    };
    for (Case& c : cases) {
        ASSERT_FALSE(c.entries.empty()) << c.name;
        const std::string cards = Export(Pointers(c.entries), c.version, options);
        // Every line within 75 octets, each one whole UTF-8.
        std::size_t from = 0;
        // Every line must end in CRLF; a tail without one fails the ASSERT.
        while (from < cards.size()) {
            const std::size_t end = cards.find("\r\n", from);
            ASSERT_NE(end, std::string::npos) << c.name;
            const std::string_view line = std::string_view(cards).substr(from, end - from);
            // 75 octets is the line length that vCard 3.0 and 4.0 fold at.
            EXPECT_LE(line.size(), 75u) << c.name << ": " << line;
            // Decoding one line on its own shows a replacement character if a fold split a
            // multi-byte sequence.
            EXPECT_FALSE(QString::fromUtf8(line.data(), qsizetype(line.size())).contains(QChar::ReplacementCharacter)) << line;
            from = end + 2;
        }
        const VCardImport read = Read(cards);
        EXPECT_TRUE(read.losses.isEmpty()) << c.name << ": " << read.losses.join(u'\n').toStdString();
        // Every exchanged field of every entry must come back unchanged, in the same order.
        EXPECT_EQ(AllFields(read.entries), AllFields(c.entries)) << c.name;
        // Every card names its contact and carries the entry's identity, stored or derived.
        EXPECT_FALSE(cards.find("\r\nFN:\r\n") != std::string::npos) << c.name;
        // The identity check indexes both lists, so the entry counts must match first.
        ASSERT_EQ(read.entries.size(), c.entries.size());
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(read.entries[i].Text(EntryField::ReservedText), EntryUid(c.entries[i])) << c.name << " " << i;
        // A flag's name is exported only if some entry sets that flag: flagNames must hold the
        // option's name for used flags and be empty for the rest.
        for (int i = 0; i < kFlagCount; ++i) {
            const bool used = std::any_of(c.entries.begin(), c.entries.end(), [i](const TEntryRecord& e) { return e.Flag(i); });
            EXPECT_EQ(read.flagNames[std::size_t(i)], used ? options.FlagNames[std::size_t(i)] : "") << c.name << " " << i;
        }
    }
}

// Each card carries its entry's identity: the stored one, else one made from the entry's fields,
// the same at every export; never the same for two cards of one file.
TEST(VCardExport, EveryCardCarriesTheIdentityOfItsEntry)
{
    std::vector<TEntryRecord> entries(5, TEntryRecord::Default());
    entries[0].SetText(EntryField::LastName, "Roy");
    entries[0].SetText(EntryField::ReservedText, "urn:uuid:0b2a6c3e-5d7f-4e8a-9b1c-2d3e4f5a6b7c");
    entries[1].SetText(EntryField::LastName, "Aube");
    entries[2] = entries[1];  // a book merged with itself
    // entries[3] repeats entries[0]'s stored identity and entries[2] repeats entries[1] entirely.
    // The export must still give all five cards different UIDs.
    entries[3] = entries[0];
    entries[4].SetText(EntryField::ReservedText, "ABC-123");  // an identity another program gave
    TBookOptions options;
    ResetBookOptions(options);
    // Takes the text after the first colon of each line starting with UID, whatever its
    // parameters. For example, "UID;VALUE=text:ABC-123" gives "ABC-123".
    const auto uids = [](const std::string& cards) {
        std::vector<std::string> found;
        for (std::size_t at = cards.find("\r\nUID"); at != std::string::npos; at = cards.find("\r\nUID", at + 1)) {
            const std::size_t colon = cards.find(':', at);
            found.push_back(cards.substr(colon + 1, cards.find("\r\n", colon) - colon - 1));
        }
        return found;
    };
    const std::string first = Export(Pointers(entries), VCardVersion::V40, options);
    // Two exports of the same entries are byte for byte the same, so derived identities do not
    // change between exports.
    EXPECT_EQ(Export(Pointers(entries), VCardVersion::V40, options), first);
    const std::vector<std::string> written = uids(first);
    ASSERT_EQ(written.size(), 5u);
    EXPECT_EQ(written[0], "urn:uuid:0b2a6c3e-5d7f-4e8a-9b1c-2d3e4f5a6b7c");
    EXPECT_EQ(written[1], DerivedUid(entries[1]));
    EXPECT_TRUE(written[1].starts_with("urn:uuid:"));
    EXPECT_EQ(written[4], "ABC-123");
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()).size(), 5u) << "one identity per card";
    // In 4.0 an identity that is not a URI is written with VALUE=text; in 3.0 it is a plain UID
    // line.
    EXPECT_NE(first.find("\r\nUID;VALUE=text:ABC-123\r\n"), std::string::npos);
    EXPECT_NE(Export(Pointers(entries), VCardVersion::V30, options).find("\r\nUID:ABC-123\r\n"), std::string::npos);
    // Read back, each entry keeps the identity its card gave it.
    const VCardImport read = Read(first);
    ASSERT_EQ(read.entries.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(read.entries[i].Text(EntryField::ReservedText), written[i]);
    // A card without one gets a new identity.
    const VCardImport fresh = Read(Card("3.0", "N:Roy;;;;\r\n") + Card("3.0", "N:Roy;;;;\r\n"));
    ASSERT_EQ(fresh.entries.size(), 2u);
    ASSERT_TRUE(StoredUid(fresh.entries[0]) && StoredUid(fresh.entries[1]));
    EXPECT_NE(*StoredUid(fresh.entries[0]), *StoredUid(fresh.entries[1]));
    // A card's name is never empty: the company, the first e-mail, or "(sans nom)".
    std::vector<TEntryRecord> unnamed(3, TEntryRecord::Default());
    unnamed[0].SetText(EntryField::CieName, "Quincaillerie Roy");
    unnamed[1].SetText(EntryField::CieEMail, "info@roy.ca");
    // The first entry has only a company name, the second only a company e-mail, and the third
    // nothing, so each fallback for FN appears once.
    const std::string cards = Export(Pointers(unnamed), VCardVersion::V30, options);
    for (const char* fn : {"\r\nFN:Quincaillerie Roy\r\n", "\r\nFN:info@roy.ca\r\n", "\r\nFN:(sans nom)\r\n"})
        EXPECT_NE(cards.find(fn), std::string::npos) << fn;
}

// Files as phones, webmail, mail clients and older programs write them: every value placed, and
// what was moved or skipped reported.
TEST(VCardImport, FilesAsAddressBooksWriteThem)
{
    const QDir fixtures(QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("fixtures")));
    struct Case {
        const char* file;
        std::size_t entry;
        std::map<EntryField, std::string> fields;
        std::vector<std::string> losses;  // the whole report
    };
    // Each case picks one entry of a fixture. The file's whole loss report is compared only for
    // entry 0, so the report is listed there, and the second phone-2.1.vcf case lists none.
    const Case cases[] = {
        {"phone-2.1.vcf", 0,
         {{EntryField::LastName, W("Émond")}, {EntryField::FirstName, W("Geneviève")}, {EntryField::Title, "Mme"},
          {EntryField::Profession, "Architecte"}, {EntryField::CieName, W("Atelier Émond & Associés")},
          {EntryField::Phone1, "514-555-0123"}, {EntryField::Cellullar, "514-555-0187"}, {EntryField::CieFax, "514-555-0101"},
          {EntryField::EMail, "gemond@maison.ca"}, {EntryField::CieEMail, "genevieve.emond@exemple.ca"},
          {EntryField::Street1, "1234, rue Saint-Denis"}, {EntryField::Street2, "App. 5"}, {EntryField::Town, W("Montréal")},
          {EntryField::Birthday, "25/12/1960"}, {EntryField::Comment, W("Amie d'enfance.\r\nPréfère être appelée le soir.")}},
         {"Carte 1 (ligne 15), PHOTO : données binaires ignorées (137 octets)",
          "Carte 2 (ligne 26), TEL (home) : « 418-555-0145 » placé dans « Téléphone travail »",
          "Carte 2 (ligne 27), X-ANDROID-CUSTOM : aucune place dans l'entrée ; « vnd.android.cursor.item/nickname;Lulu;1;… » ignoré"}},
        {"phone-2.1.vcf", 1,
         {{EntryField::Cellullar, "418-555-0142"}, {EntryField::Phone1, "418-555-0143"}, {EntryField::Phone2, "418-555-0144"},
          {EntryField::Birthday, "04/03/1604"}},
         {}},
        {"iphone-3.0.vcf", 0,
         {{EntryField::LastName, "Tremblay"}, {EntryField::FirstName, "Luc Marie"}, {EntryField::Title, "Dr"},
          {EntryField::Profession, "Cardiologue"}, {EntryField::CieName, "Clinique du Parc"},
          {EntryField::EMail, "luc@maison.ca"}, {EntryField::CieEMail, "luc.tremblay@clinique.ca"},
          {EntryField::Cellullar, "(514) 555-0142"}, {EntryField::WorkPhone, "(514) 555-0150"},
          {EntryField::Phone1, "(514) 555-0144"}, {EntryField::Street1, W("4800, ch. de la Côte-des-Neiges")},
          {EntryField::PostalCode, "H3V 1G8"}, {EntryField::WebSite, "http://www.clinique.ca"},
          {EntryField::Birthday, "04/03/1604"}, {EntryField::ReservedText, "5C4B6D2E-1A2B-4F7A-9B1C-3D2E1F0A9B8C"}},
         {"Carte 1 (ligne 6), ORG : service « Cardiologie » sans place, ignoré"}},
        {"webmail-4.0.vcf", 0,
         {{EntryField::LastName, "Gagnon"}, {EntryField::Title, "Mme"}, {EntryField::Phone1, "+1-819-555-0199"},
          {EntryField::WorkPhone, "+1-819-555-0100 x102"}, {EntryField::Cellullar, "+1-819-555-0188"},
          {EntryField::EMail, "zoe@exemple.ca"}, {EntryField::CieEMail, "zoe.gagnon@bureau.ca"},
          {EntryField::WebSite, "https://zoe.exemple.ca"}, {EntryField::Town, "Gatineau"}, {EntryField::Birthday, "03/02/1604"},
          {EntryField::ReservedText, "urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1"}},
         {"Carte 1 (ligne 15), IMPP : aucune place dans l'entrée ; « xmpp:zoe@exemple.ca » ignoré"}},
        {"mailclient-label-2.1.vcf", 0,
         {{EntryField::LastName, "Aube"}, {EntryField::Profession, "Directrice"}, {EntryField::CieStreet1, "1, boul. Est"},
          {EntryField::CieStreet2, "Bureau 200"}, {EntryField::CieTown, "Laval"}, {EntryField::CieProvince, W("Québec")},
          {EntryField::CiePostalCode, "H7A 1A1"}, {EntryField::CieCountry, "Canada"}, {EntryField::EMail, "anne@aube.ca"}},
         {"Carte 1 (ligne 8), LABEL : adresse sans ADR, lue ligne par ligne (rue, ville, code postal, pays) : "
          "« 1, boul. Est Bureau 200 Laval (Québec) H… »",
          "Carte 2 (ligne 15), LABEL : adresse sans ADR et sans code postal reconnu, placée dans les lignes de rue : "
          "« 8, rue du Moulin »"}},
        {"windows-utf16.vcf", 0,
         {{EntryField::LastName, W("Côté")}, {EntryField::FirstName, W("Hélène")}, {EntryField::Phone1, "(418) 555-0177"}},
         {}},
        {"mac-cr.vcf", 0, {{EntryField::LastName, "Roy"}, {EntryField::WorkPhone, "(819) 555-0133"}},
         {"Ligne 1 : « Carnet d'adresses » hors de toute carte vCard, ignorée"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto read = ReadVCardFile(fixtures.filePath(QString::fromLatin1(c.file)), kDates);
        ASSERT_TRUE(std::holds_alternative<VCardImport>(read)) << std::get<Error>(read).message.toStdString();
        const VCardImport& cards = std::get<VCardImport>(read);
        // entry must be inside the file's entry list before it is used as an index.
        ASSERT_GT(cards.entries.size(), c.entry);
        const TEntryRecord& e = cards.entries[c.entry];
        for (const auto& [field, value] : c.fields)
            EXPECT_EQ(e.Text(field), value) << FieldDef(field).name;
        // Every imported entry ends up with a stored identity, taken from its UID or newly made.
        EXPECT_TRUE(StoredUid(e));
        if (c.entry == 0) {
            QStringList expected;
            for (const std::string& loss : c.losses)
                expected << QString::fromStdString(loss);
            EXPECT_EQ(cards.losses, expected);
        }
    }
}

TEST(VCardImport, BuildsAnUntitledModifiedBookSortedByLastName)
{
    PhoneBook book(test::Context());
    // The book starts as a new book sorted by first name and protected by a password; building
    // from the import must replace all three of these states.
    book.NewBook(SortByFirstName);
    book.SetPassword(true, "secret");
    VCardImport read = Read(Card("3.0", "N:Zola;;;;\r\nX-CARDIX-FLAG12:Client\r\n") + Card("3.0", "N:Albert;;;;\r\n"));
    BuildVCardBook(std::move(read), book);
    EXPECT_EQ(book.BookFileName(), kUntitledBookName);
    EXPECT_TRUE(book.Modified());
    EXPECT_FALSE(book.IsPasswordProtected());
    // X-CARDIX-FLAG12 gives the name of index 11 and sets that flag on Zola's entry; flag names
    // the cards do not give keep their reset values.
    EXPECT_EQ(book.Options().FlagNames[11], "Client");
    EXPECT_EQ(book.Options().FlagNames[0], "Ami");
    ASSERT_EQ(book.EntryCount(), 2);
    // Albert sorts first by last name, so Zola with its flag is second.
    EXPECT_EQ(book.SortView().at(0)->Text(EntryField::LastName), "Albert");
    EXPECT_TRUE(book.SortView().at(1)->Flag(11));
}

// The cards of both versions, read by a vCard parser of another program.
TEST(VCardExport, ARealParserReadsTheCards)
{
    // Debian's package serves the system's interpreter, which another python3 on PATH may hide.
    QString python;
    // /usr/bin/python3 is tried first, and the first candidate that can import vobject is kept.
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")})
        if (python.isEmpty() && QProcess::execute(candidate, {QStringLiteral("-c"), QStringLiteral("import vobject")}) == 0)
            python = candidate;
    if (python.isEmpty())
        GTEST_SKIP() << "python3-vobject is not installed (scripts/install-deps.sh --tests installs it)";
    std::vector<TEntryRecord> entries = DemoEntries();
    ASSERT_GE(entries.size(), 2u);
    // The first demo entry plus the tricky entry whose name and comment hold characters that must
    // be escaped.
    std::vector<TEntryRecord> two = {entries[0], TrickyEntries()[0]};
    TBookOptions options;
    ResetBookOptions(options);
    // For each card the script prints, in one JSON array: FN, the family and given names, the
    // first ORG part, NOTE and BDAY. It also prints the phones keyed by their sorted lowercase
    // types plus the X-CARDIX-FIELD parameter, the addresses keyed by their first type, and the
    // e-mails sorted.
    const char* script = R"(
import json, sys, vobject
out = []
for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8', newline='').read()):
    c = card.contents
    tels = {}
    for t in c.get('tel', []):
        tels[','.join(sorted(x.lower() for x in t.params.get('TYPE', [])))+'/'+t.params.get('X-CARDIX-FIELD', [''])[0]] = t.value
    adr = {a.params['TYPE'][0].lower(): [a.value.street, a.value.city, a.value.region, a.value.code, a.value.country]
           for a in c.get('adr', [])}
    out.append({'fn': card.fn.value, 'family': card.n.value.family, 'given': card.n.value.given,
                'org': c['org'][0].value[0] if 'org' in c else '', 'note': c['note'][0].value if 'note' in c else '',
                'bday': c['bday'][0].value if 'bday' in c else '', 'tels': tels, 'adr': adr,
                'emails': sorted(e.value for e in c.get('email', []))})
print(json.dumps(out))
)";
    QTemporaryDir dir;
    for (const VCardVersion version : {VCardVersion::V30, VCardVersion::V40}) {
        const QString path = dir.filePath(QStringLiteral("cards.vcf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(Export(Pointers(two), version, options)));
        file.close();
        QProcess parser;
        // The script is passed with -c and the card file's path becomes sys.argv[1].
        parser.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), path});
        ASSERT_TRUE(parser.waitForFinished(30000));
        ASSERT_EQ(parser.exitCode(), 0) << parser.readAllStandardError().toStdString();
        const QJsonArray cards = QJsonDocument::fromJson(parser.readAllStandardOutput()).array();
        ASSERT_EQ(cards.size(), 2);
        const QJsonObject emond = cards.at(0).toObject();
        EXPECT_EQ(emond[u"fn"].toString(), QStringLiteral("Geneviève Émond"));
        EXPECT_EQ(emond[u"family"].toString(), QStringLiteral("Émond"));
        EXPECT_EQ(emond[u"org"].toString(), QStringLiteral("Atelier Émond & Associés"));
        EXPECT_EQ(emond[u"note"].toString(),
                  QStringLiteral("Amie d'enfance.\nPréfère être appelée le soir.\nAllergique aux noix."));
        // vobject returns BDAY as written: basic form in the 4.0 cards, dashed form in the 3.0
        // cards.
        EXPECT_EQ(emond[u"bday"].toString(), version == VCardVersion::V40 ? QStringLiteral("19601225") : QStringLiteral("1960-12-25"));
        const QJsonObject tels = emond[u"tels"].toObject();
        EXPECT_EQ(tels[u"home,voice/"].toString(), QStringLiteral("(514) 555-0123"));
        EXPECT_EQ(tels[u"fax,work/"].toString(), QStringLiteral("(514) 555-0101"));
        // The work voice phone written from CiePhone carries X-CARDIX-FIELD=CiePhone, which keeps
        // it apart from WorkPhone.
        EXPECT_EQ(tels[u"voice,work/CiePhone"].toString(), QStringLiteral("(514) 555-0100"));
        const QJsonArray home = emond[u"adr"].toObject()[u"home"].toArray();
        // Street1 and Street2 share ADR's street part, joined by a line break.
        EXPECT_EQ(home.at(0).toString(), QStringLiteral("1234, rue Saint-Denis\nApp. 5"));
        EXPECT_EQ(home.at(1).toString(), QStringLiteral("Montréal"));
        EXPECT_EQ(emond[u"emails"].toArray().size(), 2);
        const QJsonObject tricky = cards.at(1).toObject();
        // vobject undoes the escapes, so the semicolon, comma and backslash come back as typed.
        EXPECT_EQ(tricky[u"family"].toString(), QStringLiteral("D'Amour; Côté, \\fils"));
        EXPECT_TRUE(tricky[u"note"].toString().contains(QStringLiteral("\nÉté, hiver; \\ fin\n")));
    }
}

}  // namespace
}  // namespace cardix

// The exported cards as real programs take them: a CardDAV server (Radicale) stores each one and
// gives it back, and a terminal address book (khard) lists every one of them.
#include "book/BookOptions.h"
#include "book/Cp1252.h"
#include "book/EntryJson.h"
#include "book/EntryUid.h"
#include "book/PhoneBook.h"
#include "exchange/CsvImport.h"
#include "exchange/CsvPresets.h"
#include "exchange/VCard.h"
#include "support/DavServer.h"
#include "support/EntryFields.h"
#include "support/TestHost.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace cardix {
namespace {

using test::W;

// Every import and export here uses this day/month/year pattern, so a birthday read in and written
// out keeps the same text.
const ShortDateFormat kDates = ShortDateFormat::FromPattern("dd/MM/yyyy");

QDir Here()
{
    // Fixture paths are found from this source file's folder, so the tests do not depend on the
    // working directory.
    return QFileInfo(QString::fromUtf8(__FILE__)).dir();
}

// The demo book, the entries that imports of awkward files make, and entries vCard says with
// difficulty: no name, street lines holding line breaks, a birthday without its year, an identity
// another program gave.
std::vector<TEntryRecord> Entries()
{
    std::vector<TEntryRecord> entries;
    QFile json(Here().filePath(QStringLiteral("../../data/demo.json")));
    // The open is only EXPECTed. If demo.json cannot be read or parsed, the demo entries are left
    // out and the other sources still run; the server test's count check then flags the shorter
    // list.
    EXPECT_TRUE(json.open(QIODevice::ReadOnly));
    auto demo = EntriesFromJson(json.readAll(), TEntryRecord::Default());
    if (auto* list = std::get_if<std::vector<TEntryRecord>>(&demo))
        entries = std::move(*list);
    const QDir fixtures(Here().filePath(QStringLiteral("fixtures")));
    // Every .vcf fixture must read; a refused file records a failure with its name, and its
    // entries are skipped.
    for (const QString& name : fixtures.entryList({QStringLiteral("*.vcf")})) {
        auto read = ReadVCardFile(fixtures.filePath(name), kDates);
        if (auto* cards = std::get_if<VCardImport>(&read))
            entries.insert(entries.end(), cards->entries.begin(), cards->entries.end());
        else
            ADD_FAILURE() << name.toStdString();
    }
    for (const QString& name : fixtures.entryList({QStringLiteral("*.csv")})) {
        CsvReadOptions options;
        // Lets a quoted CSV value hold line breaks.
        options.quotedLineBreaks = true;
        auto read = ReadCsvFile(fixtures.filePath(name), options);
        // std::get throws std::bad_variant_access when ReadCsvFile returns an error instead of a
        // table.
        CsvImportPlan plan{.table = std::move(std::get<CsvTable>(read))};
        // The preset is chosen from the values of the first row, and the detected preset is used
        // without a check. So every CSV fixture has to be recognised, and a preset that does not
        // apply is reported as a failure for that file.
        if (!ApplyCsvPreset(*DetectCsvPreset(CsvRowValues(plan.table, 0)), plan)) {
            ADD_FAILURE() << name.toStdString();
            continue;
        }
        // Each CSV goes through a real book so the entries are the ones a CSV import builds; they
        // are then copied out.
        PhoneBook book(test::Context());
        BuildImportedBook(plan, book);
        for (const auto& e : book.EntryList())
            entries.push_back(*e);
    }
    // These four entries are built from Default() and add cases vCard finds hard: a company e-mail
    // with no name, street lines that hold CRLF, 1604 used as the year, and an identity that is
    // not a UUID.
    std::vector<TEntryRecord> odd(4, TEntryRecord::Default());
    odd[0].SetText(EntryField::CieEMail, "info@roy.ca");
    odd[1].SetText(EntryField::Title, "Mme");
    odd[1].SetText(EntryField::Street1, "1000, rue Sherbrooke\r\nTour B");
    odd[1].SetText(EntryField::Street2, "Bureau 5\r\nporte 2");
    odd[1].SetText(EntryField::Birthday, "29/02/1604");
    odd[2].SetText(EntryField::Phone2, "555-0100");
    odd[2].SetText(EntryField::ReservedText, "5C4B6D2E-1A2B-4F7A-9B1C");
    odd[3].SetText(EntryField::Comment, W("Sans nom ni adresse ; « rien » d'autre, \\ fin"));
    entries.insert(entries.end(), odd.begin(), odd.end());
    return entries;
}

// The cards of an export, one by one.
std::vector<std::string> Cards(std::vector<TEntryRecord>& entries, VCardVersion version)
{
    // The pointers point into entries, which the caller keeps alive for the whole export.
    std::vector<TEntryRecord*> pointers;
    for (TEntryRecord& e : entries)
        pointers.push_back(&e);
    TBookOptions options;
    ResetBookOptions(options);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // WriteVCardExport returns an empty value on success.
    EXPECT_FALSE(WriteVCardExport(buffer, pointers, version, options, kDates));
    const std::string all = buffer.data().toStdString();
    std::vector<std::string> cards;
    // Cards are cut at each END:VCARD line, and text after the last one is ignored. The card count
    // must equal the entry count, so card i belongs to entry i.
    constexpr std::string_view kEnd = "END:VCARD\r\n";
    for (std::size_t from = 0; from < all.size();) {
        const std::size_t end = all.find(kEnd, from);
        if (end == std::string::npos)
            break;
        cards.push_back(all.substr(from, end + kEnd.size() - from));
        from = end + kEnd.size();
    }
    EXPECT_EQ(cards.size(), entries.size());
    return cards;
}

// Each card is accepted by a CardDAV server as a resource of its own (201), and the card the
// server gives back imports as the entry it came from, its identity included.
TEST(VCardClients, ACardDavServerAcceptsEveryCardAndGivesItBack)
{
    test::RadicaleServer server;
    QString reason;
    // Start fails with a reason when Radicale cannot be run, and the test then skips.
    if (!server.Start(reason))
        GTEST_SKIP() << reason.toStdString();
    std::vector<TEntryRecord> entries = Entries();
    ASSERT_GE(entries.size(), 40u);
    // One address book per version: a server holds one card per identity in each.
    for (const VCardVersion version : {VCardVersion::V30, VCardVersion::V40}) {
        const char* shown = version == VCardVersion::V30 ? "30" : "40";
        const QString book = QStringLiteral("/cardix/book%1/").arg(QLatin1String(shown));
        // Status 201 means the address book collection was created.
        ASSERT_EQ(server.MakeAddressBook(book), 201);
        const std::vector<std::string> cards = Cards(entries, version);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            SCOPED_TRACE(std::string(shown) + ", card " + std::to_string(i) + ":\n" + cards[i]);
            // Cards are stored as 0.vcf, 1.vcf and so on, so the path's number matches the entry
            // index.
            const QString path = book + QStringLiteral("%1.vcf").arg(i);
            const auto put = server.Request("PUT", path, QByteArray::fromStdString(cards[i]),
                                            {{"Content-Type", "text/vcard; charset=utf-8"}, {"If-None-Match", "*"}});
            ASSERT_EQ(put.status, 201) << put.body.toStdString();
            const auto got = server.Request("GET", path);
            ASSERT_EQ(got.status, 200);
            auto read = ReadVCards(got.body, kDates);
            ASSERT_TRUE(std::holds_alternative<VCardImport>(read)) << got.body.toStdString();
            const VCardImport& back = std::get<VCardImport>(read);
            ASSERT_EQ(back.entries.size(), 1u);
            // The card the server gives back must import with no loss report.
            EXPECT_TRUE(back.losses.isEmpty()) << back.losses.join(u'\n').toStdString() << "\n" << got.body.toStdString();
            // ExchangedFields turns an entry into one text of the fields a vCard carries, so equal
            // texts mean every such field survived the server.
            EXPECT_EQ(test::ExchangedFields(back.entries[0]), test::ExchangedFields(entries[i])) << got.body.toStdString();
            // Import stores the card's UID in ReservedText; EntryUid gives the stored identity, or
            // one derived from the entry's fields.
            EXPECT_EQ(back.entries[0].Text(EntryField::ReservedText), EntryUid(entries[i]));
        }
    }
    // A card without an identity is what servers refuse.
    EXPECT_EQ(server.Request("PUT", QStringLiteral("/cardix/book30/sans-uid.vcf"),
                             "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Roy;Jean;;;\r\nFN:Jean Roy\r\nEND:VCARD\r\n",
                             {{"Content-Type", "text/vcard; charset=utf-8"}})
                  .status,
              400);
}

// A terminal address book lists every card of a folder of exported cards, by its identity and
// with a name; it hides the cards it cannot identify.
TEST(VCardClients, ATerminalAddressBookListsEveryCard)
{
    const QString khard = QStringLiteral("/usr/bin/khard");
    if (!QFileInfo(khard).isExecutable())
        GTEST_SKIP() << "khard is not installed (scripts/install-deps.sh --tests installs it)";
    std::vector<TEntryRecord> entries = Entries();
    for (const VCardVersion version : {VCardVersion::V30, VCardVersion::V40}) {
        // A fresh directory for each version keeps the two sets of cards apart.
        QTemporaryDir dir;
        const QDir root(dir.path());
        root.mkpath(QStringLiteral("cards"));
        const std::vector<std::string> cards = Cards(entries, version);
        std::set<QString> uids;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            QFile file(root.filePath(QStringLiteral("cards/%1.vcf").arg(i)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(cards[i].data(), qint64(cards[i].size()));
            // The expected set holds each entry's identity, and the listed identities must match
            // it exactly.
            uids.insert(QString::fromStdString(EntryUid(entries[i])));
        }
        QFile config(root.filePath(QStringLiteral("khard.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // The configuration names one address book over the cards folder, and points both editors
        // at /bin/true so nothing interactive can start.
        config.write("[addressbooks]\n[[cardix]]\npath = " + root.filePath(QStringLiteral("cards")).toUtf8()
                     + "\n[general]\ndefault_action = list\neditor = /bin/true\nmerge_editor = /bin/true\n");
        config.close();
        QProcess run;
        // HOME and the XDG folders point into the temporary directory, so khard reads no user
        // configuration and writes its cache there; LC_ALL makes its output UTF-8.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.path());
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        run.setProcessEnvironment(environment);
        // --parsable prints one tab-separated line per card: the identity first, then the name.
        // The loop below splits on those tabs.
        run.start(khard, {QStringLiteral("-c"), config.fileName(), QStringLiteral("list"), QStringLiteral("--parsable")});
        ASSERT_TRUE(run.waitForFinished(60000));
        const QString errors = QString::fromUtf8(run.readAllStandardError());
        // A non-zero exit fails the test, with khard's standard error shown.
        ASSERT_EQ(run.exitCode(), 0) << errors.toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();  // no card hidden or refused
        std::set<QString> listed;
        for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList columns = line.split(u'\t');
            ASSERT_GE(columns.size(), 2) << line.toStdString();
            // The second column, the name, must not be blank for any card.
            EXPECT_FALSE(columns[1].trimmed().isEmpty()) << line.toStdString();
            listed.insert(columns[0]);
        }
        // Compared as sets, so a card that is hidden and an identity that was not written both
        // fail.
        EXPECT_EQ(listed, uids);
    }
}

}  // namespace
}  // namespace cardix

/*
 * Checks the options record of a book: its defaults, the day counts behind its dates, encoding and
 * decoding in the current layout and two earlier ones chosen by the version text, partial reads of
 * short data, the merging of modified letters, the JSON view and the file round trip. Helpers
 * write texts straight into raw records through kOptionsFields, whose per-layout offsets,
 * capacities and one-byte length prefix let a test build an earlier record by hand. Defaults and
 * Filled give the two reference states. Most tests decode into a fresh Defaults, so any field left
 * unread shows as a default.
 */
#include "book/BookOptions.h"
#include "book/EarlierLayouts.h"
#include "support/TestHost.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace cardix {
namespace {

using test::W;

// Its day count is 45429: 36526 for the start of 2000, plus 8766 for the 24 years up to 2024, plus
// 137 days into that year. The defaults test expects both dates at that number.
const QDate kToday(2024, 5, 17);

// Indexes the table by the enum value, so the order of kOptionsFields must follow OptionsField.
const OptionsFieldDef& Def(OptionsField id) { return kOptionsFields[std::size_t(id)]; }

// Views the array's bytes in place, so the view holds only while the array lives and is not
// resized.
MutableRecord Bytes(QByteArray& data)
{
    return {reinterpret_cast<unsigned char*>(data.data()), std::size_t(data.size())};
}

// Writes text number `index` of a field at its place in layout `layout`.
void Put(QByteArray& data, int layout, OptionsField id, std::size_t index, std::string_view text)
{
    const OptionsFieldDef& def = Def(id);
    // Each text takes a length byte plus capacity bytes, so text number index sits index *
    // (capacity + 1) past the field's offset. A flag name of capacity 30 therefore steps 31 bytes.
    WriteShortText(Bytes(data), def.offsets[std::size_t(layout)] + index * (def.capacity + 1u),
                   def.capacity, text);
}

// Finds the first slot of a kind in an earlier entry layout. The field narrows the search only for
// text slots, and a missing slot throws so that a wrong table stops the test.
const LayoutSlot& SlotOf(BookVersion version, SlotKind kind, EntryField field = EntryField::LastName)
{
    for (const LayoutSlot& slot : FindEarlierLayout(version)->slots) {
        if (slot.kind == kind && (kind != SlotKind::Text || slot.field == field))
            return slot;
    }
    throw std::logic_error("no such slot");
}

TBookOptions Defaults()
{
    TBookOptions options;
    // The reset stamps both dates with kToday's day count, which keeps these defaults the same
    // from one run to the next.
    ResetBookOptions(options, kToday);
    return options;
}

// Every field away from its default, every text at its capacity.
TBookOptions Filled()
{
    TBookOptions o = Defaults();
    // Decoding always leaves "2.70" as the version text, so this value lets a round trip compare
    // equal.
    o.Version = "2.70";
    // 35490 is the day count that the JSON test expects to see as "1997-03-01".
    o.CreationDate = 35490;
    o.LastSavedDate = 45000;
    o.DefaultEntry.SetText(EntryField::Country, "Canada");
    o.DefaultEntry.SetText(EntryField::Comment, std::string(2048, 'c'));
    o.DefaultEntry.SetText(EntryField::ReservedText, std::string(255, 'r'));
    o.DefaultEntry.SetFlag(11, true);
    o.DefaultEntry.SetSex(1);
    // Each letter string uses its own character, so a text landing in the wrong slot shows.
    for (std::size_t i = 0; i < o.LastPrintedLetters.size(); ++i) {
        o.LastPrintedLetters[i] = std::string(255, char('A' + i));
        o.ModifiedLetters[i] = std::string(255, char('a' + i));
    }
    o.BookletTitle = std::string(50, 'T');
    for (std::size_t i = 0; i < o.FlagNames.size(); ++i)
        o.FlagNames[i] = std::string(30, char('0' + i));
    for (std::size_t i = 0; i < o.PersonalReturnAddress.size(); ++i) {
        o.PersonalReturnAddress[i] = std::string(80, char('p' + i));
        o.CompanyReturnAddress[i] = W("Ç") + std::string(79, char('0' + i));
    }
    return o;
}

TEST(BookOptions, DefaultsOfANewBook)
{
    const TBookOptions o = Defaults();
    // A new book gets "2.85", unlike the "2.70" that a decode leaves.
    EXPECT_EQ(o.Version, "2.85");
    EXPECT_EQ(o.CreationDate, 45429);
    EXPECT_EQ(o.LastSavedDate, 45429);
    EXPECT_EQ(o.DefaultEntry, TEntryRecord::Default());
    EXPECT_EQ(o.BookletTitle, "Varlo Cardix Pro 97");
    EXPECT_EQ(o.FlagNames[0], "Ami");
    EXPECT_EQ(o.FlagNames[5], "\xC9" "cole");
    EXPECT_EQ(o.FlagNames[6], "");
    EXPECT_EQ(o.PersonalReturnAddress[0], "Votre adresse ligne 1 de 8");
    EXPECT_EQ(o.CompanyReturnAddress[7], "Votre adr. compagnie ligne 8 de 8");
    EXPECT_EQ(o.ModifiedLetters[1], "");
    // FlagCaption gives the stored name as a QString, and "Non-défini" for an empty name and also
    // for index 15, which is one past the fifteen names.
    EXPECT_EQ(FlagCaption(o, 5), QStringLiteral("École"));
    EXPECT_EQ(FlagCaption(o, 6), QStringLiteral("Non-défini"));
    EXPECT_EQ(FlagCaption(o, 15), QStringLiteral("Non-défini"));
    // The options file sits beside the book, with .cxd changed to .cxi.
    EXPECT_EQ(OptionsFileName(QStringLiteral("/tmp/Carnet.cxd")), QStringLiteral("/tmp/Carnet.cxi"));
}

TEST(BookOptions, DayCounts)
{
    // Day 0 is 1899-12-30, so 1900-01-01 is day 2 and days before that origin are negative.
    const struct { QDate date; double days; } cases[] = {
        {QDate(1899, 12, 30), 0}, {QDate(1900, 1, 1), 2}, {QDate(2000, 1, 1), 36526},
        {QDate(1899, 12, 29), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DayCountFromDate(c.date), c.days);
        EXPECT_EQ(DateFromDayCount(c.days), c.date);
    }
    // The fraction of a day is dropped: 36526.75 gives the same date as 36526.
    EXPECT_EQ(DateFromDayCount(36526.75), QDate(2000, 1, 1));
    // NaN and a count far out of range both give an invalid QDate rather than some wrapped date.
    EXPECT_FALSE(DateFromDayCount(std::nan("")).isValid());
    EXPECT_FALSE(DateFromDayCount(1e300).isValid());
}

TEST(BookOptions, EncodeThenDecodeKeepsEveryField)
{
    const TBookOptions source = Filled();
    const QByteArray bytes = EncodeBookOptions(source);
    // 17308 bytes is the size of a current-layout record.
    ASSERT_EQ(bytes.size(), 17308);
    EXPECT_EQ(bytes[11], 0);  // padding after the version
    EXPECT_EQ(bytes.mid(9860, 4), QByteArray(4, '\0'));

    TBookOptions read = Defaults();
    EXPECT_EQ(DecodeBookOptions(bytes, read), std::nullopt);
    TBookOptions expected = source;
    for (std::size_t i = 7; i < expected.LastPrintedLetters.size(); ++i) {
        expected.LastPrintedLetters[i].clear();  // a file gives only the first seven
        expected.ModifiedLetters[i].clear();
    }
    EXPECT_EQ(read, expected);
    // Encoding what was read gives the same bytes as encoding the expected value, so nothing
    // drifts on a second save.
    EXPECT_EQ(EncodeBookOptions(read), EncodeBookOptions(expected));
}

TEST(BookOptions, VersionTextChoosesTheLayout)
{
    // One record holds a different booklet title at the place of each layout.
    QByteArray data(17308, '\0');
    // Titles by layout index: 0 is the current layout, and 1 and 2 are the earlier ones.
    const char* titles[] = {"actuel", "v221", "v200"};
    for (int l = 0; l < kOptionsLayoutCount; ++l)
        Put(data, l, OptionsField::BookletTitle, 0, titles[l]);

    // 2.85 and 2.70 read the current layout, 2.699 and 2.21 read layout 1, and 2.2 and 2.00 read
    // layout 2. 1.50, 10.0 and an empty text read nothing.
    const struct { const char* version; const char* title; } cases[] = {
        {"2.85", "actuel"}, {"2.70", "actuel"}, {"2.699", "v221"}, {"2.21", "v221"},
        {"2.2", "v200"}, {"2.00", "v200"}, {"1.50", nullptr}, {"10.0", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Each round rewrites only the version text, at the current layout's place. The three
        // titles stay put.
        Put(data, 0, OptionsField::Version, 0, c.version);
        TBookOptions o = Defaults();
        // An unknown version is not an error: the decode returns no message and leaves the options
        // as they were.
        EXPECT_EQ(DecodeBookOptions(data, o), std::nullopt);
        if (c.title) {
            EXPECT_EQ(o.BookletTitle, c.title);
            // Whichever layout was read, the version text is set to "2.70".
            EXPECT_EQ(o.Version, "2.70");
        } else {
            EXPECT_EQ(o, Defaults());  // nothing read, the version text too
        }
    }
}

TEST(BookOptions, EarlierRecordsAreConverted)
{
    // Each case gives the record size, the male byte stored in the default entry, and the sex it
    // must give: 0 gives 2 in 2.21, and 1 gives 1 in 2.00.
    const struct { const char* version; int layout; BookVersion entry; int size; unsigned char male; int sex; } cases[] = {
        {"2.21", 1, BookVersion::V221, 13412, 0, 2},
        {"2.00", 2, BookVersion::V200, 9228, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        QByteArray data(c.size, '\0');
        Put(data, c.layout, OptionsField::Version, 0, c.version);
        // In both earlier layouts the two dates are doubles, the creation date at byte 12 and the
        // last-saved date at byte 20.
        WriteDouble(Bytes(data), 12, 35490);
        WriteDouble(Bytes(data), 20, 36526);
        // Slots of the default entry are found from the field's offset in that layout plus the
        // entry layout of the matching book version.
        const std::size_t entryAt = Def(OptionsField::DefaultEntry).offsets[std::size_t(c.layout)];
        const LayoutSlot& street = SlotOf(c.entry, SlotKind::Text, EntryField::Street1);
        // A slot's size counts its length byte, so the text capacity is one less.
        WriteShortText(Bytes(data), entryAt + street.offset, street.size - 1u, "12 rue Principale");
        // Byte 2 of the flag slot is the third flag, which Flag(2) reads below.
        data[qsizetype(entryAt + SlotOf(c.entry, SlotKind::Flags).offset + 2)] = 1;
        data[qsizetype(entryAt + SlotOf(c.entry, SlotKind::MaleByte).offset)] = char(c.male);
        Put(data, c.layout, OptionsField::LastPrintedLetters, 2, "ABC");
        Put(data, c.layout, OptionsField::ModifiedLetters, 6, "Z");
        // Index 7 lies past the seven letters a file carries, so it must come back empty.
        Put(data, c.layout, OptionsField::ModifiedLetters, 7, "Q");
        Put(data, c.layout, OptionsField::BookletTitle, 0, "Mon livret");
        Put(data, c.layout, OptionsField::FlagNames, 11, "Client");
        Put(data, c.layout, OptionsField::CompanyReturnAddress, 7, "Fin");

        TBookOptions o = Defaults();
        // Fields left as zero bytes decode as empty texts instead of keeping their defaults, which
        // is why FlagNames[0] loses "Ami".
        EXPECT_EQ(DecodeBookOptions(data, o), std::nullopt);
        EXPECT_EQ(o.Version, "2.70");
        EXPECT_EQ(o.CreationDate, 35490);
        EXPECT_EQ(o.LastSavedDate, 36526);
        EXPECT_EQ(o.DefaultEntry.Text(EntryField::Street1), "12 rue Principale");
        EXPECT_EQ(o.DefaultEntry.Text(EntryField::Street2), "");
        EXPECT_EQ(o.DefaultEntry.Text(EntryField::WebSite), "");
        EXPECT_TRUE(o.DefaultEntry.Flag(2));
        EXPECT_FALSE(o.DefaultEntry.Flag(1));
        EXPECT_EQ(o.DefaultEntry.SexValue(), c.sex);
        EXPECT_EQ(o.LastPrintedLetters[2], "ABC");
        EXPECT_EQ(o.ModifiedLetters[6], "Z");
        EXPECT_EQ(o.ModifiedLetters[7], "");
        EXPECT_EQ(o.BookletTitle, "Mon livret");
        EXPECT_EQ(o.FlagNames[11], "Client");
        EXPECT_EQ(o.FlagNames[0], "");
        EXPECT_EQ(o.PersonalReturnAddress[0], "");
        EXPECT_EQ(o.CompanyReturnAddress[7], "Fin");
    }
}

TEST(BookOptions, ShortDataKeepsDefaultsForWhatIsMissing)
{
    const QByteArray full = EncodeBookOptions(Filled());
    const TBookOptions filled = Filled();
    // Texts are taken one by one. A text whose bytes all lie within the data is read. One cut
    // anywhere keeps its default. Any shortfall makes the decode report the file as incomplete.
    const TBookOptions defaults = Defaults();
    // 15600 cuts the second flag name; 5000 cuts the default entry; 3 cuts the version.
    const struct { qsizetype size; bool entry; bool title; bool firstFlag; } cases[] = {
        {17307, true, true, true}, {15600, true, true, true}, {5000, false, false, false},
        {3, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        TBookOptions o = Defaults();
        const auto message = DecodeBookOptions(full.first(c.size), o);
        ASSERT_TRUE(message.has_value());
        EXPECT_TRUE(message->message.startsWith(QStringLiteral("Fichier d'options incomplet")));
        EXPECT_EQ(o.DefaultEntry, c.entry ? filled.DefaultEntry : defaults.DefaultEntry);
        EXPECT_EQ(o.BookletTitle, c.title ? filled.BookletTitle : defaults.BookletTitle);
        EXPECT_EQ(o.FlagNames[0], c.firstFlag ? filled.FlagNames[0] : defaults.FlagNames[0]);
        // The second flag name ends at byte 15609. At 15600 it keeps its default, while the first
        // name, which ends 31 bytes earlier, is read.
        EXPECT_EQ(o.FlagNames[1], c.size >= 15609 ? filled.FlagNames[1] : defaults.FlagNames[1]);
        // The last address line ends at the record's last byte, so even 17307 bytes leave it at
        // its default.
        EXPECT_EQ(o.CompanyReturnAddress[7], defaults.CompanyReturnAddress[7]);
    }
}

TEST(BookOptions, LengthBytesBeyondCapacityAreCut)
{
    QByteArray data = EncodeBookOptions(Defaults());
    // A length byte of 255 in front of a 50-byte title must be cut to capacity rather than read
    // into the next field.
    data[qsizetype(Def(OptionsField::BookletTitle).offsets[0])] = char(255);
    // Flag name 15 starts 14 steps of 31 bytes past the first.
    data[qsizetype(Def(OptionsField::FlagNames).offsets[0] + 14 * 31)] = char(255);
    TBookOptions o = Defaults();
    EXPECT_EQ(DecodeBookOptions(data, o), std::nullopt);
    EXPECT_EQ(o.BookletTitle.size(), 50u);
    EXPECT_EQ(o.FlagNames[14].size(), 30u);
}

TEST(BookOptions, ModifiedLetterGoesOnceToTheSixPrintStyles)
{
    TBookOptions o = Defaults();
    o.ModifiedLetters[3] = "B";
    o.ModifiedLetters[4] = std::string(255, 'x');
    // After 'B' is added twice to styles that may already hold it, each style has it once. Style
    // 4, already at 255 characters, stays unchanged. Styles 0 and 7 and the last-printed letters
    // are not touched.
    AddModifiedLetter(o, 'B');
    AddModifiedLetter(o, 'B');
    AddModifiedLetter(o, '\xC9');
    EXPECT_EQ(o.ModifiedLetters[0], "");
    for (const std::size_t style : {1, 2, 3, 5, 6})
        EXPECT_EQ(o.ModifiedLetters[style], "B\xC9") << style;
    EXPECT_EQ(o.ModifiedLetters[4], std::string(255, 'x'));
    EXPECT_EQ(o.ModifiedLetters[7], "");
    EXPECT_EQ(o.LastPrintedLetters[1], "");
}

TEST(BookOptions, JsonHasTheFieldNames)
{
    const QJsonObject json = QJsonDocument::fromJson(BookOptionsToJson(Filled())).object();
    // There is one key per options field, with the default entry as a nested object.
    EXPECT_EQ(json.size(), qsizetype(kOptionsFields.size()));
    EXPECT_EQ(json[QStringLiteral("Version")].toString(), QStringLiteral("2.70"));
    // Dates are written as ISO day text taken from their day count, so 35490 gives "1997-03-01".
    EXPECT_EQ(json[QStringLiteral("CreationDate")].toString(), QStringLiteral("1997-03-01"));
    EXPECT_EQ(json[QStringLiteral("FlagNames")].toArray().size(), 15);
    EXPECT_TRUE(json[QStringLiteral("CompanyReturnAddress")].toArray()[0].toString().startsWith(
        QStringLiteral("Ç")));
    const QJsonObject entry = json[QStringLiteral("DefaultEntry")].toObject();
    EXPECT_EQ(entry[QStringLiteral("Country")].toString(), QStringLiteral("Canada"));
    EXPECT_EQ(entry[QStringLiteral("WebSite")].toString(), QStringLiteral("http://"));
    EXPECT_EQ(entry[QStringLiteral("Sex")].toInt(), 1);
    EXPECT_TRUE(entry[QStringLiteral("Flags")].toArray()[11].toBool());
}

TEST(BookOptionsFile, WriteStampsTodayAndReadGivesItBack)
{
    QTemporaryDir dir;
    const QString name = OptionsFileName(dir.filePath(QStringLiteral("Carnet.cxd")));
    const TBookOptions source = Filled();
    // A first file written with another date is then overwritten. The size check below shows that
    // the second write replaces the file rather than appending to it.
    ASSERT_EQ(WriteBookOptionsFile(name, Defaults(), QDate(2020, 1, 1)), std::nullopt);
    ASSERT_EQ(WriteBookOptionsFile(name, source, kToday), std::nullopt);
    EXPECT_EQ(QFile(name).size(), 17308);
    EXPECT_EQ(source.LastSavedDate, 45000);  // only the written copy is stamped

    TBookOptions read;
    ASSERT_EQ(ReadBookOptionsFile(name, read), std::nullopt);
    // 45429 is kToday's day count, stamped into the file at write time.
    EXPECT_EQ(read.LastSavedDate, 45429);
    EXPECT_EQ(read.CreationDate, source.CreationDate);
    EXPECT_EQ(read.BookletTitle, source.BookletTitle);

    QFile file(name);
    // Reading into the used `read` resets it first. So the address line past byte 16000 returns as
    // its default, not Filled's value, while the title before the cut is kept.
    ASSERT_TRUE(file.resize(16000));
    const auto message = ReadBookOptionsFile(name, read);
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->message.contains(QStringLiteral("incomplet")));
    EXPECT_EQ(read.BookletTitle, source.BookletTitle);
    EXPECT_EQ(read.PersonalReturnAddress[0], "Votre adresse ligne 1 de 8");
}

TEST(BookOptionsFile, MissingFolderIsReported)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("absent/Carnet.cxi"));
    // The date argument is left out here.
    const auto written = WriteBookOptionsFile(name, Defaults());
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->code, ErrorCode::WriteFailed);
    EXPECT_TRUE(written->message.startsWith(QStringLiteral("Impossible d'écrire le fichier d'options")));
    EXPECT_TRUE(written->message.contains(name));
    // A failed write leaves no file behind.
    EXPECT_FALSE(QFile::exists(name));

    TBookOptions read = Filled();
    const auto error = ReadBookOptionsFile(name, read);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->message.startsWith(QStringLiteral("Impossible de lire le fichier d'options")));
    EXPECT_EQ(read.BookletTitle, "Varlo Cardix Pro 97");  // reset before reading
}

}  // namespace
}  // namespace cardix

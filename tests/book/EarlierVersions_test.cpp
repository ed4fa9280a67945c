/*
 * Builds book files in each earlier layout byte by byte, opens them through the book reader and
 * checks the entries that come out: every slot in its field, flags, sex, DOS character conversion,
 * birthday checks and notes, progress reports, short and cut files, and read errors. Record lays
 * texts into a layout's slots, Book puts a record-sized header before the records, and Open writes
 * the bytes to a temporary file for OpenCardixBookFile. The layouts come from the same
 * kEarlierLayouts tables the reader uses, so a separate test pins key offsets written out by hand.
 */
#include "book/BookFile.h"
#include "book/BookMessages.h"
#include "book/EarlierLayouts.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace cardix {
namespace {

using Bytes = std::vector<unsigned char>;
using Texts = std::vector<std::pair<EntryField, std::string>>;

class RecordingHost final : public BookHost {
public:
    void ShowMessage(const QString& text) override { messages << text; }
    // Refuses any password request.
    bool AskPassword(const std::string&) override { return false; }
    // Every progress call is kept, so tests can count them.
    void ProgressSet(int percent) override { progress.push_back(percent); }
    void SetStatusNote(const QString& text) override { statusNotes << text; }

    QStringList messages;
    QStringList statusNotes;
    std::vector<int> progress;
};

// A book read with dd/MM/yyyy as the short date format in force.
struct Reading {
    RecordingHost host;
    // The sort context carries dd/MM/yyyy, the form that converted birthdays are expected in.
    PhoneBook book{SortContext{KeyCollator(), ShortDateFormat::FromPattern("dd/MM/yyyy")}};
    OpenResult result;

    const TEntryRecord& Entry(std::size_t i) const { return *book.EntryList().at(i); }
};

const EarlierLayout& Layout(BookVersion version) { return *FindEarlierLayout(version); }

// Text kinds must match the field as well. Other kinds match the first slot of that kind, and no
// match gives nullptr.
const LayoutSlot* SlotOf(const EarlierLayout& layout, SlotKind kind, EntryField field = {})
{
    for (const LayoutSlot& slot : layout.slots) {
        const bool text = kind == SlotKind::Text || kind == SlotKind::ZeroText;
        if (slot.kind == kind && (!text || slot.field == field))
            return &slot;
    }
    return nullptr;
}

// A length-prefixed slot is preferred, then a zero-terminated one.
const LayoutSlot* TextSlotOf(const EarlierLayout& layout, EntryField field)
{
    if (const LayoutSlot* slot = SlotOf(layout, SlotKind::Text, field))
        return slot;
    return SlotOf(layout, SlotKind::ZeroText, field);
}

// One record of the version's size with the texts laid into their slots as the old writers did.
Bytes Record(BookVersion version, const Texts& texts, int male = -1, const Bytes& flags = {})
{
    const EarlierLayout& layout = Layout(version);
    Bytes record(layout.recordSize, 0);
    for (const auto& [field, text] : texts) {
        const LayoutSlot* slot = TextSlotOf(layout, field);
        EXPECT_NE(slot, nullptr) << FieldDef(field).name;
        if (!slot)
            continue;
        // A length-prefixed slot gets its length byte, then the text.
        if (slot->kind == SlotKind::Text) {
            record[slot->offset] = static_cast<unsigned char>(text.size());
            std::memcpy(record.data() + slot->offset + 1, text.data(), text.size());
        } else {
            // A zero-terminated slot gets the raw bytes, and the record's zero fill ends them.
            std::memcpy(record.data() + slot->offset, text.data(), text.size());
        }
    }
    // The male byte is written only when the layout has one and male is 0 or more, so -1 leaves it
    // zero.
    if (const LayoutSlot* slot = SlotOf(layout, SlotKind::MaleByte); slot && male >= 0)
        record[slot->offset] = static_cast<unsigned char>(male);
    // The given flag bytes go in from the start of the flag slot. An empty list writes nothing.
    if (const LayoutSlot* slot = SlotOf(layout, SlotKind::Flags))
        std::copy(flags.begin(), flags.end(), record.begin() + slot->offset);
    return record;
}

// The header (the tag and the writer's date slot; nothing for DOS) followed by the records.
Bytes Book(BookVersion version, std::string_view dateSlot, const std::vector<Bytes>& records)
{
    const EarlierLayout& layout = Layout(version);
    // The header is one record long: spaces for Windows versions, zeros for DOS, and neither kind
    // opens as an entry.
    Bytes file(layout.recordSize, version == BookVersion::Dos ? 0 : ' ');
    if (version != BookVersion::Dos) {
        // The tag goes in at byte 0, after a length byte.
        file[0] = static_cast<unsigned char>(layout.tag.size());
        std::memcpy(file.data() + 1, layout.tag.data(), layout.tag.size());
        // A 1.00 header gets a date slot too, where 1.13 has it, to show that it is not used.
        const std::size_t at = layout.version == BookVersion::V100 ? 505 : layout.dateSlotOffset;
        // The date slot holds a length byte, then the separator and the pattern.
        file[at] = static_cast<unsigned char>(dateSlot.size());
        std::memcpy(file.data() + at + 1, dateSlot.data(), dateSlot.size());
    }
    for (const Bytes& record : records)
        file.insert(file.end(), record.begin(), record.end());
    return file;
}

void Open(Reading& reading, const Bytes& bytes)
{
    // The folder and its file go away on return, after the reader has finished with them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("carnet.cxd"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    file.close();
    reading.result = OpenCardixBookFile(reading.book, path, reading.host, BookSettings{});
}

const char* Name(BookVersion version)
{
    switch (version) {
    case BookVersion::V221: return "2.21";
    case BookVersion::V200: return "2.00";
    case BookVersion::V113: return "1.13";
    case BookVersion::V100: return "1.00";
    case BookVersion::Dos: return "DOS";
    default: return "?";
    }
}

// A value that fills a slot to its capacity and names its field, so a misplaced slot shows.
std::string Filler(EntryField field, std::size_t capacity)
{
    // The value starts with the field name and is padded with letters chosen by position modulo
    // 26. A name longer than the capacity is cut.
    std::string value = FieldDef(field).name;
    while (value.size() < capacity)
        value += char('a' + value.size() % 26);
    value.resize(capacity);
    return value;
}

TEST(EarlierVersions, EveryVersionReadsEachSlotWholeIntoItsFieldAndDefaultsTheRest)
{
    struct Case {
        BookVersion version;
        std::string_view headerDate;  // separator, then the writer's pattern
        std::string birthday;
        std::string expectedBirthday;
        int male;
        Sex sex;
    };
    // Birthdays are stored in each writer's format and must come back in dd/MM/yyyy. For the male
    // byte, V221 stores 0 for Female, V200 stores 9 for Male, and -1 writes none.
    const Case cases[] = {
        {BookVersion::V221, "-yyyy-MM-dd", "1960-12-25", "25/12/1960", 0, Sex::Female},
        {BookVersion::V200, "/MM/dd/yyyy", "12/25/1960", "25/12/1960", 9, Sex::Male},
        {BookVersion::V113, ".dd.MM.yyyy", "25.12.1960", "25/12/1960", -1, Sex::NotGiven},
        // The header's format is not used: 1.00 books always wrote month first.
        {BookVersion::V100, "-yyyy-MM-dd", "12/25/1960", "25/12/1960", -1, Sex::NotGiven},
        {BookVersion::Dos, "", "25/12/1960", "25/12/1960", -1, Sex::NotGiven},
    };
    // Any nonzero byte sets a flag, so the 7 at index 2 reads as true.
    const Bytes flags = {1, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.version));
        const EarlierLayout& layout = Layout(c.version);
        Texts texts;
        // Every text slot except the birthday is filled to capacity, one byte short of the slot to
        // leave room for the length byte or the terminator.
        for (const LayoutSlot& slot : layout.slots) {
            if ((slot.kind == SlotKind::Text || slot.kind == SlotKind::ZeroText)
                && slot.field != EntryField::Birthday)
                texts.emplace_back(slot.field, Filler(slot.field, slot.size - 1u));
        }
        texts.emplace_back(EntryField::Birthday, c.birthday);
        // A second record: a DOS book of one entry is shorter than any file that opens.
        Reading r;
        Open(r, Book(c.version, c.headerDate,
                     {Record(c.version, texts, c.male, flags), Record(c.version, {})}));

        ASSERT_EQ(r.result.outcome, OpenOutcome::Opened);
        ASSERT_EQ(r.book.EntryCount(), 2);
        const TEntryRecord& e = r.Entry(0);
        for (const TextFieldDef& def : kTextFields) {
            const LayoutSlot* slot = TextSlotOf(layout, def.id);
            std::string expected;
            // A field with no slot in the version must come back empty, not with the new-entry
            // defaults.
            if (def.id == EntryField::Birthday)
                expected = c.expectedBirthday;
            else if (slot)
                expected = Filler(def.id, slot->size - 1u);
            EXPECT_EQ(e.Text(def.id), expected) << def.name;
        }
        const bool hasFlags = SlotOf(layout, SlotKind::Flags) != nullptr;
        // A layout without a flag slot gives every flag as false.
        for (int i = 0; i < kFlagCount; ++i)
            EXPECT_EQ(e.Flag(i), hasFlags && flags[std::size_t(i)] != 0) << "Flag" << i + 1;
        EXPECT_EQ(e.SexValue(), std::int32_t(c.sex));
        // Blocks that earlier versions do not know stay zero.
        for (int b = 0; b < kSlotBlockCount; ++b)
            EXPECT_EQ(e.ExtraSlots(b), std::string(kExtraSlotsSize, '\0'));
        EXPECT_EQ(e.ReservedBytes(), (std::array<unsigned char, kReservedSize>{}));
        EXPECT_FALSE(e.BirthdayReminded());

        const bool dos = c.version == BookVersion::Dos;
        // Only a DOS book comes back modified, with the DosConverted note in both the result and
        // the status notes.
        EXPECT_EQ(r.book.Modified(), dos);
        EXPECT_EQ(r.result.notes, dos ? QStringList{msg::DosConverted} : QStringList{});
        EXPECT_EQ(r.host.statusNotes.contains(msg::DosConverted), dos);
    }
}

TEST(EarlierVersions, TheLongestValuesOfOldSlotsSurviveWhole)
{
    // A 30-character title in 2.00 and a 2048-character comment in 2.21 fill those slots to their
    // longest, and they must survive uncut.
    const std::string title(30, 'T');
    const std::string comment(2048, 'c');
    Reading r200;
    Open(r200, Book(BookVersion::V200, "/dd/MM/yyyy",
                    {Record(BookVersion::V200, {{EntryField::Title, title}})}));
    ASSERT_EQ(r200.book.EntryCount(), 1);
    EXPECT_EQ(r200.Entry(0).Text(EntryField::Title), title);

    Reading r221;
    Open(r221, Book(BookVersion::V221, "/dd/MM/yyyy",
                    {Record(BookVersion::V221, {{EntryField::Comment, comment}})}));
    ASSERT_EQ(r221.book.EntryCount(), 1);
    EXPECT_EQ(r221.Entry(0).Text(EntryField::Comment), comment);
}

// The layouts against offsets written out by hand, so a slip in the tables shows here.
TEST(EarlierVersions, DecodeFindsFieldsAtTheirDocumentedOffsets)
{
    struct Anchor {
        BookVersion version;
        std::size_t recordSize;
        std::size_t offset;
        EntryField field;
        bool zeroTerminated;
    };
    // In 2.21 the two comments are zero-terminated, and every other anchor is length-prefixed.
    const Anchor anchors[] = {
        {BookVersion::V221, 5934, 982, EntryField::Comment, true},
        {BookVersion::V221, 5934, 3707, EntryField::CieComment, true},
        {BookVersion::V221, 5934, 5771, EntryField::Title, false},
        {BookVersion::V221, 5934, 5853, EntryField::Profession, false},
        {BookVersion::V200, 1750, 831, EntryField::Comment, false},
        {BookVersion::V200, 1750, 1551, EntryField::CieWebSite, false},
        {BookVersion::V200, 1750, 1667, EntryField::Title, false},
        {BookVersion::V200, 1750, 1699, EntryField::Profession, false},
        {BookVersion::V113, 782, 505, EntryField::Birthday, false},
        {BookVersion::V113, 782, 526, EntryField::Comment, false},
        {BookVersion::V100, 767, 505, EntryField::Birthday, false},
        {BookVersion::V100, 767, 516, EntryField::Comment, false},
        {BookVersion::Dos, 312, 219, EntryField::Fax, false},
        {BookVersion::Dos, 312, 240, EntryField::Birthday, false},
        {BookVersion::Dos, 312, 251, EntryField::Comment, false},
    };
    for (const Anchor& a : anchors) {
        SCOPED_TRACE(std::string(Name(a.version)) + " " + FieldDef(a.field).name);
        EXPECT_EQ(Layout(a.version).recordSize, a.recordSize);
        Bytes record(a.recordSize, 0);
        // Not a date: decoding leaves birthdays as stored, for the options reader to keep.
        const std::string value = "x1-2";
        if (a.zeroTerminated) {
            std::memcpy(record.data() + a.offset, value.data(), value.size());
        } else {
            record[a.offset] = static_cast<unsigned char>(value.size());
            std::memcpy(record.data() + a.offset + 1, value.data(), value.size());
        }
        // DecodeEarlierEntry only decodes. It adds no birthday note, so no "[[" appears in the
        // comment.
        const TEntryRecord e = DecodeEarlierEntry(a.version, record);
        EXPECT_EQ(e.Text(a.field), value);
        EXPECT_EQ(e.Text(EntryField::Comment).find("[["), std::string_view::npos);
    }

    Bytes v221(5934, 0);
    // The male byte sits just before Profession at 5853, and byte 11 of the flag slot at 5756 is
    // the twelfth flag.
    v221[5852] = 1;  // male
    v221[5756 + 11] = 1;  // Flag12
    const TEntryRecord e221 = DecodeEarlierEntry(BookVersion::V221, v221);
    EXPECT_EQ(e221.SexValue(), std::int32_t(Sex::Male));
    EXPECT_TRUE(e221.Flag(11));
    EXPECT_EQ(e221.Text(EntryField::WebSite), "");

    Bytes v200(1750, 0);
    v200[1652] = 1;  // Flag1
    const TEntryRecord e200 = DecodeEarlierEntry(BookVersion::V200, v200);
    // A zero male byte gives Female in 2.00, as in 2.21.
    EXPECT_EQ(e200.SexValue(), std::int32_t(Sex::Female));
    EXPECT_TRUE(e200.Flag(0));
}

TEST(EarlierVersions, DecodeOfARecordShorterThanItsLayoutKeepsWhatFits)
{
    Bytes record = Record(BookVersion::V221,
                          {{EntryField::LastName, "Tremblay"}, {EntryField::Comment, "loin"}}, 1);
    // At 900 bytes, LastName still fits, but the comment at 982 and the male byte at 5852 do not,
    // so they come back empty and NotGiven.
    record.resize(900);
    const TEntryRecord e = DecodeEarlierEntry(BookVersion::V221, record);
    EXPECT_EQ(e.Text(EntryField::LastName), "Tremblay");
    EXPECT_EQ(e.Text(EntryField::Comment), "");
    EXPECT_EQ(e.SexValue(), std::int32_t(Sex::NotGiven));
}

TEST(EarlierVersions, DosCharactersBecomeWindows1252)
{
    // Codes 128 to 254 in Windows-1252, written out byte by byte.
    const std::string upperHalf =
        std::string("\xC7\xFC\xE9\xE2\xE4\xE0\xE5\xE7\xEA\xEB\xE8\xEF\xEE\xEC\xC4\xC5\xC9\xE6\xC6"
                    "\xF4\xF6\xF2\xFB\xF9\xFF\xD6\xDC")           // 128-154
        + "\xA2\xA3\xA5" "P" "\x83"                           // 155-159
        + "\xE1\xED\xF3\xFA\xF1\xD1\xAA\xBA\xBF"              // 160-168
        + "__" + "\xBD\xBC\xA1\xAB\xBB"                       // 169-175
        + std::string(49, '_') + "\xDF" + std::string(29, '_');  // 176-254
    ASSERT_EQ(upperHalf.size(), 127u);
    // Codes below 128 and code 255 map to themselves. Codes 128 to 254 take the table entry at
    // code - 128.
    for (unsigned code = 0; code < 256; ++code) {
        const unsigned char expected =
            code >= 128 && code < 255 ? static_cast<unsigned char>(upperHalf[code - 128]) : code;
        EXPECT_EQ(DosCharToCp1252(static_cast<unsigned char>(code)), expected) << "DOS code " << code;
    }
}

TEST(EarlierVersions, DosTextsAreConvertedBeforeTheyAreStored)
{
    Reading r;
    Open(r, Book(BookVersion::Dos, "",
                 {Record(BookVersion::Dos, {{EntryField::LastName, "Ren\x82"},
                                            {EntryField::Comment, "\xC4\xC4 ami"}}),
                  Record(BookVersion::Dos, {{EntryField::LastName, "Zo\x89"}})}));
    ASSERT_EQ(r.book.EntryCount(), 2);
    EXPECT_EQ(r.Entry(0).Text(EntryField::LastName), "Ren\xE9");
    EXPECT_EQ(r.Entry(0).Text(EntryField::Comment), "__ ami");
    EXPECT_EQ(r.Entry(1).Text(EntryField::LastName), "Zo\xEB");
    // The result carries the DosConversion message for a converted DOS book.
    EXPECT_EQ(r.result.message, msg::DosConversion);
}

TEST(EarlierVersions, ABirthdayThatIsNotADateIsNotedInTheComment)
{
    struct Case {
        BookVersion version;
        std::string stored;        // as in the file
        std::string noted;         // as the note quotes it
        std::string kept;          // the Birthday afterwards
    };
    const Case cases[] = {
        // DOS texts are converted first, then the birthday is dropped.
        {BookVersion::Dos, "No\x89l", "No\xEBl", ""},
        {BookVersion::Dos, "31/02/1960", "31/02/1960", ""},
        // Earlier Windows versions keep the text, as the current reader does.
        {BookVersion::V113, "31/02/1960", "31/02/1960", "31/02/1960"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.version)) + " " + c.stored);
        Reading r;
        Open(r, Book(c.version, "/dd/MM/yyyy",
                     {Record(c.version, {{EntryField::LastName, "Un"},
                                         {EntryField::Birthday, c.stored},
                                         {EntryField::Comment, "ami"}}),
                      Record(c.version, {{EntryField::LastName, "Deux"},
                                         {EntryField::Birthday, "1/2/1970"}})}));
        ASSERT_EQ(r.book.EntryCount(), 2);
        // The note quotes the birthday, in converted form for DOS, and goes before the old
        // comment, followed by CRLF.
        EXPECT_EQ(r.Entry(0).Text(EntryField::Comment),
                  "[[ Anniversaire \"" + c.noted + "\" n'est pas une date valide ]]\r\nami");
        EXPECT_EQ(r.Entry(0).Text(EntryField::Birthday), c.kept);
        // A valid birthday is rewritten to dd/MM/yyyy for 1.13, but kept as typed for DOS.
        const std::string second = c.version == BookVersion::Dos ? "1/2/1970" : "01/02/1970";
        EXPECT_EQ(r.Entry(1).Text(EntryField::Birthday), second);
        EXPECT_EQ(r.Entry(1).Text(EntryField::Comment), "");
        // The note marks the book modified and is reported in both the result notes and the status
        // notes.
        EXPECT_TRUE(r.book.Modified());
        EXPECT_TRUE(r.result.notes.contains(msg::BirthdaysChanged));
        EXPECT_TRUE(r.host.statusNotes.contains(msg::BirthdaysChanged));
    }
}

TEST(EarlierVersions, AFileShorterThanTheVersionProbeCannotBeOpened)
{
    // One DOS entry makes two 312-byte blocks, 624 bytes in all, and a 1.00 header alone makes
    // 767. Both fall under the 782 bytes checked below.
    const Bytes dosWithOneEntry =
        Book(BookVersion::Dos, "", {Record(BookVersion::Dos, {{EntryField::LastName, "Un"}})});
    const Bytes v100HeaderOnly = Book(BookVersion::V100, "", {});
    for (const Bytes& bytes : {dosWithOneEntry, v100HeaderOnly}) {
        SCOPED_TRACE(bytes.size());
        ASSERT_LT(bytes.size(), std::size_t(782));
        Reading r;
        Open(r, bytes);
        // Such a file gives NewBook and a shown message, not an error result.
        EXPECT_EQ(r.result.outcome, OpenOutcome::NewBook);
        EXPECT_EQ(r.host.messages, QStringList{QStringLiteral("Impossible d'ouvrir ce fichier")});
    }
}

TEST(EarlierVersions, ATrailingPieceShorterThanARecordIsIgnored)
{
    for (const EarlierLayout& layout : kEarlierLayouts) {
        SCOPED_TRACE(Name(layout.version));
        Bytes bytes = Book(layout.version, "/dd/MM/yyyy",
                           {Record(layout.version, {{EntryField::LastName, "Un"}}),
                            Record(layout.version, {{EntryField::LastName, "Deux"}})});
        Bytes piece = Record(layout.version, {{EntryField::LastName, "Trois"}});
        // The third record goes in without its last byte.
        bytes.insert(bytes.end(), piece.begin(), piece.end() - 1);
        Reading r;
        Open(r, bytes);
        // With three whole records, the entries at records 1 and 2 report 1*100/3 = 33 and 2*100/3
        // = 66.
        ASSERT_EQ(r.book.EntryCount(), 2);
        EXPECT_EQ(r.Entry(0).Text(EntryField::LastName), "Un");
        EXPECT_EQ(r.Entry(1).Text(EntryField::LastName), "Deux");
        // Three whole records in the file, the header included.
        EXPECT_EQ(r.host.progress, (std::vector<int>{33, 66}));
    }
}

TEST(EarlierVersions, AHeaderWithoutEntriesOpensNoBook)
{
    Bytes cutHeader = Book(BookVersion::V200, "/dd/MM/yyyy", {});
    // At 1000 bytes the file is shorter than the 1750-byte 2.00 header.
    cutHeader.resize(1000);
    const Bytes cases[] = {Book(BookVersion::V221, "/dd/MM/yyyy", {}),
                           Book(BookVersion::V113, "/dd/MM/yyyy", {}), cutHeader};
    for (const Bytes& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        Reading r;
        Open(r, bytes);
        // A header with no entries closes with NoEntries and shows nothing, leaving the message to
        // the caller.
        EXPECT_EQ(r.result.outcome, OpenOutcome::Closed);
        ASSERT_TRUE(r.result.error.has_value());
        EXPECT_EQ(r.result.error->code, ErrorCode::NoEntries);
        EXPECT_EQ(r.book.EntryCount(), 0);
        EXPECT_TRUE(r.host.messages.isEmpty());
    }
}

TEST(EarlierVersions, TheProgressWindowIsToldOnlyOfChanges)
{
    // 300 entries after a header make 301 records. Record i reports i*100/301, so record 1 gives 0
    // and record 300 gives 99. Repeated values are not sent, which leaves 100 calls.
    const std::vector<Bytes> records(300, Record(BookVersion::V200, {{EntryField::LastName, "Un"}}));
    Reading r;
    Open(r, Book(BookVersion::V200, "/dd/MM/yyyy", records));
    ASSERT_EQ(r.book.EntryCount(), 300);
    EXPECT_EQ(r.host.progress.size(), 100u);  // 0 to 99: 300 entries of 301 records
    EXPECT_EQ(r.host.progress.back(), 99);
}

// A device whose reads fail from a given position on.
class FailingBuffer final : public QBuffer {
public:
    // m_data is a member so that the buffer lives as long as the device.
    FailingBuffer(const Bytes& bytes, qint64 failAt)
        : m_data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), m_failAt(failAt)
    {
        setBuffer(&m_data);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // A read at or past m_failAt fails.
        if (pos() >= m_failAt)
            return -1;
        // A read that would cross m_failAt is shortened to end there, so the bytes before it are
        // still delivered.
        return QBuffer::readData(data, qMin(maxSize, m_failAt - pos()));
    }

private:
    QByteArray m_data;
    qint64 m_failAt;
};

TEST(EarlierVersions, AReadErrorEndsTheReadingWithTheEntriesReadBefore)
{
    const Bytes bytes = Book(BookVersion::V113, "/dd/MM/yyyy",
                             {Record(BookVersion::V113, {{EntryField::LastName, "Un"}}),
                              Record(BookVersion::V113, {{EntryField::LastName, "Deux"}})});
    // Reads fail after the header and the first record, at 2 * 782 bytes.
    FailingBuffer device(bytes, 2 * 782);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    Reading r;
    r.result = OpenCardixBook(r.book, device, QStringLiteral("carnet.cxd"), r.host, BookSettings{});
    ASSERT_EQ(r.book.EntryCount(), 1);
    EXPECT_EQ(r.Entry(0).Text(EntryField::LastName), "Un");
    ASSERT_EQ(r.host.messages.size(), 1);
    EXPECT_TRUE(r.host.messages.front().startsWith(msg::ReadError));
    // The entries read before the error are kept and the book opens, with the read error shown
    // once.
    EXPECT_EQ(r.result.outcome, OpenOutcome::Opened);

    // A read refused before any entry: the reading's error is the read error, shown once.
    FailingBuffer early(bytes, 782);
    ASSERT_TRUE(early.open(QIODevice::ReadOnly));
    Reading none;
    none.result = OpenCardixBook(none.book, early, QStringLiteral("carnet.cxd"), none.host, BookSettings{});
    EXPECT_EQ(none.result.outcome, OpenOutcome::Closed);
    ASSERT_TRUE(none.result.error.has_value());
    EXPECT_EQ(none.result.error->code, ErrorCode::ReadFailed);
    // The shown message is the error's own text.
    EXPECT_EQ(none.host.messages, QStringList{none.result.error->message});
}

}  // namespace
}  // namespace cardix

#include "book/EarlierVersions.h"

#include "book/BookMessages.h"
#include "book/EarlierLayouts.h"

#include <vector>

namespace cardix {
namespace {

// One record into `record`: true when it was read whole; a read error is reported and, like a
// trailing piece shorter than a record, ends the reading.
bool ReadRecord(QIODevice& device, std::vector<unsigned char>& record, ReadContext& context)
{
    const qint64 got = device.read(reinterpret_cast<char*>(record.data()), qint64(record.size()));
    if (got < 0) {
        ReportReadError(device, context);
        return false;
    }
    return got == qint64(record.size());
}

// A DOS birthday is kept as written when it is a date in the current format; otherwise it goes
// into the comment note and the entry keeps no birthday (unless the comment has no room for the
// note: then the text stays where it is rather than being lost).
void CheckDosBirthday(TEntryRecord& entry, PhoneBook& book, ReadContext& context)
{
    const std::string_view birthday = entry.Text(EntryField::Birthday);
    if (birthday.empty() || ParseDate(birthday, context.current))
        return;
    if (NoteInvalidBirthday(entry) != BirthdayNote::NoRoom)
        entry.SetText(EntryField::Birthday, {});
    AnnounceBirthdaysChanged(book, context);
}

// The one reader of every earlier layout: the header, then one entry per whole record.
void ReadLayout(const EarlierLayout& layout, QIODevice& device, PhoneBook& book,
                ReadContext& context)
{
    ProgressMeter progress(context.host, device.size() / qint64(layout.recordSize));
    std::vector<unsigned char> record(layout.recordSize, 0);
    if (!ReadRecord(device, record, context))
        return;

    ShortDateFormat writer;
    switch (layout.birthday) {
    case BirthdayRule::HeaderSlot:
        writer = HeaderDateFormat(record, layout.dateSlotOffset);
        break;
    case BirthdayRule::MonthFirst:
        writer = ShortDateFormat{std::string(kMonthFirstPattern), '/'};
        break;
    case BirthdayRule::CheckOnly:
        // A DOS book is converted, so it differs from its file from the start.
        book.SetModified(true);
        context.host.SetStatusNote(msg::DosConverted);
        if (!context.notes.contains(msg::DosConverted))
            context.notes << msg::DosConverted;
        break;
    }

    while (ReadRecord(device, record, context)) {
        auto entry = std::make_unique<TEntryRecord>(DecodeEarlierEntry(layout.version, record));
        if (layout.birthday == BirthdayRule::CheckOnly)
            CheckDosBirthday(*entry, book, context);
        else
            ConvertBirthday(*entry, writer, book, context);
        book.AppendEntry(std::move(entry));
        progress.Set(book.EntryCount());
    }
}

}  // namespace

void Open97v221(QIODevice& device, PhoneBook& book, ReadContext& context)
{
    ReadLayout(*FindEarlierLayout(BookVersion::V221), device, book, context);
}

void Open97v200(QIODevice& device, PhoneBook& book, ReadContext& context)
{
    ReadLayout(*FindEarlierLayout(BookVersion::V200), device, book, context);
}

void Open97v113(QIODevice& device, PhoneBook& book, ReadContext& context)
{
    ReadLayout(*FindEarlierLayout(BookVersion::V113), device, book, context);
}

void Open97v100(QIODevice& device, PhoneBook& book, ReadContext& context)
{
    ReadLayout(*FindEarlierLayout(BookVersion::V100), device, book, context);
}

void OpenDOSv100(QIODevice& device, PhoneBook& book, ReadContext& context)
{
    ReadLayout(*FindEarlierLayout(BookVersion::Dos), device, book, context);
}

void ReadEarlierVersion(BookVersion version, QIODevice& device, PhoneBook& book, ReadContext& context)
{
    if (const EarlierLayout* layout = FindEarlierLayout(version))
        ReadLayout(*layout, device, book, context);
}

}  // namespace cardix

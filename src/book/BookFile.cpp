/*
 * Reads and writes phone book files in the current record format and hands older formats to the
 * earlier-version readers. Opening peeks at the file's leading text to choose a reader. The
 * current reader takes the header (writer's date format, password protection), then reads
 * fixed-size entry records in batches and converts each birthday to the book's date format,
 * telling the host of progress, messages and notes. Saving builds the same header, writes the
 * records in batches through a safe-save file that replaces the old file only once the new one is
 * complete, and then writes the book's options file. File permissions are carried from the opened
 * file over to the saved one.
 */
#include "book/BookFile.h"

#include "book/BookMessages.h"
#include "book/RegularFile.h"
#include "book/Cp1252.h"
#include "book/EarlierVersions.h"
#include "book/SafeSave.h"
#include "book/VelmEncryption.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cardix {
namespace {

// Header slots: the version tag, the protection marker, the enciphered password and the writer's
// date format sit in the slots of LastName, Fax, Pager and Birthday.
constexpr std::size_t kTagOffset = 0;
constexpr std::size_t kTagCapacity = 80;
constexpr std::size_t kMarkerOffset = 555;
constexpr std::size_t kPasswordOffset = 708;
constexpr std::size_t kProtectionCapacity = 50;
constexpr std::size_t kDateFormatOffset = 2779;
constexpr std::size_t kDateFormatCapacity = 20;
// Protected books hold this text in the marker slot; any other text there, such as the spaces
// below, opens the book as unprotected.
constexpr std::string_view kProtectionMarker = "PASSWORD";
constexpr std::string_view kNoProtection = "                              ";  // 30 spaces

// A name with no file part, such as an empty one, is shown in the progress window as the untitled
// book's name.
QString BareName(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    return name.isEmpty() ? kUntitledBookName : name;
}

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Reads the current format: the header with its protection, then one record per entry.
void Open97v270(QIODevice& device, PhoneBook& book, ReadContext& context, OpenResult& result)
{
    // The total is the file size in whole records and counts the header as one, so a header plus
    // 99 entries gives a total of 100.
    ProgressMeter progress(context.host, device.size() / qint64(kEntryRecordSize));
    std::vector<unsigned char> record(kEntryRecordSize, 0);
    // A file shorter than one record leaves the book empty, and the caller then reports a book
    // without entries.
    if (device.read(reinterpret_cast<char*>(record.data()), qint64(record.size()))
        != qint64(record.size()))
        return;
    const ConstRecord header(record);
    // The date format of whoever wrote the file; each birthday below is parsed with it.
    const ShortDateFormat writer = HeaderDateFormat(header, kDateFormatOffset);
    result.writerDateFormat = FromCp1252(std::string(1, writer.separator) + writer.pattern);

    if (ReadShortText(header, kMarkerOffset, kProtectionCapacity) == kProtectionMarker) {
        const std::string expected =
            DecipherPassword(ReadShortText(header, kPasswordOffset, kProtectionCapacity));
        const bool confirmed = context.host.AskPassword(expected);
        // The protection is set from the header even when the user refuses the password. In that
        // case no entry is read, so the caller empties the book and returns the refusal as its
        // error.
        book.SetPassword(true, expected);
        if (!confirmed) {
            result.passwordRefused = true;
            result.error = Error{ErrorCode::PasswordRefused, msg::PasswordRefused};
            return;
        }
    } else {
        book.SetPassword(false, {});
    }

    // Records are read in batches: one read per batch keeps opening close to the speed of the disk.
    constexpr std::size_t kBatch = 64;
    std::vector<unsigned char> batch(kEntryRecordSize * kBatch);
    while (true) {
        const qint64 got = device.read(reinterpret_cast<char*>(batch.data()), qint64(batch.size()));
        if (got < 0) {
            ReportReadError(device, context);
            result.message = context.readError->message;
            return;
        }
        // A trailing piece shorter than a record is ignored.
        const std::size_t whole = std::size_t(got) / kEntryRecordSize;
        for (std::size_t i = 0; i < whole; ++i) {
            auto entry = std::make_unique<TEntryRecord>(
                TEntryRecord::Decode(ConstRecord(batch.data() + i * kEntryRecordSize, kEntryRecordSize)));
            // Every entry starts with cleared reserved bytes and no birthday reminder, whatever
            // the file holds.
            entry->SetReservedBytes({});
            entry->SetBirthdayReminded(false);
            ConvertBirthday(*entry, writer, book, context);
            book.AppendEntry(std::move(entry));
            progress.Set(book.EntryCount());
        }
        // A short read ends the file. With a header plus 100 entries, the first batch brings 64
        // records and the second 36, and the loop stops there; a file that is an exact multiple of
        // the batch ends on a read of 0 bytes.
        if (std::size_t(got) < batch.size())
            return;
    }
}

void BuildHeader(MutableRecord header, const PhoneBook& book)
{
    // Spaces fill every byte that the slots below leave untouched.
    std::fill(header.begin(), header.end(), ' ');
    WriteShortText(header, kTagOffset, kTagCapacity, kCurrentVersionTag);
    const ShortDateFormat& format = book.Context().dateFormat;
    // Written as the separator followed by the pattern; HeaderDateFormat splits it back the same
    // way.
    WriteShortText(header, kDateFormatOffset, kDateFormatCapacity,
                   std::string(1, format.separator) + format.pattern);
    if (book.IsPasswordProtected()) {
        WriteShortText(header, kMarkerOffset, kProtectionCapacity, kProtectionMarker);
        WriteShortText(header, kPasswordOffset, kProtectionCapacity,
                       EncipherPassword(book.Password()));
    } else {
        // Both slots are overwritten with spaces, so an unprotected book carries no marker and no
        // password text.
        WriteShortText(header, kMarkerOffset, kProtectionCapacity, kNoProtection);
        WriteShortText(header, kPasswordOffset, kProtectionCapacity, kNoProtection);
    }
}

bool IsOptionsFileName(const QString& fileName)
{
    // A name ending in ".cxi" in any letter case counts.
    return QFileInfo(fileName).fileName().endsWith(QStringLiteral(".cxi"), Qt::CaseInsensitive);
}

}  // namespace

void ProgressMeter::Set(qint64 done)
{
    // With no records counted, no progress is sent, and the division below never sees zero.
    if (m_total <= 0)
        return;
    // For example, 50 of 200 sends 25. Then 51 of 200 also gives 25 and sends nothing, so the host
    // hears only changes of whole percents.
    const int percent = int(done * 100 / m_total);
    if (percent == m_last)
        return;
    m_last = percent;
    m_host.ProgressSet(percent);
}

void ReportReadError(QIODevice& device, ReadContext& context)
{
    const QString text = msg::ReadError + QStringLiteral(" (") + device.errorString() + QLatin1Char(')');
    // The error stays in the context, so the opening can return it when no entry was read, and the
    // user sees it at once.
    context.readError = Error{ErrorCode::ReadFailed, text};
    context.host.ShowMessage(text);
}

bool OpeningShowed(const Error& error)
{
    // These are the codes whose message the user has already been shown during the opening, by
    // ReportReadError or by the version check in OpenCardixBook, so a caller can tell not to show
    // them again.
    return error.code == ErrorCode::CannotOpen || error.code == ErrorCode::LaterVersion
           || error.code == ErrorCode::ReadFailed;
}

BookVersion DispatchVersion(std::string_view leadingText)
{
    // A lone 0x01 byte is what OpenCardixBook keeps when it could not probe the device, so it
    // means the file could not be read.
    if (leadingText == std::string_view("\x01", 1))
        return BookVersion::ReadFailure;
    // This is a plain text comparison: any leading text that sorts after the current tag counts as
    // a later version.
    if (leadingText > kCurrentVersionTag)
        return BookVersion::Later;
    static constexpr std::array<std::pair<std::string_view, BookVersion>, 5> kTags = {{
        {"VarloCX97270", BookVersion::V270},
        {"VarloCX97221", BookVersion::V221},
        {"VarloCX97200", BookVersion::V200},
        {"VarloCX97113", BookVersion::V113},
        {"VarloCX97100", BookVersion::V100},
    }};
    for (const auto& [tag, version] : kTags) {
        if (leadingText == tag)
            return version;
    }
    // Any leading text that matches no tag is read as the DOS format.
    return BookVersion::Dos;
}

QString ChangeFileExt(const QString& fileName, const QString& extension)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only a dot in the last path part counts. "/a.b/book" becomes "/a.b/book.bak", "/a/book.cxd"
    // becomes "/a/book.bak" and "/a/book.old.cxd" becomes "/a/book.old.bak".
    if (dot > slash)
        return fileName.left(dot) + extension;
    return fileName + extension;
}

ShortDateFormat HeaderDateFormat(ConstRecord header, std::size_t offset)
{
    const std::string_view slot = ReadShortText(header, offset, kDateFormatCapacity);
    ShortDateFormat f;
    // The separator is the byte after the offset and the pattern is the slot's text without its
    // first character. Traced through BuildHeader, a separator '/' with pattern "dd/MM/yyyy" is
    // stored as "/dd/MM/yyyy" and read back as '/' and "dd/MM/yyyy".
    f.separator = static_cast<char>(header[offset + 1]);
    f.pattern = slot.empty() ? std::string() : std::string(slot.substr(1));
    return f;
}

BirthdayNote NoteInvalidBirthday(TEntryRecord& entry)
{
    // A message that does not convert to Cp1252 is left out of the note rather than failing.
    std::string note = ToCp1252(msg::InvalidBirthdayHead).value_or(std::string());
    note += " \"";
    note += entry.Text(EntryField::Birthday);
    note += "\" ";
    note += ToCp1252(msg::InvalidBirthdayTail).value_or(std::string());
    note += "\r\n";
    // A comment that already begins with the note keeps it once: every opening would otherwise add
    // another copy until the user's own text is pushed out at the comment's capacity.
    if (entry.Text(EntryField::Comment).starts_with(note))
        return BirthdayNote::AlreadyThere;
    note += entry.Text(EntryField::Comment);
    // If the note and the comment together go past the comment's capacity, the entry is left as it
    // was.
    if (note.size() > FieldDef(EntryField::Comment).capacity)
        return BirthdayNote::NoRoom;
    entry.SetText(EntryField::Comment, note);
    return BirthdayNote::Added;
}

void AnnounceBirthdaysChanged(PhoneBook& book, ReadContext& context)
{
    // The book is marked modified so the change gets saved. The status note goes into the
    // opening's notes only once, however many entries changed.
    book.SetModified(true);
    context.host.SetStatusNote(msg::BirthdaysChanged);
    if (!context.notes.contains(msg::BirthdaysChanged))
        context.notes << msg::BirthdaysChanged;
}

void ConvertBirthday(TEntryRecord& entry, const ShortDateFormat& writer, PhoneBook& book,
                     ReadContext& context)
{
    const std::string_view birthday = entry.Text(EntryField::Birthday);
    if (birthday.empty())
        return;
    // A date that parses in the writer's format is rewritten in the book's current format; an
    // unparsable one keeps its text and gets a note in the comment.
    if (const auto date = ParseDate(birthday, writer)) {
        entry.SetText(EntryField::Birthday, FormatDate(*date, context.current));
        return;
    }
    // Told once: a comment that holds the note from an earlier opening leaves the book unchanged.
    if (NoteInvalidBirthday(entry) != BirthdayNote::AlreadyThere)
        AnnounceBirthdaysChanged(book, context);
}

OpenResult OpenCardixBook(PhoneBook& book, QIODevice& device, const QString& fileName,
                          BookHost& host, const BookSettings& settings)
{
    OpenResult result;
    // Progress begins before anything else, and every path below ends it before returning.
    host.ProgressBegin(msg::Loading, BareName(fileName));
    book.ClearEntries();
    book.SetModified(false);
    // These are the permissions of the file as found by path; OpenCardixBookFile replaces them
    // with those of the handle it actually read.
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) == 0)
        book.SetFileMode(unsigned(st.st_mode & 07777));
    host.SetStatusNote(QString());
    book.SetSortOrder(settings.sortOrder);

    // This stays the 0x01 byte that DispatchVersion reads as a failure unless the device is open,
    // readable and holds at least kVersionProbeSize bytes. peek consumes nothing, so the readers
    // start at byte 0.
    std::string leading("\x01", 1);
    if (device.isOpen() && device.isReadable()) {
        const QByteArray probe = device.peek(qint64(kVersionProbeSize));
        if (probe.size() == qsizetype(kVersionProbeSize)) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(probe.constData());
            leading = std::string(ReadShortText(ConstRecord(bytes, std::size_t(probe.size())), 0, 255));
        }
    }
    result.version = DispatchVersion(leading);
    result.versionTag = FromCp1252(leading);

    // Birthdays convert to the book's own date format; the notes and any read error are gathered
    // here for the result.
    ReadContext context{host, book.Context().dateFormat, {}, std::nullopt};
    switch (result.version) {
    case BookVersion::ReadFailure:
    case BookVersion::Later:
        result.message = result.version == BookVersion::Later ? msg::LaterVersion : msg::CannotOpen;
        result.error = Error{result.version == BookVersion::Later ? ErrorCode::LaterVersion : ErrorCode::CannotOpen,
                             result.message};
        host.ProgressEnd();
        host.ShowMessage(result.message);
        // The book is reset through NewBook in the saved sort order, and the outcome is reported
        // as a new book.
        book.NewBook(settings.sortOrder);
        result.outcome = OpenOutcome::NewBook;
        return result;
    case BookVersion::V270:
        Open97v270(device, book, context, result);
        break;
    case BookVersion::Dos:
        result.message = msg::DosConversion;
        host.ShowMessage(msg::DosConversion);
        ReadEarlierVersion(result.version, device, book, context);
        break;
    default:
        ReadEarlierVersion(result.version, device, book, context);
        break;
    }
    host.ProgressEnd();
    result.notes = context.notes;
    // Only a reading that yielded at least one entry keeps the book, its name and its options.
    if (book.EntryCount() > 0) {
        // A book without an options file keeps the options in memory; they go out at its next save.
        const QString optionsFile = OptionsFileName(fileName);
        if (QFileInfo::exists(optionsFile)) {
            // An options file that fails to read is reported, but it does not stop the opening.
            if (const auto error = ReadBookOptionsFile(optionsFile, book.Options()))
                host.ShowMessage(error->message);
        }
        book.SetBookFileName(fileName);
        book.SortEntries(book.SortOrder());
        result.outcome = OpenOutcome::Opened;
    } else {
        book.ClearEntries();
        result.outcome = OpenOutcome::Closed;
        // The error is chosen in this order: one already set (such as a refused password), then
        // the read error, then the plain no-entries error.
        if (!result.error)
            result.error = context.readError ? *context.readError
                                             : Error{ErrorCode::NoEntries, msg::BookWithoutEntries};
    }
    return result;
}

OpenResult OpenCardixBookFile(PhoneBook& book, const QString& fileName, BookHost& host,
                              const BookSettings& settings)
{
    // The book is logged and added to the recent files before the file is even opened, so a failed
    // opening is listed too.
    host.LogActivity(msg::OpenedLog + QLatin1Char(' ') + Quoted(fileName));
    host.AddRecentFile(fileName);
    QFile file(fileName);
    // A file left closed (a pipe, a device, a folder...) reads as a failure: the version probe finds nothing.
    OpenRegularFile(file, fileName);
    struct stat st {};
    // The mode is 0 when the file could not be opened. It replaces the mode OpenCardixBook took by
    // path, because it belongs to the file actually read.
    const unsigned mode = file.isOpen() && ::fstat(file.handle(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0;
    OpenResult result = OpenCardixBook(book, file, fileName, host, settings);
    book.SetFileMode(mode);
    return result;
}

std::optional<Error> WriteCardixBook(const PhoneBook& book, QIODevice& device, BookHost& host)
{
    // Records go out in batches: one write per batch keeps saving fast on large books.
    constexpr std::size_t kBatch = 64;
    std::vector<unsigned char> buffer(kEntryRecordSize * kBatch);
    // A flush succeeds only when the device takes every byte.
    auto flush = [&device](const std::vector<unsigned char>& data, std::size_t bytes) -> bool {
        return device.write(reinterpret_cast<const char*>(data.data()), qint64(bytes)) == qint64(bytes);
    };
    const auto refused = [&device] { return Error{ErrorCode::WriteFailed, device.errorString()}; };
    BuildHeader(MutableRecord(buffer.data(), kEntryRecordSize), book);
    // The header takes the first record slot, so the first batch holds 63 entries.
    std::size_t filled = 1;
    qint64 written = 0;
    ProgressMeter progress(host, book.EntryCount());
    for (const auto& entry : book.EntryList()) {
        // A full batch goes out before the next entry is encoded. With 130 entries, the batches
        // written are 64 records, then 64, then a final 3, for the header plus 130.
        if (filled == kBatch) {
            if (!flush(buffer, filled * kEntryRecordSize))
                return refused();
            filled = 0;
        }
        entry->Encode(MutableRecord(buffer.data() + filled * kEntryRecordSize, kEntryRecordSize));
        ++filled;
        // Progress counts entries placed in the buffer, not entries that have reached the device.
        progress.Set(++written);
    }
    if (filled > 0 && !flush(buffer, filled * kEntryRecordSize))
        return refused();
    return std::nullopt;
}

unsigned NewFileModeFor(const PhoneBook& book)
{
    // The read and write bits of the known mode are kept and any others dropped, with 0666 when no
    // mode is known. A protected book loses the group and other bits: 0755 becomes 0644, or 0600
    // if protected.
    unsigned mode = book.FileMode() != 0 ? book.FileMode() & 0666 : 0666;
    if (book.IsPasswordProtected())
        mode &= 0600;
    return mode;
}

std::optional<Error> SaveCardixBookFile(PhoneBook& book, const QString& fileName, BookHost& host,
                                        const BookSettings& settings)
{
    if (IsOptionsFileName(fileName)) {
        // The refused name leaves the book modified, so its changes are not taken as saved.
        book.SetModified(true);
        return Error{ErrorCode::BadName, msg::ReservedOptionsName};
    }
    host.LogActivity(msg::SavedLog + QLatin1Char(' ') + Quoted(fileName));
    host.ProgressBegin(msg::Saving, BareName(fileName));

    // The new book goes to a temporary file beside the old one; the old file is only replaced
    // (or kept as ".bak") once the new one is complete on disk. Under a new name it is no more open
    // than the book it comes from.
    SafeSaveFile file(fileName, settings.fileSystem);
    file.SetNewFileMode(NewFileModeFor(book));
    std::optional<Error> error = file.Begin();
    if (!error)
        error = WriteCardixBook(book, file, host);
    if (!error) {
        const QString backup = ChangeFileExt(fileName, QStringLiteral(".bak"));
        // No backup is made when backups are off, or when the name already ends in ".bak", since
        // the backup would then be the file itself.
        error = file.Commit(settings.createBackup && backup != fileName ? backup : QString());
    }
    // This runs on every path, after a commit as after a failure.
    file.Discard();
    host.ProgressEnd();

    if (error) {
        book.SetModified(true);
        // The device's own error text is wrapped into the cannot-save message, and the book stays
        // modified.
        return Error{ErrorCode::WriteFailed, msg::CannotSave + error->message + QLatin1Char(')')};
    }
    book.SetModified(false);
    struct stat st {};
    // The mode is read again from disk, since the saved file is a new one.
    if (::stat(QFile::encodeName(fileName).constData(), &st) == 0)
        book.SetFileMode(unsigned(st.st_mode & 07777));
    host.SetStatusNote(QString());
    // The book counts as saved even when its backup was not made; the host is only told.
    if (!file.BackupProblem().isEmpty())
        host.TellBackupNotMade(msg::BackupNotMade + file.BackupProblem());
    // The options file is written after the book. Its error becomes the result, although the book
    // is already marked saved. An untitled or nameless book gets no options file.
    if (!fileName.isEmpty() && fileName != kUntitledBookName)
        return WriteBookOptionsFile(OptionsFileName(fileName), book.Options(), QDate::currentDate(),
                                    settings.fileSystem, NewFileModeFor(book));
    return std::nullopt;
}

}  // namespace cardix

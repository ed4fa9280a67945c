/*
 * Reads, writes and prints as JSON the options record of a phone book, all driven by the one field
 * table, kOptionsFields, which gives each field a kind and an offset in each layout. Encoding
 * always uses the newest layout's column. Decoding picks a column from the stored version text and
 * takes only the fields stored whole. The JSON walks the same table. Compile-time checks prove
 * that every layout's fields fit their record and that the array sizes match the table's counts.
 * ReadBookOptionsFile resets to the defaults before decoding, so options a file lacks keep their
 * default, and WriteBookOptionsFile stamps the last-saved date on a copy before committing it
 * through SaveFileSafely.
 */
#include "book/BookOptions.h"


#include "book/BookFile.h"
#include "book/Cp1252.h"
#include "book/EarlierLayouts.h"
#include "book/EntryJson.h"
#include "book/RecordBytes.h"
#include "book/RegularFile.h"
#include "book/SafeSave.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <tuple>
#include <type_traits>

namespace cardix {
namespace {

// A stored date is one 8-byte double.
constexpr std::size_t kDateSize = 8;
// Print styles 1 to 6 index ModifiedLetters; slot 0 and slots 7 to 10 are never touched by
// AddModifiedLetter.
constexpr int kFirstPrintStyle = 1;
constexpr int kLastPrintStyle = 6;
// Every decoded record is given this version text, whatever layout it was read with.
constexpr std::string_view kReadVersion = "2.70";
// The days of 0001-01-01 and of 9999-12-31, the range of a stored date.
constexpr double kFirstDay = -693593;
// DateFromDayCount accepts counts below kLastDay + 1, so a time of day on the last day is still a
// date.
constexpr double kLastDay = 2958465;

constexpr const OptionsFieldDef& Def(OptionsField id) { return kOptionsFields[std::size_t(id)]; }

// The byte size of a stored default entry in the given layout; 0 for a version with no known
// layout, which LayoutsFit then rejects.
constexpr std::size_t EntrySize(BookVersion version)
{
    if (version == BookVersion::V270)
        return kEntryRecordSize;
    for (const EarlierLayout& layout : kEarlierLayouts) {
        if (layout.version == version)
            return layout.recordSize;
    }
    return 0;
}

// One length byte, then the text bytes: capacity 255 gives a 256-byte slot, and 11 such slots give
// 2816 bytes, the gap between LastPrintedLetters (9864) and ModifiedLetters (12680).
constexpr std::size_t SlotSize(const OptionsFieldDef& def) { return std::size_t(def.capacity) + 1; }

constexpr std::size_t FieldSize(const OptionsFieldDef& def, const OptionsLayoutDef& layout)
{
    switch (def.kind) {
    case OptionsKind::Text: return def.count * SlotSize(def);
    case OptionsKind::Date: return kDateSize;
    case OptionsKind::Entry: return EntrySize(layout.entryVersion);
    }
    return 0;
}

// Every field of every layout lies inside its record, in table order, without overlap, and the
// last one ends the record.
constexpr bool LayoutsFit()
{
    for (std::size_t l = 0; l < kOptionsLayouts.size(); ++l) {
        std::size_t end = 0;
        for (std::size_t f = 0; f < kOptionsFields.size(); ++f) {
            const OptionsFieldDef& def = kOptionsFields[f];
            // The id must match its position, because Def() indexes the table by id. Offsets must
            // not go backwards, and a file cannot give more texts than the field holds.
            if (def.id != OptionsField(f) || def.offsets[l] < end || def.readCount > def.count)
                return false;
            const std::size_t size = FieldSize(def, kOptionsLayouts[l]);
            if (size == 0)
                return false;
            end = def.offsets[l] + size;
        }
        // For example, in layout 0, CompanyReturnAddress at 16660 plus 8 × 81 bytes ends at 17308,
        // the record size.
        if (end != kOptionsLayouts[l].recordSize)
            return false;
    }
    return true;
}
// An edit to the table that breaks the layout fails the build, not a read.
static_assert(LayoutsFit());

template <typename Array>
constexpr bool Holds(OptionsField id)
{
    // The loops over def.count and the spans of TextsOf stay inside the arrays only while these
    // sizes agree.
    return std::tuple_size_v<Array> == Def(id).count;
}
static_assert(Holds<decltype(TBookOptions::LastPrintedLetters)>(OptionsField::LastPrintedLetters));
static_assert(Holds<decltype(TBookOptions::ModifiedLetters)>(OptionsField::ModifiedLetters));
static_assert(Holds<decltype(TBookOptions::FlagNames)>(OptionsField::FlagNames));
static_assert(Holds<decltype(TBookOptions::PersonalReturnAddress)>(OptionsField::PersonalReturnAddress));
static_assert(Holds<decltype(TBookOptions::CompanyReturnAddress)>(OptionsField::CompanyReturnAddress));

// One body serves the const and non-const overloads. A single string becomes a span of one, and
// the date and entry fields give an empty span.
template <typename Options>
auto TextsOf(Options& options, OptionsField field)
    -> std::span<std::conditional_t<std::is_const_v<Options>, const std::string, std::string>>
{
    switch (field) {
    case OptionsField::Version: return {&options.Version, 1};
    case OptionsField::LastPrintedLetters: return options.LastPrintedLetters;
    case OptionsField::ModifiedLetters: return options.ModifiedLetters;
    case OptionsField::BookletTitle: return {&options.BookletTitle, 1};
    case OptionsField::FlagNames: return options.FlagNames;
    case OptionsField::PersonalReturnAddress: return options.PersonalReturnAddress;
    case OptionsField::CompanyReturnAddress: return options.CompanyReturnAddress;
    case OptionsField::CreationDate:
    case OptionsField::LastSavedDate:
    case OptionsField::DefaultEntry: break;
    }
    return {};
}

// Any id other than CreationDate gives LastSavedDate, so callers pass only the two date fields.
double& DateOf(TBookOptions& options, OptionsField id)
{
    return id == OptionsField::CreationDate ? options.CreationDate : options.LastSavedDate;
}

double DateOf(const TBookOptions& options, OptionsField id)
{
    return id == OptionsField::CreationDate ? options.CreationDate : options.LastSavedDate;
}

// The layouts run newest first, so the first one not above the version wins: "2.50" is below
// "2.70" but not below "2.21", so it takes the 2.21 layout, and "1.90" takes none.
const OptionsLayoutDef* LayoutOf(std::string_view version)
{
    // Plain byte order, as the version texts have always been compared.
    for (const OptionsLayoutDef& layout : kOptionsLayouts) {
        if (version >= layout.fromVersion)
            return &layout;
    }
    return nullptr;
}

const Error kIncomplete{
    ErrorCode::ReadFailed,
    QStringLiteral("Fichier d'options incomplet : les options qui manquent gardent leur valeur par défaut")};

// The message reads: what, the native path, then the reason in parentheses on a new line.
Error FileError(ErrorCode code, const QString& what, const QString& fileName, const QString& reason)
{
    return {code, what + QLatin1Char(' ') + QDir::toNativeSeparators(fileName) + QStringLiteral("\n(")
                      + reason + QLatin1Char(')')};
}

// A count that is no date becomes JSON null; any other becomes a "yyyy-MM-dd" string.
QByteArray DateJson(double days)
{
    const QDate date = DateFromDayCount(days);
    if (!date.isValid())
        return "null";
    return '"' + date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + '"';
}

// The keys of an entry object are those of the entries of cardix-tool.
QByteArray EntryJson(const TEntryRecord& entry)
{
    // Text fields come in kTextFields order, converted from Windows-1252, then the flags array,
    // then Sex as a number.
    QByteArray out = "{";
    for (const TextFieldDef& def : kTextFields) {
        out += "\n    \"";
        out += def.name;
        out += "\": " + JsonString(FromCp1252(entry.Text(def.id))) + ',';
    }
    out += "\n    \"Flags\": [";
    for (int i = 0; i < kFlagCount; ++i)
        out += (i ? ", " : "") + QByteArray(entry.Flag(i) ? "true" : "false");
    out += "],\n    \"Sex\": " + QByteArray::number(entry.SexValue()) + "\n  }";
    return out;
}

}  // namespace

std::span<std::string> OptionsTexts(TBookOptions& options, OptionsField field)
{
    return TextsOf(options, field);
}

std::span<const std::string> OptionsTexts(const TBookOptions& options, OptionsField field)
{
    return TextsOf(options, field);
}

double DayCountFromDate(QDate date)
{
    // An invalid date gives 0, which is 1899-12-30 itself.
    return date.isValid() ? double(QDate(1899, 12, 30).daysTo(date)) : 0.0;
}

QDate DateFromDayCount(double days)
{
    // The fraction is a time of day; a negative count keeps its day as the count truncated.
    if (!std::isfinite(days) || days < kFirstDay || days >= kLastDay + 1)
        return {};
    // For example, -1.5 truncates to -1, giving 1899-12-29, and 2.75 gives 1900-01-01.
    return QDate(1899, 12, 30).addDays(qint64(std::trunc(days)));
}

void ResetBookOptions(TBookOptions& options, QDate today)
{
    // The whole struct is cleared first, so every text without a default below is empty.
    options = TBookOptions{};
    options.Version = "2.85";
    options.CreationDate = options.LastSavedDate = DayCountFromDate(today);
    options.DefaultEntry = TEntryRecord::Default();
    options.BookletTitle = "Varlo Cardix Pro 97";
    // Names for Flag1 to Flag6 only; the other nine stay empty and show the undefined caption. The
    // literal is split so the hex escape ends before the next letter.
    options.FlagNames = {"Ami", "Famille", "Contact", "Travail", "Connaissance", "\xC9" "cole"};
    const auto lines = options.PersonalReturnAddress.size();
    for (std::size_t i = 0; i < lines; ++i) {
        // For example, index 0 of 8 lines gives "1 de 8".
        const std::string place = std::to_string(i + 1) + " de " + std::to_string(lines);
        options.PersonalReturnAddress[i] = "Votre adresse ligne " + place;
        options.CompanyReturnAddress[i] = "Votre adr. compagnie ligne " + place;
    }
}

QByteArray EncodeBookOptions(const TBookOptions& options)
{
    // The buffer starts zeroed, so bytes no field writes stay zero.
    QByteArray out(qsizetype(kBookOptionsSize), '\0');
    const MutableRecord record(reinterpret_cast<unsigned char*>(out.data()), kBookOptionsSize);
    for (const OptionsFieldDef& def : kOptionsFields) {
        const std::size_t at = def.offsets[0];
        switch (def.kind) {
        case OptionsKind::Text: {
            const auto texts = OptionsTexts(options, def.id);
            for (std::size_t i = 0; i < def.count; ++i)
                WriteShortText(record, at + i * SlotSize(def), def.capacity, texts[i]);
            break;
        }
        case OptionsKind::Date:
            WriteDouble(record, at, DateOf(options, def.id));
            break;
        case OptionsKind::Entry:
            // Always the current entry layout, kEntryRecordSize bytes.
            options.DefaultEntry.Encode(record.subspan(at, kEntryRecordSize));
            break;
        }
    }
    return out;
}

std::optional<Error> DecodeBookOptions(QByteArrayView data, TBookOptions& options)
{
    const ConstRecord record(reinterpret_cast<const unsigned char*>(data.data()),
                             std::size_t(data.size()));
    const OptionsFieldDef& versionDef = Def(OptionsField::Version);
    // The version sits at offset 0 in every layout, so it can be read before the layout is known.
    const std::string_view version = ReadShortText(record, versionDef.offsets[0], versionDef.capacity);
    const OptionsLayoutDef* layout = LayoutOf(version);
    if (!layout) {
        // Too old to hold anything we know: the options stay as they are.
        if (record.size() < SlotSize(versionDef))
            return kIncomplete;
        return std::nullopt;
    }
    // The layout's position picks the offsets column of each field.
    const std::size_t l = std::size_t(layout - kOptionsLayouts.data());
    // A field is taken only if it lies wholly inside the data; a cut-off field keeps its previous
    // value.
    const auto whole = [&](std::size_t at, std::size_t size) { return at + size <= record.size(); };

    for (const OptionsFieldDef& def : kOptionsFields) {
        const std::size_t at = def.offsets[l];
        switch (def.kind) {
        case OptionsKind::Text: {
            // The stored version is not kept; kReadVersion replaces it after the loop.
            if (def.id == OptionsField::Version)
                break;
            const auto texts = OptionsTexts(options, def.id);
            // Print letters give 7 of their 11 slots, so slots 7 to 10 keep their values.
            for (std::size_t i = 0; i < def.readCount; ++i) {
                const std::size_t slot = at + i * SlotSize(def);
                if (whole(slot, SlotSize(def)))
                    texts[i] = std::string(ReadShortText(record, slot, def.capacity));
            }
            break;
        }
        case OptionsKind::Date:
            if (whole(at, kDateSize))
                DateOf(options, def.id) = ReadDouble(record, at);
            break;
        case OptionsKind::Entry: {
            const std::size_t size = EntrySize(layout->entryVersion);
            if (!whole(at, size))
                break;
            const ConstRecord stored = record.subspan(at, size);
            // Older layouts are converted to the current entry record.
            options.DefaultEntry = layout->entryVersion == BookVersion::V270
                                       ? TEntryRecord::Decode(stored)
                                       : DecodeEarlierEntry(layout->entryVersion, stored);
            // A reminder shown in another session says nothing about the entries copied from it.
            options.DefaultEntry.SetBirthdayReminded(false);
            break;
        }
        }
    }
    options.Version = std::string(kReadVersion);
    // Checked after the loop, so everything that fitted is still applied before incompleteness is
    // reported.
    if (record.size() < layout->recordSize)
        return kIncomplete;
    return std::nullopt;
}

std::optional<Error> ReadBookOptionsFile(const QString& fileName, TBookOptions& options)
{
    // Reset first, so every failure below leaves the defaults.
    ResetBookOptions(options);
    const QString what = QStringLiteral("Impossible de lire le fichier d'options");
    QFile file(fileName);
    if (const auto failure = OpenRegularFile(file, fileName))
        return FileError(ErrorCode::CannotOpen, what, fileName, failure->reason);
    // At most the newest record is read; an older, shorter file simply yields fewer bytes, which
    // the decoder measures against its own layout.
    const QByteArray data = file.read(qint64(kBookOptionsSize));
    // Short data is not a read error here; only a device failure is.
    if (file.error() != QFileDevice::NoError)
        return FileError(ErrorCode::ReadFailed, what, fileName, file.errorString());
    if (auto problem = DecodeBookOptions(data, options)) {
        // The decoder's message gets the file's path appended.
        problem->message += QStringLiteral("\n(") + QDir::toNativeSeparators(fileName) + QLatin1Char(')');
        return problem;
    }
    return std::nullopt;
}

std::optional<Error> WriteBookOptionsFile(const QString& fileName, const TBookOptions& options,
                                          QDate today, FileSystemOps* ops, unsigned newFileMode)
{
    // The caller's options are not changed, even after a successful write.
    TBookOptions copy = options;
    copy.LastSavedDate = DayCountFromDate(today);
    // A failed commit is wrapped as WriteFailed, with the commit's message as the reason.
    if (auto error = SaveFileSafely(fileName, EncodeBookOptions(copy), ops, newFileMode))
        return FileError(ErrorCode::WriteFailed, QStringLiteral("Impossible d'écrire le fichier d'options"),
                         fileName, error->message);
    return std::nullopt;
}

QString OptionsFileName(const QString& bookFileName)
{
    return ChangeFileExt(bookFileName, QStringLiteral(".cxi"));
}

QString FlagCaption(const TBookOptions& options, int index)
{
    // A negative index or one past the 15 names gives the undefined caption.
    if (index < 0 || std::size_t(index) >= options.FlagNames.size())
        return kUndefinedFlagCaption;
    const std::string& name = options.FlagNames[std::size_t(index)];
    return name.empty() ? kUndefinedFlagCaption : FromCp1252(name);
}

void AddModifiedLetter(TBookOptions& options, char letter)
{
    const std::size_t capacity = Def(OptionsField::ModifiedLetters).capacity;
    for (int style = kFirstPrintStyle; style <= kLastPrintStyle; ++style) {
        std::string& letters = options.ModifiedLetters[std::size_t(style)];
        // A letter string already at its capacity of 255 is not extended, so that style misses the
        // letter.
        if (letters.find(letter) == std::string::npos && letters.size() < capacity)
            letters += letter;
    }
}

QByteArray BookOptionsToJson(const TBookOptions& options)
{
    QByteArray out = "{";
    // The first key needs no comma; every later one is preceded by one.
    const char* separator = "\n  \"";
    for (const OptionsFieldDef& def : kOptionsFields) {
        out += separator;
        separator = ",\n  \"";
        out += def.name;
        out += "\": ";
        switch (def.kind) {
        case OptionsKind::Text: {
            const auto texts = OptionsTexts(options, def.id);
            // Single-text fields become a plain string; group fields become an array of all
            // `count` texts, including those a file never gives.
            if (def.count == 1) {
                out += JsonString(FromCp1252(texts[0]));
                break;
            }
            out += '[';
            for (std::size_t i = 0; i < texts.size(); ++i)
                out += (i ? ",\n    " : "\n    ") + JsonString(FromCp1252(texts[i]));
            out += "\n  ]";
            break;
        }
        case OptionsKind::Date:
            out += DateJson(DateOf(options, def.id));
            break;
        case OptionsKind::Entry:
            out += EntryJson(options.DefaultEntry);
            break;
        }
    }
    out += "\n}\n";
    return out;
}

}  // namespace cardix

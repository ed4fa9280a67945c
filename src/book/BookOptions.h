#pragma once

#include "book/BookVersion.h"
#include "book/EntryRecord.h"
#include "book/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cardix {

struct FileSystemOps;

// The options of one phone book, kept in the ".cxi" file beside it. Texts are Windows-1252 bytes;
// the dates are day counts from 1899-12-30, as the file stores them.
struct TBookOptions {
    std::string Version;
    double CreationDate = 0;
    double LastSavedDate = 0;
    TEntryRecord DefaultEntry;
    // Per print style: index 1 to 6 are the six styles; a file gives only the first seven texts.
    std::array<std::string, 11> LastPrintedLetters;
    std::array<std::string, 11> ModifiedLetters;
    std::string BookletTitle;
    std::array<std::string, 15> FlagNames;  // index 0 names Flag1; the last three are not used
    std::array<std::string, 8> PersonalReturnAddress;
    std::array<std::string, 8> CompanyReturnAddress;

    friend bool operator==(const TBookOptions&, const TBookOptions&) = default;
};

// The three options layouts a file may hold, newest first. A file takes the first one whose
// version text is not above its own, compared as text; below the last one nothing is read.
struct OptionsLayoutDef {
    std::string_view fromVersion;
    BookVersion entryVersion;  // the entry layout of the stored default entry
    std::uint16_t recordSize;
};
inline constexpr int kOptionsLayoutCount = 3;
inline constexpr std::array<OptionsLayoutDef, kOptionsLayoutCount> kOptionsLayouts = {{
    {"2.70", BookVersion::V270, 17308},
    {"2.21", BookVersion::V221, 13412},
    {"2.00", BookVersion::V200, 9228},
}};
inline constexpr std::size_t kBookOptionsSize = kOptionsLayouts[0].recordSize;

enum class OptionsField : std::uint8_t {
    Version, CreationDate, LastSavedDate, DefaultEntry, LastPrintedLetters, ModifiedLetters,
    BookletTitle, FlagNames, PersonalReturnAddress, CompanyReturnAddress,
};
enum class OptionsKind : std::uint8_t { Text, Date, Entry };

struct OptionsFieldDef {
    OptionsField id;
    const char* name;       // the JSON key
    OptionsKind kind;
    std::uint8_t count;     // texts of a text field (a group of `count` slots back to back)
    std::uint8_t readCount; // how many of them a file gives
    std::uint8_t capacity;  // of each text
    std::array<std::uint16_t, kOptionsLayoutCount> offsets;  // in each of kOptionsLayouts
};

// The one table of the options record: it drives the reader, the writer and the JSON.
inline constexpr std::array<OptionsFieldDef, 10> kOptionsFields = {{
    {OptionsField::Version, "Version", OptionsKind::Text, 1, 1, 10, {0, 0, 0}},
    {OptionsField::CreationDate, "CreationDate", OptionsKind::Date, 1, 1, 0, {12, 12, 12}},
    {OptionsField::LastSavedDate, "LastSavedDate", OptionsKind::Date, 1, 1, 0, {20, 20, 20}},
    {OptionsField::DefaultEntry, "DefaultEntry", OptionsKind::Entry, 1, 1, 0, {28, 28, 28}},
    {OptionsField::LastPrintedLetters, "LastPrintedLetters", OptionsKind::Text, 11, 7, 255, {9864, 5968, 1784}},
    {OptionsField::ModifiedLetters, "ModifiedLetters", OptionsKind::Text, 11, 7, 255, {12680, 8784, 4600}},
    {OptionsField::BookletTitle, "BookletTitle", OptionsKind::Text, 1, 1, 50, {15496, 11600, 7416}},
    {OptionsField::FlagNames, "FlagNames", OptionsKind::Text, 15, 15, 30, {15547, 11651, 7467}},
    {OptionsField::PersonalReturnAddress, "PersonalReturnAddress", OptionsKind::Text, 8, 8, 80, {16012, 12116, 7932}},
    {OptionsField::CompanyReturnAddress, "CompanyReturnAddress", OptionsKind::Text, 8, 8, 80, {16660, 12764, 8580}},
}};

// The texts of a text field (one for Version and BookletTitle); empty for the other kinds.
std::span<std::string> OptionsTexts(TBookOptions& options, OptionsField field);
std::span<const std::string> OptionsTexts(const TBookOptions& options, OptionsField field);

// Day counts from 1899-12-30. A count that is no date (not finite, out of range) gives an invalid
// QDate; an invalid QDate gives 0.
double DayCountFromDate(QDate date);
QDate DateFromDayCount(double days);

// The defaults of a new book, and of every book before its options file is read.
void ResetBookOptions(TBookOptions& options, QDate today = QDate::currentDate());

// The 17308-byte record; unused bytes are zero.
QByteArray EncodeBookOptions(const TBookOptions& options);

// Reads an options record of any version onto `options` (reset them first): each field stored
// whole in `data` is taken, the others keep their value. The message tells of data shorter than
// its record.
std::optional<Error> DecodeBookOptions(QByteArrayView data, TBookOptions& options);

// Resets `options`, then reads the file; the error is a French sentence with the system's reason.
std::optional<Error> ReadBookOptionsFile(const QString& fileName, TBookOptions& options);
// Writes a copy of `options` whose last-saved date is `today`. The file is replaced only by a
// complete new one: a failed write leaves the file that was there. `ops` null: the real calls. A
// new file takes the permission bits `newFileMode` (those of its book).
std::optional<Error> WriteBookOptionsFile(const QString& fileName, const TBookOptions& options,
                                          QDate today = QDate::currentDate(),
                                          FileSystemOps* ops = nullptr, unsigned newFileMode = 0666);

// The options file beside a phone book.
QString OptionsFileName(const QString& bookFileName);

// The caption of an attribute check box (index 0 is Flag1); "Non-défini" when the flag has no
// name, and the check box is then disabled.
QString FlagCaption(const TBookOptions& options, int index);
inline const QString kUndefinedFlagCaption = QStringLiteral("Non-défini");

// Adds an entry's initial to the modified letters of the six print styles that lack it.
void AddModifiedLetter(TBookOptions& options, char letter);

// An indented UTF-8 JSON object whose keys are the field names of the table above.
QByteArray BookOptionsToJson(const TBookOptions& options);

}  // namespace cardix

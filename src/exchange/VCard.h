#pragma once

#include "book/DateFormat.h"
#include "book/EntryRecord.h"
#include "book/Error.h"
#include "book/SafeSave.h"
#include "exchange/ContactMapping.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QIODevice;

namespace cardix {

class PhoneBook;
struct TBookOptions;

enum class VCardVersion { V30, V40 };

// Beside the table of ContactMapping.h, each card carries FN (the given and family names; without
// them the company, the first e-mail address or "(sans nom)"), UID (the entry's identity), PRODID,
// GENDER (4.0, men and women) and these, for what vCard has no property for:
//   X-CARDIX-FLAGn:NAME      attribute n (1 to 12) is set; NAME is the book's name for it
//   X-CARDIX-BIRTHDAY:TEXT   the birthday as typed, when BDAY cannot give it back
//   X-CARDIX-TEXT;X-CARDIX-FIELD=F:TEXT   field F as typed, when its property cannot give it back
//                            (a street line holding a line break)
//   X-CARDIX-SEX:N           the sex number, when GENDER cannot say it
//   X-CARDIX-CLEAR:F1,F2     fields left empty whose new entries hold a text ("http://")
//   X-CARDIX-REMINDED:1      this year's birthday reminder was shown
inline constexpr std::string_view kNoNameFn = "(sans nom)";

// One card, CR LF line ends, lines folded at 75 octets, texts in UTF-8 and escaped, with `uid` as
// its identity. `options` names the attributes; birthdays are read in `dates`.
void AppendVCard(std::string& out, const TEntryRecord& entry, std::string_view uid, VCardVersion version,
                 const TBookOptions& options, const ShortDateFormat& dates);

// The cards of `entries` onto `out`, written in large blocks, each with the entry's identity (an
// identity met a second time, as after a book was merged with itself, is made anew from it and
// the card's place among its equals); the system's reason on failure.
std::optional<Error> WriteVCardExport(QIODevice& out, std::span<TEntryRecord* const> entries, VCardVersion version,
                                      const TBookOptions& options, const ShortDateFormat& dates);

// The book's sorted view into a file, replaced whole or not at all; birthdays in the book's date
// format. The French message of a failure.
std::optional<Error> ExportVCardFile(const QString& fileName, const PhoneBook& book, VCardVersion version,
                                     FileSystemOps* ops = nullptr);

// What the cards of a file give, before the book is built.
struct VCardImport {
    std::vector<TEntryRecord> entries;                // one per card, in file order
    std::array<std::string, kFlagCount> flagNames{};  // the names the cards give the attributes
    QStringList losses;  // what was cut, replaced by "?", left without a place or skipped
    int lossesLeftOut = 0;  // further losses, only counted
};

// Past this many lines the loss report only counts.
inline constexpr int kVCardLossLimit = 200;

// Reads the cards of versions 2.1, 3.0 and 4.0 (UTF-8 or UTF-16, any line ends), each an entry made
// from `model` keeping the card's UID as its identity, or given a new one. Text outside the cards
// is reported with its line and skipped; a file that is not whole cards (no card at all, a card
// without END, a card inside a card) is refused with its line: nothing of it is imported.
std::variant<VCardImport, Error> ReadVCards(QByteArrayView data, const ShortDateFormat& dates,
                                            const TEntryRecord& model = TEntryRecord::Default());
std::variant<VCardImport, Error> ReadVCardFile(const QString& fileName, const ShortDateFormat& dates,
                                               const TEntryRecord& model = TEntryRecord::Default());

// Replaces the book's contents with the imported entries, as the comma-delimited import does: a
// new untitled book, options reset (the attributes take the names the cards give), sorted by last
// name, modified.
void BuildVCardBook(VCardImport import, PhoneBook& book);

}  // namespace cardix

#pragma once

#include "book/DateFormat.h"
#include "book/EntryRecord.h"
#include "book/Error.h"
#include "book/SafeSave.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

class QIODevice;

namespace cardix {

class PhoneBook;
struct TBookOptions;

enum class VCardVersion { V30, V40 };

// How a property's value holds its fields.
enum class VCardShape : std::uint8_t {
    Text,     // one field, the whole value
    Name,     // N: family name; given name
    Org,      // ORG: the first component
    Address,  // ADR: street lines (Street1, then Street2 on the next line), town, region, code, country
    Phone,    // TEL: text or a tel: address
    Date,     // BDAY: an ISO date, read and written in the short date format in force
};

// Rows of one ring share a kind of slot: a value whose row is already filled on the card goes to
// the next free row of its ring, in table order and wrapping round; with none free it is reported.
enum class VCardRing : std::uint8_t { Own, Address, Voice, Fax, Pager, EMail, Url };

struct VCardPropertyDef {
    const char* property;
    const char* types30;  // the TYPE list written in 3.0 ("" none); also how a read TYPE picks the row
    const char* types40;
    VCardShape shape;
    std::array<EntryField, 6> fields;
    std::uint8_t fieldCount;
    VCardRing ring;
    // Written with X-CARDIX-FIELD=<field name> so that it returns to this row even when an earlier
    // row of its ring is empty (the second home phone, the company's phone).
    bool marked;
};

// The one mapping between entry fields and vCard properties, in the order cards are written.
// Reading picks the row whose TYPE words match best (fax, cell and pager weigh more than home or
// work; no match: the first row of the property), then walks its ring: a third home phone goes to
// Phone2, then Cellullar, WorkPhone, CiePhone; a second fax to CieFax; a second address to the
// company's; a work e-mail or web site to the company's, then the personal one.
inline constexpr std::size_t kVCardPropertyCount = 21;
inline constexpr std::array<VCardPropertyDef, kVCardPropertyCount> kVCardProperties{{
    {"N", "", "", VCardShape::Name, {EntryField::LastName, EntryField::FirstName}, 2, VCardRing::Own, false},
    {"TITLE", "", "", VCardShape::Text, {EntryField::Title}, 1, VCardRing::Own, false},
    {"ROLE", "", "", VCardShape::Text, {EntryField::Profession}, 1, VCardRing::Own, false},
    {"ORG", "", "", VCardShape::Org, {EntryField::CieName}, 1, VCardRing::Own, false},
    {"ADR", "HOME", "home", VCardShape::Address,
     {EntryField::Street1, EntryField::Street2, EntryField::Town, EntryField::Province, EntryField::PostalCode, EntryField::Country}, 6, VCardRing::Address, false},
    {"ADR", "WORK", "work", VCardShape::Address,
     {EntryField::CieStreet1, EntryField::CieStreet2, EntryField::CieTown, EntryField::CieProvince, EntryField::CiePostalCode, EntryField::CieCountry}, 6,
     VCardRing::Address, false},
    {"TEL", "HOME,VOICE", "home,voice", VCardShape::Phone, {EntryField::Phone1}, 1, VCardRing::Voice, false},
    {"TEL", "HOME,VOICE", "home,voice", VCardShape::Phone, {EntryField::Phone2}, 1, VCardRing::Voice, true},
    {"TEL", "CELL,VOICE", "cell,voice", VCardShape::Phone, {EntryField::Cellullar}, 1, VCardRing::Voice, false},
    {"TEL", "WORK,VOICE", "work,voice", VCardShape::Phone, {EntryField::WorkPhone}, 1, VCardRing::Voice, false},
    {"TEL", "WORK,VOICE", "work,voice", VCardShape::Phone, {EntryField::CiePhone}, 1, VCardRing::Voice, true},
    {"TEL", "HOME,FAX", "home,fax", VCardShape::Phone, {EntryField::Fax}, 1, VCardRing::Fax, false},
    {"TEL", "WORK,FAX", "work,fax", VCardShape::Phone, {EntryField::CieFax}, 1, VCardRing::Fax, false},
    {"TEL", "PAGER", "pager", VCardShape::Phone, {EntryField::Pager}, 1, VCardRing::Pager, false},
    {"EMAIL", "INTERNET,HOME", "home", VCardShape::Text, {EntryField::EMail}, 1, VCardRing::EMail, false},
    {"EMAIL", "INTERNET,WORK", "work", VCardShape::Text, {EntryField::CieEMail}, 1, VCardRing::EMail, false},
    {"URL", "HOME", "home", VCardShape::Text, {EntryField::WebSite}, 1, VCardRing::Url, false},
    {"URL", "WORK", "work", VCardShape::Text, {EntryField::CieWebSite}, 1, VCardRing::Url, false},
    {"BDAY", "", "", VCardShape::Date, {EntryField::Birthday}, 1, VCardRing::Own, false},
    {"NOTE", "", "", VCardShape::Text, {EntryField::Comment}, 1, VCardRing::Own, false},
    {"X-CARDIX-CIE-NOTE", "", "", VCardShape::Text, {EntryField::CieComment}, 1, VCardRing::Own, false},
}};
// Beside the table, each card carries FN (the given and family names, or the company), GENDER
// (4.0, men and women) and these, for what vCard has no property for:
//   X-CARDIX-FLAGn:NAME      attribute n (1 to 12) is set; NAME is the book's name for it
//   X-CARDIX-BIRTHDAY:TEXT   the birthday as typed, when BDAY cannot give it back
//   X-CARDIX-SEX:N           the sex number, when GENDER cannot say it
//   X-CARDIX-CLEAR:F1,F2     fields left empty whose new entries hold a text ("http://")
//   X-CARDIX-REMINDED:1      this year's birthday reminder was shown

// One card, CR LF line ends, lines folded at 75 octets, texts in UTF-8 and escaped. `options`
// names the attributes; birthdays are read in `dates`.
void AppendVCard(std::string& out, const TEntryRecord& entry, VCardVersion version, const TBookOptions& options,
                 const ShortDateFormat& dates);

// The cards of `entries` onto `out`, written in large blocks; the system's reason on failure.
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

// Reads the cards of versions 2.1, 3.0 and 4.0, each an entry made from `model`. A file that is
// not whole cards (no card at all, a card without END, a card inside a card, text outside the
// cards) is refused with its line: nothing of it is imported.
std::variant<VCardImport, Error> ReadVCards(QByteArrayView data, const ShortDateFormat& dates,
                                            const TEntryRecord& model = TEntryRecord::Default());
std::variant<VCardImport, Error> ReadVCardFile(const QString& fileName, const ShortDateFormat& dates,
                                               const TEntryRecord& model = TEntryRecord::Default());

// Replaces the book's contents with the imported entries, as the comma-delimited import does: a
// new untitled book, options reset (the attributes take the names the cards give), sorted by last
// name, modified.
void BuildVCardBook(VCardImport import, PhoneBook& book);

}  // namespace cardix

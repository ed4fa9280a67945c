#pragma once

#include "book/DateFormat.h"
#include "book/EntryRecord.h"

#include <QDate>
#include <QString>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Where the values of the address books' formats go in an entry: the table of vCard properties
// and the entry fields they fill, the kinds of slot that type words name, the two-pass placement
// of typed values, postal labels and birthdays. The vCard reader and writer and the Google and
// Outlook presets of the comma-delimited import share it.
namespace cardix {

// How a property's value holds its fields.
enum class VCardShape : std::uint8_t {
    Text,     // one field, the whole value
    Name,     // N: family name; given names; honorific prefix (the civility, Title)
    Org,      // ORG: the first component
    Address,  // ADR: street lines (Street1, then Street2 on the next line), town, region, code, country
    Phone,    // TEL: text or a tel: address
    Date,     // BDAY: an ISO date, read and written in the short date format in force
};

// Rows of one ring share a kind of slot: a value that finds no free slot of its own kind goes to
// the next free row of its ring, in table order and wrapping round; with none free it is reported.
enum class VCardRing : std::uint8_t { Own, Address, Voice, Fax, Pager, EMail, Url };

// The kind of slot that the types of a value name.
enum class SlotKind : std::uint8_t { None, Home, Work, Cell, Pager, Fax, HomeFax, WorkFax };

struct VCardPropertyDef {
    const char* property;
    const char* types30;  // the TYPE list written in 3.0 ("" none)
    const char* types40;
    VCardShape shape;
    std::array<EntryField, 6> fields;
    std::uint8_t fieldCount;
    VCardRing ring;
    SlotKind kind;  // the kind of slot the row is
    // Written with X-CARDIX-FIELD=<field name> so that it returns to this row even when an earlier
    // row of its kind is empty (the second home phone, the company's phone).
    bool marked;
};

// The one mapping between entry fields and vCard properties, in the order cards are written.
// `Title` is the civility and rides in N; the job (`Profession`) is TITLE.
inline constexpr std::size_t kVCardPropertyCount = 20;
inline constexpr std::array<VCardPropertyDef, kVCardPropertyCount> kVCardProperties{{
    {"N", "", "", VCardShape::Name, {EntryField::LastName, EntryField::FirstName, EntryField::Title}, 3, VCardRing::Own,
     SlotKind::None, false},
    {"TITLE", "", "", VCardShape::Text, {EntryField::Profession}, 1, VCardRing::Own, SlotKind::None, false},
    {"ORG", "", "", VCardShape::Org, {EntryField::CieName}, 1, VCardRing::Own, SlotKind::None, false},
    {"ADR", "HOME", "home", VCardShape::Address,
     {EntryField::Street1, EntryField::Street2, EntryField::Town, EntryField::Province, EntryField::PostalCode, EntryField::Country}, 6,
     VCardRing::Address, SlotKind::Home, false},
    {"ADR", "WORK", "work", VCardShape::Address,
     {EntryField::CieStreet1, EntryField::CieStreet2, EntryField::CieTown, EntryField::CieProvince, EntryField::CiePostalCode,
      EntryField::CieCountry}, 6, VCardRing::Address, SlotKind::Work, false},
    {"TEL", "HOME,VOICE", "home,voice", VCardShape::Phone, {EntryField::Phone1}, 1, VCardRing::Voice, SlotKind::Home, false},
    {"TEL", "HOME,VOICE", "home,voice", VCardShape::Phone, {EntryField::Phone2}, 1, VCardRing::Voice, SlotKind::Home, true},
    {"TEL", "CELL,VOICE", "cell,voice", VCardShape::Phone, {EntryField::Cellullar}, 1, VCardRing::Voice, SlotKind::Cell, false},
    {"TEL", "WORK,VOICE", "work,voice", VCardShape::Phone, {EntryField::WorkPhone}, 1, VCardRing::Voice, SlotKind::Work, false},
    {"TEL", "WORK,VOICE", "work,voice", VCardShape::Phone, {EntryField::CiePhone}, 1, VCardRing::Voice, SlotKind::Work, true},
    {"TEL", "HOME,FAX", "home,fax", VCardShape::Phone, {EntryField::Fax}, 1, VCardRing::Fax, SlotKind::HomeFax, false},
    {"TEL", "WORK,FAX", "work,fax", VCardShape::Phone, {EntryField::CieFax}, 1, VCardRing::Fax, SlotKind::WorkFax, false},
    {"TEL", "PAGER", "pager", VCardShape::Phone, {EntryField::Pager}, 1, VCardRing::Pager, SlotKind::Pager, false},
    {"EMAIL", "INTERNET,HOME", "home", VCardShape::Text, {EntryField::EMail}, 1, VCardRing::EMail, SlotKind::Home, false},
    {"EMAIL", "INTERNET,WORK", "work", VCardShape::Text, {EntryField::CieEMail}, 1, VCardRing::EMail, SlotKind::Work, false},
    {"URL", "HOME", "home", VCardShape::Text, {EntryField::WebSite}, 1, VCardRing::Url, SlotKind::Home, false},
    {"URL", "WORK", "work", VCardShape::Text, {EntryField::CieWebSite}, 1, VCardRing::Url, SlotKind::Work, false},
    {"BDAY", "", "", VCardShape::Date, {EntryField::Birthday}, 1, VCardRing::Own, SlotKind::None, false},
    {"NOTE", "", "", VCardShape::Text, {EntryField::Comment}, 1, VCardRing::Own, SlotKind::None, false},
    {"X-CARDIX-CIE-NOTE", "", "", VCardShape::Text, {EntryField::CieComment}, 1, VCardRing::Own, SlotKind::None, false},
}};
using VCardRows = std::bitset<kVCardPropertyCount>;

// The first row of a property, or nothing when the table has none.
std::optional<std::size_t> FirstRowOf(std::string_view property);

// Type words as the address books write them, made the words of this table: lower case, and the
// widespread synonyms (mobile, iPhone, cellulaire → cell; business, bureau → work; domicile →
// home; facsimile, télécopie → fax...). Words that name no slot (voice, internet, pref, main,
// msg, text, video, other...) stay and are ignored.
void NormaliseTypes(std::vector<std::string>& types);

// The kind of slot the words name for a property (cell, pager and fax only for TEL); None when
// they name none.
SlotKind KindOfTypes(std::string_view property, std::span<const std::string> types);

// "cell", "home,fax"...: a kind in the words of a TYPE list, for the reports.
const char* KindWords(SlotKind kind);

// A value waiting for its slot.
struct SlotRequest {
    std::size_t row = 0;  // the first row of its property (exact: the row it names)
    SlotKind kind = SlotKind::None;
    bool exact = false;      // named its row (X-CARDIX-FIELD)
    bool preferred = false;  // PREF: first among the values of its kind
};

struct SlotChoice {
    std::optional<std::size_t> row;  // nothing: no slot left
    bool moved = false;              // placed in a slot of another kind than its own
};

// Places the values of one contact in two passes: first each value that names its slot (an exact
// row, then the preferred and the other typed values, in their order) in a free slot of its
// kind; then the untyped values, and those whose kind had no free slot, each in the next free row
// of its ring from the first row of its kind (or of its property). `taken` holds the rows already
// filled, and gains those given.
std::vector<SlotChoice> PlaceInSlots(std::span<const SlotRequest> requests, VCardRows& taken);

// The lines of a postal label, told apart as far as they can be: the street lines, the line that
// holds a postal code (with the town and the region around it), the country after it. Without a
// postal code the lines only fill the two street lines (`split` is false).
struct PostalAddress {
    std::array<QString, 6> parts;  // street 1, street 2, town, region, postal code, country
    bool split = false;
};
PostalAddress SplitPostalLabel(const QString& label);

// How a file writes dates: in ISO forms only, or also with the numbers of day, month and year in
// this order.
enum class DateOrder : std::uint8_t { IsoOnly, MonthDayYear, DayMonthYear };

// What a birthday of another program reads as.
struct ImportedDate {
    std::optional<QDate> date;  // a yearless birthday comes in the year kYearlessYear
    bool empty = false;         // no birthday at all (an empty value, Outlook's "0/0/00")
};

// ISO forms (1960-12-25, 19601225, with or without a time after them; --12-25 and --1225 without
// the year), then the file's own order with "/", "." or "-" between the numbers.
ImportedDate ReadImportedDate(QString text, DateOrder order = DateOrder::IsoOnly);

}  // namespace cardix

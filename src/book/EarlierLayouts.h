#pragma once

#include "book/BookVersion.h"
#include "book/EntryRecord.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cardix {

// How one slot of an earlier record is stored.
enum class SlotKind : std::uint8_t {
    Text,      // length byte, then slot size - 1 characters
    ZeroText,  // zero-terminated, slot size - 1 characters and the zero
    Flags,     // Flag1 to Flag12, one byte each, nonzero is set
    MaleByte   // nonzero gives Sex 1 (male), zero Sex 2 (female)
};

// One slot of an earlier record: where it lies and the entry field it fills (texts only).
struct LayoutSlot {
    EntryField field;
    std::uint16_t offset;
    std::uint16_t size;
    SlotKind kind;
};

// Where the writer's date format of the stored birthdays comes from.
enum class BirthdayRule : std::uint8_t {
    HeaderSlot,  // the header slot at dateSlotOffset: separator character, then the pattern
    MonthFirst,  // fixed "mm/dd/yyyy" with "/"; the header is not used
    CheckOnly    // no conversion: a birthday that is not a date in the current format is dropped
};

struct EarlierLayout {
    BookVersion version;
    std::string_view tag;  // the header's leading text; empty for DOS, whose header is ignored
    std::uint16_t recordSize;
    BirthdayRule birthday;
    std::uint16_t dateSlotOffset;  // with BirthdayRule::HeaderSlot; the slot is 21 bytes
    bool dosCharacters;            // texts are in the DOS character set
    std::span<const LayoutSlot> slots;
};

inline constexpr std::uint16_t kHeaderDateSlotSize = 21;
inline constexpr std::string_view kMonthFirstPattern = "mm/dd/yyyy";

namespace layout_detail {
using F = EntryField;
using K = SlotKind;

// Version 2.21 is the current layout up to the birthday, with single e-mail and web slots.
inline constexpr std::array<LayoutSlot, 34> k221 = {{
    {F::LastName, 0, 81, K::Text},       {F::FirstName, 81, 81, K::Text},
    {F::Street1, 162, 71, K::Text},      {F::Street2, 233, 71, K::Text},
    {F::Town, 304, 41, K::Text},         {F::PostalCode, 345, 26, K::Text},
    {F::Province, 371, 41, K::Text},     {F::Country, 412, 41, K::Text},
    {F::Phone1, 453, 51, K::Text},       {F::Phone2, 504, 51, K::Text},
    {F::Fax, 555, 51, K::Text},          {F::WorkPhone, 606, 51, K::Text},
    {F::Cellullar, 657, 51, K::Text},    {F::Pager, 708, 51, K::Text},
    {F::EMail, 759, 101, K::Text},       {F::WebSite, 860, 101, K::Text},
    {F::Birthday, 961, 21, K::Text},     {F::Comment, 982, 2049, K::ZeroText},
    {F::CieName, 3031, 81, K::Text},     {F::CieStreet1, 3112, 71, K::Text},
    {F::CieStreet2, 3183, 71, K::Text},  {F::CieTown, 3254, 41, K::Text},
    {F::CiePostalCode, 3295, 26, K::Text}, {F::CieProvince, 3321, 41, K::Text},
    {F::CieCountry, 3362, 41, K::Text},  {F::CiePhone, 3403, 51, K::Text},
    {F::CieFax, 3454, 51, K::Text},      {F::CieEMail, 3505, 101, K::Text},
    {F::CieWebSite, 3606, 101, K::Text}, {F::CieComment, 3707, 2049, K::ZeroText},
    {F::LastName, 5756, 12, K::Flags},   {F::Title, 5771, 81, K::Text},
    {F::LastName, 5852, 1, K::MaleByte}, {F::Profession, 5853, 81, K::Text},
}};

// Version 2.00: one street line each, a short comment and no company comment.
inline constexpr std::array<LayoutSlot, 31> k200 = {{
    {F::LastName, 0, 41, K::Text},       {F::FirstName, 41, 41, K::Text},
    {F::Street1, 82, 71, K::Text},       {F::Town, 153, 41, K::Text},
    {F::PostalCode, 194, 26, K::Text},   {F::Province, 220, 41, K::Text},
    {F::Country, 261, 41, K::Text},      {F::Phone1, 302, 51, K::Text},
    {F::Phone2, 353, 51, K::Text},       {F::Fax, 404, 51, K::Text},
    {F::WorkPhone, 455, 51, K::Text},    {F::Cellullar, 506, 51, K::Text},
    {F::Pager, 557, 51, K::Text},        {F::EMail, 608, 101, K::Text},
    {F::WebSite, 709, 101, K::Text},     {F::Birthday, 810, 21, K::Text},
    {F::Comment, 831, 256, K::Text},     {F::CieName, 1087, 41, K::Text},
    {F::CieStreet1, 1128, 71, K::Text},  {F::CieTown, 1199, 41, K::Text},
    {F::CiePostalCode, 1240, 26, K::Text}, {F::CieProvince, 1266, 41, K::Text},
    {F::CieCountry, 1307, 41, K::Text},  {F::CiePhone, 1348, 51, K::Text},
    {F::CieFax, 1399, 51, K::Text},      {F::CieEMail, 1450, 101, K::Text},
    {F::CieWebSite, 1551, 101, K::Text}, {F::LastName, 1652, 12, K::Flags},
    {F::Title, 1667, 31, K::Text},       {F::LastName, 1698, 1, K::MaleByte},
    {F::Profession, 1699, 51, K::Text},
}};

// Versions 1.13 and 1.00 share everything up to the birthday: no company block, no attributes.
inline constexpr std::array<LayoutSlot, 17> k113 = {{
    {F::LastName, 0, 21, K::Text},       {F::FirstName, 21, 21, K::Text},
    {F::Street1, 42, 61, K::Text},       {F::Town, 103, 21, K::Text},
    {F::PostalCode, 124, 11, K::Text},   {F::Province, 135, 21, K::Text},
    {F::Country, 156, 21, K::Text},      {F::Phone1, 177, 21, K::Text},
    {F::Phone2, 198, 21, K::Text},       {F::Fax, 219, 21, K::Text},
    {F::WorkPhone, 240, 21, K::Text},    {F::Cellullar, 261, 21, K::Text},
    {F::Pager, 282, 21, K::Text},        {F::EMail, 303, 101, K::Text},
    {F::WebSite, 404, 101, K::Text},     {F::Birthday, 505, 21, K::Text},
    {F::Comment, 526, 256, K::Text},
}};

inline constexpr std::array<LayoutSlot, 17> k100 = {{
    {F::LastName, 0, 21, K::Text},       {F::FirstName, 21, 21, K::Text},
    {F::Street1, 42, 61, K::Text},       {F::Town, 103, 21, K::Text},
    {F::PostalCode, 124, 11, K::Text},   {F::Province, 135, 21, K::Text},
    {F::Country, 156, 21, K::Text},      {F::Phone1, 177, 21, K::Text},
    {F::Phone2, 198, 21, K::Text},       {F::Fax, 219, 21, K::Text},
    {F::WorkPhone, 240, 21, K::Text},    {F::Cellullar, 261, 21, K::Text},
    {F::Pager, 282, 21, K::Text},        {F::EMail, 303, 101, K::Text},
    {F::WebSite, 404, 101, K::Text},     {F::Birthday, 505, 11, K::Text},
    {F::Comment, 516, 251, K::Text},
}};

// The DOS predecessor: no work phone, mobile, pager, e-mail or web site.
inline constexpr std::array<LayoutSlot, 12> kDos = {{
    {F::LastName, 0, 21, K::Text},       {F::FirstName, 21, 21, K::Text},
    {F::Street1, 42, 61, K::Text},       {F::Town, 103, 21, K::Text},
    {F::PostalCode, 124, 11, K::Text},   {F::Province, 135, 21, K::Text},
    {F::Country, 156, 21, K::Text},      {F::Phone1, 177, 21, K::Text},
    {F::Phone2, 198, 21, K::Text},       {F::Fax, 219, 21, K::Text},
    {F::Birthday, 240, 11, K::Text},     {F::Comment, 251, 61, K::Text},
}};
}  // namespace layout_detail

// The layouts of the earlier phone book versions, newest first.
inline constexpr std::array<EarlierLayout, 5> kEarlierLayouts = {{
    {BookVersion::V221, "VarloCX97221", 5934, BirthdayRule::HeaderSlot, 961, false, layout_detail::k221},
    {BookVersion::V200, "VarloCX97200", 1750, BirthdayRule::HeaderSlot, 810, false, layout_detail::k200},
    {BookVersion::V113, "VarloCX97113", 782, BirthdayRule::HeaderSlot, 505, false, layout_detail::k113},
    {BookVersion::V100, "VarloCX97100", 767, BirthdayRule::MonthFirst, 0, false, layout_detail::k100},
    {BookVersion::Dos, "", 312, BirthdayRule::CheckOnly, 0, true, layout_detail::kDos},
}};

namespace layout_detail {
// Every slot lies inside its record, in increasing order, without overlapping the next one.
constexpr bool SlotsFit(const EarlierLayout& layout)
{
    std::size_t end = 0;
    for (const LayoutSlot& slot : layout.slots) {
        if (slot.offset < end || slot.size == 0)
            return false;
        if (slot.kind == SlotKind::Text && slot.size > 256)
            return false;  // one length byte cannot say more
        end = std::size_t(slot.offset) + slot.size;
    }
    return end <= layout.recordSize;
}
constexpr bool AllSlotsFit()
{
    for (const EarlierLayout& layout : kEarlierLayouts) {
        if (!SlotsFit(layout))
            return false;
        if (layout.birthday == BirthdayRule::HeaderSlot
            && layout.dateSlotOffset + kHeaderDateSlotSize > layout.recordSize)
            return false;
    }
    return true;
}
static_assert(AllSlotsFit());
}  // namespace layout_detail

// The layout of an earlier version; nullptr for the current version and the failures.
const EarlierLayout* FindEarlierLayout(BookVersion version);

// The Windows-1252 byte of a character of the DOS character set: codes below 128 and 255 are
// unchanged; the accented letters are kept, box drawing and the rest become "_".
unsigned char DosCharToCp1252(unsigned char dos);
std::string DosToCp1252(std::string_view dos);

// An entry built from one record of an earlier version, by its layout: what the layout lacks is
// empty (the web sites too), no flag, Sex 3 unless the record has a male byte. DOS texts are
// converted to Windows-1252; birthdays are left as stored. A record shorter than the layout
// leaves its missing slots at their defaults.
TEntryRecord DecodeEarlierEntry(BookVersion version, ConstRecord record);

}  // namespace cardix

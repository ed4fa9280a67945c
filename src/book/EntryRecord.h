#pragma once

#include "book/RecordBytes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cardix {

// The text fields of an entry, in record order.
enum class EntryField : std::uint8_t {
    LastName, FirstName, Street1, Street2, Town, PostalCode, Province, Country,
    Phone1, Phone2, Fax, WorkPhone, Cellullar, Pager, EMail, WebSite, Birthday, Comment,
    CieName, CieStreet1, CieStreet2, CieTown, CiePostalCode, CieProvince, CieCountry,
    CiePhone, CieFax, CieEMail, CieWebSite, CieComment,
    Title, Profession, ReservedText,
};
inline constexpr std::size_t kTextFieldCount = 33;

enum class FieldKind : std::uint8_t {
    Text,      // length byte, then up to the capacity in characters
    Comment,   // zero-terminated, capacity characters and the zero
    SlotBlock  // ten text slots of capacity 100; only the first is the field's text
};

struct TextFieldDef {
    EntryField id;
    const char* name;
    std::uint16_t offset;
    std::uint16_t capacity;
    FieldKind kind;
};

// The one table of the entry's text fields: offsets in the 9832-byte record, capacities, kinds.
// The codec, the JSON of cardix-tool, find, replace, the imports and the exports all read it.
inline constexpr std::array<TextFieldDef, kTextFieldCount> kTextFields = {{
    {EntryField::LastName, "LastName", 0, 80, FieldKind::Text},
    {EntryField::FirstName, "FirstName", 81, 80, FieldKind::Text},
    {EntryField::Street1, "Street1", 162, 70, FieldKind::Text},
    {EntryField::Street2, "Street2", 233, 70, FieldKind::Text},
    {EntryField::Town, "Town", 304, 40, FieldKind::Text},
    {EntryField::PostalCode, "PostalCode", 345, 25, FieldKind::Text},
    {EntryField::Province, "Province", 371, 40, FieldKind::Text},
    {EntryField::Country, "Country", 412, 40, FieldKind::Text},
    {EntryField::Phone1, "Phone1", 453, 50, FieldKind::Text},
    {EntryField::Phone2, "Phone2", 504, 50, FieldKind::Text},
    {EntryField::Fax, "Fax", 555, 50, FieldKind::Text},
    {EntryField::WorkPhone, "WorkPhone", 606, 50, FieldKind::Text},
    {EntryField::Cellullar, "Cellullar", 657, 50, FieldKind::Text},
    {EntryField::Pager, "Pager", 708, 50, FieldKind::Text},
    {EntryField::EMail, "EMail", 759, 100, FieldKind::SlotBlock},
    {EntryField::WebSite, "WebSite", 1769, 100, FieldKind::SlotBlock},
    {EntryField::Birthday, "Birthday", 2779, 20, FieldKind::Text},
    {EntryField::Comment, "Comment", 2800, 2048, FieldKind::Comment},
    {EntryField::CieName, "CieName", 4849, 80, FieldKind::Text},
    {EntryField::CieStreet1, "CieStreet1", 4930, 70, FieldKind::Text},
    {EntryField::CieStreet2, "CieStreet2", 5001, 70, FieldKind::Text},
    {EntryField::CieTown, "CieTown", 5072, 40, FieldKind::Text},
    {EntryField::CiePostalCode, "CiePostalCode", 5113, 25, FieldKind::Text},
    {EntryField::CieProvince, "CieProvince", 5139, 40, FieldKind::Text},
    {EntryField::CieCountry, "CieCountry", 5180, 40, FieldKind::Text},
    {EntryField::CiePhone, "CiePhone", 5221, 50, FieldKind::Text},
    {EntryField::CieFax, "CieFax", 5272, 50, FieldKind::Text},
    {EntryField::CieEMail, "CieEMail", 5323, 100, FieldKind::SlotBlock},
    {EntryField::CieWebSite, "CieWebSite", 6333, 100, FieldKind::SlotBlock},
    {EntryField::CieComment, "CieComment", 7343, 2048, FieldKind::Comment},
    {EntryField::Title, "Title", 9407, 80, FieldKind::Text},
    {EntryField::Profession, "Profession", 9492, 80, FieldKind::Text},
    {EntryField::ReservedText, "ReservedText", 9573, 255, FieldKind::Text},
}};

inline constexpr const TextFieldDef& FieldDef(EntryField f) { return kTextFields[std::size_t(f)]; }
std::optional<EntryField> FieldByName(std::string_view name);

// The record layout beyond the texts.
inline constexpr std::size_t kEntryRecordSize = 9832;
inline constexpr std::size_t kFlagsOffset = 9392;
inline constexpr int kFlagCount = 12;
inline constexpr std::size_t kReservedOffset = 9404;
inline constexpr std::size_t kReservedSize = 2;
inline constexpr std::size_t kBirthdayRemindedOffset = 9406;
inline constexpr std::size_t kSexOffset = 9488;
inline constexpr std::size_t kSlotSize = 101;      // one slot of a ten-slot block
inline constexpr std::size_t kExtraSlotsSize = 9 * kSlotSize;
inline constexpr int kSlotBlockCount = 4;          // EMail, WebSite, CieEMail, CieWebSite

enum class Sex : std::int32_t { Male = 1, Female = 2, NotGiven = 3 };

// One contact of a phone book. Texts are Windows-1252 bytes kept back to back in one buffer; the
// nine unused slots of the ten-slot blocks and the two reserved bytes are kept aside only when
// they hold something, so a book of 100,000 entries costs little more than its texts.
class TEntryRecord final {
public:
    TEntryRecord();
    TEntryRecord(const TEntryRecord& other);
    TEntryRecord& operator=(const TEntryRecord& other);
    TEntryRecord(TEntryRecord&&) noexcept;
    TEntryRecord& operator=(TEntryRecord&&) noexcept;
    ~TEntryRecord();

    // The entry that new books start from: empty texts, "http://" in the two web sites, no flag,
    // sex not given.
    static TEntryRecord Default();

    std::string_view Text(EntryField f) const;
    // The one place where a field is set: a value longer than the field's capacity is cut.
    void SetText(EntryField f, std::string_view value);

    bool Flag(int index) const { return (m_flags >> index) & 1u; }  // index 0 is Flag1
    void SetFlag(int index, bool on);
    std::int32_t SexValue() const { return m_sex; }
    void SetSex(std::int32_t sex) { m_sex = sex; }
    bool BirthdayReminded() const { return m_birthdayReminded; }
    void SetBirthdayReminded(bool on) { m_birthdayReminded = on; }

    // The nine unused slots of a ten-slot block (909 raw bytes) and the two reserved bytes,
    // carried unchanged.
    std::string ExtraSlots(int block) const;
    void SetExtraSlots(int block, std::string_view raw);
    std::array<unsigned char, kReservedSize> ReservedBytes() const;
    void SetReservedBytes(std::array<unsigned char, kReservedSize> bytes);
    void ClearUnusedBytes();  // the nine slots of each block and the reserved bytes

    // The 9832-byte record. Decoding cuts length bytes beyond a slot's capacity and comments
    // without their zero; encoding fills unused bytes with zeros.
    static TEntryRecord Decode(ConstRecord record);
    void Encode(MutableRecord record) const;

    friend bool operator==(const TEntryRecord& a, const TEntryRecord& b);

private:
    struct Unused;
    std::string m_texts;
    std::array<std::uint16_t, kTextFieldCount> m_ends{};
    std::uint16_t m_flags = 0;
    std::int32_t m_sex = std::int32_t(Sex::NotGiven);
    bool m_birthdayReminded = false;
    std::unique_ptr<Unused> m_unused;
};

}  // namespace cardix

/*
 * Keeps one entry compactly and converts it to and from the fixed 9832-byte record. All texts lie
 * back to back in m_texts. m_ends[i] is the end offset of field i, so field i runs from
 * m_ends[i-1] (or 0) to m_ends[i]. The bytes the entry does not use are held in a separately
 * allocated Unused only while some of them are non-zero. Decode appends the fields in table order,
 * which is also EntryField order. Encode zeroes the record and then writes each part back.
 */
#include "book/EntryRecord.h"

#include <algorithm>
#include <cstring>

namespace cardix {

// An empty slots string stands for 909 zero bytes. Empty tells the setters when the whole object
// can be freed.
struct TEntryRecord::Unused {
    std::array<std::string, kSlotBlockCount> slots;  // empty, or 909 raw bytes
    std::array<unsigned char, kReservedSize> reserved{};

    bool Empty() const
    {
        return std::all_of(slots.begin(), slots.end(), [](const auto& s) { return s.empty(); })
               && reserved == std::array<unsigned char, kReservedSize>{};
    }
};

namespace {

constexpr std::array<EntryField, kSlotBlockCount> kBlockFields = {
    EntryField::EMail, EntryField::WebSite, EntryField::CieEMail, EntryField::CieWebSite};

// A view longer than kExtraSlotsSize counts as not all zero. SetExtraSlots cuts raw to that size
// before calling this.
bool AllZero(std::string_view raw)
{
    static constexpr char kZeros[kExtraSlotsSize] = {};
    return raw.size() <= kExtraSlotsSize && std::memcmp(raw.data(), kZeros, raw.size()) == 0;
}

}  // namespace

std::optional<EntryField> FieldByName(std::string_view name)
{
    for (const auto& def : kTextFields) {
        if (name == def.name)
            return def.id;
    }
    return std::nullopt;
}

TEntryRecord::TEntryRecord() = default;
TEntryRecord::~TEntryRecord() = default;
TEntryRecord::TEntryRecord(TEntryRecord&&) noexcept = default;
TEntryRecord& TEntryRecord::operator=(TEntryRecord&&) noexcept = default;

TEntryRecord::TEntryRecord(const TEntryRecord& other)
    : m_texts(other.m_texts), m_ends(other.m_ends), m_flags(other.m_flags), m_sex(other.m_sex),
      m_birthdayReminded(other.m_birthdayReminded),
      m_unused(other.m_unused ? std::make_unique<Unused>(*other.m_unused) : nullptr)
{
}

// Copying first and then moving leaves *this unchanged if the copy throws.
TEntryRecord& TEntryRecord::operator=(const TEntryRecord& other)
{
    if (this != &other) {
        TEntryRecord copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TEntryRecord TEntryRecord::Default()
{
    TEntryRecord e;
    e.SetText(EntryField::WebSite, "http://");
    e.SetText(EntryField::CieWebSite, "http://");
    return e;
}

// Example: with m_ends starting {5, 9, ...}, FirstName (index 1) is the four bytes from 5 to 9.
std::string_view TEntryRecord::Text(EntryField f) const
{
    const auto i = std::size_t(f);
    const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
    return std::string_view(m_texts).substr(begin, m_ends[i] - begin);
}

void TEntryRecord::SetText(EntryField f, std::string_view value)
{
    const TextFieldDef& def = FieldDef(f);
    if (def.kind == FieldKind::Comment) {
        // The file keeps a comment up to its terminating zero.
        value = value.substr(0, value.find('\0'));
    }
    // The capacity is in bytes, which for Windows-1252 text is one byte per character.
    value = value.substr(0, def.capacity);
    const auto i = std::size_t(f);
    const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
    const std::size_t oldLength = m_ends[i] - begin;
    m_texts.replace(begin, oldLength, value);
    // Example: replacing a 5-byte LastName with 3 bytes gives a delta of -2, and every end from
    // LastName onward drops by 2. The texts together fit within their capacities, all inside the
    // 9832-byte record, so the 16-bit ends cannot overflow.
    const auto delta = static_cast<std::ptrdiff_t>(value.size()) - static_cast<std::ptrdiff_t>(oldLength);
    for (std::size_t j = i; j < kTextFieldCount; ++j)
        m_ends[j] = static_cast<std::uint16_t>(m_ends[j] + delta);
}

void TEntryRecord::SetFlag(int index, bool on)
{
    if (index < 0 || index >= kFlagCount)
        return;
    // Index 3 gives bit 8. An index outside 0 to 11 was already ignored above.
    const auto bit = static_cast<std::uint16_t>(1u << index);
    m_flags = on ? static_cast<std::uint16_t>(m_flags | bit) : static_cast<std::uint16_t>(m_flags & ~bit);
}

std::string TEntryRecord::ExtraSlots(int block) const
{
    // An absent Unused or an empty slot string reads back as 909 zero bytes, so callers never see
    // the compact form.
    if (m_unused && !m_unused->slots[std::size_t(block)].empty())
        return m_unused->slots[std::size_t(block)];
    return std::string(kExtraSlotsSize, '\0');
}

void TEntryRecord::SetExtraSlots(int block, std::string_view raw)
{
    raw = raw.substr(0, kExtraSlotsSize);
    // A short or cut value is padded with zeros to 909 bytes, and an all-zero value is stored as
    // an empty string. Unused is created only for data that is not all zero and is freed once it
    // holds nothing.
    if (!m_unused && AllZero(raw))
        return;  // the common case: nothing to keep
    std::string value(raw);
    value.resize(kExtraSlotsSize, '\0');
    if (AllZero(value)) {
        if (!m_unused)
            return;
        value.clear();
    }
    if (!m_unused)
        m_unused = std::make_unique<Unused>();
    m_unused->slots[std::size_t(block)] = std::move(value);
    if (m_unused->Empty())
        m_unused.reset();
}

std::array<unsigned char, kReservedSize> TEntryRecord::ReservedBytes() const
{
    return m_unused ? m_unused->reserved : std::array<unsigned char, kReservedSize>{};
}

void TEntryRecord::SetReservedBytes(std::array<unsigned char, kReservedSize> bytes)
{
    // Zero bytes on an entry without Unused need nothing stored. Otherwise the bytes are written,
    // and Unused is dropped if nothing non-zero remains.
    if (!m_unused && bytes == std::array<unsigned char, kReservedSize>{})
        return;
    if (!m_unused)
        m_unused = std::make_unique<Unused>();
    m_unused->reserved = bytes;
    if (m_unused->Empty())
        m_unused.reset();
}

void TEntryRecord::ClearUnusedBytes() { m_unused.reset(); }

TEntryRecord TEntryRecord::Decode(ConstRecord record)
{
    TEntryRecord e;
    e.m_texts.reserve(256);
    for (const auto& def : kTextFields) {
        const std::string_view text = def.kind == FieldKind::Comment
                                          ? ReadZeroText(record, def.offset, def.capacity)
                                          : ReadShortText(record, def.offset, def.capacity);
        e.m_texts.append(text);
        e.m_ends[std::size_t(def.id)] = static_cast<std::uint16_t>(e.m_texts.size());
    }
    for (int i = 0; i < kFlagCount; ++i) {
        // Any non-zero byte counts as set. Encode writes 1, so a 2 in the file comes back as 1.
        if (record[kFlagsOffset + std::size_t(i)] != 0)
            e.m_flags = static_cast<std::uint16_t>(e.m_flags | (1u << i));
    }
    for (int b = 0; b < kSlotBlockCount; ++b) {
        // A block's extra slots start one slot after the field's offset: for EMail, 759 + 101 =
        // 860.
        const std::size_t at = FieldDef(kBlockFields[std::size_t(b)]).offset + kSlotSize;
        e.SetExtraSlots(b, {reinterpret_cast<const char*>(record.data() + at), kExtraSlotsSize});
    }
    e.SetReservedBytes({record[kReservedOffset], record[kReservedOffset + 1]});
    e.m_birthdayReminded = record[kBirthdayRemindedOffset] != 0;
    e.m_sex = ReadInt32(record, kSexOffset);
    return e;
}

void TEntryRecord::Encode(MutableRecord record) const
{
    // Zeroing first makes the tails of short texts, missing slot blocks and absent reserved bytes
    // all come out as zeros.
    std::fill(record.begin(), record.begin() + kEntryRecordSize, 0);
    for (const auto& def : kTextFields) {
        if (def.kind == FieldKind::Comment)
            WriteZeroText(record, def.offset, def.capacity, Text(def.id));
        else
            WriteShortText(record, def.offset, def.capacity, Text(def.id));
    }
    for (int i = 0; i < kFlagCount; ++i)
        record[kFlagsOffset + std::size_t(i)] = Flag(i) ? 1 : 0;
    if (m_unused) {
        for (int b = 0; b < kSlotBlockCount; ++b) {
            const std::string& raw = m_unused->slots[std::size_t(b)];
            if (!raw.empty()) {
                const std::size_t at = FieldDef(kBlockFields[std::size_t(b)]).offset + kSlotSize;
                std::memcpy(record.data() + at, raw.data(), kExtraSlotsSize);
            }
        }
        record[kReservedOffset] = m_unused->reserved[0];
        record[kReservedOffset + 1] = m_unused->reserved[1];
    }
    record[kBirthdayRemindedOffset] = m_birthdayReminded ? 1 : 0;
    WriteInt32(record, kSexOffset, m_sex);
}

// Compares through ExtraSlots and ReservedBytes rather than m_unused, so an entry without Unused
// equals one whose unused bytes are all zero.
bool operator==(const TEntryRecord& a, const TEntryRecord& b)
{
    for (const auto& def : kTextFields) {
        if (a.Text(def.id) != b.Text(def.id))
            return false;
    }
    if (a.m_flags != b.m_flags || a.m_sex != b.m_sex || a.m_birthdayReminded != b.m_birthdayReminded)
        return false;
    if (a.ReservedBytes() != b.ReservedBytes())
        return false;
    for (int i = 0; i < kSlotBlockCount; ++i) {
        if (a.ExtraSlots(i) != b.ExtraSlots(i))
            return false;
    }
    return true;
}

}  // namespace cardix

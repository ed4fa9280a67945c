#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace cardix {

// Helpers over the fixed-layout records of the phone book, options and preferences files.
// A short text of capacity N takes one length byte and N character bytes; a length byte beyond
// the capacity is cut to it, so no reader ever reads past its slot.
using ConstRecord = std::span<const unsigned char>;
using MutableRecord = std::span<unsigned char>;

inline std::string_view ReadShortText(ConstRecord rec, std::size_t offset, std::size_t capacity)
{
    if (offset >= rec.size())
        return {};
    const std::size_t room = std::min(capacity, rec.size() - offset - 1);
    const std::size_t len = std::min<std::size_t>(rec[offset], room);
    return {reinterpret_cast<const char*>(rec.data() + offset + 1), len};
}

// The bytes of a slot that lie inside the record: writers never write past its end either.
inline MutableRecord SlotOf(MutableRecord rec, std::size_t offset, std::size_t size)
{
    if (offset >= rec.size())
        return {};
    return rec.subspan(offset, std::min(size, rec.size() - offset));
}

// Writes the length byte and the characters; the rest of the slot is left as it is.
inline void WriteShortText(MutableRecord rec, std::size_t offset, std::size_t capacity,
                           std::string_view text)
{
    const MutableRecord slot = SlotOf(rec, offset, capacity + 1);
    if (slot.empty())
        return;
    const std::size_t len = std::min({text.size(), slot.size() - 1, std::size_t(255)});
    slot[0] = static_cast<unsigned char>(len);
    std::copy_n(text.begin(), len, slot.subspan(1).begin());
}

// A zero-terminated text in a slot of capacity + 1 bytes; a text without its zero is cut at the
// capacity.
inline std::string_view ReadZeroText(ConstRecord rec, std::size_t offset, std::size_t capacity)
{
    if (offset >= rec.size())
        return {};
    const std::size_t room = std::min(capacity, rec.size() - offset);
    const auto* begin = reinterpret_cast<const char*>(rec.data() + offset);
    const void* zero = std::memchr(begin, 0, room);
    return {begin, zero ? std::size_t(static_cast<const char*>(zero) - begin) : room};
}

inline void WriteZeroText(MutableRecord rec, std::size_t offset, std::size_t capacity,
                          std::string_view text)
{
    const MutableRecord slot = SlotOf(rec, offset, capacity + 1);
    if (slot.empty())
        return;
    const std::size_t len = std::min(text.size(), slot.size() - 1);
    std::copy_n(text.begin(), len, slot.begin());
    slot[len] = 0;
}

inline std::int32_t ReadInt32(ConstRecord rec, std::size_t offset)
{
    const std::uint32_t v = std::uint32_t(rec[offset]) | std::uint32_t(rec[offset + 1]) << 8
                            | std::uint32_t(rec[offset + 2]) << 16
                            | std::uint32_t(rec[offset + 3]) << 24;
    return static_cast<std::int32_t>(v);
}

inline void WriteInt32(MutableRecord rec, std::size_t offset, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        rec[offset + std::size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
}

inline double ReadDouble(ConstRecord rec, std::size_t offset)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | rec[offset + std::size_t(i)];
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

inline void WriteDouble(MutableRecord rec, std::size_t offset, double value)
{
    std::uint64_t v;
    std::memcpy(&v, &value, sizeof v);
    for (int i = 0; i < 8; ++i)
        rec[offset + std::size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace cardix

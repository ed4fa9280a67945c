#include "book/RecordBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace cardix {
namespace {

// The record is the first 8 bytes of a buffer whose last 4 bytes must never change.
struct Guarded {
    std::array<unsigned char, 12> bytes{};
    Guarded() { bytes.fill('#'); }
    MutableRecord Record() { return MutableRecord(bytes).first(8); }
    bool GuardIntact() const
    {
        return std::all_of(bytes.begin() + 8, bytes.end(), [](unsigned char b) { return b == '#'; });
    }
};

TEST(RecordBytes, ShortTextIsCutAtItsCapacityAndAtTheRecordEnd)
{
    struct Case {
        std::size_t offset, capacity;
        std::string_view text, stored;
    };
    for (const Case& c : {Case{0, 3, "ab", "ab"},          // fits
                          Case{0, 3, "abcdef", "abc"},     // cut at the capacity
                          Case{5, 10, "abcdef", "ab"},     // slot runs past the record: cut at its end
                          Case{7, 10, "abc", ""},          // room for the length byte only
                          Case{8, 3, "abc", ""}}) {        // slot outside the record: nothing written
        Guarded g;
        WriteShortText(g.Record(), c.offset, c.capacity, c.text);
        EXPECT_TRUE(g.GuardIntact()) << c.offset << " " << c.text;
        EXPECT_EQ(ReadShortText(g.Record(), c.offset, c.capacity), c.stored) << c.offset << " " << c.text;
    }
}

TEST(RecordBytes, ZeroTextKeepsItsZeroInsideTheRecord)
{
    struct Case {
        std::size_t offset, capacity;
        std::string_view text, stored;
    };
    for (const Case& c : {Case{0, 4, "abc", "abc"},
                          Case{0, 4, "abcdef", "abcd"},
                          Case{4, 10, "abcdef", "abc"},  // the zero takes the record's last byte
                          Case{8, 3, "abc", ""}}) {
        Guarded g;
        WriteZeroText(g.Record(), c.offset, c.capacity, c.text);
        EXPECT_TRUE(g.GuardIntact()) << c.offset << " " << c.text;
        if (c.offset < 8) {
            EXPECT_EQ(g.bytes[c.offset + c.stored.size()], 0) << c.offset << " " << c.text;
        }
        EXPECT_EQ(ReadZeroText(g.Record(), c.offset, c.capacity), c.stored) << c.offset << " " << c.text;
    }
}

}  // namespace
}  // namespace cardix

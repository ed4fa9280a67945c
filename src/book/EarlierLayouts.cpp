#include "book/EarlierLayouts.h"

#include "book/Cp1252.h"

namespace cardix {
namespace {

// The DOS characters from code 128 to 254: one letter per code, or one letter for a whole run.
struct DosRun {
    unsigned first;
    unsigned last;
    std::u32string_view letters;
};
constexpr DosRun kDosRuns[] = {
    {128, 154, U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ"},
    {155, 157, U"¢£¥"},
    {158, 158, U"P"},
    {159, 159, U"ƒ"},
    {160, 168, U"áíóúñÑªº¿"},
    {169, 170, U"_"},
    {171, 175, U"½¼¡«»"},
    {176, 224, U"_"},
    {225, 225, U"ß"},
    {226, 254, U"_"},
};

constexpr bool RunsCoverTheUpperHalf()
{
    unsigned next = 128;
    for (const DosRun& run : kDosRuns) {
        const std::size_t codes = run.last - run.first + 1;
        if (run.first != next || (run.letters.size() != 1 && run.letters.size() != codes))
            return false;
        next = run.last + 1;
    }
    return next == 255;
}
static_assert(RunsCoverTheUpperHalf());

const std::array<unsigned char, 256>& DosTable()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<unsigned char>(i);
        for (const DosRun& run : kDosRuns) {
            for (unsigned code = run.first; code <= run.last; ++code) {
                const char32_t letter = run.letters[run.letters.size() == 1 ? 0 : code - run.first];
                t[code] = static_cast<unsigned char>(ToCp1252Char(letter).value_or('_'));
            }
        }
        return t;
    }();
    return table;
}

}  // namespace

const EarlierLayout* FindEarlierLayout(BookVersion version)
{
    for (const EarlierLayout& layout : kEarlierLayouts) {
        if (layout.version == version)
            return &layout;
    }
    return nullptr;
}

unsigned char DosCharToCp1252(unsigned char dos) { return DosTable()[dos]; }

std::string DosToCp1252(std::string_view dos)
{
    std::string out(dos);
    for (char& c : out)
        c = static_cast<char>(DosCharToCp1252(static_cast<unsigned char>(c)));
    return out;
}

TEntryRecord DecodeEarlierEntry(BookVersion version, ConstRecord record)
{
    // A plain entry, not the book's default: an old record never had "http://" in its web sites.
    TEntryRecord entry;
    const EarlierLayout* layout = FindEarlierLayout(version);
    if (!layout)
        return entry;
    for (const LayoutSlot& slot : layout->slots) {
        if (std::size_t(slot.offset) + slot.size > record.size())
            continue;
        switch (slot.kind) {
        case SlotKind::Text:
        case SlotKind::ZeroText: {
            const std::string_view text = slot.kind == SlotKind::Text
                                              ? ReadShortText(record, slot.offset, slot.size - 1u)
                                              : ReadZeroText(record, slot.offset, slot.size - 1u);
            if (layout->dosCharacters)
                entry.SetText(slot.field, DosToCp1252(text));
            else
                entry.SetText(slot.field, text);
            break;
        }
        case SlotKind::Flags:
            for (int i = 0; i < kFlagCount && i < slot.size; ++i)
                entry.SetFlag(i, record[slot.offset + std::size_t(i)] != 0);
            break;
        case SlotKind::MaleByte:
            entry.SetSex(std::int32_t(record[slot.offset] != 0 ? Sex::Male : Sex::Female));
            break;
        }
    }
    return entry;
}

}  // namespace cardix

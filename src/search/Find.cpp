#include "search/Find.h"

#include "book/Cp1252.h"

#include <algorithm>
#include <initializer_list>
#include <numeric>

namespace cardix {
namespace {

// The upper-case byte of every byte, so that a scan upper-cases fields without allocating.
const std::array<char, 256>& UpperTable()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (std::size_t b = 0; b < t.size(); ++b)
            t[b] = UpperCp1252(char(b));
        return t;
    }();
    return table;
}

// Where the already upper-cased `upper` occurs in `field`, the field upper-cased on the fly.
std::size_t FindUpper(std::string_view field, std::string_view upper)
{
    if (upper.empty() || field.size() < upper.size())
        return std::string_view::npos;
    const auto& table = UpperTable();
    const char first = upper.front();
    const std::size_t last = field.size() - upper.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (table[static_cast<unsigned char>(field[i])] != first)
            continue;
        std::size_t k = 1;
        while (k < upper.size() && table[static_cast<unsigned char>(field[i + k])] == upper[k])
            ++k;
        if (k == upper.size())
            return i;
    }
    return std::string_view::npos;
}

// The first checked field of the entry that holds the upper-cased text.
const FindFieldDef* FirstMatch(const TEntryRecord& entry, std::string_view upper, const FindBoxSet& boxes)
{
    for (const FindFieldDef& def : kFindFields) {
        if (boxes[def.box] && FindUpper(entry.Text(def.field), upper) != std::string_view::npos)
            return &def;
    }
    return nullptr;
}

std::optional<FindHit> FindNextUpper(const SortedView& view, std::size_t start, std::string_view upper,
                                     const FindBoxSet& boxes)
{
    if (upper.empty() || boxes.none())
        return std::nullopt;
    for (std::size_t i = start; i < view.size(); ++i) {
        if (const FindFieldDef* def = FirstMatch(*view.at(i), upper, boxes))
            return FindHit{i, def->field, def->view};
    }
    return std::nullopt;
}

int ReplaceUpper(TEntryRecord& entry, std::string_view upper, const FindBoxSet& boxes,
                 std::string_view replacement)
{
    if (upper.empty())
        return 0;
    constexpr std::size_t kReplacementCut = 255;
    int replaced = 0;
    std::string result;
    for (const FindFieldDef& def : kFindFields) {
        if (!boxes[def.box])
            continue;
        const std::string_view text = entry.Text(def.field);
        const std::size_t at = FindUpper(text, upper);
        if (at == std::string_view::npos)
            continue;
        const std::string_view inserted =
            FieldDef(def.field).kind == FieldKind::Comment ? replacement : replacement.substr(0, kReplacementCut);
        result.assign(text.substr(0, at));
        result.append(inserted);
        result.append(text.substr(at + upper.size()));
        // SetText keeps the field's capacity.
        entry.SetText(def.field, result);
        ++replaced;
    }
    return replaced;
}

FindBoxSet Boxes(std::initializer_list<FindBox> boxes)
{
    FindBoxSet set;
    for (FindBox box : boxes)
        set.set(box);
    return set;
}

}  // namespace

const std::array<FindPresetDef, kFindPresetCount>& FindPresets()
{
    static const std::array<FindPresetDef, kFindPresetCount> presets{{
        {u"Tous", true, FindBoxSet().set()},
        {u"Aucun", true, FindBoxSet()},
        {u"Autre", false, FindBoxSet()},
        {u"Nom", true, Boxes({BoxLastName, BoxFirstName, BoxCompany})},
        {u"Adresse", true,
         Boxes({BoxStreet, BoxTown, BoxProvince, BoxPostalCode, BoxCountry, BoxCieStreet, BoxCieTown,
                BoxCieProvince, BoxCiePostalCode, BoxCieCountry})},
        {u"Téléphones", true,
         Boxes({BoxPersPhone1, BoxPersPhone2, BoxFax, BoxWorkPhone, BoxCellular, BoxPager, BoxCiePhone,
                BoxCieFax})},
        {u"E-Mail", true, Boxes({BoxEMail, BoxCieEMail})},
        {u"Sites Web", true, Boxes({BoxWebSite, BoxCieWebSite})},
        {u"Infos Person.", true,
         Boxes({BoxLastName, BoxFirstName, BoxBirthday, BoxStreet, BoxTown, BoxComment, BoxProvince,
                BoxPostalCode, BoxCountry, BoxPersPhone1, BoxPersPhone2, BoxFax, BoxWorkPhone, BoxCellular,
                BoxPager, BoxEMail, BoxWebSite})},
        {u"Info Supp.", true, Boxes({BoxTitle, BoxProfession})},
        {u"Info Cie", true,
         Boxes({BoxCompany, BoxCieStreet, BoxCieTown, BoxCieProvince, BoxCiePostalCode, BoxCieCountry,
                BoxCiePhone, BoxCieFax, BoxCieEMail, BoxCieWebSite, BoxCieComment})},
    }};
    return presets;
}

FindBoxSet BoxesFromChoices(const std::array<bool, 29>& choices, bool cieComment)
{
    FindBoxSet boxes;
    for (std::size_t i = 0; i < kFindBoxes.size(); ++i) {
        const int choice = kFindBoxes[i].choice;
        boxes[i] = choice < 0 ? cieComment : choices[std::size_t(choice)];
    }
    return boxes;
}

std::array<bool, 29> ChoicesFromBoxes(const FindBoxSet& boxes)
{
    std::array<bool, 29> choices{};
    for (std::size_t i = 0; i < kFindBoxes.size(); ++i) {
        if (kFindBoxes[i].choice >= 0)
            choices[std::size_t(kFindBoxes[i].choice)] = boxes[i];
    }
    return choices;
}

std::size_t FindInField(std::string_view field, std::string_view text)
{
    return FindUpper(field, UpperCp1252(text));
}

std::optional<FindHit> FindNextEntry(const SortedView& view, std::size_t start, const FindQuery& query)
{
    return FindNextUpper(view, start, UpperCp1252(query.text), query.boxes);
}

std::string PreviewName(const TEntryRecord& entry)
{
    const std::string_view last = entry.Text(EntryField::LastName);
    const std::string_view first = entry.Text(EntryField::FirstName);
    std::string name(last);
    if (!last.empty() && !first.empty())
        name += ' ';
    name += first;
    return name;
}

std::vector<ListedEntry> QuickPreview(const SortedView& view, std::size_t start, const FindQuery& query,
                                      const KeyCollator& collator)
{
    const std::string upper = UpperCp1252(query.text);
    std::vector<ListedEntry> found;
    for (auto hit = FindNextUpper(view, start, upper, query.boxes); hit;
         hit = FindNextUpper(view, hit->index + 1, upper, query.boxes)) {
        const TEntryRecord* entry = view.at(hit->index);
        std::string name = PreviewName(*entry);
        if (!name.empty())
            found.push_back({std::move(name), entry});
    }
    // The list box keeps its items sorted, case ignored, in the locale's order: the collator
    // upper-cases the names before comparing them. Equal names keep the list order.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(found.size());
    for (const ListedEntry& item : found)
        keys.push_back(collator.ComparisonKey(item.name));
    std::vector<std::size_t> order(found.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<ListedEntry> sorted;
    sorted.reserve(found.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(found[i]));
    return sorted;
}

int ReplaceInEntry(TEntryRecord& entry, const FindQuery& query, std::string_view replacement)
{
    return ReplaceUpper(entry, UpperCp1252(query.text), query.boxes, replacement);
}

ReplaceCount ReplaceAll(PhoneBook& book, std::size_t start, const FindQuery& query, std::string_view replacement)
{
    const std::string upper = UpperCp1252(query.text);
    const SortedView& view = book.SortView();
    ReplaceCount count;
    // Each run moves on after the entry it replaced in, so a replacement that holds the search
    // text never loops. The view is left in its order, even when a sort field changed.
    for (auto hit = FindNextUpper(view, start, upper, query.boxes); hit;
         hit = FindNextUpper(view, hit->index + 1, upper, query.boxes)) {
        const int fields = ReplaceUpper(*view.at(hit->index), upper, query.boxes, replacement);
        if (fields > 0) {
            ++count.entries;
            count.fields += fields;
        }
    }
    if (count.fields > 0)
        book.SetModified(true);
    return count;
}

std::vector<ListedEntry> GotoList(const SortedView& view)
{
    // Each item keeps its entry, so choosing it reaches that entry even when another has its name.
    std::vector<ListedEntry> list;
    for (const TEntryRecord* entry : view.Entries()) {
        std::string name = PreviewName(*entry);
        if (!name.empty())
            list.push_back({std::move(name), entry});
    }
    return list;
}

std::optional<std::size_t> GotoPreselection(const std::vector<ListedEntry>& list, const TEntryRecord* current)
{
    // The current entry's own item: as items go to the entry they were listed for, pre-selecting
    // another entry of the same name would move away on "Aller à" without any choice made.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].entry == current)
            return i;
    }
    return std::nullopt;
}

std::vector<GotoGroup> GotoGroups(const PhoneBook& book)
{
    // The popup always groups in last-name order, whatever order the book is shown in.
    SortedView byName;
    const SortedView* source = &book.SortView();
    if (book.SortOrder() != SortByLastName) {
        byName = SortEntries(book.EntryList(), SortByLastName, book.Context());
        source = &byName;
    }
    std::vector<GotoGroup> groups;
    for (ListedEntry& item : GotoList(*source)) {
        const char letter = UpperCp1252(item.name.front());
        if (groups.empty() || groups.back().letter != letter)
            groups.push_back({letter, {}});
        groups.back().items.push_back(std::move(item));
    }
    return groups;
}

}  // namespace cardix

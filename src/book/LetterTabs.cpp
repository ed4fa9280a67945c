/*
 * Builds the letter-tab captions from a sorted view's tab keys and maps between view positions and
 * tabs. Letter codes use only the first byte of each tab key. The birthday order reads all four
 * bytes as a year, and tab 0 holds the entries whose year is "0000". The captions must come from
 * the same view and code later passed to TabNumber and FirstEntryOfTab, which look them up by
 * text.
 */
#include "book/LetterTabs.h"

#include "book/Cp1252.h"

#include <string_view>

namespace cardix {
namespace {

bool IsLetterCode(int code) { return code >= kFirstSortCode && code <= kLastSortCode && code != SortByBirthday; }

QString Letter(const TabKey& key) { return FromCp1252(std::string_view(key.data(), 1)); }
QString Year(const TabKey& key) { return FromCp1252(std::string_view(key.data(), key.size())); }

// The year read as a number, 0 when it is not one.
int YearNumber(const TabKey& key)
{
    // Any non-digit byte gives 0, the same as "0000".
    int value = 0;
    for (char c : key) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

QStringList MakeTabCaptions(const SortedView& view, int code)
{
    QStringList captions;
    if (IsLetterCode(code)) {
        for (std::size_t i = 0; i < view.size(); ++i) {
            // A caption is added only when the first byte changes from the previous entry, so a
            // run of entries sharing a letter gets one tab.
            if (i == 0 || view.Tab(i)[0] != view.Tab(i - 1)[0])
                captions << Letter(view.Tab(i));
        }
    } else if (code == SortByBirthday) {
        captions << kNoBirthdayTab;
        // Starting from 0 means the leading entries whose year reads as 0 add no caption and fall
        // under kNoBirthdayTab. For example, years 0000, 0000, 1970, 1985 give Aucun, 1970, 1985.
        int previous = 0;
        for (std::size_t i = 0; i < view.size(); ++i) {
            const int year = YearNumber(view.Tab(i));
            if (year != previous)
                captions << Year(view.Tab(i));
            previous = year;
        }
    }
    return captions;
}

std::optional<int> TabNumber(const QStringList& captions, const SortedView& view, std::size_t index,
                             int code)
{
    if (index >= view.size())
        return -1;
    if (IsLetterCode(code))
        return int(captions.indexOf(Letter(view.Tab(index))));
    if (code == SortByBirthday) {
        const QString year = Year(view.Tab(index));
        // "0000" goes to the first caption, kNoBirthdayTab, instead of being looked up by text.
        return year == QLatin1String("0000") ? 0 : int(captions.indexOf(year));
    }
    return std::nullopt;
}

std::optional<std::size_t> FirstEntryOfTab(const SortedView& view, int code,
                                           const QStringList& captions, int tab)
{
    if (tab < 0 || tab >= captions.size())
        return std::nullopt;
    const QString& caption = captions.at(tab);
    for (std::size_t i = 0; i < view.size(); ++i) {
        if (IsLetterCode(code)) {
            if (!caption.isEmpty() && Letter(view.Tab(i)) == caption.left(1))
                return i;
        } else if (code == SortByBirthday) {
            const QString year = Year(view.Tab(i));
            if (tab == 0 ? year == QLatin1String("0000") : year == caption)
                return i;
        } else {
            // For a code without tabs, any tab inside the captions leads to the view's first
            // entry.
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace cardix

#pragma once

#include "book/DateFormat.h"
#include "book/EntryRecord.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <string>
#include <string_view>

namespace cardix {

// The sort codes of the nineteen sort commands.
enum SortCode : int {
    SortByLastName = 1, SortByTown, SortByProvince, SortByCountry, SortByPostalCode, SortByPhone,
    SortByCellullar, SortByPager, SortByEMail, SortByWebSite, SortByBirthday, SortByFirstName,
    SortByTitle, SortByProfession, SortByCompany, SortByCieTown, SortByCieCountry,
    SortByCiePostalCode, SortByCieProvince,
};
inline constexpr int kFirstSortCode = SortByLastName;
inline constexpr int kLastSortCode = SortByCieProvince;
// Imports put each new entry first without computing a key.
inline constexpr int kSortCodeFront = -100;

// The key of an entry for a sort code: the code's fields joined with no separator, cut to 250
// characters, "*" in front when the sort field is empty; "*" alone when both names are empty.
// Birthdays become YYYYMMDD, read in the short date format in force. Any other code builds the
// key of code 1.
std::string SortKey(int code, const TEntryRecord& entry, const ShortDateFormat& dateFormat);

// Replaces the accented Windows-1252 letters that the sort folds; every other byte is unchanged.
std::string FoldAccents(std::string_view key);
char FoldAccent(char c);

// Compares sort keys as the sort does: folded when accents are converted, upper-cased with the
// Windows-1252 table, then ordered by the locale's collation.
class KeyCollator final {
public:
    KeyCollator() : KeyCollator(RegionalLocale(), true) {}
    explicit KeyCollator(const QLocale& locale, bool convertAccents = true);

    bool ConvertAccents() const { return m_convertAccents; }
    // The text the collation sees: folded (when set) and upper-cased.
    QString Prepared(std::string_view key) const;
    QCollatorSortKey ComparisonKey(std::string_view key) const;
    int Compare(std::string_view a, std::string_view b) const;

private:
    QCollator m_collator;
    bool m_convertAccents;
};

// The entry's letter: the first character of its last-name key, folded when accents are
// converted, in upper case.
char EntryLetter(const TEntryRecord& entry, const KeyCollator& collator,
                 const ShortDateFormat& dateFormat);
char EntryLetter(const TEntryRecord& entry, bool convertAccents, const ShortDateFormat& dateFormat);

}  // namespace cardix

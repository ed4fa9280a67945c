#include "book/SortKey.h"

#include "book/Cp1252.h"

#include <array>
#include <cstdio>
#include <initializer_list>

namespace cardix {
namespace {

constexpr std::size_t kKeyLength = 250;

using F = EntryField;

std::string Join(const TEntryRecord& e, std::initializer_list<F> fields)
{
    std::string key;
    for (F f : fields)
        key += e.Text(f);
    return key;
}

// Sort field, then the names; "*" stands for an empty sort field.
std::string FieldThenNames(const TEntryRecord& e, F field, bool withCompany = false)
{
    const std::string_view head = e.Text(field);
    std::string key = head.empty() ? std::string("*") : std::string(head);
    if (withCompany)
        key += e.Text(F::CieName);
    key += e.Text(F::LastName);
    key += e.Text(F::FirstName);
    return key;
}

std::string BirthdayDigits(const TEntryRecord& e, const ShortDateFormat& format)
{
    const std::string_view text = e.Text(F::Birthday);
    if (text.empty())
        return "00000000";
    const auto date = ParseDate(text, format);
    if (!date)
        return "00000000";
    int year = date->year();
    if (year < 1900)
        year += 1900;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.4s%02d%02d", std::to_string(year).c_str(), date->month(),
                  date->day());
    return buffer;
}

constexpr std::array<unsigned char, 256> MakeFoldTable()
{
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[std::size_t(i)] = static_cast<unsigned char>(i);
    auto set = [&t](std::initializer_list<int> codes, char to) {
        for (int c : codes)
            t[std::size_t(c)] = static_cast<unsigned char>(to);
    };
    set({0xA3}, 'L');
    set({0xC4, 0xC5, 0xC6}, 'A');
    set({0xC7}, 'C');
    set({0xC9}, 'E');
    set({0xD1}, 'N');
    set({0xD6}, 'O');
    set({0xDC}, 'U');
    set({0xE0, 0xE1, 0xE2, 0xE4, 0xE5, 0xE6}, 'a');
    set({0xE7}, 'c');
    set({0xE9, 0xEA, 0xEB}, 'e');
    set({0xEC, 0xED, 0xEE, 0xEF}, 'i');
    set({0xF1}, 'n');
    set({0xF2, 0xF3, 0xF4, 0xF6}, 'o');
    set({0xF9, 0xFA, 0xFB, 0xFC}, 'u');
    set({0xFF}, 'y');
    return t;
}
constexpr auto kFold = MakeFoldTable();

}  // namespace

std::string SortKey(int code, const TEntryRecord& e, const ShortDateFormat& dateFormat)
{
    std::string key;
    switch (code) {
    case SortByTown: key = FieldThenNames(e, F::Town); break;
    case SortByProvince: key = FieldThenNames(e, F::Province); break;
    case SortByCountry: key = FieldThenNames(e, F::Country); break;
    case SortByPostalCode: key = FieldThenNames(e, F::PostalCode); break;
    case SortByPhone:
        key = FieldThenNames(e, e.Text(F::Phone1).empty() ? F::Phone2 : F::Phone1);
        break;
    case SortByCellullar: key = FieldThenNames(e, F::Cellullar); break;
    case SortByPager: key = FieldThenNames(e, F::Pager); break;
    case SortByEMail: key = FieldThenNames(e, F::EMail); break;
    case SortByWebSite: key = FieldThenNames(e, F::WebSite); break;
    case SortByBirthday: key = BirthdayDigits(e, dateFormat) + Join(e, {F::LastName, F::FirstName}); break;
    case SortByFirstName: key = Join(e, {F::FirstName, F::LastName}); break;
    case SortByTitle: key = FieldThenNames(e, F::Title); break;
    case SortByProfession: key = FieldThenNames(e, F::Profession); break;
    case SortByCompany: key = FieldThenNames(e, F::CieName); break;
    case SortByCieTown: key = FieldThenNames(e, F::CieTown, true); break;
    case SortByCieCountry: key = FieldThenNames(e, F::CieCountry, true); break;
    case SortByCiePostalCode: key = FieldThenNames(e, F::CiePostalCode, true); break;
    case SortByCieProvince: key = FieldThenNames(e, F::CieProvince, true); break;
    default: key = Join(e, {F::LastName, F::FirstName}); break;
    }
    if (key.size() > kKeyLength)
        key.resize(kKeyLength);
    if (key.empty())
        key.push_back('*');
    return key;
}

char FoldAccent(char c) { return static_cast<char>(kFold[static_cast<unsigned char>(c)]); }

std::string FoldAccents(std::string_view key)
{
    std::string out(key);
    for (char& c : out)
        c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
    return out;
}

KeyCollator::KeyCollator(const QLocale& locale, bool convertAccents)
    : m_collator(locale), m_convertAccents(convertAccents)
{
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
}

namespace {

// The text the collation sees of each byte: upper-cased, folded first when accents are converted.
std::array<QChar, 256> MakePreparedTable(bool fold)
{
    std::array<QChar, 256> table{};
    for (int b = 0; b < 256; ++b) {
        char c = char(b);
        if (fold)
            c = static_cast<char>(kFold[std::size_t(b)]);
        table[std::size_t(b)] = FromCp1252(std::string(1, UpperCp1252(c))).front();
    }
    return table;
}

}  // namespace

QString KeyCollator::Prepared(std::string_view key) const
{
    static const std::array<QChar, 256> folded = MakePreparedTable(true);
    static const std::array<QChar, 256> plain = MakePreparedTable(false);
    const auto& table = m_convertAccents ? folded : plain;
    QString out(qsizetype(key.size()), Qt::Uninitialized);
    QChar* d = out.data();
    for (unsigned char b : key)
        *d++ = table[b];
    return out;
}

QCollatorSortKey KeyCollator::ComparisonKey(std::string_view key) const
{
    return m_collator.sortKey(Prepared(key));
}

int KeyCollator::Compare(std::string_view a, std::string_view b) const
{
    return m_collator.compare(Prepared(a), Prepared(b));
}

char EntryLetter(const TEntryRecord& entry, const KeyCollator& collator,
                 const ShortDateFormat& dateFormat)
{
    return EntryLetter(entry, collator.ConvertAccents(), dateFormat);
}

char EntryLetter(const TEntryRecord& entry, bool convertAccents, const ShortDateFormat& dateFormat)
{
    const std::string key = SortKey(SortByLastName, entry, dateFormat);
    char c = key.empty() ? ' ' : key.front();
    if (convertAccents)
        c = FoldAccent(c);
    return UpperCp1252(c);
}

}  // namespace cardix

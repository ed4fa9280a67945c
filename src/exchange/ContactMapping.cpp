/*
 * Maps values from other address books onto the rows of the vCard property table. Type words are
 * lower-cased and reduced to a few canonical words, then turned into a slot kind. PlaceInSlots
 * gives each value a free row in two passes, sharing the caller's `taken` bitset with the private
 * row searches above it. SplitPostalLabel breaks a free-form address into street, town, region,
 * code and country. ReadImportedDate reads ISO or ordered numeric birthdays; two-digit years are
 * resolved against today's date.
 */
#include "exchange/ContactMapping.h"

#include <QRegularExpression>

#include <algorithm>
#include <unordered_map>

namespace cardix {
namespace {

// Exact, case-sensitive match, so `types` must already have gone through NormaliseTypes.
bool Has(std::span<const std::string> types, std::string_view word)
{
    return std::find(types.begin(), types.end(), word) != types.end();
}

// A plain Fax request accepts a home or a work fax row, while HomeFax or WorkFax wants its own row
// only. Every other kind must match the row's kind exactly.
bool RowFits(std::size_t row, SlotKind kind)
{
    const SlotKind own = kVCardProperties[row].kind;
    return own == kind || (kind == SlotKind::Fax && (own == SlotKind::HomeFax || own == SlotKind::WorkFax));
}

bool SameProperty(std::size_t a, std::size_t b)
{
    return std::string_view(kVCardProperties[a].property) == kVCardProperties[b].property;
}

// The first row of the property whose kind is `kind`, or the property's first row.
std::size_t StartRow(std::size_t propertyRow, SlotKind kind)
{
    for (std::size_t r = 0; r < kVCardPropertyCount; ++r)
        if (SameProperty(r, propertyRow) && RowFits(r, kind))
            return r;
    return propertyRow;
}

// Returns the lowest free row of the same property that fits `kind`. For example, a third home
// phone finds both home TEL rows (Phone1, Phone2) taken and gets nothing.
std::optional<std::size_t> FreeOfKind(std::size_t propertyRow, SlotKind kind, const VCardRows& taken)
{
    for (std::size_t r = 0; r < kVCardPropertyCount; ++r)
        if (SameProperty(r, propertyRow) && RowFits(r, kind) && !taken[r])
            return r;
    return std::nullopt;
}

// Rows of the Own ring have no neighbours, so only `start` itself is tried. Other rings are
// scanned from `start`, wrapping modulo the table size, so rows before `start` are tried last.
std::optional<std::size_t> FreeInRing(std::size_t start, const VCardRows& taken)
{
    const VCardRing ring = kVCardProperties[start].ring;
    if (ring == VCardRing::Own)
        return taken[start] ? std::nullopt : std::optional<std::size_t>(start);
    for (std::size_t k = 0; k < kVCardPropertyCount; ++k) {
        const std::size_t r = (start + k) % kVCardPropertyCount;
        if (kVCardProperties[r].ring == ring && !taken[r])
            return r;
    }
    return std::nullopt;
}

// A year of two digits is the latest one not after this year.
int FullYear(int year)
{
    if (year >= 100)
        return year;
    const int thisYear = QDate::currentDate().year();
    // Two digits resolve against the current year. For example, 60 becomes 2060 only once the
    // current year has reached 2060, and 1960 before that.
    return 2000 + year <= thisYear ? 2000 + year : 1900 + year;
}

}  // namespace

// Property names are compared case-sensitively against the table's upper-case names.
std::optional<std::size_t> FirstRowOf(std::string_view property)
{
    for (std::size_t r = 0; r < kVCardPropertyCount; ++r)
        if (property == kVCardProperties[r].property)
            return r;
    return std::nullopt;
}

void NormaliseTypes(std::vector<std::string>& types)
{
    static const std::unordered_map<std::string, const char*> kSynonyms = {
        {"mobile", "cell"}, {"iphone", "cell"}, {"cellular", "cell"}, {"cellulaire", "cell"}, {"portable", "cell"},
        {"mobil", "cell"}, {"handy", "cell"}, {"facsimile", "fax"}, {"t\xC3\xA9l\xC3\xA9" "copie", "fax"},
        {"telecopie", "fax"}, {"business", "work"}, {"office", "work"}, {"bureau", "work"}, {"travail", "work"},
        {"professionnel", "work"}, {"gesch\xC3\xA4" "ftlich", "work"}, {"domicile", "home"}, {"maison", "home"},
        {"personnel", "home"}, {"privat", "home"}, {"beeper", "pager"}, {"pagette", "pager"},
        {"t\xC3\xA9l\xC3\xA9" "avertisseur", "pager"},
    };
    for (std::string& t : types) {
        // Only ASCII A–Z are folded, so the non-ASCII synonym keys must arrive already in lower
        // case to match. Words with no synonym stay, lower-cased.
        std::transform(t.begin(), t.end(), t.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        if (const auto found = kSynonyms.find(t); found != kSynonyms.end())
            t = found->second;
    }
}

// For TEL, cell wins over pager and pager over fax, whatever order the words come in. Fax then
// takes work before home. Other properties look only at home and work; for example, {"home","fax"}
// gives HomeFax on TEL but Home on EMAIL.
SlotKind KindOfTypes(std::string_view property, std::span<const std::string> types)
{
    if (property == "TEL") {
        if (Has(types, "cell"))
            return SlotKind::Cell;
        if (Has(types, "pager"))
            return SlotKind::Pager;
        if (Has(types, "fax"))
            return Has(types, "work") ? SlotKind::WorkFax : Has(types, "home") ? SlotKind::HomeFax : SlotKind::Fax;
    }
    // Of home and work, the one written first.
    for (const std::string& t : types) {
        if (t == "work")
            return SlotKind::Work;
        if (t == "home")
            return SlotKind::Home;
    }
    return SlotKind::None;
}

const char* KindWords(SlotKind kind)
{
    switch (kind) {
    case SlotKind::None: return "";
    case SlotKind::Home: return "home";
    case SlotKind::Work: return "work";
    case SlotKind::Cell: return "cell";
    case SlotKind::Pager: return "pager";
    case SlotKind::Fax: return "fax";
    case SlotKind::HomeFax: return "home,fax";
    case SlotKind::WorkFax: return "work,fax";
    }
    return "";
}

std::vector<SlotChoice> PlaceInSlots(std::span<const SlotRequest> requests, VCardRows& taken)
{
    // Every choice starts with no row; a request that no pass places stays that way.
    std::vector<SlotChoice> choices(requests.size());
    std::vector<bool> done(requests.size(), false);
    const auto give = [&](std::size_t i, std::size_t row) {
        choices[i].row = row;
        taken[row] = true;
        done[i] = true;
    };
    // Values that name their row.
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (requests[i].exact && !taken[requests[i].row])
            give(i, requests[i].row);
    // Typed values in a free slot of their kind, the preferred ones first.
    std::vector<std::size_t> typed;
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (!done[i] && !requests[i].exact && requests[i].kind != SlotKind::None)
            typed.push_back(i);
    // Stable sort moves preferred requests ahead and keeps the input order within each group, so
    // equal values take slots in file order.
    std::stable_sort(typed.begin(), typed.end(),
                     [&](std::size_t a, std::size_t b) { return requests[a].preferred && !requests[b].preferred; });
    for (const std::size_t i : typed)
        if (const auto row = FreeOfKind(requests[i].row, requests[i].kind, taken))
            give(i, *row);
    // The rest, each from the first row of its kind along its ring.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (done[i])
            continue;
        const SlotRequest& r = requests[i];
        // An exact request whose row was already taken starts its ring search at that row. Any
        // other request starts at the first row of its kind within its property.
        const std::size_t start = r.exact ? r.row : StartRow(r.row, r.kind);
        if (const auto row = FreeInRing(start, taken)) {
            give(i, *row);
            // Untyped values never count as moved. Example: a third home phone starts at row 5 and
            // finds 5 and 6 taken. It lands on 7, the cell row, and is marked moved because Cell
            // does not fit Home.
            choices[i].moved = r.exact ? *row != r.row : r.kind != SlotKind::None && !RowFits(*row, r.kind);
        }
    }
    return choices;
}

PostalAddress SplitPostalLabel(const QString& label)
{
    // A code after the town: Canadian (H2X 3K8), British (SW1A 1AA), American (12345-6789).
    static const QRegularExpression codeAfter(
        QStringLiteral("^(.*?)[\\s,]+([A-Z]\\d[A-Z][ -]?\\d[A-Z]\\d|[A-Z]{1,2}\\d[A-Z\\d]? \\d[A-Z]{2}|\\d{5}(?:-\\d{4})?)$"),
        QRegularExpression::CaseInsensitiveOption);
    // A code before the town, as most of Europe writes it (75001 Paris, D-10115 Berlin).
    static const QRegularExpression codeBefore(QStringLiteral("^((?:[A-Z]{1,2}-)?\\d{4,5})\\s+(\\D.*)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Three ways the text before the code can carry a region: "Town (Region)", "Town, Region" or
    // "Town XX" with two letters. Each fills its own pair of groups.
    static const QRegularExpression region(QStringLiteral("^(.*?)\\s*\\((.+)\\)$|^(.*),\\s*(.+)$|^(.+)\\s+([A-Z]{2})$"));

    QStringList lines;
    // CR LF is made one LF first, so no empty line appears between CR and LF. Blank lines are then
    // dropped after trimming.
    for (QString line : QString(label).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        line = line.trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    PostalAddress address;
    // The town's line is the last one, or the one before a country.
    for (qsizetype at = lines.size() - 1; at >= 0 && at >= lines.size() - 2 && !address.split; --at) {
        QString town, code;
        if (const auto m = codeAfter.match(lines[at]); m.hasMatch() && !m.captured(1).trimmed().isEmpty()) {
            town = m.captured(1).trimmed();
            code = m.captured(2);
            if (const auto r = region.match(town); r.hasMatch()) {
                // Picks the pair of the alternative that matched: groups 1–2, 3–4 or 5–6.
                const int first = r.hasCaptured(1) ? 1 : r.hasCaptured(3) ? 3 : 5;
                address.parts[3] = r.captured(first + 1).trimmed();
                town = r.captured(first).trimmed();
            }
        } else if (const auto b = codeBefore.match(lines[at]); b.hasMatch() && at > 0) {
            code = b.captured(1);
            town = b.captured(2).trimmed();
        } else {
            continue;
        }
        address.split = true;
        address.parts[2] = town;
        address.parts[4] = code;
        // Lines after the town's line become the country, joined with commas; lines before it
        // remain for the street.
        address.parts[5] = lines.mid(at + 1).join(QStringLiteral(", "));
        lines = lines.mid(0, at);
    }
    // With no split, the first line is street 1 and all the others are joined into street 2.
    if (!lines.isEmpty()) {
        address.parts[0] = lines.front();
        address.parts[1] = lines.mid(1).join(QStringLiteral(", "));
    }
    return address;
}

ImportedDate ReadImportedDate(QString text, DateOrder order)
{
    ImportedDate read;
    text = text.trimmed();
    // A 'T' in the first position is not taken as a time, so such text falls through as
    // unreadable.
    if (const qsizetype time = text.indexOf(QLatin1Char('T')); time > 0)
        text.truncate(time);
    // The numbers of the date and what stands between them.
    std::array<int, 3> numbers{};
    std::array<int, 3> digits{};
    int count = 0;
    bool zeros = true, other = false;
    const bool yearless = text.startsWith(QLatin1String("--"));
    // Up to three digit groups are collected. A separator counts only after a digit and at most
    // twice.
    for (qsizetype i = yearless ? 2 : 0; i < text.size() && !other; ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 0x80) {
            if (count == 0)
                count = 1;
            // A ninth digit in one group makes the text unreadable, which keeps each number within
            // eight digits.
            if (digits[std::size_t(count - 1)] >= 8) {
                other = true;
                break;
            }
            numbers[std::size_t(count - 1)] = numbers[std::size_t(count - 1)] * 10 + (c.unicode() - '0');
            ++digits[std::size_t(count - 1)];
            zeros = zeros && c == QLatin1Char('0');
        } else if ((c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-')) && count > 0
                   && digits[std::size_t(count - 1)] > 0 && count < 3) {
            ++count;
        } else {
            other = true;
        }
    }
    // Only digits and separators, all digits zero, such as "0/0/00", means no birthday rather than
    // a bad one.
    if (text.isEmpty() || (!other && count > 0 && zeros)) {
        read.empty = true;  // nothing, or Outlook's 0/0/00
        return read;
    }
    // A trailing separator, as in "12/25/", leaves an empty last group and gives no date.
    if (other || count == 0 || digits[std::size_t(count - 1)] == 0)
        return read;
    const auto valid = [](int y, int m, int d) {
        const QDate date(y, m, d);
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    };
    if (yearless) {
        // --1225, --12-25
        if (count == 1 && digits[0] == 4)
            read.date = valid(kYearlessYear, numbers[0] / 100, numbers[0] % 100);
        else if (count == 2 && digits[0] == 2 && digits[1] == 2)
            read.date = valid(kYearlessYear, numbers[0], numbers[1]);
    } else if (count == 1 && digits[0] == 8) {
        read.date = valid(numbers[0] / 10000, numbers[0] / 100 % 100, numbers[0] % 100);  // 19601225
    } else if (count == 3 && digits[0] == 4 && digits[1] == 2 && digits[2] == 2) {
        read.date = valid(numbers[0], numbers[1], numbers[2]);  // 1960-12-25
    } else if (count == 3 && order != DateOrder::IsoOnly && digits[0] <= 2 && digits[1] <= 2 && digits[2] <= 4) {
        const int a = numbers[0], b = numbers[1], year = FullYear(numbers[2]);
        const bool monthFirst = order == DateOrder::MonthDayYear;
        read.date = monthFirst ? valid(year, a, b) : valid(year, b, a);
        // An English header does not make a British date American: 25/12/1960 can only be d/M.
        if (!read.date && monthFirst)
            read.date = valid(year, b, a);
    }
    return read;
}

}  // namespace cardix

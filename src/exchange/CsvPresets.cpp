#include "exchange/CsvPresets.h"

#include "exchange/CsvImport.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <iterator>

namespace cardix {
namespace {

using F = EntryField;

// Google writes two layouts: the older one names the person "Given Name" / "Family Name", the
// newer one "First Name" / "Last Name" with "- Label" in place of "- Type". Phones, e-mails,
// addresses and web sites come as numbered value columns beside a type column; the mapping
// moves whole columns, so the values go by number to the slots in the order listed here.
constexpr CsvNamedColumn kGoogleColumns[] = {
    {"Given Name", F::FirstName},
    {"Additional Name", F::FirstName},
    {"Family Name", F::LastName},
    {"First Name", F::FirstName},
    {"Middle Name", F::FirstName},
    {"Last Name", F::LastName},
    {"Name Prefix", F::Title},
    {"Birthday", F::Birthday},
    {"Notes", F::Comment},
    {"Organization 1 - Name", F::CieName},
    {"Organization 1 - Title", F::Profession},
    {"Organization Name", F::CieName},
    {"Organization Title", F::Profession},
    {"E-mail 1 - Value", F::EMail},
    {"E-mail 2 - Value", F::CieEMail},
    {"Phone 1 - Value", F::Phone1},
    {"Phone 2 - Value", F::Phone2},
    {"Phone 3 - Value", F::WorkPhone},
    {"Phone 4 - Value", F::Cellullar},
    {"Phone 5 - Value", F::Pager},
    {"Website 1 - Value", F::WebSite},
    {"Website 2 - Value", F::CieWebSite},
    // The first address is the personal one, the second the company's.
    {"Address 1 - Street", F::Street1},
    {"Address 1 - Extended Address", F::Street2},
    {"Address 1 - PO Box", F::Street2},
    {"Address 1 - City", F::Town},
    {"Address 1 - Region", F::Province},
    {"Address 1 - Postal Code", F::PostalCode},
    {"Address 1 - Country", F::Country},
    {"Address 2 - Street", F::CieStreet1},
    {"Address 2 - Extended Address", F::CieStreet2},
    {"Address 2 - PO Box", F::CieStreet2},
    {"Address 2 - City", F::CieTown},
    {"Address 2 - Region", F::CieProvince},
    {"Address 2 - Postal Code", F::CiePostalCode},
    {"Address 2 - Country", F::CieCountry},
};

constexpr std::string_view kGoogleOldKeys[] = {"Given Name", "Family Name"};
constexpr std::string_view kGooglePhoneKeys[] = {"First Name", "Last Name", "Phone 1 - Value"};
constexpr std::string_view kGoogleMailKeys[] = {"First Name", "Last Name", "E-mail 1 - Value"};
constexpr CsvKeyColumns kGoogleKeys[] = {kGoogleOldKeys, kGooglePhoneKeys, kGoogleMailKeys};

// Outlook's export: one column per kind of phone and address part; older versions write
// "Business Country" where newer ones write "Business Country/Region".
constexpr CsvNamedColumn kOutlookColumns[] = {
    {"Title", F::Title},
    {"First Name", F::FirstName},
    {"Middle Name", F::FirstName},
    {"Last Name", F::LastName},
    {"Company", F::CieName},
    {"Job Title", F::Profession},
    {"Business Street", F::CieStreet1},
    {"Business Street 2", F::CieStreet2},
    {"Business Street 3", F::CieStreet2},
    {"Business City", F::CieTown},
    {"Business State", F::CieProvince},
    {"Business Postal Code", F::CiePostalCode},
    {"Business Country/Region", F::CieCountry},
    {"Business Country", F::CieCountry},
    {"Home Street", F::Street1},
    {"Home Street 2", F::Street2},
    {"Home Street 3", F::Street2},
    {"Home City", F::Town},
    {"Home State", F::Province},
    {"Home Postal Code", F::PostalCode},
    {"Home Country/Region", F::Country},
    {"Home Country", F::Country},
    {"Business Phone", F::WorkPhone},
    {"Company Main Phone", F::CiePhone},
    {"Business Fax", F::CieFax},
    {"Home Phone", F::Phone1},
    {"Home Phone 2", F::Phone2},
    {"Home Fax", F::Fax},
    {"Mobile Phone", F::Cellullar},
    {"Pager", F::Pager},
    {"E-mail Address", F::EMail},
    {"E-mail 2 Address", F::CieEMail},
    {"Web Page", F::WebSite},
    {"Birthday", F::Birthday},
    {"Notes", F::Comment},
};

constexpr std::string_view kOutlookMailKeys[] = {"First Name", "Last Name", "E-mail Address"};
constexpr std::string_view kOutlookPhoneKeys[] = {"First Name", "Last Name", "Business Phone"};
constexpr std::string_view kOutlookHomeKeys[] = {"First Name", "Last Name", "Home Street"};
constexpr CsvKeyColumns kOutlookKeys[] = {kOutlookMailKeys, kOutlookPhoneKeys, kOutlookHomeKeys};

constexpr CsvPreset kPresets[] = {
    {u"Cardix (colonnes choisies)", "", {}, {}},
    {u"Google Contacts", "google", kGoogleKeys, kGoogleColumns},
    {u"Outlook", "outlook", kOutlookKeys, kOutlookColumns},
};

// Header names compare without surrounding blanks and in any case; they are ASCII.
std::string_view Trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b)
{
    a = Trimmed(a);
    b = Trimmed(b);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool Holds(std::span<const std::string> header, std::string_view name)
{
    return std::any_of(header.begin(), header.end(), [name](const std::string& h) { return SameName(h, name); });
}

bool Recognises(const CsvPreset& preset, std::span<const std::string> header)
{
    return std::any_of(preset.keys.begin(), preset.keys.end(), [header](CsvKeyColumns keys) {
        return std::all_of(keys.begin(), keys.end(), [header](std::string_view key) { return Holds(header, key); });
    });
}

// How many times the delimiter stands outside quotes in a line; a quote switches in and out.
int CountOutsideQuotes(std::string_view line, char delimiter)
{
    int count = 0;
    bool inside = false;
    for (const char c : line) {
        if (c == '"')
            inside = !inside;
        else if (c == delimiter && !inside)
            ++count;
    }
    return count;
}

// Past this many lines the delimiter is known.
constexpr int kDetectionLines = 20;
// What a file gives the detection: enough for the first lines of any contact file.
constexpr qint64 kDetectionBytes = 64 * 1024;

}  // namespace

std::span<const CsvPreset> CsvPresets()
{
    return kPresets;
}

std::optional<std::size_t> CsvPresetByCode(std::string_view code)
{
    for (std::size_t i = 1; i < std::size(kPresets); ++i) {
        if (kPresets[i].code == code)
            return i;
    }
    return std::nullopt;
}

std::vector<std::string> CsvRowValues(const CsvTable& table, int row)
{
    std::vector<std::string> values;
    if (row < 0 || row >= table.rows)
        return values;
    for (int c = 0; c < table.columns; ++c)
        values.emplace_back(table.Cell(row, c));
    return values;
}

std::optional<std::size_t> DetectCsvPreset(std::span<const std::string> header)
{
    for (std::size_t i = 1; i < std::size(kPresets); ++i) {
        if (Recognises(kPresets[i], header))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> DetectCsvPreset(std::string_view firstLine, char delimiter)
{
    if (firstLine.starts_with("\xEF\xBB\xBF"))
        firstLine.remove_prefix(3);
    firstLine = firstLine.substr(0, firstLine.find_first_of("\r\n"));
    const std::vector<std::string> header = SplitCsvLine(firstLine, delimiter);
    return DetectCsvPreset(header);
}

std::optional<std::vector<int>> CsvPresetMapping(std::size_t preset, std::span<const std::string> header)
{
    if (preset >= std::size(kPresets))
        return std::nullopt;
    std::vector<int> mapping(header.size(), 0);
    bool any = false;
    for (std::size_t c = 0; c < header.size(); ++c) {
        for (const CsvNamedColumn& column : kPresets[preset].columns) {
            if (SameName(header[c], column.name)) {
                mapping[c] = CsvDestinationOf(column.field).value_or(0);
                any = any || mapping[c] > 0;
                break;
            }
        }
    }
    if (!any)
        return std::nullopt;
    return mapping;
}

char DetectCsvDelimiter(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!bytes.empty() && int(lines.size()) < kDetectionLines) {
        const std::size_t end = bytes.find_first_of("\r\n");
        const std::string_view line = bytes.substr(0, end);
        if (!Trimmed(line).empty())
            lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    char best = ',';
    int bestLines = 0;
    int bestCount = 0;
    for (const char delimiter : {',', ';', '\t'}) {
        const int first = lines.empty() ? 0 : CountOutsideQuotes(lines.front(), delimiter);
        if (first == 0)
            continue;
        const int same = int(std::count_if(lines.begin(), lines.end(), [&](std::string_view line) {
            return CountOutsideQuotes(line, delimiter) == first;
        }));
        if (same > bestLines || (same == bestLines && first > bestCount)) {
            best = delimiter;
            bestLines = same;
            bestCount = first;
        }
    }
    return best;
}

char DetectCsvFileDelimiter(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return ',';
    QByteArray bytes = file.read(kDetectionBytes);
    // A line cut by the end of what was read would count short.
    if (bytes.size() == kDetectionBytes) {
        const qsizetype end = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
        if (end > 0)
            bytes.truncate(end);
    }
    return DetectCsvDelimiter(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

}  // namespace cardix

/*
 * Recognises and maps the header rows of contact files exported by Google Contacts and by Outlook
 * in English, French or German, and guesses a CSV file's delimiter. Constant tables give, for each
 * preset and language, the key column sets that identify a header and the names mapped to entry
 * fields. DetectCsvPreset checks the key sets, MapCsvPreset turns a header into destination
 * numbers, and ApplyCsvPreset moves that result into an import plan while dropping the header row.
 * Header cells are Windows-1252 bytes and the tables UTF-8, so every comparison goes through
 * QString, trimmed and case-insensitive.
 */
#include "exchange/CsvPresets.h"

#include "book/Cp1252.h"
#include "book/RegularFile.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <iterator>

namespace cardix {
namespace {

using F = EntryField;

// Google writes two layouts: the older one names the person "Given Name" / "Family Name", the
// newer one "First Name" / "Last Name" with "- Label" in place of "- Type". Phones, e-mails,
// addresses and web sites come as numbered groups of columns beside a type column: they are not
// listed here but placed by their type (see TypedColumn).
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
};

// Any one of these sets recognises a Google header; "Given Name" with "Family Name" marks the
// older layout.
constexpr std::string_view kGoogleOldKeys[] = {"Given Name", "Family Name"};
// "First Name" and "Last Name" also head English Outlook files, so each newer Google set adds a
// numbered Google-only column to tell the two apart.
constexpr std::string_view kGooglePhoneKeys[] = {"First Name", "Last Name", "Phone 1 - Value"};
constexpr std::string_view kGoogleMailKeys[] = {"First Name", "Last Name", "E-mail 1 - Value"};
constexpr CsvKeyColumns kGoogleKeys[] = {kGoogleOldKeys, kGooglePhoneKeys, kGoogleMailKeys};
// Google writes birthdays in one layout only, so its single language reads them as ISO dates.
constexpr CsvHeaderLanguage kGoogle[] = {{kGoogleKeys, kGoogleColumns, DateOrder::IsoOnly}};

// Outlook's export: one column per kind of phone and address part, its names in the language of
// the Outlook that wrote it. "Title" is the civility, "Job Title" the job; older versions write
// "Business Country" where newer ones write "Business Country/Region".
constexpr CsvNamedColumn kOutlookEnglishColumns[] = {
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
// A header is recognised by any one of these three sets, so an English Outlook file lacking the
// e-mail column is still known by its business phone or home street.
constexpr std::string_view kOutlookEnglishMailKeys[] = {"First Name", "Last Name", "E-mail Address"};
constexpr std::string_view kOutlookEnglishPhoneKeys[] = {"First Name", "Last Name", "Business Phone"};
constexpr std::string_view kOutlookEnglishHomeKeys[] = {"First Name", "Last Name", "Home Street"};
constexpr CsvKeyColumns kOutlookEnglishKeys[] = {kOutlookEnglishMailKeys, kOutlookEnglishPhoneKeys,
                                                 kOutlookEnglishHomeKeys};

// The French Outlook names "Titre" twice: first the civility, then (after "Service ") the job;
// some of its names end with a blank ("Société ", "Service "), which the comparison ignores.
constexpr CsvNamedColumn kOutlookFrenchColumns[] = {
    {"Titre", F::Title},
    {"Prénom", F::FirstName},
    {"Deuxième prénom", F::FirstName},
    {"Nom", F::LastName},
    {"Société", F::CieName},
    {"Titre", F::Profession},
    {"Rue (bureau)", F::CieStreet1},
    {"Rue (bureau) 2", F::CieStreet2},
    {"Rue (bureau) 3", F::CieStreet2},
    {"Ville (bureau)", F::CieTown},
    {"Dép/Région (bureau)", F::CieProvince},
    {"Code postal (bureau)", F::CiePostalCode},
    {"Pays/Région (bureau)", F::CieCountry},
    {"Pays (bureau)", F::CieCountry},
    {"Rue (domicile)", F::Street1},
    {"Rue (domicile) 2", F::Street2},
    {"Rue (domicile) 3", F::Street2},
    {"Ville (domicile)", F::Town},
    {"Dép/Région (domicile)", F::Province},
    {"Code postal (domicile)", F::PostalCode},
    {"Pays/Région (domicile)", F::Country},
    {"Pays (domicile)", F::Country},
    {"Téléphone (bureau)", F::WorkPhone},
    {"Téléphone société", F::CiePhone},
    {"Télécopie (bureau)", F::CieFax},
    {"Téléphone (domicile)", F::Phone1},
    {"Téléphone 2 (domicile)", F::Phone2},
    {"Télécopie (domicile)", F::Fax},
    {"Tél. mobile", F::Cellullar},
    {"Récepteur de radiomessagerie", F::Pager},
    {"Adresse de messagerie", F::EMail},
    {"Adresse de messagerie 2", F::CieEMail},
    {"Adresse de courrier", F::EMail},
    {"Adresse de courrier 2", F::CieEMail},
    {"Page Web", F::WebSite},
    {"Anniversaire", F::Birthday},
    {"Notes", F::Comment},
};
// Both French names of the e-mail column map to EMail, so each gets its own key set.
constexpr std::string_view kOutlookFrenchMailKeys[] = {"Prénom", "Nom", "Adresse de messagerie"};
constexpr std::string_view kOutlookFrenchCourrierKeys[] = {"Prénom", "Nom", "Adresse de courrier"};
constexpr std::string_view kOutlookFrenchPhoneKeys[] = {"Prénom", "Nom", "Téléphone (bureau)"};
constexpr std::string_view kOutlookFrenchHomeKeys[] = {"Prénom", "Nom", "Rue (domicile)"};
constexpr CsvKeyColumns kOutlookFrenchKeys[] = {kOutlookFrenchMailKeys, kOutlookFrenchCourrierKeys,
                                                kOutlookFrenchPhoneKeys, kOutlookFrenchHomeKeys};

// Both spellings of the private phone columns map to the same fields; unlike the English and
// French tables there is no older country column.
constexpr CsvNamedColumn kOutlookGermanColumns[] = {
    {"Anrede", F::Title},
    {"Vorname", F::FirstName},
    {"Weitere Vornamen", F::FirstName},
    {"Nachname", F::LastName},
    {"Firma", F::CieName},
    {"Position", F::Profession},
    {"Straße geschäftlich", F::CieStreet1},
    {"Straße geschäftlich 2", F::CieStreet2},
    {"Straße geschäftlich 3", F::CieStreet2},
    {"Ort geschäftlich", F::CieTown},
    {"Region geschäftlich", F::CieProvince},
    {"Postleitzahl geschäftlich", F::CiePostalCode},
    {"Land/Region geschäftlich", F::CieCountry},
    {"Straße privat", F::Street1},
    {"Straße privat 2", F::Street2},
    {"Straße privat 3", F::Street2},
    {"Ort privat", F::Town},
    {"Bundesland/Kanton privat", F::Province},
    {"Postleitzahl privat", F::PostalCode},
    {"Land/Region privat", F::Country},
    {"Telefon geschäftlich", F::WorkPhone},
    {"Telefon Firma", F::CiePhone},
    {"Fax geschäftlich", F::CieFax},
    {"Telefon (privat)", F::Phone1},
    {"Telefon privat", F::Phone1},
    {"Telefon (privat 2)", F::Phone2},
    {"Telefon privat 2", F::Phone2},
    {"Fax privat", F::Fax},
    {"Mobiltelefon", F::Cellullar},
    {"Pager", F::Pager},
    {"E-Mail-Adresse", F::EMail},
    {"E-Mail 2: Adresse", F::CieEMail},
    {"Webseite", F::WebSite},
    {"Geburtstag", F::Birthday},
    {"Notizen", F::Comment},
};
constexpr std::string_view kOutlookGermanMailKeys[] = {"Vorname", "Nachname", "E-Mail-Adresse"};
constexpr std::string_view kOutlookGermanPhoneKeys[] = {"Vorname", "Nachname", "Telefon geschäftlich"};
constexpr std::string_view kOutlookGermanHomeKeys[] = {"Vorname", "Nachname", "Straße privat"};
constexpr CsvKeyColumns kOutlookGermanKeys[] = {kOutlookGermanMailKeys, kOutlookGermanPhoneKeys,
                                                kOutlookGermanHomeKeys};

// An English header writes dates month first, as the American Outlook does (a British date that
// cannot be month first is still read); French and German ones day first.
constexpr CsvHeaderLanguage kOutlook[] = {
    {kOutlookEnglishKeys, kOutlookEnglishColumns, DateOrder::MonthDayYear},
    {kOutlookFrenchKeys, kOutlookFrenchColumns, DateOrder::DayMonthYear},
    {kOutlookGermanKeys, kOutlookGermanColumns, DateOrder::DayMonthYear},
};

// Index 0 is the manual mapping: no code and no languages, so detection and mapping skip it. Only
// Google places numbered columns by their type column.
constexpr CsvPreset kPresets[] = {
    {u"Cardix (colonnes choisies)", "", {}, false},
    {u"Google Contacts", "google", kGoogle, true},
    {u"Outlook", "outlook", kOutlook, false},
};

// A header name as text: the header rows hold Windows-1252 bytes, the tables UTF-8.
QString HeaderName(std::string_view cp1252)
{
    // Trimming here lets a header cell with surrounding blanks match its table name.
    return FromCp1252(cp1252).trimmed();
}

bool SameName(const QString& header, std::string_view utf8)
{
    // The table name is trimmed too and the case ignored: "business phone" matches "Business
    // Phone".
    return header.compare(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).trimmed(), Qt::CaseInsensitive) == 0;
}

// Decodes every header cell once, so the many comparisons that follow work on QString without
// redecoding.
std::vector<QString> HeaderNames(std::span<const std::string> header)
{
    std::vector<QString> names;
    names.reserve(header.size());
    for (const std::string& h : header)
        names.push_back(HeaderName(h));
    return names;
}

bool Holds(const std::vector<QString>& names, std::string_view name)
{
    // True when some header cell equals the name; column order plays no part.
    return std::any_of(names.begin(), names.end(), [name](const QString& h) { return SameName(h, name); });
}

bool Recognises(const CsvHeaderLanguage& language, const std::vector<QString>& names)
{
    // A language is recognised when at least one of its key sets is held in full.
    return std::any_of(language.keys.begin(), language.keys.end(), [&names](CsvKeyColumns keys) {
        return std::all_of(keys.begin(), keys.end(), [&names](std::string_view key) { return Holds(names, key); });
    });
}

// Google's numbered columns: "Phone 2 - Value" and its "Phone 2 - Type" (older) or "- Label"
// (newer); the address's parts; "Address 1 - Formatted" serves when the parts are empty.
struct GroupName {
    // The row FirstRowOf gives for the group's property (TEL, EMAIL, URL or ADR).
    std::size_t propertyRow;
    // The number written in the column name: 2 for "Phone 2 - Value".
    int group;
    std::optional<CsvValuePart> part;  // nothing: the type column
};

std::optional<GroupName> TypedColumn(const QString& name)
{
    // Built once and reused; the case-insensitive match lets "phone 1 - value" count as well.
    static const QRegularExpression pattern(QStringLiteral("^(Phone|E-mail|Website|Address) (\\d+) - (.+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = pattern.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const QString kind = m.captured(1).toLower(), what = m.captured(3).trimmed().toLower();
    // The kind, already lower case, selects the property; anything left after phone, e-mail and
    // website is an address.
    const char* property = kind == u"phone" ? "TEL" : kind == u"e-mail" ? "EMAIL" : kind == u"website" ? "URL" : "ADR";
    // "E-mail 2 - Type" gives EMAIL's row, group 2 and no part, and is returned as a type column
    // just below.
    GroupName g{*FirstRowOf(property), m.captured(2).toInt(), std::nullopt};
    if (what == u"type" || what == u"label")
        return g;
    struct Part {
        const char16_t* name;
        CsvValuePart part;
    };
    static constexpr Part kValueParts[] = {{u"value", CsvValuePart::Value}};
    static constexpr Part kAddressParts[] = {
        {u"street", CsvValuePart::Street},         {u"extended address", CsvValuePart::Extended},
        {u"po box", CsvValuePart::PoBox},          {u"city", CsvValuePart::Town},
        {u"region", CsvValuePart::Region},         {u"postal code", CsvValuePart::PostalCode},
        {u"country", CsvValuePart::Country},       {u"formatted", CsvValuePart::Formatted},
    };
    // Only addresses have several parts; a phone, e-mail or website column is known only by
    // "value", so "Phone 1 - Extension" returns nothing.
    const std::span<const Part> parts = std::string_view(property) == "ADR" ? std::span<const Part>(kAddressParts)
                                                                             : std::span<const Part>(kValueParts);
    for (const Part& p : parts)
        if (what == QStringView(p.name))
            g.part = p.part;
    // A suffix found in neither table makes the column unknown, so it is left unmapped.
    if (!g.part)
        return std::nullopt;
    return g;
}

// The fields that name a contact: a mapping that places none of them would give empty entries.
bool NamesAContact(EntryField f)
{
    switch (f) {
    // Title, birthday, comment and addresses are left out: a file giving only those would make
    // entries with nothing that names them.
    case F::LastName: case F::FirstName: case F::CieName: case F::EMail: case F::CieEMail: case F::Phone1:
    case F::Phone2: case F::WorkPhone: case F::Cellullar: case F::CiePhone:
        return true;
    default:
        return false;
    }
}

// How many times the delimiter stands outside quotes in a line; a quote switches in and out.
int CountOutsideQuotes(std::string_view line, char delimiter)
{
    // A doubled quote inside a quoted value toggles twice and leaves the state unchanged.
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

std::string_view TrimmedLine(std::string_view s)
{
    // Only ASCII blanks are removed, so a line holding any other byte counts as not blank.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Past this many lines the delimiter is known.
constexpr int kDetectionLines = 20;
// What a file gives the detection: enough for the first lines of any contact file.
constexpr qint64 kDetectionBytes = 64 * 1024;
// Of a header row a message names the first columns.
constexpr std::size_t kNamedColumns = 4;

}  // namespace

std::span<const CsvPreset> CsvPresets()
{
    return kPresets;
}

std::optional<std::size_t> CsvPresetByCode(std::string_view code)
{
    // Starts at 1: preset 0 has an empty code and must not be chosen by an empty argument.
    for (std::size_t i = 1; i < std::size(kPresets); ++i) {
        if (kPresets[i].code == code)
            return i;
    }
    return std::nullopt;
}

std::vector<std::string> CsvRowValues(const CsvTable& table, int row)
{
    std::vector<std::string> values;
    // A negative or past-the-end row yields an empty vector rather than failing.
    if (row < 0 || row >= table.rows)
        return values;
    // One value per column of the table, so every row gives the same count.
    for (int c = 0; c < table.columns; ++c)
        values.emplace_back(table.Cell(row, c));
    return values;
}

std::optional<std::size_t> DetectCsvPreset(std::span<const std::string> header)
{
    const std::vector<QString> names = HeaderNames(header);
    // Presets are tried in list order and the first recognised one wins; Google comes before
    // Outlook, which is why its key sets need a Google-only column.
    for (std::size_t i = 1; i < std::size(kPresets); ++i)
        for (const CsvHeaderLanguage& language : kPresets[i].languages)
            if (Recognises(language, names))
                return i;
    return std::nullopt;
}

std::optional<std::size_t> DetectCsvPreset(std::string_view firstLine, char delimiter)
{
    // A UTF-8 byte order mark would otherwise stick to the first column's name.
    if (firstLine.starts_with("\xEF\xBB\xBF"))
        firstLine.remove_prefix(3);
    // Only the first line counts; the header ends at the first carriage return or line feed.
    firstLine = firstLine.substr(0, firstLine.find_first_of("\r\n"));
    // The names as the table would hold them: Windows-1252, from UTF-8 when the line is UTF-8.
    const QString text = QString::fromUtf8(firstLine.data(), qsizetype(firstLine.size()));
    // Text that decodes as UTF-8 without replacement characters is converted to Windows-1252, or
    // kept as raw bytes when a character has no Windows-1252 form; text that is not valid UTF-8 is
    // taken to be Windows-1252 already.
    const std::string line = text.contains(QChar::ReplacementCharacter) ? std::string(firstLine)
                                                                        : ToCp1252(text).value_or(std::string(firstLine));
    return DetectCsvPreset(SplitCsvLine(line, delimiter));
}

std::optional<CsvPresetColumns> MapCsvPreset(std::size_t preset, std::span<const std::string> header)
{
    // Preset 0 has no header row to map, and out-of-range numbers give nothing.
    if (preset == 0 || preset >= std::size(kPresets))
        return std::nullopt;
    const std::vector<QString> names = HeaderNames(header);
    std::optional<CsvPresetColumns> best;
    int bestCount = 0;
    for (const CsvHeaderLanguage& language : kPresets[preset].languages) {
        CsvPresetColumns columns;
        columns.mapping.assign(names.size(), 0);
        columns.typed.assign(names.size(), std::nullopt);
        // Each language carries its own date order, so the birthdays go with whichever language
        // wins.
        columns.birthdays = language.dates;
        int count = 0;
        bool namesContact = false;
        for (std::size_t c = 0; c < names.size(); ++c) {
            // The n-th column of a name takes the n-th field listed under it.
            const auto before = std::count_if(names.begin(), names.begin() + std::ptrdiff_t(c),
                                              [&](const QString& n) { return n.compare(names[c], Qt::CaseInsensitive) == 0; });
            std::ptrdiff_t seen = 0;
            for (const CsvNamedColumn& column : language.columns) {
                if (!SameName(names[c], column.name) || seen++ != before)
                    continue;
                // A field with no CSV destination leaves 0 in the mapping, though it still counts
                // and may still name a contact.
                columns.mapping[c] = CsvDestinationOf(column.field).value_or(0);
                namesContact = namesContact || NamesAContact(column.field);
                ++count;
                break;
            }
        }
        // Only columns that no table name placed are looked at here.
        if (kPresets[preset].typedGroups) {
            for (std::size_t c = 0; c < names.size(); ++c) {
                const auto group = TypedColumn(names[c]);
                if (!group || columns.mapping[c] != 0)
                    continue;
                // The type column of the same group, when the file has one.
                int typeColumn = -1;
                // The last type column of the same property and group is kept; -1 means the file
                // has none.
                for (std::size_t t = 0; t < names.size(); ++t) {
                    const auto other = TypedColumn(names[t]);
                    if (other && !other->part && other->propertyRow == group->propertyRow && other->group == group->group)
                        typeColumn = int(t);
                }
                columns.mapping[c] = kCsvByType;
                // A type column is itself recorded with the Type part, so it is placed by type
                // too.
                columns.typed[c] = CsvTypedColumn{group->propertyRow, group->group,
                                                  group->part.value_or(CsvValuePart::Type), typeColumn};
                // Only value and address-part columns name a contact; a type column alone does
                // not.
                namesContact = namesContact || group->part.has_value();
                ++count;
            }
        }
        // A language wins only with strictly more placed columns, so on a tie the earlier one is
        // kept; one that places no naming field never wins.
        if (namesContact && count > bestCount) {
            bestCount = count;
            best = std::move(columns);
        }
    }
    return best;
}

bool ApplyCsvPreset(std::size_t preset, CsvImportPlan& plan)
{
    // An empty table yields an empty header, which places nothing and makes the call return false.
    std::vector<std::string> header = CsvRowValues(plan.table, 0);
    auto columns = MapCsvPreset(preset, header);
    if (!columns)
        return false;
    // The row is dropped only after the mapping succeeded, so a failure leaves the plan unchanged.
    plan.table.DropFirstRow();
    plan.header = std::move(header);
    plan.mapping = std::move(columns->mapping);
    plan.typed = std::move(columns->typed);
    plan.birthdays = columns->birthdays;
    return true;
}

QString CsvHeaderNotKnown(std::size_t preset, std::span<const std::string> header)
{
    QStringList first;
    // At most kNamedColumns cells, each decoded and trimmed as in detection, then quoted.
    for (std::size_t c = 0; c < header.size() && c < kNamedColumns; ++c)
        first << QuotedText(HeaderName(header[c]));
    // An out-of-range preset leaves the caption empty instead of indexing past the table.
    const QString caption = preset < std::size(kPresets) ? QString::fromUtf16(kPresets[preset].caption) : QString();
    // An ellipsis follows the names only when the header has more than four columns.
    return QStringLiteral("La première ligne ne nomme aucune colonne de %1 : elle commence par %2%3.")
        .arg(caption, first.join(QStringLiteral(", ")), header.size() > kNamedColumns ? QStringLiteral("…") : QString());
}

char DetectCsvDelimiter(std::string_view bytes)
{
    // The byte order mark is removed so it cannot change the first line's count.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    std::vector<std::string_view> lines;
    // Blank lines are skipped and do not count toward the twenty; a CR LF pair yields an empty
    // piece that is skipped the same way.
    while (!bytes.empty() && int(lines.size()) < kDetectionLines) {
        const std::size_t end = bytes.find_first_of("\r\n");
        const std::string_view line = bytes.substr(0, end);
        if (!TrimmedLine(line).empty())
            lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    char best = ',';
    int bestLines = 0;
    int bestCount = 0;
    // Ties keep the earlier delimiter: comma, then semicolon, then tab. Lines "a,b;c", "1,2;3" and
    // "4;5" give comma and semicolon a first count of 1; comma matches on 2 lines, semicolon on 3,
    // so semicolon wins.
    for (const char delimiter : {',', ';', '\t'}) {
        const int first = lines.empty() ? 0 : CountOutsideQuotes(lines.front(), delimiter);
        // A delimiter absent from the first line cannot be the header's delimiter and is not
        // considered.
        if (first == 0)
            continue;
        // The first line is counted too, so a single-line file gives 1 for every present delimiter
        // and the first-line count decides.
        const int same = int(std::count_if(lines.begin(), lines.end(), [&](std::string_view line) {
            return CountOutsideQuotes(line, delimiter) == first;
        }));
        // More agreeing lines win; on equal lines, more columns in the first line do.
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
    if (OpenRegularFile(file, fileName))
        return ',';
    // Reads at most 64 KiB, enough for the first twenty lines.
    QByteArray bytes = file.read(kDetectionBytes);
    // A line cut by the end of what was read would count short.
    if (bytes.size() == kDetectionBytes) {
        // The later of the last LF and the last CR marks where the last complete line ends.
        const qsizetype end = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
        // Without any line end, or with it at offset 0, the bytes are kept whole.
        if (end > 0)
            bytes.truncate(end);
    }
    return DetectCsvDelimiter(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

}  // namespace cardix

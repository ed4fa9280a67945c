/*
 * Converts phone-book entries to vCard text and reads vCard text back into entries. On export,
 * AppendVCard walks the kVCardProperties table and writes each row whose fields differ from a
 * fresh entry. It then adds X-CARDIX-* properties for what the standard ones cannot carry: a
 * birthday's exact text, multi-line streets, flags, emptied defaults and the reminder. On import,
 * ReadVCardFile checks the file's size and reads it, and a Reader unfolds and decodes each line,
 * sorts every property through Classify and keeps its result in per-card state. Finish settles
 * that state into an entry when the card ends. BuildVCardBook then replaces a book's contents with
 * the imported entries.
 */
#include "exchange/VCard.h"

#include "book/BookFile.h"
#include "book/BookOptions.h"
#include "book/Cp1252.h"
#include "book/EntryUid.h"
#include "book/PhoneBook.h"
#include "book/RegularFile.h"
#include "book/SortOrders.h"
#include "exchange/AsciiExport.h"
#include "exchange/CsvImport.h"
#include "exchange/VCardSyntax.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace cardix {
namespace {

using namespace vcard;

// 512 shifted left by 20 is 536,870,912 bytes; ReadVCardFile reports the limit as kFileLimit >>
// 20, that is 512 Mo.
constexpr qint64 kFileLimit = qint64(512) << 20;  // bytes of a file the import reads at most
// Appended as is after VERSION in every card, so it carries its own CR LF and is never folded.
constexpr std::string_view kProductId = "PRODID:-//Varlo Software//Cardix 97//FR\r\n";

// ---- writing -------------------------------------------------------------------------------

const TEntryRecord& FreshEntry()
{
    // Built once, on the first call; RowWritten and the X-CARDIX-CLEAR pass of AppendVCard both
    // compare entries against it.
    static const TEntryRecord entry = TEntryRecord::Default();
    return entry;
}

// Whether a row carries something a new entry would not hold anyway.
bool RowWritten(const VCardPropertyDef& row, const TEntryRecord& entry)
{
    if (row.shape == VCardShape::Name)
        return true;  // 3.0 requires N
    // A field counts only when it is non-empty and differs from the default entry's text, so a row
    // whose fields all equal their defaults is left out of the card.
    for (std::size_t i = 0; i < row.fieldCount; ++i) {
        const std::string_view value = entry.Text(row.fields[i]);
        if (!value.empty() && value != FreshEntry().Text(row.fields[i]))
            return true;
    }
    return false;
}

// A date, basic (4.0) or extended (3.0); a birthday kept without its year is written without it.
std::string IsoDate(QDate date, VCardVersion version)
{
    // Years reach this function only in the range 1..9999 (see BirthdayDate), so the longest text
    // is "YYYY-MM-DD" plus its terminator, well within 16 bytes. Example: 14 March 1990 gives
    // "19900314" in 4.0 and "1990-03-14" in 3.0; without a year it gives "--0314" or "--03-14".
    char text[16];
    const bool v4 = version == VCardVersion::V40;
    if (IsYearless(date))
        std::snprintf(text, sizeof text, v4 ? "--%02d%02d" : "--%02d-%02d", date.month(), date.day());
    else
        std::snprintf(text, sizeof text, v4 ? "%04d%02d%02d" : "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return text;
}

// Parses the entry's text with the book's short date format; empty, unparsable or out-of-range
// texts give nullopt, and AppendVCard then writes no BDAY and keeps the text in X-CARDIX-BIRTHDAY.
std::optional<QDate> BirthdayDate(std::string_view text, const ShortDateFormat& dates)
{
    if (text.empty())
        return std::nullopt;
    const auto date = ParseDate(text, dates);
    if (!date || date->year() < 1 || date->year() > 9999)
        return std::nullopt;
    return date;
}

bool HasLineBreak(std::string_view text)
{
    // Either CR or LF alone counts as a break.
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The name a card shows: given and family names; without them the company, the first e-mail
// address or "(sans nom)", since readers refuse an empty FN.
void AppendFn(std::string& line, const TEntryRecord& entry)
{
    // assign also empties the buffer, which the caller reuses from the previous property.
    line.assign("FN:");
    // The space is added only when both names are present: given "Anne" with no family name gives
    // "FN:Anne".
    const std::string_view last = entry.Text(EntryField::LastName), given = entry.Text(EntryField::FirstName);
    if (!last.empty() || !given.empty()) {
        AppendText(line, given);
        if (!given.empty() && !last.empty())
            line.push_back(' ');
        AppendText(line, last);
        return;
    }
    // The first non-empty of company name, personal e-mail and company e-mail wins; Finish later
    // recognises each of these as a repeat and does not make it a last name.
    for (const EntryField f : {EntryField::CieName, EntryField::EMail, EntryField::CieEMail}) {
        if (!entry.Text(f).empty()) {
            AppendText(line, entry.Text(f));
            return;
        }
    }
    // Finish compares FN against this same text and ignores it, so a nameless entry stays nameless
    // after a round trip.
    line += kNoNameFn;
}

// ---- reading -------------------------------------------------------------------------------

QString CodeText(char32_t code)
{
    // Upper-case hexadecimal, padded to at least four digits: 0xE9 gives "00E9", 0x1F600 gives
    // "1F600".
    return QString::number(quint32(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// What the reader does with a property, known by its name once per line.
enum class Known : std::uint8_t {
    // Table stands for a row of kVCardProperties; CardixFlag covers every X-CARDIX-FLAG name
    // followed by a number, which Apply parses.
    Other, Silent, Binary, Table, Fn, Uid, Role, Label, Gender, CardixSex, CardixBirthday, CardixText,
    CardixReminded, CardixClear, CardixFlag,
};

struct KnownProperty {
    Known known = Known::Other;
    // Only meaningful when known is Known::Table; it indexes kVCardProperties.
    std::size_t row = 0;  // of the table, for Known::Table
};

KnownProperty Classify(const std::string& name)
{
    // The map is built once on first use; lookups are exact on the name as ParseProperty produced
    // it.
    static const std::unordered_map<std::string, KnownProperty> kNames = [] {
        std::unordered_map<std::string, KnownProperty> names;
        // Properties that describe the card rather than the contact, read without a word.
        for (const char* silent : {"VERSION", "PRODID", "REV", "NAME", "PROFILE", "SOURCE", "CLIENTPIDMAP", "KIND",
                                   "SORT-STRING", "MAILER", "X-ABLABEL", "X-ABUID", "X-ABADR", "X-ABSHOWAS"})
            names[silent] = {Known::Silent};
        for (const char* binary : {"PHOTO", "LOGO", "SOUND", "KEY"})
            names[binary] = {Known::Binary};
        // The rows are walked backwards, so for a property listed on several rows the lowest index
        // is assigned last and is the one kept.
        for (std::size_t r = kVCardPropertyCount; r-- > 0;)
            names[kVCardProperties[r].property] = {Known::Table, r};  // the first row of each property
        // Assigned after the table rows, so any of these names also present in the table is
        // replaced by its own handling here.
        const std::pair<const char*, Known> own[] = {
            {"FN", Known::Fn}, {"UID", Known::Uid}, {"ROLE", Known::Role}, {"LABEL", Known::Label},
            {"GENDER", Known::Gender}, {"X-GENDER", Known::Gender}, {"X-CARDIX-SEX", Known::CardixSex},
            {"X-CARDIX-BIRTHDAY", Known::CardixBirthday}, {"X-CARDIX-TEXT", Known::CardixText},
            {"X-CARDIX-REMINDED", Known::CardixReminded}, {"X-CARDIX-CLEAR", Known::CardixClear},
        };
        for (const auto& [name, known] : own)
            names[name] = {known};
        return names;
    }();
    if (const auto found = kNames.find(name); found != kNames.end())
        return found->second;
    // The prefix is 13 characters and at least one more must follow; a bare "X-CARDIX-FLAG" falls
    // through to Other.
    if (name.size() > 13 && name.compare(0, 13, "X-CARDIX-FLAG") == 0)
        return {Known::CardixFlag};
    return {};
}

// Used once per import: Read drives the lines, Apply and its helpers fill the current Card, Finish
// turns it into an entry, and the losses and entries gather in m_result.
class Reader {
public:
    // Keeps references only, so dates and model must outlive the reader; ReadVCards uses a
    // temporary that lives for the one call.
    Reader(const ShortDateFormat& dates, const TEntryRecord& model) : m_dates(dates), m_model(model) {}

    std::variant<VCardImport, Error> Read(std::string_view data);

private:
    // A value of a property with several slots (TEL, EMAIL, URL, ADR, a LABEL standing for an
    // ADR), held until the card ends so that the typed values choose their slots first.
    struct Pending {
        SlotRequest request;
        // Six slots are the most a row holds (an address); shorter rows use only the first ones.
        std::array<QString, 6> values;  // in the order of the row's fields
        std::string name;               // the property, for the report
        int line = 0;
        QString shown;  // the value as the report quotes it
    };
    struct Label {
        SlotKind kind;
        QString text;
        int line;
    };
    struct Loss {
        int line;
        QString text;
    };
    struct Card {
        TEntryRecord entry;
        // Which text fields SetField has written on this card; Finish relies on it for the ROLE
        // and FN fallbacks and for which X-CARDIX-CLEAR fields still apply.
        std::bitset<kTextFieldCount> set;
        // Rows already filled on this card; Place marks them and PlaceInSlots skips them.
        VCardRows rows;
        int number = 0;
        int start = 0;  // the line of its BEGIN
        int line = 0;   // of the property being read
        QString fn;
        std::vector<Pending> pending;
        std::vector<Label> labels;
        std::vector<Loss> losses;
        // The optionals tell a property that is absent from one present with an empty value.
        std::optional<QString> uid;
        std::optional<QString> role;
        std::optional<std::int32_t> gender;
        std::optional<std::int32_t> sex;
        // rawBirthday comes from X-CARDIX-BIRTHDAY and replaces BDAY's value in Finish;
        // unreadBirthday is a BDAY value kept as text, reported only when no raw birthday
        // overrides it.
        std::optional<QString> rawBirthday;
        std::optional<QString> unreadBirthday;
        std::vector<std::pair<EntryField, QString>> exactTexts;
        std::vector<EntryField> clears;
        bool reminded = false;
    };

    // The returned error ends the whole import: Read returns it and every card already read is
    // dropped.
    Error Refuse(int line, const QString& text) const
    {
        return Error{ErrorCode::BadInput, QStringLiteral("Ligne %1 : ").arg(line) + text};
    }
    // At most kVCardLossLimit lines are kept; past that, losses are only counted in lossesLeftOut.
    void Report(const QString& line)
    {
        if (m_result.losses.size() >= kVCardLossLimit)
            ++m_result.lossesLeftOut;
        else
            m_result.losses << line;
    }
    // A loss of the card, told in line order when the card ends.
    void Lose(Card& card, std::string_view property, const QString& text, int line = 0)
    {
        // A line of 0 stands for the property being read, card.line.
        card.losses.push_back({line > 0 ? line : card.line,
                               QString::fromLatin1(property.data(), qsizetype(property.size())) + QStringLiteral(" : ")
                                   + text});
    }

    void Apply(Card& card, const Property& p, const QString& text);
    void Hold(Card& card, const Property& p, std::size_t propertyRow, const QString& text);
    void Place(Card& card, std::size_t row, const Property& p, const QString& text);
    void PlaceHeld(Card& card);
    void SetField(Card& card, std::string_view property, EntryField field, const QString& value);
    void Finish(Card& card);

    const ShortDateFormat& m_dates;
    const TEntryRecord& m_model;
    VCardImport m_result;
};

std::variant<VCardImport, Error> Reader::Read(std::string_view data)
{
    std::string converted;
    // converted is declared before lines and lives for the whole loop, so any text FileText places
    // there stays valid while lines reads it.
    LineReader lines(FileText(data, converted));
    std::optional<Card> card;
    // Reset to 3.0 at each BEGIN and changed by VERSION; it decides whether folded lines keep
    // their leading blank.
    Version version = Version::V30;
    bool inBinary = false;  // the lines of a 2.1 BASE64 value, up to a blank line
    int cards = 0;
    // Stray lines past kVCardLossLimit are counted without a report line.
    int outside = 0;  // lines outside the cards
    // Reused across lines; line may view into it, so it changes only at the next iteration.
    std::string joined;
    while (!lines.AtEnd()) {
        std::string_view line = lines.Take();
        const int number = lines.Number();
        // Folded lines, and quoted-printable soft line breaks, joined into one logical line.
        bool owned = false;
        // Decided once per logical line, from the parameters before its first colon.
        std::optional<bool> quotedPrintable;
        while (!lines.AtEnd()) {
            const std::string_view next = lines.Peek();
            const std::string_view current = owned ? std::string_view(joined) : line;
            bool softBreak = false;
            if (!current.empty() && current.back() == '=') {
                if (!quotedPrintable) {
                    const std::size_t colon = current.find(':');
                    quotedPrintable = colon != std::string_view::npos
                                      && UpperWord(current.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
                }
                // A soft break never takes the card's end with it.
                softBreak = *quotedPrintable && !SameWord(Trimmed(next), "END:VCARD");
            }
            // A continuation line starts with a space or a tab.
            const bool folded = !next.empty() && (next.front() == ' ' || next.front() == '\t');
            if (!softBreak && !folded)
                break;
            if (!owned) {
                joined.assign(line);
                owned = true;
            }
            // Drops the "=" that marked the soft break.
            if (softBreak)
                joined.pop_back();
            // A soft break keeps the whole next line; a fold drops its first blank except in 2.1:
            // "NOTE:ab" then " cd" gives "NOTE:abcd" in 3.0 and "NOTE:ab cd" in 2.1.
            joined.append(softBreak || version == Version::V21 ? next : next.substr(1));
            lines.Take();
        }
        if (owned)
            line = joined;

        // A blank line closes a 2.1 BASE64 block and is otherwise skipped.
        if (Trimmed(line).empty()) {
            inBinary = false;
            continue;
        }
        if (!card) {
            Property p;
            if (!ParseProperty(line, p) || p.name != "BEGIN" || !SameWord(Trimmed(p.value), "VCARD")) {
                // A stray line before, between or after the cards: skipped, and said.
                if (++outside <= kVCardLossLimit)
                    Report(QStringLiteral("Ligne %1 : « %2 » hors de toute carte vCard, ignorée").arg(number).arg(Shown(line)));
                else
                    ++m_result.lossesLeftOut;
                continue;
            }
            card.emplace();
            // The card starts as a copy of the model, so fields the card never names keep the
            // model's values.
            card->entry = m_model;
            // number and start label each report line of this card.
            card->number = ++cards;
            card->start = card->line = number;
            version = Version::V30;
            continue;
        }
        // Lines of a 2.1 BASE64 block have no colon; the first line with one ends the block and is
        // read as a property.
        if (inBinary && line.find(':') == std::string_view::npos)
            continue;
        inBinary = false;
        card->line = number;
        Property p;
        if (!ParseProperty(line, p)) {
            Lose(*card, "?", QStringLiteral("ligne illisible (sans « : »), ignorée : « %1 »").arg(Shown(line)));
            continue;
        }
        // A second BEGIN refuses the whole file rather than guessing where the first card ended.
        if (p.name == "BEGIN")
            return Refuse(number, QStringLiteral("« %1 » à l'intérieur de la carte commencée à la ligne %2 : il manque "
                                                 "END:VCARD, ou les cartes sont imbriquées.")
                                      .arg(Shown(line))
                                      .arg(card->start));
        if (p.name == "END") {
            if (!SameWord(Trimmed(p.value), "VCARD"))
                return Refuse(number, QStringLiteral("« %1 » ne ferme pas la carte (END:VCARD attendu).").arg(Shown(line)));
            Finish(*card);
            card.reset();
            continue;
        }
        // VERSION applies to the lines after it; an unknown value is read as 3.0 and reported.
        if (p.name == "VERSION") {
            const std::string_view v = Trimmed(p.value);
            version = v == "2.1" ? Version::V21 : v == "4.0" ? Version::V40 : Version::V30;
            if (v != "2.1" && v != "3.0" && v != "4.0")
                Lose(*card, "VERSION", QStringLiteral("version « %1 » inconnue, lue comme la 3.0").arg(Shown(v)));
            continue;
        }
        NormaliseTypes(p.types);
        // Binary data is counted and skipped, never decoded nor stored.
        const bool base64 = p.encoding == "BASE64" || p.encoding == "B";
        // Any BASE64 or B encoding, or a data: URI in PHOTO, LOGO, SOUND or KEY, is dropped with
        // its size; other values of those properties reach Apply and are reported there.
        if (base64 || (Classify(p.name).known == Known::Binary && p.value.substr(0, 5) == "data:")) {
            Lose(*card, p.name, QStringLiteral("données binaires ignorées (%1 octets)").arg(p.value.size()));
            // Only 2.1 continues a BASE64 value on unmarked lines up to a blank line.
            inBinary = base64 && version == Version::V21;
            continue;
        }
        std::string decoded;
        std::string_view bytes = p.value;
        // Invalid sequences are reported and kept as they stand in the decoded text.
        if (p.encoding == "QUOTED-PRINTABLE") {
            std::string invalid;
            decoded = DecodeQuotedPrintable(bytes, &invalid);
            bytes = decoded;
            if (!invalid.empty())
                Lose(*card, p.name, QStringLiteral("quoted-printable invalide (« %1 »), gardé tel quel").arg(Shown(invalid)));
        }
        bool known = true;
        // known comes back false for a charset DecodeBytes does not recognise; the value is still
        // decoded and kept.
        const QString text = DecodeBytes(bytes, p.charset, known);
        if (!known)
            Lose(*card, p.name, QStringLiteral("jeu de caractères « %1 » inconnu, lu en UTF-8 ou Windows-1252").arg(Shown(p.charset)));
        Apply(*card, p, text);
    }
    // Reaching the end inside a card refuses the whole file.
    if (card)
        return Refuse(lines.Number(), QStringLiteral("le fichier se termine dans la carte commencée à la ligne %1, sans "
                                                     "END:VCARD.")
                                          .arg(card->start));
    // Stray lines alone do not make an import; at least one complete card is needed.
    if (cards == 0)
        return Error{ErrorCode::BadInput, QStringLiteral("Le fichier ne contient aucune carte vCard (BEGIN:VCARD … END:VCARD).")};
    // m_result is moved out, so a Reader serves one Read only.
    return std::move(m_result);
}

void Reader::Apply(Card& card, const Property& p, const QString& text)
{
    const std::string& name = p.name;
    const KnownProperty known = Classify(name);
    switch (known.known) {
    case Known::Fn:
        // FN is only kept here; Finish uses it when N gave no name.
        card.fn = Unescaped(text).trimmed();
        break;
    case Known::Uid:
        card.uid = Unescaped(text).trimmed();
        break;
    case Known::Role:
        card.role = Unescaped(text);
        break;
    case Known::Label:
        // The label's kind is read from its types as if it were an ADR, so PlaceHeld can match it
        // against the card's addresses.
        card.labels.push_back({KindOfTypes("ADR", p.types), Unescaped(text), card.line});
        break;
    case Known::Gender: {
        // Only the first component counts: "F;she/her" gives Female, anything but M, MALE, F or
        // FEMALE gives NotGiven. X-CARDIX-SEX, when present, wins in Finish.
        const QString value = Components(text).front().trimmed().toUpper();
        card.gender = value == QLatin1String("M") || value == QLatin1String("MALE")       ? std::int32_t(Sex::Male)
                      : value == QLatin1String("F") || value == QLatin1String("FEMALE") ? std::int32_t(Sex::Female)
                                                                                         : std::int32_t(Sex::NotGiven);
        break;
    }
    case Known::CardixSex: {
        bool ok = false;
        // toInt rejects text that is not a whole number, and the value is then reported and
        // dropped.
        const std::int32_t sex = text.trimmed().toInt(&ok);
        if (ok)
            card.sex = sex;
        else
            Lose(card, name, QStringLiteral("« %1 » n'est pas un nombre, ignoré").arg(Shown(text)));
        break;
    }
    case Known::CardixBirthday:
        card.rawBirthday = Unescaped(text);
        break;
    case Known::CardixText:
        if (const auto f = FieldByName(p.fieldParam))
            card.exactTexts.emplace_back(*f, Unescaped(text));
        else
            Lose(card, name, QStringLiteral("champ « %1 » inconnu, ignoré").arg(Shown(p.fieldParam)));
        break;
    case Known::CardixReminded:
        // Only "1", once trimmed, sets the reminder; any other value leaves it off.
        card.reminded = text.trimmed() == QLatin1String("1");
        break;
    case Known::CardixClear:
        // Names FieldByName does not know are dropped without a report.
        for (const QString& field : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const auto f = FieldByName(field.trimmed().toStdString()))
                card.clears.push_back(*f);
        break;
    case Known::CardixFlag: {
        bool ok = false;
        // The digits after the 13-character prefix: "X-CARDIX-FLAG3" gives 3, which sets flag slot
        // 2.
        const int index = QString::fromLatin1(name.data() + 13, qsizetype(name.size() - 13)).toInt(&ok);
        if (!ok || index < 1 || index > kFlagCount) {
            Lose(card, name, QStringLiteral("attribut inconnu, ignoré"));
            break;
        }
        card.entry.SetFlag(index - 1, true);
        std::string& flagName = m_result.flagNames[std::size_t(index - 1)];
        // The first card that names a flag sets the name for the whole import; a name Windows-1252
        // cannot hold becomes empty, and longer names are cut to 30 bytes.
        if (flagName.empty()) {
            const QString value = Unescaped(text);
            flagName = ToCp1252(value).value_or(std::string()).substr(0, 30);
        }
        break;
    }
    case Known::Table:
        // Own rows fill their single slot now; the others wait in pending so typed values can
        // choose their slots first.
        if (kVCardProperties[known.row].ring == VCardRing::Own)
            Place(card, known.row, p, text);
        else
            Hold(card, p, known.row, text);
        break;
    case Known::Binary:
        Lose(card, name, QStringLiteral("aucune place dans l'entrée, ignorée"));
        break;
    case Known::Silent:
        break;
    case Known::Other:
        Lose(card, name, QStringLiteral("aucune place dans l'entrée ; « %1 » ignoré").arg(Shown(Unescaped(text))));
        break;
    }
}

// The values a row's fields take from a property of several slots.
void Reader::Hold(Card& card, const Property& p, std::size_t propertyRow, const QString& text)
{
    Pending held;
    held.name = p.name;
    held.line = card.line;
    held.request.row = propertyRow;
    held.request.kind = KindOfTypes(p.name, p.types);
    held.request.preferred = p.preferred;
    if (!p.fieldParam.empty()) {
        for (std::size_t r = 0; r < kVCardPropertyCount; ++r) {
            // An X-CARDIX-FIELD naming the first field of a row of this property pins the value to
            // that row, as AppendVCard marks such rows.
            if (p.name == kVCardProperties[r].property && p.fieldParam == FieldDef(kVCardProperties[r].fields[0]).name) {
                held.request.row = r;
                held.request.exact = true;
            }
        }
    }
    switch (kVCardProperties[propertyRow].shape) {
    case VCardShape::Address: {
        auto parts = Components(text);
        // Padded to the seven ADR components, so short values index safely: PO box, extended,
        // street, locality, region, postal code, country.
        parts.resize(std::max<std::size_t>(parts.size(), 7));
        // The street's first line is Street1; its other lines, the extended address and the post
        // office box make Street2.
        QStringList lines = Unescaped(parts[2]).split(QLatin1Char('\n'));
        for (auto& line : lines)
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        QStringList second = lines.mid(1);
        // Example: "PO;Apt 4;12 Main St\nRear;Town;;12345;" gives Street1 "12 Main St" and Street2
        // "Rear, Apt 4, PO".
        for (const int extra : {1, 0})
            if (const QString more = Unescaped(parts[std::size_t(extra)]); !more.isEmpty())
                second << more;
        // Empty pieces are removed so Street2 does not gain stray separators.
        second.removeAll(QString());
        held.values = {lines.front(), second.join(QStringLiteral(", ")), Unescaped(parts[3]), Unescaped(parts[4]),
                       Unescaped(parts[5]), Unescaped(parts[6])};
        QStringList shown(held.values.begin(), held.values.end());
        shown.removeAll(QString());
        held.shown = shown.join(QStringLiteral(", "));
        break;
    }
    case VCardShape::Phone: {
        QString number = Unescaped(text).trimmed();
        // A tel: URI loses its scheme and ";ext=" becomes " x": "tel:+1-555-0100;ext=12" gives
        // "+1-555-0100 x12".
        if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
            number = number.mid(4);
            number.replace(QLatin1String(";ext="), QLatin1String(" x"), Qt::CaseInsensitive);
        }
        held.values[0] = held.shown = number;
        break;
    }
    default:
        held.values[0] = held.shown = Unescaped(text);
        break;
    }
    card.pending.push_back(std::move(held));
}

// A property of one slot: the first one fills it, the others are reported.
void Reader::Place(Card& card, std::size_t row, const Property& p, const QString& text)
{
    // A row already filled, by an earlier property of the same row, keeps its value; this one is
    // reported.
    if (card.rows[row]) {
        Lose(card, p.name, QStringLiteral("plus de place libre ; « %1 » ignoré").arg(Shown(Unescaped(text))));
        return;
    }
    card.rows[row] = true;
    const VCardPropertyDef& def = kVCardProperties[row];
    switch (def.shape) {
    case VCardShape::Org: {
        // Only the organisation's name has a field; any non-empty unit components are reported.
        const auto parts = Components(text);
        SetField(card, p.name, def.fields[0], Unescaped(parts.front()));
        QStringList units;
        for (std::size_t i = 1; i < parts.size(); ++i)
            if (!parts[i].isEmpty())
                units << Unescaped(parts[i]);
        if (!units.isEmpty())
            Lose(card, p.name, QStringLiteral("service « %1 » sans place, ignoré").arg(Shown(units.join(QStringLiteral(", ")))));
        break;
    }
    case VCardShape::Name: {
        auto parts = Components(text);
        parts.resize(std::max<std::size_t>(parts.size(), 5));
        // N is family;given;additional;prefix;suffix. "Doe;John;Paul;Dr.;Jr." gives family "Doe",
        // given "John Paul", third field "Dr.", and reports "Jr.".
        QString given = Unescaped(parts[1]);
        if (const QString more = Unescaped(parts[2]); !more.isEmpty())
            given += (given.isEmpty() ? QString() : QStringLiteral(" ")) + more;
        const QString values[3] = {Unescaped(parts[0]), given, Unescaped(parts[3])};
        for (std::size_t i = 0; i < 3; ++i)
            if (!values[i].isEmpty())
                SetField(card, p.name, def.fields[i], values[i]);
        if (!parts[4].isEmpty())
            Lose(card, p.name, QStringLiteral("suffixe « %1 » sans place, ignoré").arg(Shown(Unescaped(parts[4]))));
        break;
    }
    case VCardShape::Date: {
        const QString value = Unescaped(text).trimmed();
        // A readable date is stored in the book's short format, moved to kYearlessYear when the
        // property says the year is omitted; an unreadable non-empty value is kept as text and
        // remembered for the report.
        ImportedDate read = ReadImportedDate(value);
        if (read.date && p.omitYear)
            read.date = QDate(kYearlessYear, read.date->month(), read.date->day());
        if (read.date && read.date->isValid()) {
            SetField(card, p.name, def.fields[0], QString::fromStdString(FormatDate(*read.date, m_dates)));
        } else if (!read.empty) {
            SetField(card, p.name, def.fields[0], value);
            card.unreadBirthday = value;
        }
        break;
    }
    default:
        SetField(card, p.name, def.fields[0], Unescaped(text));
        break;
    }
}

// The held values in their slots: each value that names its kind first, then the others; every
// value placed in a slot of another kind, or left without one, is reported.
void Reader::PlaceHeld(Card& card)
{
    // A label stands for the address its card lacks: Street, town and postal code as far as its
    // lines tell them apart.
    for (const Label& label : card.labels) {
        // A label is dropped when any held ADR could be its address: either side untyped, or both
        // of the same kind.
        const bool described = std::any_of(card.pending.begin(), card.pending.end(), [&](const Pending& held) {
            return held.name == "ADR"
                   && (label.kind == SlotKind::None || held.request.kind == SlotKind::None || held.request.kind == label.kind);
        });
        if (described || label.text.trimmed().isEmpty())
            continue;
        const PostalAddress address = SplitPostalLabel(label.text);
        Pending held;
        held.name = "LABEL";
        held.line = label.line;
        held.request.row = *FirstRowOf("ADR");
        held.request.kind = label.kind;
        held.values = address.parts;
        held.shown = Shown(label.text);
        Lose(card, "LABEL",
             address.split ? QStringLiteral("adresse sans ADR, lue ligne par ligne (rue, ville, code postal, pays) : « %1 »")
                                 .arg(held.shown)
                           : QStringLiteral("adresse sans ADR et sans code postal reconnu, placée dans les lignes de rue : "
                                            "« %1 »")
                                 .arg(held.shown),
             label.line);
        card.pending.push_back(std::move(held));
    }
    std::vector<SlotRequest> requests;
    requests.reserve(card.pending.size());
    for (const Pending& held : card.pending)
        requests.push_back(held.request);
    // PlaceInSlots answers one choice per request, in the same order; no row means no free slot,
    // moved means a slot of another kind.
    const std::vector<SlotChoice> choices = PlaceInSlots(requests, card.rows);
    for (std::size_t i = 0; i < card.pending.size(); ++i) {
        Pending& held = card.pending[i];
        const SlotChoice& choice = choices[i];
        const SlotKind kind = held.request.kind;
        const std::string name = kind == SlotKind::None ? held.name : held.name + " (" + KindWords(kind) + ")";
        // Losses of a held value are dated with the line it came from, not the END line.
        card.line = held.line;
        if (!choice.row) {
            Lose(card, name, QStringLiteral("plus de place libre ; « %1 » ignoré").arg(Shown(held.shown)));
            continue;
        }
        const VCardPropertyDef& row = kVCardProperties[*choice.row];
        for (std::size_t f = 0; f < row.fieldCount; ++f)
            if (!held.values[f].isEmpty())
                SetField(card, held.name, row.fields[f], held.values[f]);
        if (choice.moved)
            Lose(card, name, QStringLiteral("« %1 » placé dans « %2 »").arg(Shown(held.shown), SlotCaption(*choice.row)));
    }
}

// The one place imported texts reach an entry, in one pass over the value: line breaks made CR LF,
// characters Windows-1252 cannot hold replaced by "?", the value cut as it reaches the field's
// capacity; each change reported (the characters replaced, as far as the value is kept).
void Reader::SetField(Card& card, std::string_view property, EntryField field, const QString& value)
{
    // length counts every byte the whole value needs, so the report can give the full size.
    // Example: a 12-character value in a 10-byte field keeps 10 bytes and reports 12 and 10; CR LF
    // counts as two.
    const std::size_t capacity = FieldDef(field).capacity;
    std::string bytes;
    bytes.reserve(std::min(std::size_t(value.size()) + 2, capacity));
    std::size_t length = 0;  // of the whole value, as the field would hold it
    const auto put = [&](char byte) {
        if (length++ < capacity)
            bytes.push_back(byte);
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        char32_t c = value.at(i).unicode();
        // A surrogate pair becomes one code point, so a character outside the BMP gives a single
        // "?" and a single report.
        if (QChar::isHighSurrogate(c) && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(value.at(i), value.at(i + 1));
            ++i;
        }
        // CR, LF and CR LF all become CR LF.
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('\n'))
                ++i;
            put('\r');
            put('\n');
            continue;
        }
        // NUL is treated like a character Windows-1252 cannot hold and becomes "?".
        const auto byte = c == 0 ? std::nullopt : ToCp1252Char(c);
        // Only characters still within the capacity are reported; those cut off fall under the
        // length report.
        if (!byte && length < capacity)
            Lose(card, property, QStringLiteral("le caractère « %1 » (U+%2) n'existe pas en Windows-1252 ; remplacé par "
                                                "« ? » dans %3")
                                     .arg(c == 0 ? QString() : QString::fromUcs4(&c, 1))
                                     .arg(CodeText(c))
                                     .arg(QString::fromLatin1(FieldDef(field).name)));
        put(byte.value_or('?'));
    }
    if (length > capacity)
        Lose(card, property, QStringLiteral("valeur de %1 caractères coupée aux %2 de %3")
                                 .arg(length)
                                 .arg(capacity)
                                 .arg(QString::fromLatin1(FieldDef(field).name)));
    // Overwrites whatever the model or an earlier property left in the field.
    card.entry.SetText(field, bytes);
    card.set[std::size_t(field)] = true;
}

void Reader::Finish(Card& card)
{
    // Held values are placed first, so set is complete before the fallbacks below look at it.
    PlaceHeld(card);
    // The job is TITLE's; ROLE takes its place only when the card has no TITLE.
    if (card.role) {
        card.line = card.start;
        // ROLE fills Profession only if nothing on the card has set it.
        if (!card.set[std::size_t(EntryField::Profession)])
            SetField(card, "ROLE", EntryField::Profession, *card.role);
        else if (!card.role->isEmpty())
            Lose(card, "ROLE", QStringLiteral("« %1 » sans place (TITLE remplit Profession), ignoré").arg(Shown(*card.role)));
    }
    // Without N's names, FN names the contact, unless it only repeats the company or the first
    // e-mail address, or says there is no name.
    const bool named = card.set[std::size_t(EntryField::LastName)] || card.set[std::size_t(EntryField::FirstName)];
    const auto repeats = [&card](EntryField f) {
        return card.set[std::size_t(f)] && card.fn == FromCp1252(card.entry.Text(f));
    };
    // FN becomes the last name only when N gave no name and FN is not just what AppendFn writes
    // for a nameless entry, so a round trip does not copy the company or an e-mail address into
    // LastName.
    if (!named && !card.fn.isEmpty() && card.fn != QLatin1String(kNoNameFn.data(), qsizetype(kNoNameFn.size()))
        && !repeats(EntryField::CieName) && !repeats(EntryField::EMail) && !repeats(EntryField::CieEMail)) {
        card.line = card.start;
        SetField(card, "FN", EntryField::LastName, card.fn);
    }
    if (card.rawBirthday) {
        // AppendVCard writes X-CARDIX-BIRTHDAY only when BDAY cannot give back the exact text, so
        // it replaces whatever BDAY set.
        SetField(card, "X-CARDIX-BIRTHDAY", EntryField::Birthday, *card.rawBirthday);
    } else if (card.unreadBirthday) {
        card.line = card.start;
        Lose(card, "BDAY", QStringLiteral("« %1 » n'est pas une date lisible, gardé tel quel").arg(Shown(*card.unreadBirthday)));
    }
    // Applied after the address placement, so the exact streets replace the ones split from ADR.
    for (const auto& [field, text] : card.exactTexts)
        SetField(card, "X-CARDIX-TEXT", field, text);
    // X-CARDIX-SEX takes precedence over GENDER.
    if (card.sex)
        card.entry.SetSex(*card.sex);
    else if (card.gender)
        card.entry.SetSex(*card.gender);
    // Clears only empty fields the card did not set, undoing model defaults the exported entry had
    // emptied.
    for (const EntryField f : card.clears)
        if (!card.set[std::size_t(f)])
            card.entry.SetText(f, {});
    if (card.reminded)
        card.entry.SetBirthdayReminded(true);
    // The card's identity becomes the entry's; a card without one, or with one too long or of
    // characters an identity cannot hold, gets a new one.
    const std::string uid = card.uid ? card.uid->toStdString() : std::string();
    // A valid identity is stored as is, so a re-imported entry keeps the identity it was exported
    // with.
    if (ValidUid(uid)) {
        card.entry.SetText(EntryField::ReservedText, uid);
    } else {
        GiveNewUid(card.entry);
        if (card.uid && !card.uid->isEmpty()) {
            card.line = card.start;
            Lose(card, "UID", QStringLiteral("« %1 » ne peut servir d'identité (plus de 255 caractères, blancs ou "
                                             "caractères spéciaux) ; l'entrée en reçoit une nouvelle")
                                  .arg(Shown(*card.uid)));
        }
    }
    // A stable sort keeps the order of losses on one line, such as several replaced characters in
    // one value.
    std::stable_sort(card.losses.begin(), card.losses.end(), [](const Loss& a, const Loss& b) { return a.line < b.line; });
    for (const Loss& loss : card.losses)
        Report(QStringLiteral("Carte %1 (ligne %2), ").arg(card.number).arg(loss.line) + loss.text);
    m_result.entries.push_back(std::move(card.entry));
}

}  // namespace

// Writes one card: BEGIN, VERSION, PRODID and UID, the table rows (FN right after N), then sex,
// raw birthday, exact streets, flags, cleared fields and the reminder, then END.
void AppendVCard(std::string& out, const TEntryRecord& entry, std::string_view uid, VCardVersion version,
                 const TBookOptions& options, const ShortDateFormat& dates)
{
    const bool v4 = version == VCardVersion::V40;
    out += v4 ? "BEGIN:VCARD\r\nVERSION:4.0\r\n" : "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    out += kProductId;
    std::string line;
    line.reserve(256);
    // A 4.0 UID is an address (urn:uuid:...) unless said to be text.
    line.assign(v4 && uid.find(':') == std::string_view::npos ? "UID;VALUE=text:" : "UID:");
    AppendText(line, uid, false);
    AppendFolded(out, line);
    std::optional<std::string_view> rawBirthday;
    for (const VCardPropertyDef& row : kVCardProperties) {
        if (!RowWritten(row, entry))
            continue;
        line.assign(row.property);
        // Each row has its TYPE text per version; an empty one writes no TYPE parameter.
        if (const char* types = v4 ? row.types40 : row.types30; *types) {
            line += ";TYPE=";
            line += types;
        }
        // The marker names the row's first field; Hold matches it to put the value back in the
        // same row.
        if (row.marked) {
            line += ";X-CARDIX-FIELD=";
            line += FieldDef(row.fields[0]).name;
        }
        line.push_back(':');
        const std::string_view first = entry.Text(row.fields[0]);
        switch (row.shape) {
        case VCardShape::Text:
        case VCardShape::Org:
        case VCardShape::Phone:
            AppendText(line, first, std::strcmp(row.property, "URL") != 0);
            break;
        case VCardShape::Name:
            AppendText(line, first);
            // Written as family;given;;prefix; with no additional names and no suffix; Place reads
            // the prefix back from its fourth component.
            line.push_back(';');
            AppendText(line, entry.Text(row.fields[1]));
            line += ";;";
            AppendText(line, entry.Text(row.fields[2]));
            line.push_back(';');
            break;
        case VCardShape::Address:
            // PO box and extended address stay empty; Street1 and Street2 share the street
            // component, parted by an escaped newline that Hold splits again.
            line += ";;";
            AppendText(line, first);
            if (!entry.Text(row.fields[1]).empty()) {
                line += "\\n";
                AppendText(line, entry.Text(row.fields[1]));
            }
            for (std::size_t i = 2; i < 6; ++i) {
                line.push_back(';');
                AppendText(line, entry.Text(row.fields[i]));
            }
            break;
        case VCardShape::Date: {
            // Text that does not parse, or does not come back identical from FormatDate, is also
            // kept for X-CARDIX-BIRTHDAY; text that does not parse writes no BDAY at all.
            const auto date = BirthdayDate(first, dates);
            if (!date || FormatDate(*date, dates) != first)
                rawBirthday = first;
            if (!date) {
                line.clear();
                continue;
            }
            line += IsoDate(*date, version);
            break;
        }
        }
        AppendFolded(out, line);
        if (row.shape == VCardShape::Name) {
            AppendFn(line, entry);
            AppendFolded(out, line);
        }
    }
    const std::int32_t sex = entry.SexValue();
    // 4.0 writes GENDER for male and female; every other given value, and all of them in 3.0, goes
    // to X-CARDIX-SEX as a number that Apply reads back.
    if (v4 && (sex == std::int32_t(Sex::Male) || sex == std::int32_t(Sex::Female)))
        out += sex == std::int32_t(Sex::Male) ? "GENDER:M\r\n" : "GENDER:F\r\n";
    else if (sex != std::int32_t(Sex::NotGiven))
        out += "X-CARDIX-SEX:" + std::to_string(sex) + "\r\n";
    if (rawBirthday) {
        line.assign("X-CARDIX-BIRTHDAY:");
        AppendText(line, *rawBirthday);
        AppendFolded(out, line);
    }
    // A street line holding a line break cannot be told apart from the next one in ADR.
    for (const EntryField f : {EntryField::Street1, EntryField::Street2, EntryField::CieStreet1, EntryField::CieStreet2}) {
        if (!HasLineBreak(entry.Text(f)))
            continue;
        line.assign("X-CARDIX-TEXT;X-CARDIX-FIELD=");
        line += FieldDef(f).name;
        line.push_back(':');
        AppendText(line, entry.Text(f));
        AppendFolded(out, line);
    }
    for (int i = 0; i < kFlagCount; ++i) {
        if (!entry.Flag(i))
            continue;
        line.assign("X-CARDIX-FLAG" + std::to_string(i + 1) + ":");
        // The flag's name comes from the book's options; Apply keeps the first name it sees for
        // each flag.
        AppendText(line, options.FlagNames[std::size_t(i)]);
        AppendFolded(out, line);
    }
    line.clear();
    // One comma-separated line lists each field that is empty here but not in a fresh entry, so
    // the import can empty the model's default too.
    for (const VCardPropertyDef& row : kVCardProperties)
        for (std::size_t i = 0; i < row.fieldCount; ++i)
            if (entry.Text(row.fields[i]).empty() && !FreshEntry().Text(row.fields[i]).empty()) {
                line += line.empty() ? "X-CARDIX-CLEAR:" : ",";
                line += FieldDef(row.fields[i]).name;
            }
    if (!line.empty())
        AppendFolded(out, line);
    if (entry.BirthdayReminded())
        out += "X-CARDIX-REMINDED:1\r\n";
    out += "END:VCARD\r\n";
}

std::optional<Error> WriteVCardExport(QIODevice& out, std::span<TEntryRecord* const> entries, VCardVersion version,
                                      const TBookOptions& options, const ShortDateFormat& dates)
{
    BlockWriter writer(out);
    // How many cards have taken each identity so far: one written twice would make two cards one
    // contact on a server.
    std::unordered_map<std::string, int> seen;
    seen.reserve(entries.size());
    // Each card is flushed after it is built; the first write error stops the export.
    for (const TEntryRecord* entry : entries) {
        std::string uid = EntryUid(*entry);
        // seen[uid]++ inserts a zero count for a new identity; its second card gets
        // RepeatedUid(uid, 1), its third RepeatedUid(uid, 2).
        if (const int before = seen[uid]++; before > 0)
            uid = RepeatedUid(uid, before);
        AppendVCard(writer.Buffer(), *entry, uid, version, options, dates);
        if (auto error = writer.Flush())
            return error;
    }
    // The final flush with true ends the output; its error, if any, is the result.
    return writer.Flush(true);
}

std::optional<Error> ExportVCardFile(const QString& fileName, const PhoneBook& book, VCardVersion version,
                                     FileSystemOps* ops)
{
    // RefuseBookFiles is checked first, and a refusal returns before anything is written.
    if (auto refused = RefuseBookFiles(fileName, book))
        return refused;
    return WriteExportFile(
        fileName,
        [&](QIODevice& out) {
            // Cards follow the book's current sort view.
            return WriteVCardExport(out, book.SortView().Entries(), version, book.Options(), book.Context().dateFormat);
        },
        ops, Durability::Flushed, NewFileModeFor(book));
}

std::variant<VCardImport, Error> ReadVCards(QByteArrayView data, const ShortDateFormat& dates, const TEntryRecord& model)
{
    return Reader(dates, model).Read(std::string_view(data.data(), std::size_t(data.size())));
}

std::variant<VCardImport, Error> ReadVCardFile(const QString& fileName, const ShortDateFormat& dates,
                                               const TEntryRecord& model)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    QFile file(fileName);
    if (const auto failure = OpenRegularFile(file, fileName))
        return ExportReadError(ErrorCode::CannotOpen, fileName, failure->reason);
    // Size is checked before readAll, so an oversized file is never loaded.
    if (file.size() > kFileLimit)
        return Error{ErrorCode::BadInput, QStringLiteral("Le fichier %1 n'a pas été importé : plus de %2 Mo.")
                                              .arg(shown)
                                              .arg(kFileLimit >> 20)};
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ExportReadError(ErrorCode::ReadFailed, fileName, file.errorString());
    auto read = ReadVCards(data, dates, model);
    // File errors and refusals from the reader both gain the file's shown name in front of their
    // message.
    if (auto* error = std::get_if<Error>(&read))
        error->message = QStringLiteral("Le fichier %1 n'a pas été importé.\r\n").arg(shown) + error->message;
    return read;
}

void BuildVCardBook(VCardImport import, PhoneBook& book)
{
    // Replaces everything: entries, password, file name and options; the book becomes untitled.
    book.ClearEntries();
    book.SetPassword(false, {});
    book.SetBookFileName(kUntitledBookName);
    ResetBookOptions(book.Options());
    // Flag names come from the import only where a card named them; the others keep the reset
    // values.
    for (std::size_t i = 0; i < import.flagNames.size(); ++i)
        if (!import.flagNames[i].empty())
            book.Options().FlagNames[i] = import.flagNames[i];
    // Each new entry goes first in the list, as the comma-delimited import leaves them.
    for (auto it = import.entries.rbegin(); it != import.entries.rend(); ++it)
        book.AppendEntry(std::make_unique<TEntryRecord>(std::move(*it)));
    // Sorted by last name once every entry is in, then marked modified so the new book is not lost
    // unsaved.
    book.SortEntries(SortByLastName);
    book.SetModified(true);
}

}  // namespace cardix

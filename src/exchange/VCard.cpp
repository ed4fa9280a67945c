#include "exchange/VCard.h"

#include "book/BookOptions.h"
#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "book/SortOrders.h"
#include "exchange/AsciiExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace cardix {
namespace {

constexpr std::size_t kFoldWidth = 75;  // octets of a line, its CR LF aside
constexpr qint64 kFileLimit = qint64(512) << 20;  // bytes of a file the import reads at most
constexpr int kShownChars = 40;                   // of a value or line quoted in a message

// ---- writing -------------------------------------------------------------------------------

// The UTF-8 bytes of each Windows-1252 byte.
struct Utf8Of {
    std::array<std::array<char, 3>, 256> bytes{};
    std::array<std::uint8_t, 256> size{};
};

const Utf8Of& Utf8Table()
{
    static const Utf8Of table = [] {
        Utf8Of t;
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QByteArray utf8 = FromCp1252(std::string_view(&c, 1)).toUtf8();
            t.size[std::size_t(b)] = std::uint8_t(std::min<qsizetype>(utf8.size(), 3));
            std::memcpy(t.bytes[std::size_t(b)].data(), utf8.constData(), t.size[std::size_t(b)]);
        }
        return t;
    }();
    return table;
}

// Appends an entry text as UTF-8: line breaks become \n, and with `escape` backslashes, commas and
// semicolons get their backslash.
void AppendText(std::string& line, std::string_view text, bool escape = true)
{
    const Utf8Of& utf8 = Utf8Table();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\':
        case ',':
        case ';':
            if (escape)
                line.push_back('\\');
            line.push_back(c);
            break;
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            line += "\\n";
            break;
        case '\n':
            line += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x80) {
                line.push_back(c);
            } else {
                const auto b = std::size_t(static_cast<unsigned char>(c));
                line.append(utf8.bytes[b].data(), utf8.size[b]);
            }
        }
    }
}

// A logical line onto `out`, folded: at most 75 octets a line, continuations starting with a
// blank, never cutting a UTF-8 sequence.
void AppendFolded(std::string& out, std::string_view line)
{
    std::size_t width = kFoldWidth;
    while (line.size() > width) {
        std::size_t cut = width;
        while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        width = kFoldWidth - 1;
    }
    out.append(line);
    out += "\r\n";
}

const TEntryRecord& FreshEntry()
{
    static const TEntryRecord entry = TEntryRecord::Default();
    return entry;
}

// Whether a row carries something a new entry would not hold anyway.
bool RowWritten(const VCardPropertyDef& row, const TEntryRecord& entry)
{
    if (row.shape == VCardShape::Name)
        return true;  // 3.0 requires N
    for (std::size_t i = 0; i < row.fieldCount; ++i) {
        const std::string_view value = entry.Text(row.fields[i]);
        if (!value.empty() && value != FreshEntry().Text(row.fields[i]))
            return true;
    }
    return false;
}

// The four-digit year, month and day of a date, basic (4.0) or extended (3.0).
std::string IsoDate(QDate date, VCardVersion version)
{
    char text[16];
    std::snprintf(text, sizeof text, version == VCardVersion::V40 ? "%04d%02d%02d" : "%04d-%02d-%02d", date.year(),
                  date.month(), date.day());
    return text;
}

std::optional<QDate> BirthdayDate(std::string_view text, const ShortDateFormat& dates)
{
    if (text.empty())
        return std::nullopt;
    const auto date = ParseDate(text, dates);
    if (!date || date->year() < 1 || date->year() > 9999)
        return std::nullopt;
    return date;
}

// ---- reading -------------------------------------------------------------------------------

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameWord(std::string_view a, std::string_view upperB)
{
    if (a.size() != upperB.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != upperB[i])
            return false;
    return true;
}

std::string UpperWord(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Upper);
    return out;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A piece of the file for a message: its first characters, as UTF-8 where it is.
QString Shown(std::string_view bytes)
{
    QString text = QString::fromUtf8(bytes.data(), qsizetype(std::min<std::size_t>(bytes.size(), 4 * kShownChars)));
    if (text.size() > kShownChars)
        text = text.left(kShownChars) + QStringLiteral("…");
    return text;
}

QString Shown(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return shown.size() > kShownChars ? shown.left(kShownChars) + QStringLiteral("…") : shown;
}

QString CodeText(char32_t code)
{
    return QString::number(quint32(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

bool ValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int need;
        unsigned char low = 0x80, high = 0xBF;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        ++i;
        for (int k = 0; k < need; ++k, ++i) {
            if (i >= bytes.size())
                return false;
            const auto n = static_cast<unsigned char>(bytes[i]);
            if (n < low || n > high)
                return false;
            low = 0x80;
            high = 0xBF;
        }
    }
    return true;
}

bool Ascii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The lines of the file, CR LF or LF ended; a byte order mark is skipped.
class LineReader {
public:
    explicit LineReader(std::string_view data) : m_data(data)
    {
        if (m_data.substr(0, 3) == "\xEF\xBB\xBF")
            m_data.remove_prefix(3);
    }
    bool AtEnd() const { return m_at >= m_data.size(); }
    int Number() const { return m_number; }  // of the line last taken
    std::string_view Peek() const { return Line(m_at).first; }
    std::string_view Take()
    {
        const auto [line, next] = Line(m_at);
        m_at = next;
        ++m_number;
        return line;
    }

private:
    std::pair<std::string_view, std::size_t> Line(std::size_t at) const
    {
        const std::size_t end = std::min(m_data.find('\n', at), m_data.size());
        std::string_view line = m_data.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return {line, end + 1};
    }

    std::string_view m_data;
    std::size_t m_at = 0;
    int m_number = 0;
};

enum class Version { V21, V30, V40 };

struct Property {
    std::string name;                // upper case, group removed
    std::vector<std::string> types;  // lower case
    std::string encoding;            // upper case
    std::string charset;             // upper case
    std::string valueType;           // upper case
    std::string fieldParam;          // X-CARDIX-FIELD
    std::string_view value;          // as written, before decoding
};

// Splits "group.NAME;PARAM=V,V;BARE:value"; false when there is no colon.
bool ParseProperty(std::string_view line, Property& p)
{
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n && line[i] != ';' && line[i] != ':')
        ++i;
    if (i >= n)
        return false;
    std::string_view name = Trimmed(line.substr(0, i));
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name.remove_prefix(dot + 1);
    p.name = UpperWord(name);
    while (i < n && line[i] == ';') {
        const std::size_t keyStart = ++i;
        while (i < n && line[i] != '=' && line[i] != ';' && line[i] != ':')
            ++i;
        if (i >= n)
            return false;
        const std::string key = UpperWord(Trimmed(line.substr(keyStart, i - keyStart)));
        if (line[i] != '=') {
            // A bare 2.1 parameter: an encoding, or a type.
            if (key == "QUOTED-PRINTABLE" || key == "BASE64" || key == "8BIT" || key == "7BIT")
                p.encoding = key;
            else if (!key.empty())
                p.types.push_back(key);
            continue;
        }
        ++i;
        std::vector<std::string> values(1);
        bool quoted = false;
        for (; i < n; ++i) {
            const char c = line[i];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == ';' || c == ':'))
                break;
            else if (!quoted && c == ',')
                values.emplace_back();
            else
                values.back().push_back(c);
        }
        if (i >= n)
            return false;
        if (key == "TYPE")
            p.types.insert(p.types.end(), values.begin(), values.end());
        else if (key == "ENCODING")
            p.encoding = UpperWord(values.front());
        else if (key == "CHARSET")
            p.charset = UpperWord(values.front());
        else if (key == "VALUE")
            p.valueType = UpperWord(values.front());
        else if (key == "X-CARDIX-FIELD")
            p.fieldParam = values.front();
    }
    if (i >= n || line[i] != ':')
        return false;
    for (std::string& t : p.types)
        std::transform(t.begin(), t.end(), t.begin(), Lower);
    p.value = line.substr(i + 1);
    return true;
}

bool HexDigit(char c) { return (c >= '0' && c <= '9') || (Upper(c) >= 'A' && Upper(c) <= 'F'); }
int HexValue(char c) { return c <= '9' ? c - '0' : Upper(c) - 'A' + 10; }

// Quoted-printable bytes decoded; an "=" that starts no escape stays as it is, and is reported.
std::string DecodeQuotedPrintable(std::string_view text, std::string* invalid)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out.push_back(text[i]);
        } else if (i + 2 < text.size() && HexDigit(text[i + 1]) && HexDigit(text[i + 2])) {
            out.push_back(char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else if (i + 1 == text.size()) {
            // a soft line break at the very end
        } else {
            if (invalid && invalid->empty())
                *invalid = std::string(text.substr(i, 3));
            out.push_back('=');
        }
    }
    return out;
}

// The eight characters where ISO-8859-15 differs from ISO-8859-1.
QString FromLatin9(std::string_view bytes)
{
    QString text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    for (QChar& c : text) {
        switch (c.unicode()) {
        case 0xA4: c = QChar(0x20AC); break;
        case 0xA6: c = QChar(0x0160); break;
        case 0xA8: c = QChar(0x0161); break;
        case 0xB4: c = QChar(0x017D); break;
        case 0xB8: c = QChar(0x017E); break;
        case 0xBC: c = QChar(0x0152); break;
        case 0xBD: c = QChar(0x0153); break;
        case 0xBE: c = QChar(0x0178); break;
        default: break;
        }
    }
    return text;
}

// Bytes as text in the card's character set: UTF-8 when none is named and the bytes are UTF-8,
// Windows-1252 otherwise. An unknown set name clears `known`, and is read the same way.
QString DecodeBytes(std::string_view bytes, const std::string& charset, bool& known)
{
    known = true;
    if (Ascii(bytes))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    if (charset == "UTF-8" || charset == "UTF8")
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    if (charset == "ISO-8859-1" || charset == "ISO8859-1" || charset == "LATIN1" || charset == "US-ASCII"
        || charset == "ASCII")
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    if (charset == "WINDOWS-1252" || charset == "CP1252")
        return FromCp1252(bytes);
    if (charset == "ISO-8859-15" || charset == "ISO8859-15" || charset == "LATIN9")
        return FromLatin9(bytes);
    known = charset.empty();
    return ValidUtf8(bytes) ? QString::fromUtf8(bytes.data(), qsizetype(bytes.size())) : FromCp1252(bytes);
}

// The components of a structured value, split at the semicolons no backslash protects.
std::vector<QString> Components(const QString& text)
{
    std::vector<QString> parts(1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            parts.back() += c;
            parts.back() += text.at(++i);
        } else if (c == QLatin1Char(';')) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Backslash escapes resolved: \n and \N are line breaks; an unknown escape keeps its backslash.
QString Unescaped(const QString& text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(++i);
        if (n == QLatin1Char('n') || n == QLatin1Char('N'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('\\') || n == QLatin1Char(',') || n == QLatin1Char(';') || n == QLatin1Char(':'))
            out += n;
        else
            out += c, out += n;
    }
    return out;
}

// How well a read TYPE list fits a row: fax, cell and pager weigh 2, home and work 1.
int TypeScore(const VCardPropertyDef& row, const std::vector<std::string>& types)
{
    int score = 0;
    std::string_view list = row.types30;
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(','), list.size());
        const std::string_view word = list.substr(0, comma);
        list.remove_prefix(std::min(comma + 1, list.size()));
        if (word == "VOICE" || word == "INTERNET")
            continue;
        const bool found = std::any_of(types.begin(), types.end(), [&](const std::string& t) { return SameWord(t, word); });
        if (found)
            score += word == "HOME" || word == "WORK" ? 1 : 2;
    }
    return score;
}

void NormaliseTypes(std::vector<std::string>& types)
{
    for (std::string& t : types) {
        if (t == "mobile" || t == "iphone" || t == "cellular")
            t = "cell";
        else if (t == "facsimile")
            t = "fax";
        else if (t == "business")
            t = "work";
    }
}

// Properties that describe the card rather than the contact, read without a word.
bool SilentProperty(std::string_view name)
{
    static constexpr std::string_view kSilent[] = {"VERSION", "PRODID", "REV", "UID", "FN", "LABEL", "NAME", "PROFILE",
                                                   "SOURCE", "CLIENTPIDMAP", "KIND", "SORT-STRING", "MAILER",
                                                   "X-ABLABEL", "X-ABUID", "X-ABADR", "X-ABSHOWAS"};
    return std::find(std::begin(kSilent), std::end(kSilent), name) != std::end(kSilent);
}

bool BinaryProperty(std::string_view name)
{
    return name == "PHOTO" || name == "LOGO" || name == "SOUND" || name == "KEY";
}

// An ISO date of BDAY: 19601225, 1960-12-25, either with a time after it.
std::optional<QDate> IsoBirthday(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c == QLatin1Char('T'))
            break;
        if (c != QLatin1Char('-'))
            digits += c;
    }
    if (digits.size() != 8 || text.startsWith(QLatin1String("--")))
        return std::nullopt;
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok)
        return std::nullopt;
    const QDate date(value / 10000, value / 100 % 100, value % 100);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

class Reader {
public:
    Reader(const ShortDateFormat& dates, const TEntryRecord& model) : m_dates(dates), m_model(model) {}

    std::variant<VCardImport, Error> Read(std::string_view data);

private:
    struct Card {
        TEntryRecord entry;
        std::bitset<kTextFieldCount> set;
        std::bitset<kVCardPropertyCount> rows;
        int number = 0;
        int start = 0;  // the line of its BEGIN
        int line = 0;   // of the property being read
        QString fn;
        std::optional<QString> prefix;
        std::optional<std::int32_t> gender;
        std::optional<std::int32_t> sex;
        std::optional<QString> rawBirthday;
        std::vector<EntryField> clears;
        bool reminded = false;
    };

    Error Refuse(int line, const QString& text) const
    {
        return Error{ErrorCode::BadInput, QStringLiteral("Ligne %1 : ").arg(line) + text};
    }
    void Loss(const Card& card, std::string_view property, const QString& text)
    {
        if (m_result.losses.size() >= kVCardLossLimit) {
            ++m_result.lossesLeftOut;
            return;
        }
        m_result.losses << QStringLiteral("Carte %1 (ligne %2), %3 : ")
                               .arg(card.number)
                               .arg(card.line)
                               .arg(QString::fromLatin1(property.data(), qsizetype(property.size())))
            + text;
    }

    void Apply(Card& card, const Property& p, const QString& text);
    void Place(Card& card, const Property& p, const QString& text);
    void SetField(Card& card, std::string_view property, EntryField field, QString value);
    void Finish(Card& card);

    const ShortDateFormat& m_dates;
    const TEntryRecord& m_model;
    VCardImport m_result;
};

std::variant<VCardImport, Error> Reader::Read(std::string_view data)
{
    LineReader lines(data);
    std::optional<Card> card;
    Version version = Version::V30;
    bool inBinary = false;  // the lines of a 2.1 BASE64 value, up to a blank line
    int cards = 0;
    std::string joined;
    while (!lines.AtEnd()) {
        std::string_view line = lines.Take();
        const int number = lines.Number();
        // Folded lines, and quoted-printable soft line breaks, joined into one logical line.
        bool owned = false;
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
            const bool folded = !next.empty() && (next.front() == ' ' || next.front() == '\t');
            if (!softBreak && !folded)
                break;
            if (!owned) {
                joined.assign(line);
                owned = true;
            }
            if (softBreak)
                joined.pop_back();
            joined.append(softBreak || version == Version::V21 ? next : next.substr(1));
            lines.Take();
        }
        if (owned)
            line = joined;

        if (Trimmed(line).empty()) {
            inBinary = false;
            continue;
        }
        if (!card) {
            Property p;
            if (!ParseProperty(line, p) || p.name != "BEGIN" || !SameWord(Trimmed(p.value), "VCARD"))
                return Refuse(number, QStringLiteral("« %1 » ne fait partie d'aucune carte vCard (BEGIN:VCARD attendu).")
                                          .arg(Shown(line)));
            card.emplace();
            card->entry = m_model;
            card->number = ++cards;
            card->start = card->line = number;
            version = Version::V30;
            continue;
        }
        if (inBinary && line.find(':') == std::string_view::npos)
            continue;
        inBinary = false;
        card->line = number;
        Property p;
        if (!ParseProperty(line, p)) {
            Loss(*card, "?", QStringLiteral("ligne illisible (sans « : »), ignorée : « %1 »").arg(Shown(line)));
            continue;
        }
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
        if (p.name == "VERSION") {
            const std::string_view v = Trimmed(p.value);
            version = v == "2.1" ? Version::V21 : v == "4.0" ? Version::V40 : Version::V30;
            if (v != "2.1" && v != "3.0" && v != "4.0")
                Loss(*card, "VERSION", QStringLiteral("version « %1 » inconnue, lue comme la 3.0").arg(Shown(v)));
            continue;
        }
        NormaliseTypes(p.types);
        // Binary data is counted and skipped, never decoded nor stored.
        const bool base64 = p.encoding == "BASE64" || p.encoding == "B";
        if (base64 || (BinaryProperty(p.name) && p.value.substr(0, 5) == "data:")) {
            Loss(*card, p.name, QStringLiteral("données binaires ignorées (%1 octets)").arg(p.value.size()));
            inBinary = base64 && version == Version::V21;
            continue;
        }
        std::string decoded;
        std::string_view bytes = p.value;
        if (p.encoding == "QUOTED-PRINTABLE") {
            std::string invalid;
            decoded = DecodeQuotedPrintable(bytes, &invalid);
            bytes = decoded;
            if (!invalid.empty())
                Loss(*card, p.name, QStringLiteral("quoted-printable invalide (« %1 »), gardé tel quel").arg(Shown(invalid)));
        }
        bool known = true;
        const QString text = DecodeBytes(bytes, p.charset, known);
        if (!known)
            Loss(*card, p.name, QStringLiteral("jeu de caractères « %1 » inconnu, lu en UTF-8 ou Windows-1252")
                                    .arg(Shown(p.charset)));
        Apply(*card, p, text);
    }
    if (card)
        return Refuse(lines.Number(), QStringLiteral("le fichier se termine dans la carte commencée à la ligne %1, sans "
                                                     "END:VCARD.")
                                          .arg(card->start));
    if (cards == 0)
        return Error{ErrorCode::BadInput, QStringLiteral("Le fichier ne contient aucune carte vCard (BEGIN:VCARD … END:VCARD).")};
    return std::move(m_result);
}


void Reader::Apply(Card& card, const Property& p, const QString& text)
{
    const std::string& name = p.name;
    if (name == "FN") {
        card.fn = Unescaped(text).trimmed();
    } else if (name == "GENDER" || name == "X-GENDER") {
        const QString value = Components(text).front().trimmed().toUpper();
        card.gender = value == QLatin1String("M") || value == QLatin1String("MALE")       ? std::int32_t(Sex::Male)
                      : value == QLatin1String("F") || value == QLatin1String("FEMALE") ? std::int32_t(Sex::Female)
                                                                                         : std::int32_t(Sex::NotGiven);
    } else if (name == "X-CARDIX-SEX") {
        bool ok = false;
        const std::int32_t sex = text.trimmed().toInt(&ok);
        if (ok)
            card.sex = sex;
        else
            Loss(card, name, QStringLiteral("« %1 » n'est pas un nombre, ignoré").arg(Shown(text)));
    } else if (name == "X-CARDIX-BIRTHDAY") {
        card.rawBirthday = Unescaped(text);
    } else if (name == "X-CARDIX-REMINDED") {
        card.reminded = text.trimmed() == QLatin1String("1");
    } else if (name == "X-CARDIX-CLEAR") {
        for (const QString& field : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const auto f = FieldByName(field.trimmed().toStdString()))
                card.clears.push_back(*f);
    } else if (name.size() > 13 && name.compare(0, 13, "X-CARDIX-FLAG") == 0) {
        bool ok = false;
        const int index = QString::fromLatin1(name.data() + 13, qsizetype(name.size() - 13)).toInt(&ok);
        if (!ok || index < 1 || index > kFlagCount) {
            Loss(card, name, QStringLiteral("attribut inconnu, ignoré"));
            return;
        }
        card.entry.SetFlag(index - 1, true);
        std::string& flagName = m_result.flagNames[std::size_t(index - 1)];
        if (flagName.empty()) {
            const QString value = Unescaped(text);
            flagName = ToCp1252(value).value_or(std::string()).substr(0, 30);
        }
    } else if (std::any_of(kVCardProperties.begin(), kVCardProperties.end(),
                           [&](const VCardPropertyDef& row) { return name == row.property; })) {
        Place(card, p, text);
    } else if (BinaryProperty(name)) {
        Loss(card, name, QStringLiteral("aucune place dans l'entrée, ignorée"));
    } else if (!SilentProperty(name)) {
        Loss(card, name, QStringLiteral("aucune place dans l'entrée ; « %1 » ignoré").arg(Shown(Unescaped(text))));
    }
}

void Reader::Place(Card& card, const Property& p, const QString& text)
{
    // The row the value asks for: the one its X-CARDIX-FIELD names, else the best TYPE match.
    std::optional<std::size_t> start;
    int best = -1;
    for (std::size_t r = 0; r < kVCardPropertyCount; ++r) {
        const VCardPropertyDef& row = kVCardProperties[r];
        if (p.name != row.property)
            continue;
        if (!p.fieldParam.empty() && p.fieldParam == FieldDef(row.fields[0]).name) {
            start = r;
            break;
        }
        if (row.marked)
            continue;
        const int score = TypeScore(row, p.types);
        if (score > best) {
            best = score;
            start = r;
        }
    }
    // The first free row of its ring, from there.
    const VCardPropertyDef& first = kVCardProperties[*start];
    std::optional<std::size_t> chosen;
    if (first.ring == VCardRing::Own) {
        if (!card.rows[*start])
            chosen = start;
    } else {
        for (std::size_t k = 0; k < kVCardPropertyCount && !chosen; ++k) {
            const std::size_t r = (*start + k) % kVCardPropertyCount;
            if (kVCardProperties[r].ring == first.ring && !card.rows[r])
                chosen = r;
        }
    }
    if (!chosen) {
        Loss(card, p.name, QStringLiteral("plus de place libre ; « %1 » ignoré").arg(Shown(Unescaped(text))));
        return;
    }
    card.rows[*chosen] = true;
    const VCardPropertyDef& row = kVCardProperties[*chosen];
    switch (row.shape) {
    case VCardShape::Text:
        SetField(card, p.name, row.fields[0], Unescaped(text));
        break;
    case VCardShape::Org: {
        const auto parts = Components(text);
        SetField(card, p.name, row.fields[0], Unescaped(parts.front()));
        QStringList units;
        for (std::size_t i = 1; i < parts.size(); ++i)
            if (!parts[i].isEmpty())
                units << Unescaped(parts[i]);
        if (!units.isEmpty())
            Loss(card, p.name, QStringLiteral("service « %1 » sans place, ignoré").arg(Shown(units.join(QStringLiteral(", ")))));
        break;
    }
    case VCardShape::Name: {
        auto parts = Components(text);
        parts.resize(std::max<std::size_t>(parts.size(), 5));
        QString given = Unescaped(parts[1]);
        if (const QString more = Unescaped(parts[2]); !more.isEmpty())
            given += (given.isEmpty() ? QString() : QStringLiteral(" ")) + more;
        if (!parts[0].isEmpty())
            SetField(card, p.name, row.fields[0], Unescaped(parts[0]));
        if (!given.isEmpty())
            SetField(card, p.name, row.fields[1], given);
        if (!parts[3].isEmpty())
            card.prefix = Unescaped(parts[3]);
        if (!parts[4].isEmpty())
            Loss(card, p.name, QStringLiteral("suffixe « %1 » sans place, ignoré").arg(Shown(Unescaped(parts[4]))));
        break;
    }
    case VCardShape::Address: {
        auto parts = Components(text);
        parts.resize(std::max<std::size_t>(parts.size(), 7));
        // The street's first line is Street1; its other lines, the extended address and the post
        // office box make Street2.
        QStringList lines = Unescaped(parts[2]).split(QLatin1Char('\n'));
        for (auto& line : lines)
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        QStringList second = lines.mid(1);
        for (const int extra : {1, 0})
            if (const QString more = Unescaped(parts[std::size_t(extra)]); !more.isEmpty())
                second << more;
        second.removeAll(QString());
        const QString values[6] = {lines.front(), second.join(QStringLiteral(", ")), Unescaped(parts[3]),
                                   Unescaped(parts[4]), Unescaped(parts[5]), Unescaped(parts[6])};
        for (std::size_t i = 0; i < 6; ++i)
            if (!values[i].isEmpty())
                SetField(card, p.name, row.fields[i], values[i]);
        break;
    }
    case VCardShape::Phone: {
        QString number = Unescaped(text).trimmed();
        if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
            number = number.mid(4);
            number.replace(QLatin1String(";ext="), QLatin1String(" x"), Qt::CaseInsensitive);
        }
        SetField(card, p.name, row.fields[0], number);
        break;
    }
    case VCardShape::Date: {
        const QString value = Unescaped(text).trimmed();
        const auto date = IsoBirthday(value);
        SetField(card, p.name, row.fields[0], date ? QString::fromStdString(FormatDate(*date, m_dates)) : value);
        break;
    }
    }
}

// The one place imported texts reach an entry: line breaks made CR LF, characters Windows-1252
// cannot hold replaced by "?", the value cut to the field's capacity; each change reported.
void Reader::SetField(Card& card, std::string_view property, EntryField field, QString value)
{
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
        value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    std::string bytes;
    bytes.reserve(std::size_t(value.size()));
    const auto code = value.toUcs4();
    for (const char32_t c : code) {
        const auto byte = c == 0 ? std::nullopt : ToCp1252Char(c);
        if (byte) {
            bytes.push_back(*byte);
            continue;
        }
        bytes.push_back('?');
        Loss(card, property, QStringLiteral("le caractère « %1 » (U+%2) n'existe pas en Windows-1252 ; remplacé par « ? » "
                                            "dans %3")
                                 .arg(c == 0 ? QString() : QString::fromUcs4(&c, 1))
                                 .arg(CodeText(c))
                                 .arg(QString::fromLatin1(FieldDef(field).name)));
    }
    const std::size_t capacity = FieldDef(field).capacity;
    if (bytes.size() > capacity) {
        Loss(card, property, QStringLiteral("valeur de %1 caractères coupée aux %2 de %3")
                                 .arg(bytes.size())
                                 .arg(capacity)
                                 .arg(QString::fromLatin1(FieldDef(field).name)));
        bytes.resize(capacity);
    }
    card.entry.SetText(field, bytes);
    card.set[std::size_t(field)] = true;
}

void Reader::Finish(Card& card)
{
    // Without N's names, FN names the contact, unless it only repeats the company.
    const bool named = card.set[std::size_t(EntryField::LastName)] || card.set[std::size_t(EntryField::FirstName)];
    if (!named && !card.fn.isEmpty()
        && !(card.set[std::size_t(EntryField::CieName)]
             && card.fn == FromCp1252(card.entry.Text(EntryField::CieName)))) {
        card.line = card.start;
        SetField(card, "FN", EntryField::LastName, card.fn);
    }
    if (card.prefix && !card.set[std::size_t(EntryField::Title)])
        SetField(card, "N", EntryField::Title, *card.prefix);
    if (card.rawBirthday)
        SetField(card, "X-CARDIX-BIRTHDAY", EntryField::Birthday, *card.rawBirthday);
    if (card.sex)
        card.entry.SetSex(*card.sex);
    else if (card.gender)
        card.entry.SetSex(*card.gender);
    for (const EntryField f : card.clears)
        if (!card.set[std::size_t(f)])
            card.entry.SetText(f, {});
    if (card.reminded)
        card.entry.SetBirthdayReminded(true);
    m_result.entries.push_back(std::move(card.entry));
}

}  // namespace

void AppendVCard(std::string& out, const TEntryRecord& entry, VCardVersion version, const TBookOptions& options,
                 const ShortDateFormat& dates)
{
    const bool v4 = version == VCardVersion::V40;
    out += v4 ? "BEGIN:VCARD\r\nVERSION:4.0\r\n" : "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    std::string line;
    line.reserve(256);
    std::optional<std::string_view> rawBirthday;
    for (const VCardPropertyDef& row : kVCardProperties) {
        if (!RowWritten(row, entry))
            continue;
        line.assign(row.property);
        if (const char* types = v4 ? row.types40 : row.types30; *types) {
            line += ";TYPE=";
            line += types;
        }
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
            line.push_back(';');
            AppendText(line, entry.Text(row.fields[1]));
            line += ";;;";
            break;
        case VCardShape::Address:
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
            // The name shown: given and family names, or the company for an entry without them.
            line.assign("FN:");
            const std::string_view last = entry.Text(EntryField::LastName), given = entry.Text(EntryField::FirstName);
            if (last.empty() && given.empty()) {
                AppendText(line, entry.Text(EntryField::CieName));
            } else {
                AppendText(line, given);
                if (!given.empty() && !last.empty())
                    line.push_back(' ');
                AppendText(line, last);
            }
            AppendFolded(out, line);
        }
    }
    const std::int32_t sex = entry.SexValue();
    if (v4 && (sex == std::int32_t(Sex::Male) || sex == std::int32_t(Sex::Female)))
        out += sex == std::int32_t(Sex::Male) ? "GENDER:M\r\n" : "GENDER:F\r\n";
    else if (sex != std::int32_t(Sex::NotGiven))
        out += "X-CARDIX-SEX:" + std::to_string(sex) + "\r\n";
    if (rawBirthday) {
        line.assign("X-CARDIX-BIRTHDAY:");
        AppendText(line, *rawBirthday);
        AppendFolded(out, line);
    }
    for (int i = 0; i < kFlagCount; ++i) {
        if (!entry.Flag(i))
            continue;
        line.assign("X-CARDIX-FLAG" + std::to_string(i + 1) + ":");
        AppendText(line, options.FlagNames[std::size_t(i)]);
        AppendFolded(out, line);
    }
    line.clear();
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
    for (const TEntryRecord* entry : entries) {
        AppendVCard(writer.Buffer(), *entry, version, options, dates);
        if (auto error = writer.Flush())
            return error;
    }
    return writer.Flush(true);
}

std::optional<Error> ExportVCardFile(const QString& fileName, const PhoneBook& book, VCardVersion version,
                                     FileSystemOps* ops)
{
    SafeSaveFile file(fileName, ops);
    if (auto error = file.Begin())
        return ExportWriteError(fileName, error->message);
    if (auto error = WriteVCardExport(file, book.SortView().Entries(), version, book.Options(), book.Context().dateFormat))
        return ExportWriteError(fileName, error->message);
    if (auto error = file.Commit())
        return ExportWriteError(fileName, error->message);
    return std::nullopt;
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
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        return ExportReadError(ErrorCode::CannotOpen, fileName, QStringLiteral("ce n'est pas un fichier"));
    if (!file.open(QIODevice::ReadOnly))
        return ExportReadError(ErrorCode::CannotOpen, fileName, file.errorString());
    if (file.size() > kFileLimit)
        return Error{ErrorCode::BadInput, QStringLiteral("Le fichier %1 n'a pas été importé : plus de %2 Mo.")
                                              .arg(shown)
                                              .arg(kFileLimit >> 20)};
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ExportReadError(ErrorCode::ReadFailed, fileName, file.errorString());
    auto read = ReadVCards(data, dates, model);
    if (auto* error = std::get_if<Error>(&read))
        error->message = QStringLiteral("Le fichier %1 n'a pas été importé.\r\n").arg(shown) + error->message;
    return read;
}

void BuildVCardBook(VCardImport import, PhoneBook& book)
{
    book.ClearEntries();
    book.SetPassword(false, {});
    book.SetBookFileName(kUntitledBookName);
    ResetBookOptions(book.Options());
    for (std::size_t i = 0; i < import.flagNames.size(); ++i)
        if (!import.flagNames[i].empty())
            book.Options().FlagNames[i] = import.flagNames[i];
    // Each new entry goes first in the list, as the comma-delimited import leaves them.
    for (auto it = import.entries.rbegin(); it != import.entries.rend(); ++it)
        book.AppendEntry(std::make_unique<TEntryRecord>(std::move(*it)));
    book.SortEntries(SortByLastName);
    book.SetModified(true);
}

}  // namespace cardix

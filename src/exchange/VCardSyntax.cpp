#include "exchange/VCardSyntax.h"

#include "book/Cp1252.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace cardix::vcard {
namespace {

constexpr std::size_t kFoldWidth = 75;  // octets of a line, its CR LF aside
constexpr int kShownChars = 40;         // of a value or line quoted in a message

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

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

}  // namespace

void AppendText(std::string& line, std::string_view text, bool escape)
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

// ---- reading -------------------------------------------------------------------------------

namespace {

bool HexDigit(char c) { return (c >= '0' && c <= '9') || (Upper(c) >= 'A' && Upper(c) <= 'F'); }
int HexValue(char c) { return c <= '9' ? c - '0' : Upper(c) - 'A' + 10; }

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

// Two bytes a character, in the order of `bigEndian`, made UTF-8; an odd last byte is dropped.
std::string FromUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = char16_t(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    return QString::fromUtf16(units.data(), qsizetype(units.size())).toStdString();
}

}  // namespace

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

bool Ascii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view FileText(std::string_view data, std::string& converted)
{
    if (data.starts_with("\xEF\xBB\xBF"))
        return data.substr(3);
    const bool littleMark = data.starts_with("\xFF\xFE"), bigMark = data.starts_with("\xFE\xFF");
    if (littleMark || bigMark) {
        converted = FromUtf16(data.substr(2), bigMark);
        return converted;
    }
    // Without a mark, the zero bytes around the letters of the first line tell UTF-16.
    std::string_view start = data.substr(0, 64);
    const auto zeros = std::count(start.begin(), start.end(), '\0');
    if (start.size() >= 4 && zeros * 3 >= std::ptrdiff_t(start.size())) {
        converted = FromUtf16(data, data[0] == '\0');
        return converted;
    }
    return data;
}

std::string_view LineReader::Take()
{
    const auto [line, next] = Line(m_at);
    m_at = next;
    ++m_number;
    return line;
}

std::pair<std::string_view, std::size_t> LineReader::Line(std::size_t at) const
{
    // Lines end at LF, with the CRs before it dropped (CR LF, CR CR LF); a text without any LF
    // has its lines ended by CR alone.
    if (!m_crOnly) {
        const std::size_t end = std::min(m_data.find('\n', at), m_data.size());
        std::string_view line = m_data.substr(at, end - at);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return {line, end + 1};
    }
    const std::size_t end = std::min(m_data.find('\r', at), m_data.size());
    return {m_data.substr(at, end - at), end + 1};
}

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
        // Values separated by commas; a quoted value is one piece, which for TYPE is itself a
        // list (TYPE="work,voice").
        std::vector<std::string> values(1);
        bool quoted = false;
        for (; i < n; ++i) {
            const char c = line[i];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == ';' || c == ':'))
                break;
            else if (c == ',' && (!quoted || key == "TYPE"))
                values.emplace_back();
            else
                values.back().push_back(c);
        }
        if (i >= n)
            return false;
        if (key == "TYPE") {
            for (const std::string& v : values)
                if (const std::string_view word = Trimmed(v); !word.empty())
                    p.types.emplace_back(word);
        } else if (key == "ENCODING") {
            p.encoding = UpperWord(values.front());
        } else if (key == "CHARSET") {
            p.charset = UpperWord(values.front());
        } else if (key == "VALUE") {
            p.valueType = UpperWord(values.front());
        } else if (key == "PREF") {
            p.preferred = true;
        } else if (key == "X-APPLE-OMIT-YEAR") {
            p.omitYear = true;
        } else if (key == "X-CARDIX-FIELD") {
            p.fieldParam = values.front();
        }
    }
    if (i >= n || line[i] != ':')
        return false;
    for (std::string& t : p.types) {
        std::transform(t.begin(), t.end(), t.begin(), Lower);
        p.preferred = p.preferred || t == "pref";
    }
    p.value = line.substr(i + 1);
    return true;
}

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

std::vector<QString> Components(const QString& text)
{
    std::vector<QString> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;  // the escaped character stays with its backslash
        } else if (c == QLatin1Char(';')) {
            parts.push_back(text.mid(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.mid(start));
    return parts;
}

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
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return shown.size() > kShownChars ? shown.left(kShownChars) + QStringLiteral("…") : shown;
}

}  // namespace cardix::vcard

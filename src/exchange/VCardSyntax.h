#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The text of vCard files, apart from what the properties mean: lines and their ends, folding,
// parameters, escapes, quoted-printable and character sets.
namespace cardix::vcard {

// ---- writing ---------------------------------------------------------------------------------

// Appends an entry text (Windows-1252 bytes) as UTF-8: line breaks become \n, and with `escape`
// backslashes, commas and semicolons get their backslash.
void AppendText(std::string& line, std::string_view text, bool escape = true);

// A logical line onto `out`, folded: at most 75 octets a line, continuations starting with a
// blank, never cutting a UTF-8 sequence; CR LF after each.
void AppendFolded(std::string& out, std::string_view line);

// ---- reading ---------------------------------------------------------------------------------

std::string_view Trimmed(std::string_view text);
std::string UpperWord(std::string_view text);
bool SameWord(std::string_view a, std::string_view upperB);
bool Ascii(std::string_view bytes);

// The file's bytes as UTF-8 text the lines can be read from: UTF-16 (little or big endian, with
// a byte order mark or recognised by the zero bytes of "BEGIN") is converted, a UTF-8 byte order
// mark skipped. `converted` holds the bytes when they had to be made anew.
std::string_view FileText(std::string_view data, std::string& converted);

// The lines of a text: a line ends at LF, CR LF, CR CR LF (as some phones and mail clients write)
// or a CR alone (as older Macintosh programs write).
class LineReader {
public:
    explicit LineReader(std::string_view text)
        : m_data(text), m_crOnly(text.find('\n') == std::string_view::npos)
    {
    }
    bool AtEnd() const { return m_at >= m_data.size(); }
    int Number() const { return m_number; }  // of the line last taken
    std::string_view Peek() const { return Line(m_at).first; }
    std::string_view Take();

private:
    std::pair<std::string_view, std::size_t> Line(std::size_t at) const;

    std::string_view m_data;
    bool m_crOnly;
    std::size_t m_at = 0;
    int m_number = 0;
};

enum class Version { V21, V30, V40 };

// One property line, split.
struct Property {
    std::string name;                // upper case, group removed
    std::vector<std::string> types;  // lower case, one word each (a quoted list is split)
    std::string encoding;            // upper case
    std::string charset;             // upper case
    std::string valueType;           // upper case
    std::string fieldParam;          // X-CARDIX-FIELD
    bool preferred = false;          // PREF=1 (4.0) or a "pref" type
    bool omitYear = false;           // X-APPLE-OMIT-YEAR: a birthday whose year is not known
    std::string_view value;          // as written, before decoding
};

// Splits "group.NAME;PARAM=V,V;PARAM=\"V,V\";BARE:value"; false when there is no colon.
bool ParseProperty(std::string_view line, Property& p);

// Quoted-printable bytes decoded; an "=" that starts no escape stays as it is and is returned in
// `invalid` (the first one).
std::string DecodeQuotedPrintable(std::string_view text, std::string* invalid);

// Bytes as text in the card's character set: UTF-8 when none is named and the bytes are UTF-8,
// Windows-1252 otherwise. An unknown set name clears `known`, and is read the same way.
QString DecodeBytes(std::string_view bytes, const std::string& charset, bool& known);

// The components of a structured value, split at the semicolons no backslash protects.
std::vector<QString> Components(const QString& text);

// Backslash escapes resolved: \n and \N are line breaks; an unknown escape keeps its backslash.
QString Unescaped(const QString& text);

// A piece of the file or a value for a message: its first characters, on one line.
QString Shown(std::string_view bytes);
QString Shown(const QString& text);

}  // namespace cardix::vcard

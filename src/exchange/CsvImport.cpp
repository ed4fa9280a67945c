#include "exchange/CsvImport.h"

#include "book/BookOptions.h"
#include "book/Cp1252.h"
#include "book/EntryUid.h"
#include "book/PhoneBook.h"
#include "book/RegularFile.h"
#include "exchange/CsvPresets.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <memory>

namespace cardix {
namespace {

// Past this many notices the rest are only counted, so a file that is wrong on every line still
// gives a list one can read.
constexpr int kNoticeLimit = 100;

// Follows the bytes of a file to tell whether they are valid UTF-8, hold non-ASCII bytes or NUL,
// and on which line the first byte that is not UTF-8 stands.
class Utf8Check {
public:
    void Feed(const char* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            if (m_need == 0) {
                if (b < 0x80) {
                    m_nul = m_nul || b == 0;
                    m_line += b == '\n' ? 1 : 0;
                    continue;
                }
                m_nonAscii = true;
                Lead(b);
            } else if (b < m_low || b > m_high) {
                m_valid = false;
                m_need = 0;
                m_line += b == '\n' ? 1 : 0;
            } else {
                --m_need;
                m_low = 0x80;
                m_high = 0xBF;
            }
            if (!m_valid && m_invalidLine == 0)
                m_invalidLine = m_line;
        }
    }
    bool Valid() const { return m_valid && m_need == 0; }
    bool NonAscii() const { return m_nonAscii; }
    bool HasNul() const { return m_nul; }
    int InvalidLine() const { return m_invalidLine; }  // 0 while every byte is UTF-8

private:
    // The continuation bytes a lead byte asks for, and the range of the first one (no overlong
    // forms, no surrogates, nothing beyond U+10FFFF).
    void Lead(unsigned char b)
    {
        m_low = 0x80;
        m_high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            m_need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_need = 2;
            if (b == 0xE0)
                m_low = 0xA0;
            else if (b == 0xED)
                m_high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_need = 3;
            if (b == 0xF0)
                m_low = 0x90;
            else if (b == 0xF4)
                m_high = 0x8F;
        } else {
            m_valid = false;
        }
    }

    int m_line = 1;
    int m_invalidLine = 0;
    int m_need = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
    bool m_valid = true;
    bool m_nonAscii = false;
    bool m_nul = false;
};

// Reads a file line by line in large blocks; CR LF, LF and a CR alone each end a line.
class LineReader {
public:
    LineReader(QFile& file, std::size_t keep, Utf8Check* check) : m_file(file), m_keep(keep), m_check(check) {}

    // The next line: its first `keep` bytes in `line`, its whole length in `length`. False at the
    // end of the file or when a read fails (see Failed).
    bool Next(std::string& line, std::size_t& length)
    {
        line.clear();
        length = 0;
        m_quotes = 0;
        bool any = false;
        for (;;) {
            if (m_pos == m_len && !Fill())
                return any;
            if (m_skipLf) {
                m_skipLf = false;
                if (m_buffer[m_pos] == '\n') {
                    ++m_pos;
                    continue;
                }
            }
            any = true;
            const char* begin = m_buffer.data() + m_pos;
            const char* end = m_buffer.data() + m_len;
            const char* stop = std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
            const auto n = std::size_t(stop - begin);
            if (m_check)
                m_check->Feed(begin, n);
            if (line.size() < m_keep)
                line.append(begin, std::min(n, m_keep - line.size()));
            m_quotes += std::size_t(std::count(begin, stop, '"'));
            length += n;
            m_pos += n;
            if (stop != end) {
                m_skipLf = *stop == '\r';
                ++m_pos;
                if (m_check)
                    m_check->Feed("\n", 1);  // a sequence cut by a line end is no valid UTF-8
                return true;
            }
        }
    }
    bool Failed() const { return m_failed; }
    qint64 Consumed() const { return m_consumed; }
    // Whether the whole of the last line, kept or not, holds an odd number of quotes.
    bool OddQuotes() const { return (m_quotes & 1) != 0; }
    void SetKeep(std::size_t keep) { m_keep = keep; }

private:
    bool Fill()
    {
        const qint64 got = m_file.read(m_buffer.data(), qint64(m_buffer.size()));
        if (got <= 0) {
            m_failed = got < 0;
            return false;
        }
        m_pos = 0;
        m_len = std::size_t(got);
        m_consumed += got;
        return true;
    }

    QFile& m_file;
    std::size_t m_keep;
    Utf8Check* m_check;
    std::array<char, 1 << 20> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_len = 0;
    qint64 m_consumed = 0;
    std::size_t m_quotes = 0;
    bool m_skipLf = false;
    bool m_failed = false;
};

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Where rows end when a line break inside quotes continues the value: a quote switches in and out
// (a doubled one twice), so a line leaves the row inside quotes when it holds an odd number. Both
// passes feed it the same whole lines and so find the same rows.
class RowEnds {
public:
    explicit RowEnds(bool join) : m_join(join) {}

    // After a line of `length` bytes: true when the row ends with it; `overrun` when it ends only
    // because it grew past kCsvQuotedRowBytes.
    bool Ends(std::size_t length, bool oddQuotes, bool& overrun)
    {
        overrun = false;
        if (!m_join)
            return true;
        m_inside = m_inside != oddQuotes;
        m_bytes += length;
        if (m_inside && m_bytes <= kCsvQuotedRowBytes) {
            m_bytes += 2;  // the CR LF the value keeps
            return false;
        }
        overrun = m_inside;
        m_inside = false;
        m_bytes = 0;
        return true;
    }
    // True while the last line left the row open: the file's end closes it.
    bool Pending() const { return m_inside; }

private:
    bool m_join;
    bool m_inside = false;
    std::size_t m_bytes = 0;
};

// A character of the line the code page cannot hold: where it stood and what it was.
struct Unfit {
    std::size_t position;  // 0-based, in the decoded line
    char32_t code;
};

// Decodes UTF-8 into Windows-1252 bytes, at most `limit` characters; a character the code page
// lacks (or a byte that is no UTF-8) becomes '?' and is noted. True when characters were left.
bool DecodeUtf8(std::string_view raw, std::size_t limit, std::string& out, std::vector<Unfit>& unfit)
{
    out.clear();
    unfit.clear();
    std::size_t i = 0;
    const std::size_t n = raw.size();
    while (i < n) {
        if (out.size() == limit)
            return true;
        const auto b = static_cast<unsigned char>(raw[i]);
        if (b < 0x80) {
            out.push_back(char(b));
            ++i;
            continue;
        }
        int need = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t code = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            code = b & 0x0F;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            code = b & 0x07;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        }
        ++i;
        bool good = need > 0;
        for (int k = 0; good && k < need; ++k) {
            const auto c = i < n ? static_cast<unsigned char>(raw[i]) : 0;
            if (i >= n || c < low || c > high) {
                good = false;
                break;
            }
            code = (code << 6) | (c & 0x3F);
            low = 0x80;
            high = 0xBF;
            ++i;
        }
        if (!good)
            code = 0xFFFD;
        if (const auto byte = ToCp1252Char(code)) {
            out.push_back(*byte);
        } else {
            unfit.push_back({out.size(), code});
            out.push_back('?');
        }
    }
    return false;
}

// The raw pieces of a line between the delimiters that stand outside quotes. Any quote switches
// between inside and outside, except a doubled quote inside, which is one quote of the value.
struct Piece {
    std::size_t begin;
    std::size_t end;
};

void SplitPieces(std::string_view line, char delimiter, std::vector<Piece>& pieces)
{
    pieces.clear();
    bool inside = false;
    std::size_t start = 0;
    const std::size_t n = line.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = line[i];
        if (c == '"' && delimiter != '"') {
            if (inside && i + 1 < n && line[i + 1] == '"')
                ++i;
            else
                inside = !inside;
        } else if (c == delimiter && !inside) {
            pieces.push_back({start, i});
            start = i + 1;
        }
    }
    pieces.push_back({start, n});
}

// Appends the value of a raw piece: written between quotes, it loses them and each doubled quote
// becomes one; otherwise it is taken as it stands.
void AppendValue(std::string& out, std::string_view raw)
{
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') {
        out.append(raw);
        return;
    }
    raw = raw.substr(1, raw.size() - 2);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        out.push_back(raw[i]);
        if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"')
            ++i;
    }
}

Error ReadFailure(const QString& fileName, const QFile& file)
{
    return Error{ErrorCode::ReadFailed, QStringLiteral("Impossible de lire ") + QuotedText(fileName) + QStringLiteral(" (")
                                            + file.errorString() + QLatin1Char(')')};
}

// Collects the notices, counting those past the limit.
class Notices {
public:
    explicit Notices(QStringList& list) : m_list(list) {}
    // Adds the count of the notices left out.
    void Finish()
    {
        if (m_dropped > 0)
            m_list << QStringLiteral("… et %1 autres avertissements").arg(m_dropped);
        m_dropped = 0;
    }
    bool Room()
    {
        if (m_list.size() < kNoticeLimit)
            return true;
        ++m_dropped;
        return false;
    }
    void Add(const QString& text) { m_list << text; }

private:
    QStringList& m_list;
    int m_dropped = 0;
};

QString CodeText(char32_t code)
{
    return QString::number(quint32(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

}  // namespace

QString SlotCaption(std::size_t row)
{
    const VCardPropertyDef& def = kVCardProperties[row];
    if (def.shape == VCardShape::Address)
        return def.kind == SlotKind::Work ? QStringLiteral("adresse de la compagnie") : QStringLiteral("adresse personnelle");
    const auto destination = CsvDestinationOf(def.fields[0]);
    return destination ? QString::fromUtf16(kCsvDestinations[std::size_t(*destination)].caption)
                       : QString::fromLatin1(FieldDef(def.fields[0]).name);
}

QString QuotedText(const QString& text)
{
    return QStringLiteral("« ") + text + QStringLiteral(" »");
}

QString CsvColumnName(std::span<const std::string> header, int column)
{
    if (column < 0 || std::size_t(column) >= header.size() || header[std::size_t(column)].empty())
        return QString();
    return QLatin1Char(' ') + QuotedText(FromCp1252(header[std::size_t(column)]).trimmed());
}

std::optional<int> CsvDestinationOf(EntryField field)
{
    for (std::size_t i = 1; i < kCsvDestinations.size(); ++i) {
        if (kCsvDestinations[i].field == field)
            return int(i);
    }
    return std::nullopt;
}

void CsvTable::DropFirstRow()
{
    if (rows == 0)
        return;
    const auto first = std::size_t(columns);
    const std::size_t cut = first == 0 ? 0 : ends[first - 1];
    text.erase(0, cut);
    ends.erase(ends.begin(), ends.begin() + std::ptrdiff_t(first));
    for (std::size_t& end : ends)
        end -= cut;
    if (!rowLines.empty())
        rowLines.erase(rowLines.begin());
    --rows;
    longest.assign(std::size_t(columns), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            longest[std::size_t(c)] = std::max(longest[std::size_t(c)], int(Cell(r, c).size()));
}

std::vector<std::string> SplitCsvLine(std::string_view line, char delimiter)
{
    std::vector<Piece> pieces;
    SplitPieces(line, delimiter, pieces);
    std::vector<std::string> values(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
        AppendValue(values[i], line.substr(pieces[i].begin, pieces[i].end - pieces[i].begin));
    return values;
}

std::variant<CsvTable, Error> ReadCsvFile(const QString& fileName, const CsvReadOptions& options)
{
    int percent = -1;
    const auto report = [&](int now) {
        if (now != percent && options.progress)
            options.progress(now);
        percent = now;
    };
    report(0);

    // First pass: the rows, and what the bytes say about the encoding. The first line is kept whole
    // enough to recognise an address book's header row, which says how its values are quoted.
    QFile file(fileName);
    if (const auto failure = OpenRegularFile(file, fileName))
        return Error{ErrorCode::CannotOpen,
                     QStringLiteral("Impossible d'ouvrir ") + QuotedText(fileName) + QStringLiteral(" (") + failure->reason + QLatin1Char(')')};
    const qint64 size = std::max<qint64>(1, file.size());
    Utf8Check check;
    std::size_t lines = 0;
    bool bom = false;
    bool anyText = false;
    bool join = options.quotedLineBreaks;
    {
        auto reader = std::make_unique<LineReader>(file, kCsvQuotedRowBytes, &check);
        std::string line;
        std::size_t length = 0;
        std::optional<RowEnds> rowEnds;
        while (reader->Next(line, length)) {
            if (!rowEnds) {
                if (line.starts_with(kBom)) {
                    bom = true;
                    length -= kBom.size();
                }
                join = join || DetectCsvPreset(line, options.delimiter);
                rowEnds.emplace(join && options.delimiter != '"');
                reader->SetKeep(0);
            }
            anyText = anyText || length > 0;
            bool overrun = false;
            if (rowEnds->Ends(length, reader->OddQuotes(), overrun))
                ++lines;
            report(int(std::min<qint64>(49, reader->Consumed() * 49 / size)));
        }
        if (reader->Failed())
            return ReadFailure(fileName, file);
        if (rowEnds && rowEnds->Pending())
            ++lines;
    }
    file.close();
    if (check.HasNul())
        return Error{ErrorCode::BadInput, QuotedText(fileName)
                                              + QStringLiteral(" n'est pas un fichier texte : il contient des octets nuls")};
    if (!anyText)
        return Error{ErrorCode::BadInput, QuotedText(fileName) + QStringLiteral(" ne contient aucune valeur à importer")};

    CsvTable table;
    table.utf8 = options.encoding == CsvEncoding::Utf8
                 || (options.encoding == CsvEncoding::Auto && (bom || (check.Valid() && check.NonAscii())));
    report(50);

    // Second pass: each line decoded, cut and split.
    if (const auto failure = OpenRegularFile(file, fileName))
        return Error{ErrorCode::CannotOpen,
                     QStringLiteral("Impossible de relire ") + QuotedText(fileName) + QStringLiteral(" (") + failure->reason + QLatin1Char(')')};
    Notices notices(table.notices);
    // A file that would be UTF-8 but for some bytes is read in Windows-1252, and says where.
    if (!table.utf8 && options.encoding == CsvEncoding::Auto && check.NonAscii() && check.InvalidLine() > 0
        && notices.Room())
        notices.Add(QStringLiteral("Ligne %1 : des octets n'y sont pas de l'UTF-8 ; tout le fichier est lu en Windows-1252")
                        .arg(check.InvalidLine()));
    const std::size_t keep = table.utf8 ? kCsvLineLimit * 4 : kCsvLineLimit;
    auto reader = std::make_unique<LineReader>(file, keep, nullptr);
    table.text.reserve(std::size_t(std::min<qint64>(file.size(), qint64(1) << 30)));
    std::string raw, line, joined;
    std::size_t length = 0;
    std::vector<Unfit> unfit;
    std::vector<Piece> pieces;
    std::size_t row = 0;
    // Decodes, cuts and splits one row: `lineNumber` is the file's line it begins on, `lastLine`
    // the one it ends on, `overrun` when it ended there inside quotes for being too long.
    const auto takeRow = [&](std::string_view bytes, bool cut, int lineNumber, int lastLine, bool overrun) {
        if (table.utf8) {
            cut = DecodeUtf8(bytes, kCsvLineLimit, line, unfit) || cut;
        } else {
            line.assign(bytes.substr(0, kCsvLineLimit));
            cut = cut || bytes.size() > kCsvLineLimit;
        }
        if (cut && line.ends_with('\r'))  // half of a kept line break
            line.pop_back();
        if (cut && notices.Room())
            notices.Add(QStringLiteral("Ligne %1 : plus de %2 caractères, la fin de la ligne est ignorée")
                            .arg(lineNumber)
                            .arg(kCsvLineLimit));
        if (overrun && notices.Room())
            notices.Add(QStringLiteral("Ligne %1 : guillemet non refermé sur plus de %2 octets, la valeur s'arrête "
                                       "à la fin de la ligne %3")
                            .arg(lineNumber)
                            .arg(kCsvQuotedRowBytes)
                            .arg(lastLine));
        SplitPieces(line, options.delimiter, pieces);
        if (row == 0) {
            table.columns = std::min(int(pieces.size()), kCsvColumnLimit);
            if (int(pieces.size()) > kCsvColumnLimit)
                notices.Add(QStringLiteral("La première ligne a %1 champs : seuls les %2 premiers sont importés")
                                .arg(pieces.size())
                                .arg(kCsvColumnLimit));
            table.longest.assign(std::size_t(table.columns), 0);
            table.ends.reserve(lines * std::size_t(table.columns));
        }
        for (const Unfit& u : unfit) {
            if (!notices.Room())
                continue;
            const auto piece = std::find_if(pieces.begin(), pieces.end(),
                                            [&u](const Piece& p) { return u.position < p.end; });
            const int column = int(std::min(piece, pieces.end() - 1) - pieces.begin()) + 1;
            notices.Add(QStringLiteral("Ligne %1, colonne %2 (caractère %3 de la ligne) : le caractère « %4 » (U+%5) "
                                       "n'existe pas en Windows-1252 ; remplacé par « ? »")
                            .arg(lineNumber)
                            .arg(column)
                            .arg(u.position + 1)
                            .arg(QString::fromUcs4(&u.code, 1))
                            .arg(CodeText(u.code)));
        }
        for (int c = 0; c < table.columns; ++c) {
            const std::size_t start = table.text.size();
            if (std::size_t(c) < pieces.size())
                AppendValue(table.text, std::string_view(line).substr(pieces[std::size_t(c)].begin,
                                                                       pieces[std::size_t(c)].end - pieces[std::size_t(c)].begin));
            if (table.text.size() - start > kCsvFieldLimit) {
                table.text.resize(start + kCsvFieldLimit);
                if (table.text.back() == '\r')  // half of a kept line break
                    table.text.pop_back();
                if (notices.Room())
                    notices.Add(QStringLiteral("Ligne %1, colonne %2 : valeur de plus de %3 caractères, coupée")
                                    .arg(lineNumber)
                                    .arg(c + 1)
                                    .arg(kCsvFieldLimit));
            }
            int& longest = table.longest[std::size_t(c)];
            longest = std::max(longest, int(table.text.size() - start));
            table.ends.push_back(table.text.size());
        }
        table.rowLines.push_back(lineNumber);
        ++row;
    };
    RowEnds rowEnds(join && options.delimiter != '"');
    int physical = 0;  // the lines read
    int firstLine = 1;  // where the open row began
    bool open = false;  // lines wait in `joined` for the row's end
    bool joinedCut = false;
    while (reader->Next(raw, length)) {
        std::string_view bytes = raw;
        if (physical == 0 && bom && bytes.starts_with(kBom)) {
            bytes.remove_prefix(kBom.size());
            length -= kBom.size();
        }
        ++physical;
        bool overrun = false;
        const bool ends = rowEnds.Ends(length, reader->OddQuotes(), overrun);
        if (!open && ends) {
            takeRow(bytes, length > bytes.size(), physical, physical, overrun);
        } else {
            // The lines of one row, joined by CR LF, at most what one line keeps.
            if (!open) {
                joined.clear();
                joinedCut = false;
                firstLine = physical;
            } else {
                joined.append("\r\n");
            }
            joinedCut = joinedCut || length > bytes.size();
            joined.append(bytes);
            if (joined.size() > keep) {
                joined.resize(keep);
                joinedCut = true;
            }
            open = !ends;
            if (ends)
                takeRow(joined, joinedCut, firstLine, physical, overrun);
        }
        report(50 + int(std::min<qint64>(50, reader->Consumed() * 50 / size)));
    }
    if (open)
        takeRow(joined, joinedCut, firstLine, physical, false);
    if (reader->Failed())
        return ReadFailure(fileName, file);
    if (row != lines)
        return Error{ErrorCode::ReadFailed, QuotedText(fileName) + QStringLiteral(" a changé pendant la lecture")};
    table.rows = int(row);
    notices.Finish();
    report(100);
    return table;
}

namespace {

// A value as one line: each line break a blank, as a field other than a comment holds it.
std::string_view OneLine(std::string_view value, std::string& flat)
{
    if (value.find('\r') == std::string_view::npos && value.find('\n') == std::string_view::npos)
        return value;
    flat.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        const bool crlf = value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n';
        flat.push_back(value[i] == '\r' || value[i] == '\n' ? ' ' : value[i]);
        i += crlf ? 1 : 0;
    }
    return flat;
}

// The pieces of a value that holds several, as Google writes them: "a ::: b".
std::vector<std::string_view> Several(std::string_view value)
{
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t at = value.find(" ::: ");
        pieces.push_back(value.substr(0, at));
        if (at == std::string_view::npos)
            return pieces;
        value.remove_prefix(at + 5);
    }
}

constexpr std::size_t kPartCount = 9;

}  // namespace

// The groups of the columns placed by type, in the order of their first column.
struct CsvRowBuilder::Groups {
    struct Group {
        std::size_t propertyRow = 0;
        int number = 0;
        int typeColumn = -1;
        std::array<int, kPartCount> columns;  // per part, its column or -1
    };
    std::vector<Group> list;
};

CsvRowBuilder::CsvRowBuilder(const CsvImportPlan& plan, const ShortDateFormat& dates)
    : m_plan(plan), m_dates(dates), m_groups(std::make_unique<Groups>())
{
    const CsvTable& table = plan.table;
    std::array<std::vector<int>, kTextFieldCount> sources;
    for (int c = 0; c < table.columns && std::size_t(c) < plan.mapping.size(); ++c) {
        const int to = plan.mapping[std::size_t(c)];
        if (to > 0 && std::size_t(to) < kCsvDestinations.size()) {
            sources[std::size_t(*kCsvDestinations[std::size_t(to)].field)].push_back(c);
        } else if (to == kCsvByType && std::size_t(c) < plan.typed.size() && plan.typed[std::size_t(c)]) {
            const CsvTypedColumn& typed = *plan.typed[std::size_t(c)];
            if (typed.part == CsvValuePart::Type)
                continue;  // read through the typeColumn of its group's values
            auto& list = m_groups->list;
            auto group = std::find_if(list.begin(), list.end(), [&](const Groups::Group& g) {
                return g.propertyRow == typed.propertyRow && g.number == typed.group;
            });
            if (group == list.end()) {
                Groups::Group added;
                added.propertyRow = typed.propertyRow;
                added.number = typed.group;
                added.typeColumn = typed.typeColumn;
                added.columns.fill(-1);
                list.push_back(added);
                group = list.end() - 1;
            }
            group->columns[std::size_t(typed.part)] = c;
        }
    }
    for (std::size_t f = 0; f < kTextFieldCount; ++f)
        if (!sources[f].empty())
            m_fields.emplace_back(EntryField(f), std::move(sources[f]));
}

CsvRowBuilder::~CsvRowBuilder() = default;

bool CsvRowBuilder::ReportsRows() const
{
    const bool birthdays = m_plan.birthdays && std::any_of(m_fields.begin(), m_fields.end(), [](const auto& f) {
                               return f.first == EntryField::Birthday;
                           });
    return birthdays || !m_groups->list.empty();
}

void CsvRowBuilder::Build(int row, TEntryRecord& entry, const CsvReportLine& report) const
{
    const CsvTable& table = m_plan.table;
    const int line = std::size_t(row) < table.rowLines.size() ? table.rowLines[std::size_t(row)]
                                                              : row + (m_plan.header.empty() ? 1 : 2);
    const auto columnName = [this](int c) { return CsvColumnName(m_plan.header, c); };
    std::string joined, flat;
    for (const auto& [field, columns] : m_fields) {
        const std::uint16_t kept = kCsvDestinations[std::size_t(*CsvDestinationOf(field))].kept;
        // The comments keep their lines; any other field holds one line.
        const bool lines = field == EntryField::Comment || field == EntryField::CieComment;
        joined.clear();
        for (const int c : columns) {
            std::string_view value = table.Cell(row, c);
            if (!lines)
                value = OneLine(value, flat);
            value = value.substr(0, kept);
            if (lines && value.ends_with('\r'))
                value.remove_suffix(1);
            if (value.empty())
                continue;
            if (!joined.empty())
                joined.push_back(' ');
            joined.append(value);
        }
        if (field == EntryField::Birthday && m_plan.birthdays && !joined.empty()) {
            // A preset's birthdays are dates in the file's forms, written in the book's format.
            const QString text = FromCp1252(joined);
            const ImportedDate read = ReadImportedDate(text, *m_plan.birthdays);
            if (read.date) {
                joined = FormatDate(*read.date, m_dates);
            } else if (read.empty) {
                joined.clear();
                entry.SetText(field, {});
            } else if (report) {
                report(QStringLiteral("Ligne %1, colonne %2%3 : %4 n'est pas une date connue ; gardé tel quel")
                                .arg(line)
                                .arg(columns.front() + 1)
                                .arg(columnName(columns.front()), QuotedText(text)));
            }
        }
        if (!joined.empty())
            entry.SetText(field, joined);
    }
    if (m_groups->list.empty())
        return;

    // The typed values of the row, each in the slot its type names, or the next free one.
    struct Value {
        SlotRequest request;
        std::array<std::string, 6> fields;  // in the order of the row's fields
        int column;
        std::string label;
        std::string shown;
    };
    std::vector<Value> values;
    const TEntryRecord& model = TEntryRecord::Default();
    VCardRows taken;
    for (std::size_t r = 0; r < kVCardPropertyCount; ++r) {
        const VCardPropertyDef& def = kVCardProperties[r];
        if (def.ring == VCardRing::Own)
            continue;
        for (std::size_t f = 0; f < def.fieldCount; ++f)
            if (!entry.Text(def.fields[f]).empty() && entry.Text(def.fields[f]) != model.Text(def.fields[f]))
                taken[r] = true;
    }
    for (const Groups::Group& group : m_groups->list) {
        const std::string_view typeText = group.typeColumn >= 0 ? table.Cell(row, group.typeColumn) : std::string_view();
        const std::vector<std::string_view> labels = Several(typeText);
        std::array<std::vector<std::string_view>, kPartCount> parts;
        std::size_t count = 0;
        for (std::size_t part = 0; part < kPartCount; ++part) {
            if (group.columns[part] < 0)
                continue;
            const std::string_view cell = table.Cell(row, group.columns[part]);
            if (!cell.empty())
                parts[part] = Several(cell);
            count = std::max(count, parts[part].size());
        }
        const bool address = kVCardProperties[group.propertyRow].shape == VCardShape::Address;
        for (std::size_t k = 0; k < count; ++k) {
            const auto piece = [&](CsvValuePart part) {
                const auto& list = parts[std::size_t(part)];
                return k < list.size() ? std::string(list[k]) : std::string();
            };
            Value value;
            value.label = std::string(labels.size() == count ? labels[k] : typeText);
            value.column = -1;
            for (const int c : group.columns)
                if (c >= 0 && (value.column < 0 || c < value.column))
                    value.column = c;
            if (address) {
                std::array<QString, 6> fields;
                if (piece(CsvValuePart::Street).empty() && piece(CsvValuePart::Town).empty()
                    && piece(CsvValuePart::PostalCode).empty() && !piece(CsvValuePart::Formatted).empty()) {
                    fields = SplitPostalLabel(FromCp1252(piece(CsvValuePart::Formatted))).parts;
                } else {
                    // The street's first line is Street1; its other lines, the extended address and
                    // the post office box make Street2.
                    QStringList street = FromCp1252(piece(CsvValuePart::Street)).split(QStringLiteral("\r\n"));
                    QStringList second = street.mid(1);
                    second << FromCp1252(piece(CsvValuePart::Extended)) << FromCp1252(piece(CsvValuePart::PoBox));
                    second.removeAll(QString());
                    fields = {street.front(), second.join(QStringLiteral(", ")), FromCp1252(piece(CsvValuePart::Town)),
                              FromCp1252(piece(CsvValuePart::Region)), FromCp1252(piece(CsvValuePart::PostalCode)),
                              FromCp1252(piece(CsvValuePart::Country))};
                }
                QStringList shown;
                for (std::size_t f = 0; f < 6; ++f) {
                    value.fields[f] = ToCp1252(fields[f]).value_or(std::string());
                    if (!fields[f].isEmpty())
                        shown << fields[f].simplified();
                }
                value.shown = ToCp1252(shown.join(QStringLiteral(", "))).value_or(std::string());
            } else {
                value.fields[0] = std::string(OneLine(piece(CsvValuePart::Value), flat));
                value.shown = value.fields[0];
            }
            if (std::all_of(value.fields.begin(), value.fields.end(), [](const std::string& f) { return f.empty(); }))
                continue;
            // Google's labels: "Mobile", "Home Fax", "* Work" (the star marks the first one).
            std::string_view label = value.label;
            value.request.preferred = label.starts_with("* ");
            if (value.request.preferred)
                label.remove_prefix(2);
            std::vector<std::string> words;
            for (std::size_t at = 0; at < label.size();) {
                const std::size_t end = std::min(label.find(' ', at), label.size());
                if (end > at)
                    words.emplace_back(label.substr(at, end - at));
                at = end + 1;
            }
            NormaliseTypes(words);
            value.request.row = group.propertyRow;
            value.request.kind = KindOfTypes(kVCardProperties[group.propertyRow].property, words);
            values.push_back(std::move(value));
        }
    }
    std::vector<SlotRequest> requests;
    for (const Value& value : values)
        requests.push_back(value.request);
    const std::vector<SlotChoice> choices = PlaceInSlots(requests, taken);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Value& value = values[i];
        const auto where = [&] {
            return QStringLiteral("Ligne %1, colonne %2%3").arg(line).arg(value.column + 1).arg(columnName(value.column))
                   + (value.label.empty() ? QString() : QStringLiteral(" (") + FromCp1252(value.label) + QLatin1Char(')'));
        };
        if (!choices[i].row) {
            if (report)
                report(where() + QStringLiteral(" : plus de place libre ; %1 ignoré").arg(QuotedText(FromCp1252(value.shown))));
            continue;
        }
        const VCardPropertyDef& def = kVCardProperties[*choices[i].row];
        for (std::size_t f = 0; f < def.fieldCount; ++f) {
            if (value.fields[f].empty())
                continue;
            const std::size_t capacity = FieldDef(def.fields[f]).capacity;
            if (report && value.fields[f].size() > capacity)
                report(where() + QStringLiteral(" : valeur de %1 caractères coupée aux %2 de %3")
                                          .arg(value.fields[f].size())
                                          .arg(capacity)
                                          .arg(QuotedText(QString::fromUtf16(
                                              kCsvDestinations[std::size_t(*CsvDestinationOf(def.fields[f]))].caption))));
            entry.SetText(def.fields[f], value.fields[f]);
        }
        if (report && choices[i].moved)
            report(where() + QStringLiteral(" : %1 placé dans %2")
                                      .arg(QuotedText(FromCp1252(value.shown)), QuotedText(SlotCaption(*choices[i].row))));
    }
}

void BuildImportedBook(const CsvImportPlan& plan, PhoneBook& book)
{
    book.ClearEntries();
    book.SetPassword(false, {});
    book.SetBookFileName(kUntitledBookName);
    ResetBookOptions(book.Options());

    // Each new entry goes first in the list, so the list holds the lines last to first.
    const CsvRowBuilder builder(plan, book.Context().dateFormat);
    const TEntryRecord& model = book.Options().DefaultEntry;
    for (int r = plan.table.rows - 1; r >= 0; --r) {
        auto entry = std::make_unique<TEntryRecord>(model);
        builder.Build(r, *entry);
        GiveNewUid(*entry);
        book.AppendEntry(std::move(entry));
    }
    book.SortEntries(SortByLastName);
    book.SetModified(true);
}

}  // namespace cardix

#include "exchange/AsciiExport.h"

#include "book/BookFile.h"
#include "book/BookOptions.h"

#include "book/Cp1252.h"
#include "book/PhoneBook.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace cardix {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string HeaderBytes(const ExportColumn& column)
{
    return ToCp1252(QString::fromUtf16(column.header)).value_or(std::string());
}

std::string_view ColumnText(const ExportColumn& column, const TEntryRecord& entry)
{
    return column.field ? entry.Text(*column.field) : SexWord(entry.SexValue());
}

bool NeedsEncoding(unsigned char c) { return c < 32 || c == '"'; }

void AppendCsvValue(std::string& out, std::string_view text)
{
    // The common value: nothing to double or drop, and short enough.
    if (text.size() <= kCsvValueLimit
        && std::none_of(text.begin(), text.end(), [](char c) { return NeedsEncoding(static_cast<unsigned char>(c)); })) {
        if (!text.empty()) {
            out += '"';
            out += text;
            out += '"';
        }
        return;
    }
    const std::size_t start = out.size();
    out += '"';
    std::size_t length = 0;
    // Each character becomes a piece that is written whole or not at all, so the cut never
    // leaves half of a doubled quote.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::string_view piece;
        if (c == '"') {
            piece = "\"\"";
        } else if (c == '\r' || c == '\n') {
            // A line break (CR LF, CR or LF) separates words: one blank keeps them apart.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            piece = " ";
        } else if (c < 32) {
            continue;
        } else {
            piece = text.substr(i, 1);
        }
        if (length + piece.size() > kCsvValueLimit)
            break;
        out += piece;
        length += piece.size();
    }
    if (length == 0)
        out.resize(start);
    else
        out += '"';
}

}  // namespace

std::string_view SexWord(std::int32_t sex)
{
    switch (sex) {
    case std::int32_t(Sex::Male):
        return "Homme";
    case std::int32_t(Sex::Female):
        return "Femme";
    default:
        return "n/a";
    }
}

std::string CsvValue(std::string_view text)
{
    std::string out;
    AppendCsvValue(out, text);
    return out;
}

std::string CsvHeaderLine()
{
    std::string line;
    for (const ExportColumn& column : kCsvColumns) {
        if (!line.empty())
            line += ',';
        line += '"' + HeaderBytes(column) + '"';
    }
    return line += kLineEnd;
}

void AppendCsvLine(std::string& out, const TEntryRecord& entry)
{
    bool first = true;
    for (const ExportColumn& column : kCsvColumns) {
        if (!first)
            out += ',';
        first = false;
        AppendCsvValue(out, ColumnText(column, entry));
    }
    out += kLineEnd;
}

std::string TextHeaderLines()
{
    std::string names, rule;
    for (const ExportColumn& column : kTextColumns) {
        if (!names.empty()) {
            names += " | ";
            rule += "-+-";
        }
        std::string header = HeaderBytes(column).substr(0, column.width);
        header.resize(column.width, ' ');
        names += header;
        rule.append(column.width, '-');
    }
    return names + std::string(kLineEnd) + rule + std::string(kLineEnd);
}

void AppendTextLine(std::string& out, const TEntryRecord& entry, bool headers)
{
    const std::string_view separator = headers ? " | " : " ";
    const std::size_t start = out.size();
    out.resize(start + TextColumnsWidth() + kExportColumnCount * separator.size() + kLineEnd.size(), ' ');
    char* p = out.data() + start;
    for (const ExportColumn& column : kTextColumns) {
        const std::string_view text = ColumnText(column, entry);
        std::memcpy(p, text.data(), std::min<std::size_t>(text.size(), column.width));
        p += column.width;
        std::memcpy(p, separator.data(), separator.size());
        p += separator.size();
    }
    std::memcpy(p, kLineEnd.data(), kLineEnd.size());
}

std::optional<Error> WriteCsvExport(QIODevice& out, std::span<TEntryRecord* const> entries, bool headers)
{
    BlockWriter writer(out);
    if (headers)
        writer.Buffer() += CsvHeaderLine();
    for (const TEntryRecord* entry : entries) {
        AppendCsvLine(writer.Buffer(), *entry);
        if (auto error = writer.Flush())
            return error;
    }
    return writer.Flush(true);
}

std::optional<Error> WriteTextExport(QIODevice& out, std::span<TEntryRecord* const> entries, bool headers)
{
    BlockWriter writer(out);
    if (headers)
        writer.Buffer() += TextHeaderLines();
    for (const TEntryRecord* entry : entries) {
        AppendTextLine(writer.Buffer(), *entry, headers);
        if (auto error = writer.Flush())
            return error;
    }
    return writer.Flush(true);
}

BlockWriter::BlockWriter(QIODevice& out) : m_out(out)
{
    m_buffer.reserve(kBlockSize + 16384);
}

std::optional<Error> BlockWriter::Flush(bool force)
{
    if (m_buffer.empty() || (!force && m_buffer.size() < kBlockSize))
        return std::nullopt;
    const auto size = qint64(m_buffer.size());
    if (m_out.write(m_buffer.data(), size) != size)
        return Error{ErrorCode::WriteFailed, m_out.errorString()};
    m_buffer.clear();
    return std::nullopt;
}

Error ExportReadError(ErrorCode code, const QString& fileName, const QString& reason)
{
    return Error{code, QStringLiteral("Impossible de lire le fichier ") + QDir::toNativeSeparators(fileName)
                           + QStringLiteral("\r\n(") + reason + QLatin1Char(')')};
}

Error ExportWriteError(const QString& fileName, const QString& reason)
{
    return Error{ErrorCode::WriteFailed, QStringLiteral("Impossible d'écrire le fichier ") + QDir::toNativeSeparators(fileName)
                                             + QStringLiteral("\r\n(") + reason + QLatin1Char(')')};
}

std::optional<Error> RefuseBookFiles(const QString& fileName, const PhoneBook& book)
{
    const QString bookName = book.BookFileName();
    if (bookName.isEmpty() || bookName == kUntitledBookName)
        return std::nullopt;
    // The same file whatever the path or the links that lead to it.
    const auto same = [](const QString& a, const QString& b) {
        const QFileInfo x(a), y(b);
        const QString cx = x.canonicalFilePath(), cy = y.canonicalFilePath();
        return !cx.isEmpty() && !cy.isEmpty() ? cx == cy : x.absoluteFilePath() == y.absoluteFilePath();
    };
    for (const QString& own : {bookName, OptionsFileName(bookName), ChangeFileExt(bookName, QStringLiteral(".bak"))}) {
        if (same(fileName, own))
            return Error{ErrorCode::BadName, QStringLiteral("Impossible d'exporter dans ") + QDir::toNativeSeparators(fileName)
                                                 + QStringLiteral("\r\n(c'est le phone book ouvert, son fichier d'options "
                                                                  "ou sa copie de sauvegarde : il n'est pas remplacé)")};
    }
    return std::nullopt;
}

std::optional<Error> WriteExportFile(const QString& fileName, const ExportContents& write, FileSystemOps* ops,
                                     Durability durability, unsigned newFileMode)
{
    SafeSaveFile file(fileName, ops, durability);
    file.SetNewFileMode(newFileMode);
    if (auto error = file.Begin())
        return ExportWriteError(fileName, error->message);
    // On failure the temporary file goes with `file`; an earlier file of that name stays.
    if (auto error = write(file))
        return ExportWriteError(fileName, error->message);
    if (auto error = file.Commit())
        return ExportWriteError(fileName, error->message);
    return std::nullopt;
}

std::optional<Error> ExportCsvFile(const QString& fileName, const PhoneBook& book, bool headers, FileSystemOps* ops)
{
    if (auto refused = RefuseBookFiles(fileName, book))
        return refused;
    return WriteExportFile(
        fileName, [&](QIODevice& out) { return WriteCsvExport(out, book.SortView().Entries(), headers); }, ops,
        Durability::Flushed, NewFileModeFor(book));
}

std::optional<Error> ExportTextFile(const QString& fileName, const PhoneBook& book, bool headers, FileSystemOps* ops)
{
    if (auto refused = RefuseBookFiles(fileName, book))
        return refused;
    return WriteExportFile(
        fileName, [&](QIODevice& out) { return WriteTextExport(out, book.SortView().Entries(), headers); }, ops,
        Durability::Flushed, NewFileModeFor(book));
}

}  // namespace cardix

/*
 * Writes a phone book's entries into an xlsx workbook through libxlsxwriter, converting
 * Windows-1252 entry text to UTF-8 cell by cell. SpreadsheetLink owns the safe-save file, the
 * workbook and its one sheet, and needs its calls in order: Connect, New, any number of PutStrAt,
 * then Disconnect. Disconnect closes the workbook into the new file and only then commits that
 * file over the name. WriteSpreadsheet fills titles and rows and writes the stamp into R1C1 last,
 * over the "Table not ready" mark New put there. ExportSpreadsheetFile runs this sequence for the
 * book's sorted view.
 */
#include "exchange/SpreadsheetExport.h"

#include "book/BookFile.h"
#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "book/SafeSave.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <utility>

namespace cardix {
namespace {

// The Windows-1252 overload cuts its input before converting, and there each byte is one
// character; the QString overload cuts at this many UTF-16 code units.
constexpr std::size_t kCellTextLimit = 32767;  // characters a cell can hold

// The UTF-8 bytes of each Windows-1252 byte from 0x80, built once.
const std::array<std::string, 128>& HighBytesUtf8()
{
    // A function-local static, so the 128 conversions run only on the first call; index i holds
    // the UTF-8 of byte 0x80 + i.
    static const std::array<std::string, 128> table = [] {
        std::array<std::string, 128> t;
        for (int i = 0; i < 128; ++i) {
            const char byte = char(0x80 + i);
            t[std::size_t(i)] = FromCp1252(std::string_view(&byte, 1)).toStdString();
        }
        return t;
    }();
    return table;
}

void AppendUtf8(std::string& out, std::string_view cp1252)
{
    const auto& high = HighBytesUtf8();
    for (const char c : cp1252) {
        const auto byte = static_cast<unsigned char>(c);
        // Below 0x80 Windows-1252 and UTF-8 share the same bytes, so these pass through unchanged.
        if (byte < 0x80)
            out += c;
        else
            out += high[byte - 0x80];
    }
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether "_x" at `at` starts what a reader could take for an escaped character: Excel reads
// "_xHHHH_" so, and LibreOffice also reads fewer digits ("_x12_").
bool LooksEscaped(const std::string& text, std::size_t at)
{
    std::size_t digits = 0;
    // At most four hex digits may come before the closing "_". "_x12_" reaches "_" after 2 digits
    // and returns true. "_x_" has 0 digits and returns false. In "_x12345_" the fifth digit ends
    // the loop, which returns false.
    for (std::size_t i = at + 2; i < text.size() && digits <= 4; ++i, ++digits) {
        if (text[i] == '_')
            return digits > 0;
        if (!IsHex(text[i]))
            return false;
    }
    return false;
}

// The library writes control characters as "_xHHHH_"; a text holding such a sequence literally
// gets its "_" written "_x005F_", so that readers give it back as typed.
void EscapeLiteralEscapes(std::string& text)
{
    std::size_t at = text.find("_x");
    if (at == std::string::npos)
        return;
    std::string escaped;
    std::size_t from = 0;
    // The search resumes at at + 1, so overlapping candidates are still checked. A match cuts the
    // text at its "_", and the copy resumes at the "x": "a_x12_b" becomes "a_x005F_x12_b". Because
    // every match sets from to at least 1, from == 0 below means nothing matched and the text
    // stays untouched.
    for (; at != std::string::npos; at = text.find("_x", at + 1)) {
        if (!LooksEscaped(text, at))
            continue;
        escaped.append(text, from, at - from);
        escaped += "_x005F_";
        from = at + 1;
    }
    if (from == 0)
        return;
    escaped.append(text, from, std::string::npos);
    text = std::move(escaped);
}

Error CreateError(const QString& fileName, const QString& reason)
{
    return Error{ErrorCode::WriteFailed, QStringLiteral("Impossible de créer le classeur ")
                                             + QDir::toNativeSeparators(fileName) + QStringLiteral("\r\n(")
                                             + reason + QLatin1Char(')')};
}

// The library's own words, or the system's reason when it failed on a file.
QString LibraryReason(lxw_error error, int savedErrno)
{
    // errno is only trusted for the errors that involve a file, and Disconnect clears it before
    // closing, so a nonzero value came from the close.
    if (savedErrno != 0
        && (error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE
            || error == LXW_ERROR_ZIP_FILE_OPERATION || error == LXW_ERROR_ZIP_FILE_ADD
            || error == LXW_ERROR_ZIP_CLOSE))
        return qt_error_string(savedErrno);
    return QString::fromUtf8(lxw_strerror(error));
}

}  // namespace

SpreadsheetLink::SpreadsheetLink(QString fileName, unsigned newFileMode)
    : m_fileName(std::move(fileName)), m_newFileMode(newFileMode)
{
}

SpreadsheetLink::~SpreadsheetLink()
{
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

std::optional<Error> SpreadsheetLink::Connect()
{
    // A second Connect while the workbook is open does nothing.
    if (m_workbook)
        return std::nullopt;
    m_file = std::make_unique<SafeSaveFile>(m_fileName);
    m_file->SetNewFileMode(m_newFileMode);
    if (auto error = m_file->Begin()) {
        m_file.reset();
        return CreateError(m_fileName, error->message);
    }
    // The library opens its file by name: the new file's own descriptor, so that it writes into the
    // file made new beside the workbook's name and nowhere else.
    m_workbook = workbook_new(("/proc/self/fd/" + QByteArray::number(m_file->Descriptor())).constData());
    if (!m_workbook) {
        m_file.reset();
        return CreateError(m_fileName, qt_error_string(ENOMEM));
    }
    return std::nullopt;
}

void SpreadsheetLink::New()
{
    if (!m_workbook)
        return;
    // With no workbook, New returns early and m_sheet stays null, so every later Put fails with
    // BadInput.
    m_sheet = workbook_add_worksheet(m_workbook, "Feuil1");
    PutStrAt(1, 1, kSpreadsheetNotReady);
}

std::optional<Error> SpreadsheetLink::Put(int row, int column)
{
    // Rows and columns count from 1 here and from 0 in the library: R1C1 is written at (0, 0).
    if (!m_sheet || row < 1 || column < 1)
        return Error{ErrorCode::BadInput, QStringLiteral("Aucune cellule L%1C%2").arg(row).arg(column)};
    EscapeLiteralEscapes(m_utf8);
    // An empty text leaves the cell empty, as the library writes no empty strings.
    const lxw_error error
        = worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), m_utf8.c_str(), nullptr);
    if (error != LXW_NO_ERROR)
        return Error{ErrorCode::BadInput, QStringLiteral("L%1C%2 : ").arg(row).arg(column)
                                              + QString::fromUtf8(lxw_strerror(error))};
    return std::nullopt;
}

std::optional<Error> SpreadsheetLink::PutStrAt(int row, int column, std::string_view cp1252)
{
    m_utf8.clear();
    AppendUtf8(m_utf8, cp1252.substr(0, kCellTextLimit));
    return Put(row, column);
}

std::optional<Error> SpreadsheetLink::PutStrAt(int row, int column, const QString& text)
{
    m_utf8 = text.left(qsizetype(kCellTextLimit)).toStdString();
    return Put(row, column);
}

std::optional<Error> SpreadsheetLink::Disconnect()
{
    if (!m_workbook)
        return std::nullopt;
    errno = 0;
    // std::exchange nulls m_workbook before the close, so the destructor never frees a workbook
    // that workbook_close was handed.
    const lxw_error closed = workbook_close(std::exchange(m_workbook, nullptr));
    const int savedErrno = errno;
    m_sheet = nullptr;
    // The file leaves the link either way; when the close fails, it is dropped without Commit.
    std::unique_ptr<SafeSaveFile> file = std::move(m_file);
    if (closed != LXW_NO_ERROR)
        return ExportWriteError(m_fileName, LibraryReason(closed, savedErrno));
    if (auto error = file->Commit())
        return ExportWriteError(m_fileName, error->message);
    return std::nullopt;
}

std::optional<Error> WriteSpreadsheet(SpreadsheetLink& link, std::span<TEntryRecord* const> entries,
                                      const std::function<void()>& advance)
{
    int column = 1;
    for (const ExportColumn& c : kSpreadsheetColumns) {
        if (auto error = link.PutStrAt(kSpreadsheetTitleRow, column++, QString::fromUtf16(c.header)))
            return error;
    }
    if (advance)
        advance();
    int row = kSpreadsheetFirstEntryRow;
    for (const TEntryRecord* entry : entries) {
        column = 1;
        for (const ExportColumn& c : kSpreadsheetColumns) {
            // Only the column without a field, the sex column, takes the entry's sex word.
            const std::string_view text = c.field ? entry->Text(*c.field) : SexWord(entry->SexValue());
            if (auto error = link.PutStrAt(row, column++, text))
                return error;
        }
        ++row;
        if (advance)
            advance();
    }
    // The stamp replaces the not-ready mark only after every row was written; a write that fails
    // returns before it.
    return link.PutStrAt(1, 1, kSpreadsheetStamp);
}

std::optional<Error> ExportSpreadsheetFile(const QString& fileName, const PhoneBook& book)
{
    if (auto refused = RefuseBookFiles(fileName, book))
        return refused;
    SpreadsheetLink link(fileName, NewFileModeFor(book));
    if (auto error = link.Connect())
        return error;
    link.New();
    if (auto error = WriteSpreadsheet(link, book.SortView().Entries()))
        return error;
    return link.Disconnect();
}

}  // namespace cardix

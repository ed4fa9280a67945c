#include "exchange/ImportReport.h"

#include "book/BookOptions.h"
#include "book/Cp1252.h"
#include "exchange/VCard.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>
#include <iterator>
#include <array>
#include <utility>
#include <vector>

namespace cardix {
namespace {

QString Caption(int destination) { return QString::fromUtf16(kCsvDestinations[std::size_t(destination)].caption); }

// "2", "2 et 5", "2, 3 et 5": the columns of a joined value.
QString ColumnList(const std::vector<int>& columns)
{
    QString text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            text += i + 1 == columns.size() ? QStringLiteral(" et ") : QStringLiteral(", ");
        text += QString::number(columns[i] + 1);
    }
    return text;
}

}  // namespace

void ImportReport::Add(const QString& line)
{
    if (Full())
        ++lossesLeftOut;
    else
        losses << line;
}

qint64 ImportReport::BookBytes() const
{
    return qint64(entries + 1) * qint64(kEntryRecordSize) + qint64(kBookOptionsSize);
}

namespace {

// A size as a French reader reads it: "39 Ko", "1,1 Go".
QString SizeText(qint64 bytes)
{
    const QLocale french(QLocale::French, QLocale::Canada);
    const char* const units[] = {"octets", "Ko", "Mo", "Go", "To"};
    double value = double(bytes);
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    return french.toString(value, 'f', unit == 0 || value >= 10 ? 0 : 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

}  // namespace

QString ImportSizeText(const ImportReport& report)
{
    return (report.entries == 1 ? QStringLiteral("1 entrée sera créée")
                                : QStringLiteral("%1 entrées seront créées").arg(report.entries))
           + QStringLiteral(" (un livret de %1).").arg(SizeText(report.BookBytes()));
}

std::optional<QString> ImportSpaceProblem(const ImportReport& report, const QString& folder)
{
    const QStorageInfo storage(folder);
    if (!storage.isValid() || storage.bytesAvailable() < 0 || storage.bytesAvailable() >= report.BookBytes())
        return std::nullopt;
    return QStringLiteral("Le livret importé prendrait %1, mais le dossier « %2 » n'a que %3 de libres : rien n'a été "
                          "importé.")
        .arg(SizeText(report.BookBytes()), QDir::toNativeSeparators(folder), SizeText(storage.bytesAvailable()));
}

QStringList ImportReport::Lines() const
{
    QStringList lines = losses;
    if (lossesLeftOut > 0)
        lines << QStringLiteral("… et %1 autres pertes").arg(lossesLeftOut);
    return lines;
}

ImportReport CsvImportReport(const CsvImportPlan& plan, const ShortDateFormat& dates)
{
    const CsvTable& table = plan.table;
    const std::span<const int> mapping = plan.mapping;
    const std::span<const std::string> header = plan.header;
    const CsvRowBuilder builder(plan, dates);
    const bool built = builder.ReportsRows();
    TEntryRecord scratch;
    ImportReport report;
    report.entries = table.rows;
    // The file's line of a row as the reader found it; a table built by hand has one line per row,
    // after the header row when there was one.
    const int firstLine = header.empty() ? 1 : 2;
    const auto lineOf = [&table, firstLine](int row) {
        return std::size_t(row) < table.rowLines.size() ? table.rowLines[std::size_t(row)] : row + firstLine;
    };
    const auto destinationOf = [&](int column) {
        const int to = std::size_t(column) < mapping.size() ? mapping[std::size_t(column)] : 0;
        return to > 0 && std::size_t(to) < kCsvDestinations.size() ? to : 0;
    };
    // Formats a line only while the report has room for it.
    const auto add = [&report](auto&& make) {
        if (report.Full())
            ++report.lossesLeftOut;
        else
            report.losses << make();
    };

    const auto byType = [&](int column) {
        return std::size_t(column) < mapping.size() && mapping[std::size_t(column)] == kCsvByType
               && std::size_t(column) < plan.typed.size() && plan.typed[std::size_t(column)];
    };
    // Whole columns first: a column nobody placed loses every value it holds.
    for (int c = 0; c < table.columns; ++c) {
        if (destinationOf(c) != 0 || byType(c))
            continue;
        int held = 0;
        for (int r = 0; r < table.rows; ++r)
            held += table.Cell(r, c).empty() ? 0 : 1;
        if (held == 0)
            continue;
        add([&] {
            return QStringLiteral("Colonne %1%2 : %3, ").arg(c + 1).arg(CsvColumnName(header, c), QuotedText(Caption(0)))
                   + (held == 1 ? QStringLiteral("1 valeur ne sera pas importée")
                                : QStringLiteral("%1 valeurs ne seront pas importées").arg(held));
        });
    }

    // The reader's notices about the lines and columns that are imported, in line order; those of
    // a header row or of an ignored column lose nothing more.
    static const QRegularExpression at(QStringLiteral("^Ligne (\\d+)(?:, colonne (\\d+))?"));
    static const QRegularExpression more(QStringLiteral("^… et (\\d+) autres"));
    std::vector<std::pair<int, const QString*>> notices;
    int uncounted = 0;
    for (const QString& notice : table.notices) {
        if (const auto m = more.match(notice); m.hasMatch()) {
            uncounted += m.captured(1).toInt();
            continue;
        }
        const auto m = at.match(notice);
        if (!m.hasMatch()) {
            add([&] { return notice; });  // about the whole file
            continue;
        }
        const int line = m.captured(1).toInt();
        if (line < firstLine
            || (m.hasCaptured(2) && destinationOf(m.captured(2).toInt() - 1) == 0 && !byType(m.captured(2).toInt() - 1)))
            continue;
        notices.emplace_back(line, &notice);
    }

    // The columns of each field, in column order, as the book is built.
    std::array<std::vector<int>, kTextFieldCount> sources;
    for (int c = 0; c < table.columns; ++c) {
        if (const int to = destinationOf(c))
            sources[std::size_t(*kCsvDestinations[std::size_t(to)].field)].push_back(c);
    }
    std::vector<int> joined;
    std::size_t next = 0;
    for (int r = 0; r < table.rows; ++r) {
        const int line = lineOf(r);
        for (; next < notices.size() && notices[next].first <= line; ++next)
            add([&] { return *notices[next].second; });
        for (std::size_t f = 0; f < kTextFieldCount; ++f) {
            if (sources[f].empty())
                continue;
            const int destination = *CsvDestinationOf(EntryField(f));
            const std::size_t capacity = FieldDef(EntryField(f)).capacity;
            const std::size_t kept = std::min<std::size_t>(kCsvDestinations[std::size_t(destination)].kept, capacity);
            std::size_t length = 0;
            joined.clear();
            for (const int c : sources[f]) {
                const std::size_t size = table.Cell(r, c).size();
                if (size == 0)
                    continue;
                if (size > kept)
                    add([&] {
                        return QStringLiteral("Ligne %1, colonne %2 : valeur de %3 caractères coupée aux %4 de %5")
                            .arg(line)
                            .arg(c + 1)
                            .arg(size)
                            .arg(kept)
                            .arg(QuotedText(Caption(destination)));
                    });
                length += (joined.empty() ? 0 : 1) + std::min(size, kept);
                joined.push_back(c);
            }
            if (joined.size() > 1 && length > capacity)
                add([&] {
                    return QStringLiteral("Ligne %1, colonnes %2 : valeurs jointes de %3 caractères coupées aux %4 de %5")
                        .arg(line)
                        .arg(ColumnList(joined))
                        .arg(length)
                        .arg(capacity)
                        .arg(QuotedText(Caption(destination)));
                });
        }
        // What a preset's birthdays and typed values lose or move, as the row is built.
        if (built) {
            scratch = TEntryRecord::Default();
            builder.Build(r, scratch, [&report](const QString& line) { report.Add(line); });
        }
    }
    for (; next < notices.size(); ++next)
        add([&] { return *notices[next].second; });
    report.lossesLeftOut += uncounted;
    return report;
}

ImportReport VCardImportReport(const VCardImport& import)
{
    ImportReport report;
    report.entries = int(import.entries.size());
    report.losses = import.losses;
    report.lossesLeftOut = import.lossesLeftOut;
    return report;
}

}  // namespace cardix

#pragma once

#include "exchange/CsvImport.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <string>

namespace cardix {

struct VCardImport;

// Past this many lines the report only counts.
inline constexpr int kImportReportLimit = 200;

// What an import will make, told before the book is built: how many entries, and each value that
// will not arrive whole (cut, a character replaced, no place for it).
struct ImportReport {
    int entries = 0;
    QStringList losses;     // one line each
    int lossesLeftOut = 0;  // further losses, only counted

    bool Full() const { return losses.size() >= kImportReportLimit; }
    // The size of the book file the import makes, its options file included.
    qint64 BookBytes() const;
    // Adds a line, or only counts it once the report is full.
    void Add(const QString& line);
    // The lines as they are listed: the losses, then "… et N autres pertes" when some were left out.
    QStringList Lines() const;
};

// "3 entrées seront créées (un livret de 39 Ko).": what the preview states first.
QString ImportSizeText(const ImportReport& report);

// Why the book an import makes would not fit in `folder`, where it is to be written (the free space
// it has, in French); nothing when it fits or the space cannot be known.
std::optional<QString> ImportSpaceProblem(const ImportReport& report, const QString& folder);

// The report of BuildImportedBook(plan): the reader's notices for the mapped columns, each value
// longer than its destination keeps or than its field holds once joined, each column left at
// "Ignorer ce champs" that holds values (one line per column), and with a preset each birthday it
// cannot read and each typed value placed in another slot than its type names or not placed.
// When the plan holds the names of the file's first line, the lines are counted from the second
// and the ignored columns named. Birthdays are read for the date format `dates`.
ImportReport CsvImportReport(const CsvImportPlan& plan, const ShortDateFormat& dates);

// The report of BuildVCardBook(import): the losses the reader listed.
ImportReport VCardImportReport(const VCardImport& import);

}  // namespace cardix

#pragma once

#include "exchange/CsvImport.h"

#include <QString>
#include <QStringList>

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
    // Adds a line, or only counts it once the report is full.
    void Add(const QString& line);
    // The lines as they are listed: the losses, then "… et N autres pertes" when some were left out.
    QStringList Lines() const;
};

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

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

// The report of BuildImportedBook(table, mapping): the reader's notices for the mapped columns,
// each value longer than its destination keeps or than its field holds once joined, and each
// column left at "Ignorer ce champs" that holds values (one line per column). `header` holds the
// names of the file's first line when it was taken out of the table: the lines are then counted
// from the second and the ignored columns named.
ImportReport CsvImportReport(const CsvTable& table, std::span<const int> mapping,
                             std::span<const std::string> header = {});

// The report of BuildVCardBook(import): the losses the reader listed.
ImportReport VCardImportReport(const VCardImport& import);

}  // namespace cardix

#include "exchange/ui/TCXExport2AsciiDelimited.h"

#include "exchange/AsciiExport.h"

namespace cardix {
namespace {

const AsciiExportKind kCsvExport{
    "TCXExport2AsciiDelimited",
    u"Exportation vers un fichier Comma-Delimited",
    u"Cette option va exporter toutes vos entrées dans un fichier texte,  sous forme comma-delimited (CSV)",
    u"Inclure les nom des champs",
    u"Comma-Delimited (*.csv);;Text file (*.txt);;All (*.*)",
    "csv",
    [](const QString& fileName, const PhoneBook& book, bool headers) { return ExportCsvFile(fileName, book, headers); },
    true,
};

}  // namespace

TCXExport2AsciiDelimited::TCXExport2AsciiDelimited(const PhoneBook& book, QWidget* parent)
    : AsciiExportDialog(kCsvExport, book, parent)
{
}

void RunCsvExport(QWidget* owner, const PhoneBook& book) { RunAsciiExport(kCsvExport, owner, book); }

}  // namespace cardix

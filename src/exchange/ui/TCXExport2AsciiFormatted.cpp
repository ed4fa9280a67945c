#include "exchange/ui/TCXExport2AsciiFormatted.h"

#include "exchange/AsciiExport.h"

namespace cardix {
namespace {

const AsciiExportKind kTextExport{
    "TCXExport2AsciiFormatted",
    u"Exporter vers un fichier texte",
    u"Cette option va exporter toutes vos entrées dans un fichier texte,  sous forme de colonnes",
    u"Inclure le nom des champs et des séparateurs de colonne",
    u"Text file (*.txt);;All (*.*)",
    "txt",
    [](const QString& fileName, const PhoneBook& book, bool headers) { return ExportTextFile(fileName, book, headers); },
    false,
};

}  // namespace

TCXExport2AsciiFormatted::TCXExport2AsciiFormatted(const PhoneBook& book, QWidget* parent)
    : AsciiExportDialog(kTextExport, book, parent)
{
}

void RunTextExport(QWidget* owner, const PhoneBook& book) { RunAsciiExport(kTextExport, owner, book); }

}  // namespace cardix

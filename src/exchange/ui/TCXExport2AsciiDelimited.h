#pragma once

#include "exchange/ui/AsciiExportDialog.h"

namespace cardix {

// "Exportation vers un fichier Comma-Delimited": every entry of the sorted view into a CSV file.
class TCXExport2AsciiDelimited final : public AsciiExportDialog {
    Q_OBJECT
public:
    TCXExport2AsciiDelimited(const PhoneBook& book, QWidget* parent);
};

// The "Fichier Comma-Delimited (CSV)" command: the dialog, modal and centred over owner; the file
// is written whole or not at all.
void RunCsvExport(QWidget* owner, const PhoneBook& book);

}  // namespace cardix

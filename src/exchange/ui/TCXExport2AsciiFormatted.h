#pragma once

#include "exchange/ui/AsciiExportDialog.h"

namespace cardix {

// "Exporter vers un fichier texte": every entry of the sorted view into fixed-width columns.
class TCXExport2AsciiFormatted final : public AsciiExportDialog {
    Q_OBJECT
public:
    TCXExport2AsciiFormatted(const PhoneBook& book, QWidget* parent);
};

// The "Fichier texte" command: the dialog, modal and centred over owner; a file that cannot be
// written is reported in a message box, and what was written of it stays.
void RunTextExport(QWidget* owner, const PhoneBook& book);

}  // namespace cardix

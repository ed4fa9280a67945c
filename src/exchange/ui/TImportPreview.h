#pragma once

#include <QDialog>

class QWidget;

namespace cardix {

struct ImportReport;

// "Aperçu de l'importation": how many entries the import will create and what it will lose,
// before the book is built; "Importer" accepts, "Annuler" goes back.
class TImportPreview final : public QDialog {
    Q_OBJECT
public:
    TImportPreview(const ImportReport& report, QWidget* parent);
};

// Shows the preview centred over owner: true when the user chose "Importer".
bool ConfirmImport(QWidget* owner, const ImportReport& report);

}  // namespace cardix

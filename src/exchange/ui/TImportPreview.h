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

// Shows the preview centred over owner: true when the user chose "Importer". A book that would not
// fit in `saveFolder` (the home folder when empty), where it is to be saved, is refused with a
// message instead.
bool ConfirmImport(QWidget* owner, const ImportReport& report, const QString& saveFolder = {});

}  // namespace cardix

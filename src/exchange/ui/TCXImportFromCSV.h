#pragma once

#include "exchange/CsvImport.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace cardix {

class CsvTableModel;

// "Importer d'un fichier comma-delimited (CSV)": the intro panel takes the delimiter and the file's
// layout, "Importer" asks for the file and reads it, the mapping panel shows its values and lets
// each column choose its destination, "Terminer" shows the import's preview and, confirmed, closes
// the dialog with the plan the window builds the book from. A file whose first line is a known
// header row gets that layout's mapping; a layout chosen for a header row it does not know says
// so, and the user maps the columns, named by that row.
class TCXImportFromCSV final : public QDialog {
    Q_OBJECT
public:
    // Birthdays a preset reads become dates in `dates`, the book's short date format; the book is to
    // be saved in `saveFolder` (the home folder when empty), which must have room for it.
    TCXImportFromCSV(QWidget* parent, const ShortDateFormat& dates, const QString& saveFolder = {});
    ~TCXImportFromCSV() override;

    // The file's values and the mapping, once "Terminer" has closed the dialog.
    std::optional<CsvImportPlan> TakePlan();
    const std::vector<int>& Mapping() const;

private:
    void OnImport();
    bool ReadChosenFile();
    void ApplyPreset();
    void ShowTable();
    void SelectSource(int column);
    void OnDestinationChosen(int destination);

    QStackedWidget* m_panels = nullptr;
    QWidget* m_intro = nullptr;
    QWidget* m_imported = nullptr;
    QLineEdit* m_delimiter = nullptr;
    QListWidget* m_presets = nullptr;
    QLabel* m_presetNote = nullptr;
    QProgressBar* m_progress = nullptr;
    QTableView* m_grid = nullptr;
    QListWidget* m_sources = nullptr;
    QListWidget* m_destinations = nullptr;
    QLabel* m_noticesLabel = nullptr;
    QListWidget* m_notices = nullptr;
    QPushButton* m_import = nullptr;
    CsvTableModel* m_model = nullptr;
    ShortDateFormat m_dates;
    QString m_saveFolder;
    std::optional<CsvImportPlan> m_plan;  // the file's values and the columns' destinations
    std::size_t m_preset = 0;             // the preset that mapped the columns
    bool m_delimiterTyped = false;      // the user's delimiter is kept; otherwise the file's is found
    int m_source = -1;
    bool m_showing = false;  // set while the lists are moved to a source, so nothing is stored
};

// Runs the import dialog centred over owner: the plan when it ends by "Terminer", nothing when it
// is cancelled.
std::optional<CsvImportPlan> RunCsvImportDialog(QWidget* owner, const ShortDateFormat& dates,
                                                const QString& saveFolder = {});

}  // namespace cardix

#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace cardix {

// The row every export window ends with: "Exporter" (the default button) and "Annuler", which
// closes the window as cancelled, at its right. The caller connects "Exporter".
struct ExportButtons {
    QPushButton* exportButton;
    QPushButton* cancel;
    QHBoxLayout* row;
};
ExportButtons MakeExportButtons(QDialog* dialog);

// A word-wrapped label of the export windows; `bold` for their warnings.
QLabel* ExportLabel(const char* name, const QString& text, bool bold = false);

}  // namespace cardix

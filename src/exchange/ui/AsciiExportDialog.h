#pragma once

#include "book/Error.h"

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QPushButton;

namespace cardix {

class PhoneBook;

// What tells the CSV export's dialog from the text export's: texts, file types, the writer, and
// which button is disabled while the file is written.
struct AsciiExportKind {
    const char* objectName;
    const char16_t* title;
    const char16_t* description;
    const char16_t* headersCaption;
    const char16_t* fileFilter;
    const char* defaultSuffix;
    std::optional<Error> (*write)(const QString& fileName, const PhoneBook& book, bool headers);
    bool disablesCancel;  // otherwise "Exporter" is disabled while writing
};

// The dialog of the two text exports: "Exporter" asks for the file, writes every entry of the
// book's sorted view into it and closes the dialog, the file chosen or not; a file that cannot be
// written is reported in a message box.
class AsciiExportDialog : public QDialog {
    Q_OBJECT
public:
    AsciiExportDialog(const AsciiExportKind& kind, const PhoneBook& book, QWidget* parent);

private:
    void Export();

    const AsciiExportKind& m_kind;
    const PhoneBook& m_book;
    QCheckBox* m_includeHeaders = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Runs a dialog modally, centred over owner.
void RunAsciiExport(const AsciiExportKind& kind, QWidget* owner, const PhoneBook& book);

}  // namespace cardix

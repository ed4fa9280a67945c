#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace cardix {

class PhoneBook;

// "Exportation vers un fichier Comma-Delimited": "Exporter" asks for the file, writes every entry
// of the book's sorted view into it and closes the dialog, the file chosen or not.
class TCXExport2AsciiDelimited final : public QDialog {
    Q_OBJECT
public:
    TCXExport2AsciiDelimited(const PhoneBook& book, QWidget* parent);

private:
    void Export();

    const PhoneBook& m_book;
    QCheckBox* m_includeHeaders = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The "Fichier Comma-Delimited (CSV)" command: the dialog, modal and centred over owner; a file
// that cannot be written is reported in a message box.
void RunCsvExport(QWidget* owner, const PhoneBook& book);

}  // namespace cardix

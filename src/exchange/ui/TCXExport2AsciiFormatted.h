#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace cardix {

class PhoneBook;

// "Exporter vers un fichier texte": "Exporter" asks for the file, writes every entry of the
// book's sorted view into it in fixed-width columns and closes the dialog, the file chosen or not.
class TCXExport2AsciiFormatted final : public QDialog {
    Q_OBJECT
public:
    TCXExport2AsciiFormatted(const PhoneBook& book, QWidget* parent);

private:
    void Export();

    const PhoneBook& m_book;
    QCheckBox* m_includeHeaders = nullptr;
    QPushButton* m_export = nullptr;
};

// The "Fichier texte" command: the dialog, modal and centred over owner; a file that cannot be
// written is reported in a message box, and what was written of it stays.
void RunTextExport(QWidget* owner, const PhoneBook& book);

}  // namespace cardix

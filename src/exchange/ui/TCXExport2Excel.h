#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace cardix {

class PhoneBook;

// "Exporter vers une feuille Excel": "Exporter" asks for the workbook's file, writes every entry of
// the book's sorted view into its sheet with a progress bar, opens it in the desktop's spreadsheet
// program and closes the dialog. A workbook that cannot be created leaves the dialog open.
class TCXExport2Excel final : public QDialog {
    Q_OBJECT
public:
    TCXExport2Excel(const PhoneBook& book, QWidget* parent);

private:
    void Export();

    const PhoneBook& m_book;
    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The "Excel" command: the dialog, modal and centred over owner.
void RunExcelExport(QWidget* owner, const PhoneBook& book);

}  // namespace cardix

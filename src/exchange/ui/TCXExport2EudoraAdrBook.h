#pragma once

#include <QDialog>

class QPushButton;

namespace cardix {

class PhoneBook;
struct TAppPreferences;

// "Exporation vers Eudora Address Book": "Exporter" finds the mail client's folder (the
// preference's, or one asked for this export), writes the nickname file of the book's sorted
// view into its "Nickname" folder and closes.
class TCXExport2EudoraAdrBook final : public QDialog {
    Q_OBJECT
public:
    TCXExport2EudoraAdrBook(const PhoneBook& book, TAppPreferences& prefs, QWidget* parent);

private:
    void Export();

    const PhoneBook& m_book;
    TAppPreferences& m_prefs;
    QPushButton* m_cancel = nullptr;
};

// The "Eudora Pro Address Book" command: the dialog, modal and centred over owner; the file that
// cannot be created or written is reported in a message box. The folder preference gains its
// trailing separator.
void RunEudoraExport(QWidget* owner, const PhoneBook& book, TAppPreferences& prefs);

}  // namespace cardix

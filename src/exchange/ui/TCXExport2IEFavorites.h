#pragma once

#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace cardix {

class PhoneBook;
struct TAppPreferences;

// "Exportation vers les Internet Explorer Favorites": "Exporter" writes one shortcut per web site
// of the book's sorted view into the export folder of the favorites folder, then closes. The
// favorites folder is asked once and kept; "Changer..." picks another.
class TCXExport2IEFavorites final : public QDialog {
    Q_OBJECT
public:
    TCXExport2IEFavorites(const PhoneBook& book, const TAppPreferences& prefs, QWidget* parent);

private:
    void Export();
    // Asks for the favorites folder and keeps it; false when the dialog is cancelled.
    bool ChooseFolder();
    void ShowFolder();

    const PhoneBook& m_book;
    std::string m_folderName;
    QString m_favorites;
    QLabel* m_favoritesLabel = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The "Favoris d'Internet Explorer" command: the dialog, modal and centred over owner; a file
// that cannot be written is reported in a message box.
void RunFavoritesExport(QWidget* owner, const PhoneBook& book, const TAppPreferences& prefs);

}  // namespace cardix

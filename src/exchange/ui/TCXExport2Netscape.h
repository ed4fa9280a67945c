#pragma once

#include <QDialog>

class QPushButton;

namespace cardix {

class PhoneBook;
struct TAppPreferences;

// "Exporter vers Netscape Address Book": "Exporter" asks for the address book file, replaces it by
// one card per e-mail address of the book's sorted view and closes the window, whatever happened.
class TCXExport2NetscapeAdrBook final : public QDialog {
    Q_OBJECT
public:
    TCXExport2NetscapeAdrBook(const PhoneBook& book, const TAppPreferences& prefs, QWidget* parent);

private:
    void Export();

    const PhoneBook& m_book;
    const TAppPreferences& m_prefs;
    QPushButton* m_cancel = nullptr;
};

// "Exporter vers Netscape Bookmark": "Exporter" asks for an existing bookmark file, inserts a new
// folder holding one bookmark per web site of the book's sorted view and closes the window.
class TCXExport2NetscapeBookMark final : public QDialog {
    Q_OBJECT
public:
    TCXExport2NetscapeBookMark(const PhoneBook& book, const TAppPreferences& prefs, QWidget* parent);

private:
    void Export();

    const PhoneBook& m_book;
    const TAppPreferences& m_prefs;
    QPushButton* m_cancel = nullptr;
};

// The "Netscape Address Book" and "Netscape Bookmarks" commands: the window, modal and centred
// over owner; a failure is reported in a message box.
void RunNetscapeAdrBookExport(QWidget* owner, const PhoneBook& book, const TAppPreferences& prefs);
void RunNetscapeBookmarkExport(QWidget* owner, const PhoneBook& book, const TAppPreferences& prefs);

}  // namespace cardix

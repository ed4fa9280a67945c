#pragma once

#include "book/BookOptions.h"
#include "book/EntryRecord.h"
#include "book/PhoneBook.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace cardix {

class PhoneBook;
class TDateEditBox;

// Shortens a folder or file name to at most maxChars characters for a label. A path keeps its
// first folder and as many whole trailing parts as fit, "..." standing for the rest
// ("/home/.../Cardix/amis.cxd"); otherwise the middle gives way ("tres_lo...fichier.cxd").
QString ShortenToFit(const QString& text, int maxChars);

// What the options dialog shows of the open book besides its options.
struct BookFacts {
    QString fileName;
    int entryCount = 0;
    bool isProtected = false;
    std::string password;
    ShortDateFormat dateFormat;

    static BookFacts Of(const PhoneBook& book)
    {
        return {book.BookFileName(), book.EntryCount(), book.IsPasswordProtected(), book.Password(),
                book.Context().dateFormat};
    }
};

// The options dialog of the open phone book: file information, password protection, default
// entry, attribute names, booklet title and return addresses. It edits a copy of the options;
// the main window takes them back on ApplyRequested and then calls ApplyDone.
class TCXDPrefForm final : public QDialog {
    Q_OBJECT

public:
    explicit TCXDPrefForm(QWidget* parent);

    // Fills every page.
    void RecordToDialog(const TBookOptions& options, const BookFacts& facts);
    // Takes the controls into the options; fields the dialog does not show are left as they are.
    void DialogToRecord(TBookOptions& options) const;

    // The options were written: "Appliquer" is disabled until the next change.
    void ApplyDone();

Q_SIGNALS:
    // "Appliquer", and "Ok" just before the dialog closes.
    void ApplyRequested();
    // The text for the first status panel of the main window.
    void StatusNote(const QString& text);
    // A password was confirmed (the book is then modified) or the protection ended; the window
    // applies it to the book at once.
    void ProtectionChanged(bool isProtected, const std::string& password);

private:
    struct DefaultLine {
        EntryField field;
        QLineEdit* edit;
    };

    QWidget* BuildInformationPage();
    QWidget* BuildDefaultPage1();
    QWidget* BuildDefaultPage2();
    QWidget* BuildAttributesPage();
    QWidget* BuildPrintPage();
    QWidget* BuildEnvelopesPage();
    QLineEdit* DefaultEdit(EntryField field, const char* name, QWidget* parent);
    QLineEdit* LimitedEdit(const char* name, int maxLength, QWidget* parent);
    QPlainTextEdit* AddressMemo(const char* name, QWidget* parent);
    void WatchChanges(QWidget* control);

    void OnControlChanged();
    void OnPageChanged();
    void OnProtectClicked(bool checked);
    void OnConfirmPassword();
    void SetPasswordControlsEnabled(bool on);
    void EndProtection();
    void FilterMemo(QPlainTextEdit* memo);

    bool m_filling = false;

    QTabWidget* m_pages = nullptr;
    QLabel* m_directory = nullptr;
    QLabel* m_fileName = nullptr;
    QLabel* m_created = nullptr;
    QLabel* m_modified = nullptr;
    QLabel* m_size = nullptr;
    QCheckBox* m_protect = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_verify = nullptr;
    QPushButton* m_confirm = nullptr;

    std::vector<DefaultLine> m_defaults;
    TDateEditBox* m_birthday = nullptr;
    QRadioButton* m_male = nullptr;
    QRadioButton* m_female = nullptr;
    QRadioButton* m_notGiven = nullptr;
    std::array<QCheckBox*, kFlagCount> m_defFlags{};
    std::array<QLineEdit*, kFlagCount> m_flagNames{};
    QLineEdit* m_bookletTitle = nullptr;
    QPlainTextEdit* m_personalAddress = nullptr;
    QPlainTextEdit* m_companyAddress = nullptr;
    QHash<const QPlainTextEdit*, qsizetype> m_memoLengths;  // after the last accepted change

    QPushButton* m_apply = nullptr;
};

}  // namespace cardix

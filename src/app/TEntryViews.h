#pragma once

#include "book/DateFormat.h"
#include "book/EntryRecord.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <array>
#include <map>
#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QGridLayout;
class QToolButton;

namespace cardix {

struct TBookOptions;
struct TAppPreferences;
struct FontBlock;
class TDateEditBox;

// The three views of an entry (personal, supplementary, company) and the view selector below
// them. The views show an entry and hand back the edited one; they never decide what an edit
// means for the book.
class TEntryViews final : public QWidget {
    Q_OBJECT
public:
    explicit TEntryViews(QWidget* parent = nullptr);

    // Every control from the entry; no edit is reported while filling.
    void Fill(const TEntryRecord& entry);
    // Every control emptied and every box unchecked; no edit is reported.
    void Clear();
    // `current` with every control's value written into its field.
    TEntryRecord Edited(const TEntryRecord& current) const;
    // Only the read-only lines: the names of views 2 and 3, sex, title and profession of view 3.
    void RefreshSummaries(const TEntryRecord& entry);

    void SetFlagCaptions(const TBookOptions& options);
    void ApplyEntryFonts(const TAppPreferences& prefs);
    void SetDateFormat(const ShortDateFormat& format);

    int CurrentView() const;  // 1 personal, 2 supplementary, 3 company
    void ShowView(int view);

    QWidget* FirstField(int view) const;
    QWidget* LastNameBox() const;
    TDateEditBox* BirthdayBox() const { return m_birthday; }
    QTabBar* ViewSelector() const { return m_selector; }
    // The button beside a number or an address (dial, fax, mail, web); null for other fields.
    QToolButton* ActionButton(EntryField field) const;

    // The read-only lines' texts.
    static QString NameLine(const TEntryRecord& entry);
    static QString SexLine(std::int32_t sex);

    // A preference font as Qt draws it; "MS Sans Serif" becomes "Liberation Sans".
    static QFont FontFromBlock(const FontBlock& block);
    // The colour of a font block (Windows 0x00BBGGRR); nothing for a system colour index.
    static std::optional<QColor> ColourFromBlock(const FontBlock& block);

Q_SIGNALS:
    // One per user edit of a data control, once the control holds the new value.
    void EntryEdited();
    void ViewChanged(int view);
    void ContextMenuRequested(const QPoint& globalPos);

private:
    struct LineField {
        EntryField field;
        QLineEdit* edit;
    };
    struct CommentField {
        EntryField field;
        QPlainTextEdit* edit;
        QString last;  // the text last reported, so format-only changes report nothing
    };

    QWidget* BuildPersonalView();
    QWidget* BuildSupplementaryView();
    QWidget* BuildCompanyView();
    QGroupBox* Group(const QString& title);
    QLabel* Caption(const QString& text, QWidget* parent);
    QLineEdit* DataLine(EntryField field, const char* name, QWidget* parent);
    QLineEdit* SummaryLine(const char* name, QWidget* parent);
    QPlainTextEdit* CommentBox(EntryField field, const char* name, QWidget* parent);
    void AddDataControl(QWidget* control, QWidget* menuSource = nullptr);
    void AddActionButton(EntryField field, QGridLayout* grid, int row, int column);
    void OnUserEdit();
    void OnCommentChanged(std::size_t index);
    void FitToDataFont(const QFont& data);
    void SetSexButtons(std::int32_t sex);
    int CheckedSex() const;

    QStackedWidget* m_stack = nullptr;
    QTabBar* m_selector = nullptr;
    TDateEditBox* m_birthday = nullptr;
    QButtonGroup* m_sexGroup = nullptr;
    std::array<QCheckBox*, kFlagCount> m_flags{};
    QLineEdit* m_nameI2 = nullptr;
    QLineEdit* m_nameI3 = nullptr;
    QLineEdit* m_sexI3 = nullptr;
    QLineEdit* m_titleI3 = nullptr;
    QLineEdit* m_professionI3 = nullptr;

    std::vector<LineField> m_lines;       // every editable line, the birthday box included
    std::vector<CommentField> m_comments;
    std::vector<QLabel*> m_captions;
    std::vector<QWidget*> m_dataControls;
    std::vector<QGroupBox*> m_groups;
    std::map<EntryField, QToolButton*> m_actionButtons;
    bool m_filling = false;
};

}  // namespace cardix

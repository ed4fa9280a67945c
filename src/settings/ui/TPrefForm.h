#pragma once

#include "app/CentredDialogs.h"
#include "settings/ProgramSettings.h"

#include "settings/AppPreferences.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace cardix {

// A font block from a font and its colour as a font dialog hands them back. The face keeps the
// block's stored name when the font is the one that name is shown with, so a confirmed but
// unchanged choice stores nothing new; no colour keeps the block's colour.
FontBlock FontBlockFrom(const QFont& font, std::optional<QColor> colour, const FontBlock& previous);

// The number a box holds, read from its digits only; no digit gives 0, and a number too large for
// the record stops at the largest it holds.
std::int32_t NumberFromDigits(const QString& text);

// The preferences dialog. It shows a preferences record and hands the edited one back; saving the
// file and applying the settings belong to the main window (ApplyRequested, then ApplyDone).
// Controls are named after their fields of the record (findChild in tests).
class TPrefForm : public QDialog {
    Q_OBJECT

public:
    explicit TPrefForm(QWidget* parent);

    // Fills every control from prefs; "Appliquer" is disabled afterwards.
    void RecordToDialog(const TAppPreferences& prefs);
    // Writes the dialog's fields into prefs; fields the dialog does not show are left as they are.
    void DialogToRecord(TAppPreferences& prefs) const;
    // The dialer command and the fax program, kept in the program's settings file.
    void SetProgramSettings(const ProgramSettings& settings);
    ProgramSettings TakeProgramSettings() const;

    // What a "Parcourir" button asks for.
public Q_SLOTS:
    // The main window has saved and applied the record: "Appliquer" waits for the next change.
    void ApplyDone();

Q_SIGNALS:
    // "Appliquer" or "Ok": the main window takes DialogToRecord and saves the preferences.
    void ApplyRequested();

protected:
    // The file and font questions; tests override them so that nothing blocks.

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CheckBinding {
        bool TAppPreferences::*member;
        QCheckBox* box;
    };
    struct TextBinding {
        std::string TAppPreferences::*member;
        QLineEdit* edit;
        QCheckBox* gate;  // the log check box whose clearing stores an empty name; or none
    };
    struct NumberBinding {
        std::int32_t TAppPreferences::*member;
        QLineEdit* edit;
    };
    struct FontSample {
        FontBlock TAppPreferences::*member;
        QWidget* sample;
        FontBlock block;  // the block shown; kept whole so an untouched font comes back unchanged
    };

    QWidget* BuildStartupTab();
    QWidget* BuildPrintTab();
    QWidget* BuildPhoneTab();
    QWidget* BuildWindowTab();
    QWidget* BuildToolsTab();
    QWidget* BuildEditingTab();
    QWidget* BuildExportTab();
    QWidget* BuildLogsTab();
    QWidget* BuildMiscTab();

    QCheckBox* Check(bool TAppPreferences::*member, const char* name, const QString& caption);
    QLineEdit* Text(std::string TAppPreferences::*member, const char* name,
                    QCheckBox* gate = nullptr);
    QLineEdit* Number(std::int32_t TAppPreferences::*member, const char* name, int maxDigits);
    // The box's row with its "Parcourir" and "Effacer" buttons.
    QWidget* PathRow(QLineEdit* edit, const char* name, FileRequest request,
                     bool keepFolderOnly = false);
    QWidget* FontRow(FontBlock TAppPreferences::*member, QWidget* sample, const char* name);

    void Browse(QLineEdit* edit, FileRequest request, bool keepFolderOnly);
    void ChangeFont(std::size_t index);
    void ShowSample(const FontSample& sample);
    void Changed();
    void UpdateDependencies();

    QTabWidget* m_tabs = nullptr;
    QPushButton* m_apply = nullptr;

    QButtonGroup* m_sortGroup = nullptr;
    QButtonGroup* m_printGroup = nullptr;
    QButtonGroup* m_viewGroup = nullptr;
    QButtonGroup* m_nameOrderGroup = nullptr;
    QButtonGroup* m_addressGroup = nullptr;
    QComboBox* m_zoom = nullptr;

    QCheckBox* m_pagerActive = nullptr;
    QCheckBox* m_dialPrefixActive = nullptr;
    QCheckBox* m_closeDialer = nullptr;
    QCheckBox* m_hideDialer = nullptr;
    QCheckBox* m_bdayReminder = nullptr;
    QCheckBox* m_bdayToday = nullptr;
    QCheckBox* m_callLog = nullptr;
    QCheckBox* m_generalLog = nullptr;
    QLineEdit* m_pagerDelay = nullptr;
    QLineEdit* m_pagerPhone = nullptr;
    QLineEdit* m_dialPrefix = nullptr;
    QLineEdit* m_dialerName = nullptr;
    QLineEdit* m_daysBefore = nullptr;
    QLineEdit* m_callLogName = nullptr;
    QLineEdit* m_generalLogName = nullptr;
    std::vector<QWidget*> m_pagerLabels;
    QLabel* m_dialerNameLabel = nullptr;
    std::vector<QWidget*> m_callLogButtons;
    std::vector<QWidget*> m_generalLogButtons;

    std::vector<CheckBinding> m_checks;
    std::vector<TextBinding> m_texts;
    std::vector<NumberBinding> m_numbers;
    std::vector<FontSample> m_fonts;
    bool m_filling = false;
    QLineEdit* m_dialerCommand = nullptr;
    QLineEdit* m_faxProgram = nullptr;
};

}  // namespace cardix

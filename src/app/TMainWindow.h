#pragma once

#include "book/BookFile.h"
#include "settings/AppPreferences.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTabBar;
class QTimer;
class QToolBar;

namespace cardix {

class TCXDPrefForm;
class TEntryViews;
class TPrefForm;
class TProgressWindow;

// The main window: it owns the open phone book, shows its current entry on the three views behind
// the letter tabs, edits it live and carries every command.
class TMainWindow : public QMainWindow, public BookHost {
    Q_OBJECT
public:
    TMainWindow();
    ~TMainWindow() override;

    // The start-up that reads the preferences and opens the book named on the command line or the
    // default book. Separate from the constructor so that tests can answer the window's questions.
    void Start(const QStringList& arguments);

    PhoneBook& Book() { return m_book; }
    TAppPreferences& Preferences() { return m_prefs; }
    TEntryViews* Views() const { return m_views; }
    QTabBar* LetterTabs() const { return m_letterTabs; }
    QStringList TabCaptions() const { return m_tabCaptions; }
    QString PanelText(int panel) const;
    QAction* Action(const QString& objectName) const;

    // BookHost: what reading and writing books show through the window.
    void ShowMessage(const QString& text) override;
    bool AskPassword(const std::string& expected) override;
    void ShowSaveError(const QString& text) override;
    void ProgressBegin(const QString& action, const QString& bareFileName) override;
    void ProgressSet(int percent) override;
    void ProgressEnd() override;
    void SetStatusNote(const QString& text) override;
    void AddRecentFile(const QString& fileName) override;

    // Commands: each is one handler, whatever menu item, button or key runs it.
    void FileNew();
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    void FileClose();
    void FileExit();
    void FileMergeClick();
    void FileQuickOpen(const QString& fileName);
    void FileQuickOpenSlot(int slot);  // slot 0 is the most recent book
    QMenu* ReopenMenu() const { return m_reopenMenu; }
    void CardixBookNxtEntry();
    void CardixBookPrvEntry();
    void NextTabClick();
    void PreviousTabClick();
    void FirstEntryClick();
    void LastEntryClick();
    void CardixBookAddAnEntry();
    void CardixBookDuplicateEntry();
    void CardixBookDeleteThisEntry();
    void btnPersoInfoClick();
    void btnSuppInfoClick();
    void btnBusInfoClick();
    void ToolsSortBy(int code);
    void HelpAbout();
    void BookOptionsClick();
    void ToolsOptions();
    TCXDPrefForm* BookOptionsDialog() const { return m_optionsDialog; }
    TPrefForm* PreferencesDialog() const { return m_prefsDialog; }

    enum class SaveAnswer { Yes, No, Cancel };
    SaveAnswer VerifySaving();
    void UpdateDisplay(bool selectTab);
    void UpdateEntry();

protected:
    // The file dialogs; tests answer them.
    virtual QString AskOpenFileName(const QString& title);
    virtual QString AskSaveFileName(const QString& title, const QString& proposed);
    virtual void ShowAboutBox();

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildTray();
    QMenu* BuildSortMenu(QWidget* parent);
    QAction* NewAction(const QString& name, const QString& text, const QKeySequence& key, const QString& hint,
                       void (TMainWindow::*handler)());

    void ResetCaption();
    void AppendToCaption(const QString& text);
    void ShowBookCaption();
    void ReOrganizeQuickOpen();
    void EnableMenus();
    void DisableMenus();
    void SetBookCommands(bool open);
    void ShowSortOrder();
    void MakeTabControls();
    void DeleteTabControls();
    void OnTabChange(int index);
    void SelectTab(int index);
    void AfterMove();
    void FocusFirstField();
    void AfterOpening(const OpenResult& result);
    void OpenBook(const QString& fileName);
    bool SaveAs();
    void EditBoxOnChange();
    void UpdateKeyState();
    void OnTrayClick();
    void OnAppMinimize();
    void TrayIconExit();
    void tmrExplorerCrashTimer();
    void ShowPopup(const QPoint& globalPos);
    void PlaceWindow();
    void WriteVersionValue();
    void ApplyBookOptions();
    void ApplyPreferences();
    BookSettings Settings();

    TAppPreferences m_prefs;
    PhoneBook m_book;
    bool m_editsLive = false;
    bool m_bookOpen = false;
    bool m_insertMode = false;
    bool m_closing = false;
    int m_lastTabIndex = 0;
    QStringList m_tabCaptions;

    TEntryViews* m_views = nullptr;
    QTabBar* m_letterTabs = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::array<QLabel*, 6> m_panels{};
    QMenu* m_viewMenu = nullptr;
    QMenu* m_reopenMenu = nullptr;
    QMenu* m_bookMenu = nullptr;
    QMenu* m_popup = nullptr;
    QActionGroup* m_sortGroup = nullptr;
    std::vector<QAction*> m_bookActions;  // enabled only while a book is open
    QSystemTrayIcon* m_tray = nullptr;
    QTimer* m_keyStateTimer = nullptr;
    QTimer* m_trayWatch = nullptr;
    std::unique_ptr<TProgressWindow> m_progress;
    TCXDPrefForm* m_optionsDialog = nullptr;
    TPrefForm* m_prefsDialog = nullptr;
};

}  // namespace cardix

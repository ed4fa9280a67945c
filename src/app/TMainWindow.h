#pragma once

#include "actions/ContactActions.h"
#include "book/BookHost.h"
#include "book/BookSession.h"
#include "print/ui/PrintCommands.h"
#include "settings/AppPreferences.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <memory>
#include <span>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QPrinter;
class QMenu;
class QSystemTrayIcon;
class QTabBar;
class QTimer;
class QToolBar;

namespace cardix {

class TCXDPrefForm;
class TChooseDialPrefix;
class TFindEntDialog;
class TfrmFindQuickPreview;
class TEntryViews;
class TPrefForm;
class TProgressWindow;
class TPrintAnEnveloppe;
struct MenuItemDef;

// The main window: it shows the current entry of the open phone book on the three views behind the
// letter tabs, edits it live and carries every command. The book itself and what is done to it as
// a whole (open, save, close, merge) belong to the book session; the window asks the user and shows
// the results.
class TMainWindow : public QMainWindow, public BookHost {
    Q_OBJECT
public:
    TMainWindow();
    ~TMainWindow() override;

    // The start-up that reads the preferences and opens the book named on the command line or the
    // default book. Separate from the constructor so that tests can answer the window's questions.
    void Start(const QStringList& arguments);

    BookSession& Session() { return m_session; }
    PhoneBook& Book() { return m_session.Book(); }
    TAppPreferences& Preferences() { return m_prefs; }
    TEntryViews* Views() const { return m_views; }
    QTabBar* LetterTabs() const { return m_letterTabs; }
    QStringList TabCaptions() const { return m_tabCaptions; }
    QString PanelText(int panel) const;
    QAction* Action(const QString& objectName) const;
    QMenu* ReopenMenu() const { return m_reopenMenu; }
    TCXDPrefForm* BookOptionsDialog() const { return m_optionsDialog; }
    TPrefForm* PreferencesDialog() const { return m_prefsDialog; }
    TFindEntDialog* FindDialog() const { return m_findDialog; }
    TChooseDialPrefix* PrefixDialog() const { return m_prefixDialog; }
    TPrintAnEnveloppe* EnvelopeDialog() const { return m_envelopeDialog; }
    // The clock, the user and the date format the two logs write; tests pin them.
    LogContext& LogSettings() { return m_log; }
    TfrmFindQuickPreview* QuickPreviewWindow() const { return m_quickPreview; }
    // The go-to popup, rebuilt from the entries' names each time it opens.
    QMenu* GotoPopup();

    // BookHost: what the book session and the readers show and ask through the window.
    void ShowMessage(const QString& text) override;
    bool AskPassword(const std::string& expected) override;
    void ShowSaveError(const QString& text) override;
    Answer AskSaveChanges() override;
    QString AskSaveFileName(const QString& title, const QString& proposed) override;
    void ProgressBegin(const QString& action, const QString& bareFileName) override;
    void ProgressSet(int percent) override;
    void ProgressEnd() override;
    void SetStatusNote(const QString& text) override;
    void AddRecentFile(const QString& fileName) override;
    void LogActivity(const QString& line) override;

    // Commands: each is one handler, whatever menu item, button or key runs it.
    void FileNew();
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    void FileClose();
    void FileExit();
    void FileMergeClick();
    void FilePrint();
    void FilePreview();
    void FilePrinterSetup();
    void FilePrintEnveloppe();
    void FileImportCsv();
    void FileImportVCard();
    void FileExport(const char* code);
    void FileQuickOpen(const QString& fileName);
    void FileQuickOpenSlot(int slot);  // slot 0 is the most recent book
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
    void SearchFind();
    void SearchFindNext();
    void SearchReplace();
    void SearchGoTo();
    void DialPhone1();
    void DialPhone2();
    void DialFax();
    void DialWorkPhone();
    void DialCellular();
    void DialPager();
    void DialCiePhone();
    void DialCieFax();
    void SendMailTo();
    void WebSiteConnect();
    void SendCieMailTo();
    void CieWebSiteConnect();
    void ToolsCopyAddress();
    void ToolsWriteDoc();
    void mnuCheckBirthdaysClick();
    // The birthday check: once a minute, after every opening and from the menu.
    void BirthdayTimerTimer();
    void ToolsSortBy(int code);
    void ToolsUpdate();
    void ToolsOptions();
    void BookOptionsClick();
    void HelpAbout();
    void HelpSupportWeb(int item);
    void EditCopy();
    void EditCut();
    void EditPaste();

    void UpdateDisplay(bool selectTab);
    void UpdateEntry();
    // Sets the Ins, Num and Caps panels; run by the key state timer.
    void UpdateKeyState();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString ImportFolder() const;
    void BuildCommands();
    void BuildMenus();
    void FillMenu(QMenu* menu, std::span<const MenuItemDef> items);
    void BuildToolBar();
    void BuildStatusBar();
    void BuildTray();
    QMenu* BuildSortMenu(QWidget* parent);
    QMenu* BuildSupportMenu(QWidget* parent);
    QMenu* BuildExportMenu(QWidget* parent);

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
    void ShowOpenResult(const OpenResult& result);
    void ShowNewBook();
    void ShowClosedBook();
    void ShowSaved();
    void OpenBook(const QString& fileName);
    QString AskOpenFileName(const QString& title);
    void EditBoxOnChange();
    void OnTrayClick();
    void OnAppMinimize();
    void TrayIconExit();
    void tmrExplorerCrashTimer();
    void ShowPopup(const QPoint& globalPos);
    void PlaceWindow();
    void WriteVersionValue();
    void ApplyBookOptions();
    void ApplyProtection(bool isProtected, const std::string& password);
    void ApplyPreferences();
    void ShowAboutBox();
    void ForwardToFocus(const char* slot);
    void GoToEntry(const TEntryRecord* entry);
    void Dial(DialCommand command);
    void DialPhoneNumber(const std::string& name, const std::string& number);
    void StartFaxProgram();
    void Mail(bool company);
    void Web(bool company);
    void ApplyPhoneDialerPreference();
    void GoToPosition(std::size_t index);
    void ShowGotoPopup(const QPoint& globalPos);
    QPrinter& Printer();
    PrintContext PrintSetting();

    TAppPreferences m_prefs;
    BookSession m_session;
    // The printer the print commands and the printer setup share for the whole session.
    std::unique_ptr<QPrinter> m_printer;
    // The envelope dialog, made once, keeps its choices between envelopes.
    TPrintAnEnveloppe* m_envelopeDialog = nullptr;
    bool m_editsLive = false;
    bool m_insertMode = false;
    int m_lastTabIndex = 0;
    QStringList m_tabCaptions;

    TEntryViews* m_views = nullptr;
    QTabBar* m_letterTabs = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::array<QLabel*, 6> m_panels{};
    std::vector<QMenu*> m_bookMenus;      // disabled and hidden while no book is open
    std::vector<QAction*> m_bookActions;  // enabled only while a book is open
    QMenu* m_reopenMenu = nullptr;
    QMenu* m_popup = nullptr;
    QActionGroup* m_sortGroup = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QTimer* m_keyStateTimer = nullptr;
    QTimer* m_trayWatch = nullptr;
    std::unique_ptr<TProgressWindow> m_progress;
    TCXDPrefForm* m_optionsDialog = nullptr;
    TPrefForm* m_prefsDialog = nullptr;
    TFindEntDialog* m_findDialog = nullptr;
    TfrmFindQuickPreview* m_quickPreview = nullptr;
    QMenu* m_gotoPopup = nullptr;
    TChooseDialPrefix* m_prefixDialog = nullptr;
    QTimer* m_birthdayTimer = nullptr;
    LogContext m_log;
};

}  // namespace cardix

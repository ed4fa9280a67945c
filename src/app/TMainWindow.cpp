/*
 * The main window of an address book: it builds every command, menu, toolbar button and status
 * panel from the command tables, puts the letter tabs above the entry views, and sends each
 * command either to the book session or to helpers that work on the book. Edits travel from the
 * views through EditBoxOnChange and UpdateEntry into the current entry. Moves, sorts and searches
 * change the book's 1-based current position and then call UpdateDisplay, which refills the views
 * and selects the letter tab of that entry. m_editsLive is cleared around each fill done by code,
 * so filling never counts as an edit. Book-only commands sit in m_bookActions and m_bookMenus, and
 * SetBookCommands switches them together when a book opens or closes.
 */
#include "app/TMainWindow.h"

#include "actions/Launcher.h"
#include "actions/ui/PhoneDialerWindow.h"
#include "actions/ui/TChooseDialPrefix.h"
#include "app/CardixIcon.h"
#include "app/CentredDialogs.h"
#include "app/Commands.h"
#include "app/KeyboardState.h"
#include "app/TAboutBox.h"
#include "app/TEntryViews.h"
#include "app/TProgressWindow.h"
#include "book/BookMessages.h"
#include "book/Cp1252.h"
#include "book/EntryEditing.h"
#include "book/LetterTabs.h"
#include "book/SortOrders.h"
#include "book/ui/TCXDPrefForm.h"
#include "exchange/CsvImport.h"
#include "exchange/ExportFormats.h"
#include "exchange/ui/ExportCommands.h"
#include "exchange/ui/TCXImportFromCSV.h"
#include "exchange/ui/VCardImportCommand.h"
#include "exchange/VCard.h"
#include "print/BookLayout.h"
#include "print/ui/PrintCommands.h"
#include "print/ui/TPrintAnEnveloppe.h"
#include "search/Find.h"
#include "search/ui/TFindEntDialog.h"
#include "search/ui/TGotoDialog.h"
#include "search/ui/TReplaceEntDialog.h"
#include "search/ui/TfrmFindQuickPreview.h"
#include "settings/InstalledFiles.h"
#include "settings/PreferenceRules.h"
#include "settings/ProgramSettings.h"
#include "settings/RecentFiles.h"
#include "settings/ui/TPrefForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProxyStyle>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <cmath>

namespace cardix {
namespace {

// The title with no book; ShowBookCaption starts from it again and appends the book's bare name in
// brackets.
const QString kCaption = QStringLiteral("Cardix Pro 97");
// The window's fixed size, set by setFixedSize in the constructor, so it can be neither resized
// nor maximised.
constexpr int kClientWidth = 617;
constexpr int kClientHeight = 431;
// Indexes into m_panels and kPanelWidths, in the order the panels stand in the status bar from
// left to right; BuildStatusBar centres every panel from InsPanel on.
enum Panel { ModifiedPanel, EntryPanel, HintPanel, InsPanel, NumPanel, CapsPanel };
// Pixel widths by Panel: fixed for the modified panel and the three key panels, a minimum for
// EntryPanel; BuildStatusBar gives the hint panel a minimum of its own and lets it stretch.
constexpr std::array<int, 6> kPanelWidths = {115, 110, 290, 35, 35, 35};
// Filter for the open and save dialogs; AskOpenFileName and AskSaveFileName also make "cxd" the
// default suffix.
const QString kBookFilter = QStringLiteral("Cardix (*.cxd)");

// Builds a QString from a UTF-16 literal; the captions with accented letters are written as u"..."
// literals and pass through here.
QString U(const char16_t* text) { return QString::fromUtf16(text); }

// Letter tabs keep only a narrow margin around their caption, so that a whole alphabet fits.
class NarrowTabStyle final : public QProxyStyle {
public:
    // Only the horizontal space around a tab's caption is changed; every other metric comes from
    // the wrapped style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return kTabMargin;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    // MakeTabControls also adds this margin to the shared tab width, so each tab's width covers
    // the padding the style draws.
    static constexpr int kTabMargin = 6;
};

// The letter tabs all have the same width: the widest caption's, and a little room. When they do
// not fit, the row scrolls instead of squeezing them.
class LetterTabBar final : public QTabBar {
public:
    // The style is a member of the bar and is given the bar as its Qt parent; with no eliding and
    // no expanding, every tab keeps tabWidth exactly, and scroll buttons appear once the row is
    // wider than the bar.
    explicit LetterTabBar(QWidget* parent) : QTabBar(parent)
    {
        m_style.setParent(this);
        setStyle(&m_style);
        setElideMode(Qt::ElideNone);
        setExpanding(false);
        setUsesScrollButtons(true);
    }
    // Width in pixels that every tab reports; MakeTabControls sets it before adding the tabs, and
    // 15 is also the floor it uses there.
    int tabWidth = 15;

private:
    NarrowTabStyle m_style;

protected:
    // Width from the shared tabWidth, height from the base class, so the height still follows the
    // font and the style.
    QSize tabSizeHint(int index) const override
    {
        return QSize(tabWidth, QTabBar::tabSizeHint(index).height());
    }
    // The minimum equals the hint, so tabs never shrink; a row that is too wide scrolls instead.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

// The file name without its folder, e.g. "/home/a/Amis.cxd" gives "Amis.cxd"; an empty result, for
// an empty name or one ending in a separator, gives kUntitledBookName.
QString BareName(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    return name.isEmpty() ? kUntitledBookName : name;
}

}  // namespace

// The session gets the window as its host and a function that builds the book settings from
// m_prefs each time it is called, so it sees later preference changes; the progress window is
// parented to this window.
TMainWindow::TMainWindow()
    : m_session(*this, [this] { return BookSettingsFrom(m_prefs); }),
      m_progress(std::make_unique<TProgressWindow>(this))
{
    setWindowIcon(CardixIcon());
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    // The bar is made as a LetterTabBar; MakeTabControls casts m_letterTabs back to that type to
    // set its tab width, so it must stay one.
    m_letterTabs = new LetterTabBar(central);
    m_letterTabs->setObjectName(QStringLiteral("LetterTabs"));
    m_letterTabs->setDrawBase(true);
    m_letterTabs->setToolTip(U(u"Aller à une entrée (Ctrl+G) ou bouton droit pour une liste triée"));
    m_views = new TEntryViews(central);
    layout->addWidget(m_letterTabs);
    // Stretch factor 1: the views take every pixel of height the tab row leaves.
    layout->addWidget(m_views, 1);
    setCentralWidget(central);

    // Order matters: the menus, the toolbar and the button hookups further down all look commands
    // up by name, so BuildCommands must come first, and the go-to button lookup needs the toolbar
    // built.
    BuildCommands();
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildTray();

    // The tab clicked is the tab selected: the bar's own current index, after it has scrolled.
    connect(m_letterTabs, &QTabBar::currentChanged, this, [this](int index) {
        // Index -1 arrives when the last tab is removed and is ignored; changes made by code block
        // this signal, so only clicks reach OnTabChange here.
        if (index >= 0)
            OnTabChange(index);
    });
    // Every user edit goes to EditBoxOnChange, which drops it while m_editsLive is false.
    connect(m_views, &TEntryViews::EntryEdited, this, &TMainWindow::EditBoxOnChange);
    connect(m_views, &TEntryViews::ContextMenuRequested, this, &TMainWindow::ShowPopup);
    // An application-wide filter, so eventFilter also sees the key presses and shortcut overrides
    // sent to child widgets; the destructor removes it.
    qApp->installEventFilter(this);

    // The two settings dialogs live as long as the window and keep their pages between uses.
    m_prefsDialog = new TPrefForm(this);
    m_optionsDialog = new TCXDPrefForm(this);
    // Apply in either dialog writes the dialog back at once, possibly several times while it is
    // open; the handlers end by calling ApplyDone.
    connect(m_prefsDialog, &TPrefForm::ApplyRequested, this, &TMainWindow::ApplyPreferences);
    connect(m_optionsDialog, &TCXDPrefForm::ApplyRequested, this, &TMainWindow::ApplyBookOptions);
    connect(m_optionsDialog, &TCXDPrefForm::StatusNote, this, &TMainWindow::SetStatusNote);
    connect(m_optionsDialog, &TCXDPrefForm::ProtectionChanged, this, &TMainWindow::ApplyProtection);

    // The search dialog and the quick preview live as long as the window and keep their state.
    m_findDialog = new TFindEntDialog(this);
    m_quickPreview = new TfrmFindQuickPreview(this);
    // The preview list hands back an entry pointer; GoToEntry finds where that entry now stands in
    // the sorted view.
    connect(m_quickPreview, &TfrmFindQuickPreview::GoToEntry, this, &TMainWindow::GoToEntry);
    // Emptied and refilled by GotoPopup each time it is shown, so it always lists the current
    // entries.
    m_gotoPopup = new QMenu(this);
    m_gotoPopup->setObjectName(QStringLiteral("popGoto"));
    // A right click on the letter tabs or on "Aller à" opens the go-to popup.
    m_letterTabs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_letterTabs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowGotoPopup(m_letterTabs->mapToGlobal(pos)); });
    // The tool button that shows the go-to command; when none is found, the right-click popup is
    // simply not offered there.
    if (QWidget* gotoButton = m_toolBar->widgetForAction(Action(QStringLiteral("SpeedButton_Goto")))) {
        gotoButton->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(gotoButton, &QWidget::customContextMenuRequested, this,
                [this, gotoButton](const QPoint& pos) { ShowGotoPopup(gotoButton->mapToGlobal(pos)); });
    }

    // Each button beside a number or an address runs its command of the "&Entrée" menu.
    for (const ViewButtonDef& def : ViewButtons()) {
        // ActionButton gives null for fields without a button and Action gives null for an unknown
        // name; either case is skipped.
        QToolButton* button = m_views->ActionButton(def.field);
        QAction* command = Action(QString::fromLatin1(def.command));
        if (!button || !command)
            continue;
        const QString hint = command->statusTip();
        button->setToolTip(hint);
        button->setStatusTip(hint);
        // A click triggers the menu command itself, so the button runs the same handler and shows
        // the same hint.
        connect(button, &QToolButton::clicked, command, &QAction::trigger);
    }
    m_prefixDialog = new TChooseDialPrefix(this);
    // Birthdays are checked once a minute; BirthdayTimerTimer returns at once when no book is
    // open.
    m_birthdayTimer = new QTimer(this);
    m_birthdayTimer->setInterval(60000);
    connect(m_birthdayTimer, &QTimer::timeout, this, &TMainWindow::BirthdayTimerTimer);
    m_birthdayTimer->start();

    m_keyStateTimer = new QTimer(this);
    // The Num and Caps panels are polled every 200 ms; the Insert panel is also refreshed at once
    // by eventFilter.
    m_keyStateTimer->setInterval(200);
    connect(m_keyStateTimer, &QTimer::timeout, this, &TMainWindow::UpdateKeyState);
    m_keyStateTimer->start();
    // Started by Start, not here; each second it shows the tray icon again if it has become hidden
    // while a tray is available.
    m_trayWatch = new QTimer(this);
    m_trayWatch->setInterval(1000);
    connect(m_trayWatch, &QTimer::timeout, this, &TMainWindow::tmrExplorerCrashTimer);

    setFixedSize(kClientWidth, kClientHeight);
    // Minimise and close buttons kept, maximise removed, matching the fixed size.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint
                    | Qt::WindowCloseButtonHint)
                   & ~Qt::WindowMaximizeButtonHint);
    ResetCaption();
}

TMainWindow::~TMainWindow()
{
    // Removes the application-wide filter installed in the constructor, so it is not called for a
    // window being destroyed.
    qApp->removeEventFilter(this);
}

QAction* TMainWindow::Action(const QString& objectName) const
{
    // A recursive search of the window's descendants by object name; null when none has it. The
    // names come from the command, sort, export and toolbar tables.
    return findChild<QAction*>(objectName);
}

// ---- Commands, menus, toolbar, popup: all built from the command table ----

void TMainWindow::BuildCommands()
{
    // Each table entry becomes an action owned by the window and named after def.name, which is
    // what Action() searches for.
    for (const CommandDef& def : Commands()) {
        auto* action = new QAction(U(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        // An empty shortcut string means the command has no key.
        if (*def.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
        action->setStatusTip(U(def.hint));
        action->setToolTip(U(def.hint));
        connect(action, &QAction::triggered, this, def.handler);
        // Only actions added to the window take part in eventFilter's shortcut check, so a key
        // shown only in the menu keeps its meaning in the edit boxes.
        if (def.keyShownOnly) {
            // Shown in the menu only: the key belongs to the edit box or to another command.
            action->setShortcutContext(Qt::WidgetShortcut);
        } else {
            // Added to the window so its shortcut works wherever the focus is in it.
            addAction(action);
        }
        // Book-group commands are enabled and disabled together by SetBookCommands.
        if (def.group == CommandGroup::Book)
            m_bookActions.push_back(action);
    }

    // Exclusive, so only one sort order is checked at a time; ShowSortOrder and ShowNewBook also
    // set each mark from the book's order.
    m_sortGroup = new QActionGroup(this);
    m_sortGroup->setExclusive(true);
    for (const SortOrderDef& def : kSortOrders) {
        auto* action = new QAction(U(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.objectName));
        action->setStatusTip(U(def.hint));
        action->setCheckable(true);
        // The sort code kept in the action is read back to find which action to check.
        action->setData(def.code);
        m_sortGroup->addAction(action);
        const int code = def.code;
        // The code is captured by value, so each action sorts by its own order.
        connect(action, &QAction::triggered, this, [this, code] { ToolsSortBy(code); });
        // Sort actions need a book, but they are not added to the window and carry no shortcut.
        m_bookActions.push_back(action);
    }
}

// Places the sort actions made by BuildCommands: Main ones directly, Supplementary and Company
// ones in submenus made when the first action of that kind comes. Each call adds its submenu to
// m_bookActions.
QMenu* TMainWindow::BuildSortMenu(QWidget* parent)
{
    auto* menu = new QMenu(U(u"&Tri par"), parent);
    menu->menuAction()->setObjectName(QStringLiteral("ToolsSortMenu"));
    QMenu* supplementary = nullptr;
    QMenu* company = nullptr;
    for (const SortOrderDef& def : kSortOrders) {
        // The same action objects go into every sort menu built, so a check mark shows in all of
        // them.
        QAction* action = Action(QString::fromLatin1(def.objectName));
        switch (def.menu) {
        case SortMenu::Main:
            menu->addAction(action);
            break;
        case SortMenu::Supplementary:
            if (!supplementary) {
                // A separator only before the Supplementary submenu; the Company submenu follows
                // without one.
                menu->addSeparator();
                supplementary = menu->addMenu(U(u"Supplementaire"));
            }
            supplementary->addAction(action);
            break;
        case SortMenu::Company:
            if (!company) {
                company = menu->addMenu(U(u"Compagnie"));
                company->menuAction()->setStatusTip(U(u"Trier les entrées par Compagnie"));
            }
            company->addAction(action);
            break;
        }
    }
    // The whole submenu is disabled with the book, not only its actions.
    m_bookActions.push_back(menu->menuAction());
    return menu;
}

QMenu* TMainWindow::BuildSupportMenu(QWidget* parent)
{
    // Each page's index in kSupportWebItems is captured and used by HelpSupportWeb to find its
    // file.
    auto* menu = new QMenu(U(u"Support Web"), parent);
    menu->menuAction()->setObjectName(QStringLiteral("SupportWebMenu"));
    menu->menuAction()->setStatusTip(kSupportWebHint);
    int item = 0;
    for (const SupportWebItem& page : kSupportWebItems) {
        // Captions of this table are UTF-8 byte strings, not UTF-16 literals like the others.
        auto* action = menu->addAction(QString::fromUtf8(page.caption));
        action->setObjectName(QString::fromLatin1(page.objectName));
        action->setStatusTip(kSupportWebHint);
        connect(action, &QAction::triggered, this, [this, item] { HelpSupportWeb(item); });
        ++item;
    }
    return menu;
}

// Walks a table of menu items; Command items reuse the shared action, so one command can appear in
// several menus, and the other kinds build their submenus here.
void TMainWindow::FillMenu(QMenu* menu, std::span<const MenuItemDef> items)
{
    for (const MenuItemDef& item : items) {
        switch (item.kind) {
        case MenuItemKind::Command:
            menu->addAction(Action(QString::fromLatin1(item.command)));
            break;
        case MenuItemKind::Separator:
            menu->addSeparator();
            break;
        case MenuItemKind::Sorts:
            menu->addMenu(BuildSortMenu(menu));
            break;
        case MenuItemKind::SupportWeb:
            menu->addMenu(BuildSupportMenu(menu));
            break;
        case MenuItemKind::Import: {
            // The import submenu is not a book action, so importing stays possible with no book
            // open; each import closes the current book itself.
            QMenu* import = menu->addMenu(U(u"&Importer"));
            import->menuAction()->setObjectName(QStringLiteral("FileImportMenu"));
            import->addAction(Action(QStringLiteral("FileImportCsvItem")));
            import->addAction(Action(QStringLiteral("FileImportVCardItem")));
            break;
        }
        case MenuItemKind::Exports:
            menu->addMenu(BuildExportMenu(menu));
            break;
        case MenuItemKind::Reopen: {
            // m_reopenMenu is the submenu ReOrganizeQuickOpen fills; if the tables hold more than
            // one Reopen item, the last one built is the one filled.
            m_reopenMenu = menu->addMenu(U(u"Re-ouvrir"));
            m_reopenMenu->menuAction()->setObjectName(QStringLiteral("ReopenMenu"));
            // A hidden, disabled placeholder that stays as the menu's first action;
            // ReOrganizeQuickOpen keeps index 0 and replaces everything after it.
            auto* choose = m_reopenMenu->addAction(U(u"Choisissez:"));
            choose->setVisible(false);
            choose->setEnabled(false);
            break;
        }
        }
    }
}

void TMainWindow::BuildMenus()
{
    // Menus of the book group go into m_bookMenus, and SetBookCommands hides and disables each of
    // them as a whole while no book is open.
    for (const MenuDef& def : Menus()) {
        QMenu* menu = menuBar()->addMenu(U(def.caption));
        menu->menuAction()->setObjectName(QString::fromLatin1(def.name));
        FillMenu(menu, def.items);
        if (def.group == CommandGroup::Book)
            m_bookMenus.push_back(menu);
    }
    // The views' right-click popup, built from its own table and shown only with a book open.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("EntryPopup"));
    FillMenu(m_popup, PopupItems());
}

void TMainWindow::BuildToolBar()
{
    // Fixed in place and impossible to hide: no moving, no floating, and its show/hide toggle is
    // disabled.
    m_toolBar = addToolBar(U(u"Outils"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->toggleViewAction()->setEnabled(false);
    // Twelve captions share the fixed window's width: small type, narrow margins.
    m_toolBar->setStyleSheet(QStringLiteral("QToolButton { padding: 2px 1px; margin: 0px; font-size: 8pt; }"));
    // No context menu on the window, so a right click on the toolbar offers no toolbar list.
    setContextMenuPolicy(Qt::NoContextMenu);
    // Each toolbar button is an action of its own that forwards a click to its command and mirrors
    // the command's enabled state, starting from the state it has now.
    for (const ToolButtonDef& def : ToolButtons()) {
        QAction* target = Action(QString::fromLatin1(def.command));
        auto* button = new QAction(U(def.caption), this);
        button->setObjectName(QString::fromLatin1(def.name));
        button->setToolTip(U(def.hint));
        button->setStatusTip(U(def.hint));
        connect(button, &QAction::triggered, target, &QAction::trigger);
        // Follows every later change, so SetBookCommands switching a command also switches its
        // button.
        connect(target, &QAction::enabledChanged, button, &QAction::setEnabled);
        button->setEnabled(target->isEnabled());
        m_toolBar->addAction(button);
    }
}

void TMainWindow::BuildStatusBar()
{
    // No size grip, as the window has a fixed size.
    statusBar()->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // Each panel is a sunken label kept in m_panels at its Panel index.
        if (i == HintPanel)
            label->setMinimumWidth(120);  // the hint panel takes what the others leave
        else if (i == EntryPanel)
            label->setMinimumWidth(kPanelWidths[i]);  // "Entrée 100000 sur 100000" is shown whole
        else
            label->setFixedWidth(kPanelWidths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // The Ins, Num and Caps panels show centred words.
        if (i >= InsPanel)
            label->setAlignment(Qt::AlignCenter);
        m_panels[i] = label;
        // Only the hint panel gets stretch, so it absorbs the width the others leave.
        statusBar()->addWidget(label, i == HintPanel ? 1 : 0);
    }
}

void TMainWindow::BuildTray()
{
    // Shown by Start only when a tray is available; tmrExplorerCrashTimer shows it again if it
    // disappears.
    m_tray = new QSystemTrayIcon(CardixIcon(), this);
    m_tray->setToolTip(U(u"Varlo Cardix 97"));
    auto* menu = new QMenu(this);
    menu->addAction(U(u"&Ouvrir fenêtre"), this, &TMainWindow::OnTrayClick);
    menu->addAction(U(u"&A propos..."), this, &TMainWindow::HelpAbout);
    menu->addAction(U(u"&Quitter Cardix 97"), this, &TMainWindow::TrayIconExit);
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A plain click on the icon brings the window back, as the menu's first item does.
        if (reason == QSystemTrayIcon::Trigger)
            OnTrayClick();
    });
}

// at() throws for an index outside the panels.
QString TMainWindow::PanelText(int panel) const { return m_panels.at(std::size_t(panel))->text(); }

// ---- Start-up ----

void TMainWindow::Start(const QStringList& arguments)
{
    // Preferences start from the defaults and are then read from the file if it exists; a read
    // error is shown and the start goes on.
    WriteVersionValue();
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
    m_trayWatch->start();
    SetDefaults(m_prefs);
    const QString prefsFile = PreferencesFilePath();
    if (QFileInfo::exists(prefsFile)) {
        if (const auto error = LoadPreferences(prefsFile, m_prefs))
            ShowCentMessage(this, error->message);
    }
    PhoneBook& book = Book();
    // The sort context joins a collator built from the regional locale and the accent preference
    // with the system's short date format; ApplyPreferences rebuilds it when the accent preference
    // changes.
    book.SetContext(SortContext{KeyCollator(RegionalLocale(), ConvertAccents(m_prefs)), CurrentShortDateFormat()});
    // Log lines use the book's date format.
    m_log.dateFormat = book.Context().dateFormat;
    AddToGenLog(m_prefs, logtext::Started, m_log);
    // The Re-open menu is filled from the recent files just loaded.
    ReOrganizeQuickOpen();

    // Clearing and restyling the views is not an edit, so UpdateEntry must not run during it.
    m_editsLive = false;
    m_views->Clear();
    m_views->ApplyEntryFonts(m_prefs);
    m_views->SetDateFormat(book.Context().dateFormat);
    m_editsLive = true;

    if (m_prefs.ShowSplash)
        ShowSplash(this);
    ResetCaption();
    // Tabs, views and book commands stay hidden until a book opens.
    DisableMenus();
    PlaceWindow();
    // Hidden to the tray only when a tray is available, since the icon is then the way back;
    // otherwise minimised.
    if (m_prefs.StartMinimized && QSystemTrayIcon::isSystemTrayAvailable())
        OnAppMinimize();
    else if (m_prefs.StartMinimized)
        showMinimized();
    else
        show();

    // The book starts empty, unmodified and sorted as the preferences say, before anything is
    // opened.
    book.ClearEntries();
    book.SetModified(false);
    m_panels[ModifiedPanel]->clear();
    book.SetSortOrder(OpeningSortOrder(m_prefs));

    // Only the first argument is used, and it wins over the default book; a missing file is
    // reported, the book is named untitled, and the book commands stay disabled.
    const QString defaultBook = FromCp1252(m_prefs.DefFileOpen);
    if (!arguments.isEmpty()) {
        const QString argument = arguments.first();
        // isFile is false for a folder as well as for a missing path.
        if (QFileInfo(argument).isFile()) {
            OpenBook(argument);
        } else {
            ShowCentMessage(this, U(u"Fichier \"") + argument + U(u"\" non trouvé"));
            book.SetBookFileName(kUntitledBookName);
        }
    } else if (!defaultBook.isEmpty()) {
        if (QFileInfo(defaultBook).isFile()) {
            OpenBook(defaultBook);
        } else {
            ShowCentMessage(this,
                            U(u"Fichier \"") + defaultBook + U(u"\" non trouvé\r\nVeuillez vérifier vos options"));
            book.SetBookFileName(kUntitledBookName);
        }
    }
}

void TMainWindow::WriteVersionValue() { WriteProgramVersion(kCardixFileVersion); }

void TMainWindow::PlaceWindow()
{
    // The window's own screen when it has one, otherwise the primary one; the frame size is used
    // once valid, the client size before that.
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->geometry();
    const QSize frame = frameGeometry().size().isValid() ? frameGeometry().size() : size();
    int left = 0;
    int top = 0;
    // Either the saved position or the screen's centre, e.g. screen 1024×768 and frame 625×460
    // give left (1024−625)/2 = 199 and top (768−460)/2 = 154.
    if (m_prefs.WinSavePos) {
        left = m_prefs.WindowLeft;
        top = m_prefs.WindowTop;
    } else {
        left = (screen.width() - frame.width()) / 2;
        top = (screen.height() - frame.height()) / 2;
    }
    // Kept off the screen's edge: a left or top below 2 becomes 1.
    if (left < 2)
        left = 1;
    if (top < 2)
        top = 1;
    // A window reaching the right or bottom edge is pulled back 3 pixels inside, e.g. saved left
    // 1000 with width 625 on a 1024 screen gives 1024−625−3 = 396.
    if (left + frame.width() >= screen.width())
        left = screen.width() - frame.width() - 3;
    if (top + frame.height() >= screen.height())
        top = screen.height() - frame.height() - 3;
    move(left, top);
}

// ---- Letter tabs ----

void TMainWindow::MakeTabControls()
{
    // Tabs are rebuilt only when the captions differ from the last ones or the count no longer
    // matches; removing and adding tabs is done with signals blocked, so OnTabChange never runs
    // meanwhile.
    const QStringList captions = MakeTabCaptions(Book().SortView(), Book().SortOrder());
    if (captions != m_tabCaptions || m_letterTabs->count() != captions.size()) {
        const QSignalBlocker block(m_letterTabs);
        while (m_letterTabs->count() > 0)
            m_letterTabs->removeTab(m_letterTabs->count() - 1);
        int widest = 0;
        const QFontMetrics metrics(m_letterTabs->font());
        for (const QString& caption : captions)
            widest = std::max(widest, metrics.horizontalAdvance(caption));
        // The width is set before the tabs are added, so the bar lays them out, draws them and
        // finds the one clicked with the same width. The style's padding comes on top of it.
        auto* bar = static_cast<LetterTabBar*>(m_letterTabs);
        // The widest caption times 1.8, rounded, at least 15, plus the margin: a widest caption of
        // 10 pixels gives 18 + 6 = 24, one of 5 pixels gives 15 + 6 = 21.
        bar->tabWidth = std::max(15, int(std::lround(widest * 1.8))) + NarrowTabStyle::kTabMargin;
        for (const QString& caption : captions)
            m_letterTabs->addTab(caption);
        m_tabCaptions = captions;
    }
    {
        const QSignalBlocker block(m_letterTabs);
        // The first tab is selected silently, or none when there are no captions; the book's
        // position is not changed here.
        m_letterTabs->setCurrentIndex(captions.isEmpty() ? -1 : 0);
    }
    // OnTabChange falls back to this index when a clicked tab has no entry.
    m_lastTabIndex = 0;
}

void TMainWindow::DeleteTabControls()
{
    // Silent, and the captions are forgotten, so the next MakeTabControls always rebuilds.
    const QSignalBlocker block(m_letterTabs);
    while (m_letterTabs->count() > 0)
        m_letterTabs->removeTab(m_letterTabs->count() - 1);
    m_tabCaptions.clear();
}

void TMainWindow::SelectTab(int index)
{
    {
        // The index is set silently and OnTabChange is then called once, directly, so the move is
        // done once and not again through the signal.
        const QSignalBlocker block(m_letterTabs);
        m_letterTabs->setCurrentIndex(index);
    }
    OnTabChange(index);
}

void TMainWindow::OnTabChange(int index)
{
    // The 0-based index in the sorted view of the first entry under the clicked tab, or nothing
    // when the tab has no entry.
    const auto first = FirstEntryOfTab(Book().SortView(), Book().SortOrder(), m_tabCaptions, index);
    if (!first) {
        const QSignalBlocker block(m_letterTabs);
        // A tab with no entry is undone: the bar goes back silently to the last tab that had one
        // and the position stays.
        m_letterTabs->setCurrentIndex(m_lastTabIndex);
        return;
    }
    // Positions are 1-based: a first entry at index 4 becomes position 5.
    Book().SetCurrentPosition(int(*first) + 1);
    m_lastTabIndex = index;
    // The tabs are not rebuilt or reselected, so the clicked tab stays selected.
    UpdateDisplay(false);
}

void TMainWindow::NextTabClick()
{
    const int index = m_letterTabs->currentIndex();
    // At the last tab nothing happens; the previous-tab command stops at the first one the same
    // way.
    if (index + 1 < m_letterTabs->count())
        SelectTab(index + 1);
}

void TMainWindow::PreviousTabClick()
{
    const int index = m_letterTabs->currentIndex();
    if (index > 0)
        SelectTab(index - 1);
}

// ---- Display and editing ----

void TMainWindow::UpdateDisplay(bool selectTab)
{
    // With no current entry the views are left as they are and only the position panel is
    // refreshed.
    if (TEntryRecord* entry = Book().CurrentEntry()) {
        m_editsLive = false;
        m_views->Fill(*entry);
        m_editsLive = true;
        if (selectTab) {
            MakeTabControls();
            // MakeTabControls has just selected tab 0, so this selects the tab holding the current
            // entry; the position is made 0-based for the lookup.
            const auto tab = TabNumber(m_tabCaptions, Book().SortView(), std::size_t(Book().CurrentPosition() - 1),
                                       Book().SortOrder());
            if (!tab) {
                // A sort order the tabs cannot place is reported and the first tab stays selected.
                ShowCentMessage(this, kUnsupportedSort);
            } else {
                const QSignalBlocker block(m_letterTabs);
                m_letterTabs->setCurrentIndex(*tab);
            }
        }
    }
    m_panels[EntryPanel]->setText(PositionText(Book().CurrentPosition(), Book().EntryCount()));
}

void TMainWindow::EditBoxOnChange()
{
    // A second guard beside the views' own: it also covers Start's clearing and restyling of the
    // views.
    if (m_editsLive)
        UpdateEntry();
}

void TMainWindow::UpdateEntry()
{
    TEntryRecord* entry = Book().CurrentEntry();
    if (!entry)
        return;
    // Edited gives a copy of the entry with every control's value in it; ApplyEdit writes it into
    // the stored entry and reports whether anything changed and whether the entry's tab letter may
    // have changed.
    const EntryChange change = ApplyEdit(*entry, m_views->Edited(*entry));
    if (change.changed) {
        Book().CurrentEntryChanged();
        // The letter of the changed entry is recorded in the book's options.
        AddModifiedLetter(Book().Options(), EntryLetter(*entry, Book().Context().collator, Book().Context().dateFormat));
        // A letter that may have changed can move the entry to another tab, so the display and the
        // tabs are rebuilt; otherwise only the read-only summary lines are refreshed.
        if (change.letterMayChange)
            UpdateDisplay(true);
        else
            m_views->RefreshSummaries(*entry);
        m_panels[EntryPanel]->setText(PositionText(Book().CurrentPosition(), Book().EntryCount()));
    }
    // The note shows whenever the book is modified, even when this edit changed nothing.
    if (Book().Modified())
        m_panels[ModifiedPanel]->setText(msg::Modified);
}

void TMainWindow::FocusFirstField()
{
    // The first field of the view in front; when there is none, the focus stays where it is.
    if (QWidget* field = m_views->FirstField(m_views->CurrentView()))
        field->setFocus();
}

void TMainWindow::AfterMove()
{
    // The personal view comes forward before the focus is set, so the first field focused is that
    // view's.
    if (m_prefs.cbGotoPersTab)
        btnPersoInfoClick();
    if (m_prefs.cbGoToFirstField)
        FocusFirstField();
    UpdateDisplay(true);
}

void TMainWindow::CardixBookNxtEntry()
{
    // Positions run from 1 to EntryCount: at the last entry, or with no entry, nothing moves.
    if (!Book().CurrentEntry() || Book().CurrentPosition() >= Book().EntryCount())
        return;
    Book().SetCurrentPosition(Book().CurrentPosition() + 1);
    AfterMove();
}

void TMainWindow::CardixBookPrvEntry()
{
    if (!Book().CurrentEntry() || Book().CurrentPosition() <= 1)
        return;
    Book().SetCurrentPosition(Book().CurrentPosition() - 1);
    AfterMove();
}

void TMainWindow::FirstEntryClick()
{
    if (!Book().CurrentEntry())
        return;
    Book().SetCurrentPosition(1);
    AfterMove();
}

void TMainWindow::LastEntryClick()
{
    if (!Book().CurrentEntry())
        return;
    Book().SetCurrentPosition(Book().EntryCount());
    AfterMove();
}

void TMainWindow::CardixBookAddAnEntry()
{
    // Without an open session, an entry can only be added to an empty book.
    if (!m_session.IsOpen() && Book().EntryCount() > 0)
        return;
    // The new entry starts from the book options' default entry.
    Book().CreateEntry(Book().Options().DefaultEntry);
    m_panels[ModifiedPanel]->setText(msg::Modified);
    UpdateDisplay(true);
    // The focus is set only while the views are shown; they are hidden when no book is open.
    if (m_prefs.cbGoToFirstField && m_views->isVisible())
        FocusFirstField();
}

void TMainWindow::CardixBookDuplicateEntry()
{
    const TEntryRecord* entry = Book().CurrentEntry();
    if (!entry)
        return;
    // The copy is added as a new entry and the last name box gets the focus for editing it.
    Book().CreateEntry(DuplicateOf(*entry));
    m_panels[ModifiedPanel]->setText(msg::Modified);
    UpdateDisplay(true);
    m_views->LastNameBox()->setFocus();
}

void TMainWindow::CardixBookDeleteThisEntry()
{
    if (!Book().CurrentEntry())
        return;
    // The question comes before the last-entry check, so the user is asked even when the deletion
    // is then refused.
    if (AskAt(this, kDeleteQuestion, QMessageBox::Yes | QMessageBox::No, 115, 60) != QMessageBox::Yes)
        return;
    // The book always keeps at least one entry.
    if (Book().EntryCount() <= 1) {
        ShowCentMessage(this, kCannotDeleteLast);
        return;
    }
    Book().DeleteCurrentEntry();
    m_panels[ModifiedPanel]->setText(msg::Modified);
    UpdateDisplay(true);
}

// Views are numbered 1 personal, 2 supplementary and 3 company.
void TMainWindow::btnPersoInfoClick() { m_views->ShowView(1); }
void TMainWindow::btnSuppInfoClick() { m_views->ShowView(2); }
void TMainWindow::btnBusInfoClick() { m_views->ShowView(3); }

void TMainWindow::ToolsSortBy(int code)
{
    Book().SortEntries(code);
    ShowSortOrder();
}

// The window after a sort: the first entry shown, the tabs rebuilt, the check marks moved.
void TMainWindow::ShowSortOrder()
{
    // The order is remembered in the preferences as LastSort, narrowed to one byte.
    const int code = Book().SortOrder();
    m_prefs.LastSort = static_cast<std::uint8_t>(code);
    UpdateDisplay(true);
    // Run even when the book has no current entry, where UpdateDisplay builds no tabs; it leaves
    // the first tab selected.
    MakeTabControls();
    // The check mark goes to the action whose stored code equals the book's order.
    for (QAction* a : m_sortGroup->actions())
        a->setChecked(a->data().toInt() == code);
}

// ---- File commands: the session does the work, the window shows the result ----

void TMainWindow::ShowOpenResult(const OpenResult& result)
{
    // Opened shows a loaded book, NewBook a fresh one, Closed a window without a book.
    switch (result.outcome) {
    case OpenOutcome::Opened:
        m_views->SetFlagCaptions(Book().Options());
        EnableMenus();
        ShowSortOrder();  // opening has sorted the book already
        ShowBookCaption();
        // A book the open left modified shows the open's last note, or the plain modified note
        // when there is none; an unmodified book shows nothing.
        m_panels[ModifiedPanel]->setText(
            Book().Modified() ? (result.notes.isEmpty() ? msg::Modified : result.notes.last()) : QString());
        FocusFirstField();
        // Birthdays are checked at once instead of at the next minute.
        BirthdayTimerTimer();
        break;
    case OpenOutcome::NewBook:
        m_views->SetFlagCaptions(Book().Options());
        ShowBookCaption();
        EnableMenus();
        UpdateDisplay(true);
        m_panels[ModifiedPanel]->clear();
        break;
    case OpenOutcome::Closed:
        ShowClosedBook();
        break;
    }
}

void TMainWindow::ShowNewBook()
{
    m_views->SetFlagCaptions(Book().Options());
    ShowBookCaption();
    EnableMenus();
    // Check marks follow the book's order without sorting and without changing LastSort.
    for (QAction* a : m_sortGroup->actions())
        a->setChecked(a->data().toInt() == Book().SortOrder());
    UpdateDisplay(true);
    m_panels[ModifiedPanel]->clear();
}

void TMainWindow::ShowClosedBook()
{
    m_panels[ModifiedPanel]->clear();
    // DisableMenus hides the tabs and views as well as the book commands.
    m_panels[EntryPanel]->setText(msg::NoEntry);
    ResetCaption();
    DisableMenus();
}

void TMainWindow::ShowSaved()
{
    // Saving can fail or be cancelled, so the note is cleared only once the book is no longer
    // modified; the caption follows a name that Save As may have changed.
    if (!Book().Modified())
        m_panels[ModifiedPanel]->clear();
    ShowBookCaption();
}

void TMainWindow::FileNew()
{
    // VerifySaving may save or ask first; Cancel keeps the current book.
    if (m_session.VerifySaving() == Answer::Cancel)
        return;
    m_session.New();
    ShowNewBook();
}

void TMainWindow::OpenBook(const QString& fileName)
{
    // The wait cursor is removed before the result is shown, so messages are not under it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const OpenResult result = m_session.Open(fileName);
    QApplication::restoreOverrideCursor();
    ShowOpenResult(result);
}

void TMainWindow::FileOpen()
{
    if (m_session.VerifySaving() == Answer::Cancel)
        return;
    const QString fileName = AskOpenFileName(U(u"Ouvrir un livret"));
    // An empty name means the dialog was cancelled.
    if (!fileName.isEmpty())
        OpenBook(fileName);
}

void TMainWindow::FileSave()
{
    // Save and Save As need an open session; the session does the writing and reports through the
    // host methods.
    if (!m_session.IsOpen())
        return;
    m_session.Save();
    ShowSaved();
}

void TMainWindow::FileSaveAs()
{
    if (!m_session.IsOpen())
        return;
    m_session.SaveAs();
    ShowSaved();
}

void TMainWindow::FileClose()
{
    if (m_session.VerifySaving() == Answer::Cancel)
        return;
    m_session.Close();
    ShowClosedBook();
}

// Goes through closeEvent, which asks about unsaved changes.
void TMainWindow::FileExit() { close(); }

void TMainWindow::FileQuickOpenSlot(int slot)
{
    // The slot is an index into the recent files; at() throws when it is out of range.
    const QString path = FromCp1252(m_prefs.RecentFiles.at(std::size_t(slot)));
    if (QFileInfo(path).isFile()) {
        FileQuickOpen(path);
        return;
    }
    // A file no longer there is dropped from the list without a message and the menu is rebuilt.
    RemoveQuickOpen(m_prefs, slot);
    ReOrganizeQuickOpen();
}

void TMainWindow::FileQuickOpen(const QString& fileName)
{
    if (m_session.VerifySaving() == Answer::Cancel)
        return;
    OpenBook(fileName);
}

void TMainWindow::FileMergeClick()
{
    // Any of the three file dialogs cancelled ends the merge; its result is shown like an opened
    // book.
    if (m_session.VerifySaving() == Answer::Cancel)
        return;
    const QString first = AskOpenFileName(U(u"Choisissez le premier fichier pour la fusion..."));
    if (first.isEmpty())
        return;
    const QString second = AskOpenFileName(U(u"Choisissez le deuxième fichier pour la fusion..."));
    if (second.isEmpty())
        return;
    const QString destination = AskSaveFileName(U(u"Choisissez la destination pour la fusion"), QString());
    if (destination.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const OpenResult result = m_session.Merge(first, second, destination);
    QApplication::restoreOverrideCursor();
    ShowOpenResult(result);
}

QPrinter& TMainWindow::Printer()
{
    // Made on first use: asking the print system for its queues takes a moment.
    if (!m_printer) {
        // Made on first use only; with no printer queue the page is set to A4.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            m_printer->setPageSize(QPageSize(QPageSize::A4));
    }
    return *m_printer;
}

PrintContext TMainWindow::PrintSetting()
{
    // The callback shows a text in the hint panel, repaints it at once without the event loop, and
    // returns the previous text so the caller can put it back.
    return PrintContext{this, Book(), m_prefs, Printer(), [this](const QString& text) {
                            const QString previous = m_panels[HintPanel]->text();
                            m_panels[HintPanel]->setText(text);
                            m_panels[HintPanel]->repaint();
                            return previous;
                        }};
}

void TMainWindow::FilePrint()
{
    // The cardix:: qualifier reaches the free print functions rather than these members of the
    // same names.
    if (m_session.IsOpen())
        cardix::FilePrint(PrintSetting());
}

void TMainWindow::FilePreview()
{
    if (m_session.IsOpen())
        cardix::FilePreview(PrintSetting());
}

QMenu* TMainWindow::BuildExportMenu(QWidget* parent)
{
    auto* menu = new QMenu(U(u"&Exporter"), parent);
    menu->menuAction()->setObjectName(QStringLiteral("FileExportMenu"));
    for (const ExportFormatDef& def : kExportFormats) {
        QAction* action = menu->addAction(U(def.caption));
        action->setObjectName(QString::fromLatin1(def.objectName));
        action->setStatusTip(U(def.hint));
        const char* code = def.code;
        // Each action captures its format's code and passes it to RunExport.
        connect(action, &QAction::triggered, this, [this, code] { FileExport(code); });
    }
    // The submenu goes with the book: no book, nothing to export.
    m_bookActions.push_back(menu->menuAction());
    // The export submenu joins the book actions, so it is disabled when no book is open.
    return menu;
}

void TMainWindow::FileExport(const char* code)
{
    if (m_session.IsOpen()) {
        // The current entry is first brought in line with the controls.
        UpdateEntry();
        RunExport(code, this, Book(), m_prefs);
    }
}

// Where an imported book is likely to be saved: beside the book that was open, else at home.
QString TMainWindow::ImportFolder() const
{
    // An empty or untitled name gives the home folder; a named book gives its folder.
    const QString name = m_session.Book().BookFileName();
    return name.isEmpty() || name == kUntitledBookName ? QDir::homePath() : QFileInfo(name).absolutePath();
}

void TMainWindow::FileImportCsv()
{
    if (m_session.VerifySaving() == Answer::Cancel)
        return;
    // The folder is taken from the name the book had before it is closed.
    const QString folder = ImportFolder();
    // The book is closed before the dialog, so cancelling the import leaves no book open.
    m_session.Close();
    ShowClosedBook();
    // The date format comes from the book's context, which closing leaves in place.
    const std::optional<CsvImportPlan> plan = RunCsvImportDialog(this, Book().Context().dateFormat, folder);
    if (!plan)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The plan is captured by reference; the builder runs inside Import, while the plan still
    // exists.
    m_session.Import([&plan](PhoneBook& book) { BuildImportedBook(*plan, book); });
    QApplication::restoreOverrideCursor();
    ShowNewBook();
    m_panels[ModifiedPanel]->setText(U(u"Importé"));
}

void TMainWindow::FileImportVCard()
{
    if (m_session.VerifySaving() == Answer::Cancel)
        return;
    const QString folder = ImportFolder();
    m_session.Close();
    ShowClosedBook();
    // As for CSV: the folder is read, the book closed, and a cancelled import leaves the window
    // without a book.
    std::optional<VCardImport> cards = RunVCardImport(this, Book().Context().dateFormat, folder);
    if (!cards)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cards are moved into the builder, which runs during the Import call.
    m_session.Import([&cards](PhoneBook& book) { BuildVCardBook(std::move(*cards), book); });
    QApplication::restoreOverrideCursor();
    ShowNewBook();
    m_panels[ModifiedPanel]->setText(U(u"Importé"));
}

void TMainWindow::FilePrinterSetup() { PrinterSetup(this, Printer()); }

void TMainWindow::FilePrintEnveloppe()
{
    if (!m_session.IsOpen())
        return;
    // Made once and kept, with its own printer setup parented to the dialog itself.
    if (!m_envelopeDialog) {
        m_envelopeDialog = new TPrintAnEnveloppe(Printer(), this);
        connect(m_envelopeDialog, &TPrintAnEnveloppe::PrinterSetupRequested, this,
                [this] { PrinterSetup(m_envelopeDialog, Printer()); });
    }
    UpdateEntry();
    // The sources are set again each time, from the current entry after UpdateEntry.
    m_envelopeDialog->SetSources(Book().CurrentEntry(), Book().Options(), LayoutSettings::From(m_prefs, Book().Context()));
    CentreOver(m_envelopeDialog, this);
    ExecDialog(*m_envelopeDialog);
}

QString TMainWindow::AskOpenFileName(const QString& title)
{
    FileRequest request;
    request.title = title;
    request.filter = kBookFilter;
    request.defaultSuffix = QStringLiteral("cxd");
    // An empty string when the dialog is cancelled.
    return cardix::AskFileName(this, request).value_or(QString());
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    AddToGenLog(m_prefs, logtext::CloseAsked, m_log);
    // Cancel at the save question ignores the event and keeps the window open.
    if (m_session.VerifySaving() == Answer::Cancel) {
        event->ignore();
        return;
    }
    AddToGenLog(m_prefs, logtext::Closed, m_log);
    // The phone dialer is closed, or shown again when it was kept hidden.
    const QString dialer = FromCp1252(m_prefs.ebxPhoneDialerName);
    // Closing the dialer wins over showing it again when both preferences are set.
    if (m_prefs.cbCloseDialer)
        PhoneDialerWindow::Close(dialer);
    else if (m_prefs.cbHidePhDialer)
        PhoneDialerWindow::ShowMinimised(dialer);
    Book().ClearEntries();
    // The frame geometry is saved, and PlaceWindow moves the frame back to it on the next start.
    const QRect frame = frameGeometry();
    m_prefs.WindowLeft = frame.left();
    m_prefs.WindowTop = frame.top();
    m_prefs.WindowWidth = frame.width();
    m_prefs.WindowHeight = frame.height();
    // A save error is shown and closing goes on.
    if (const auto error = SavePreferences(PreferencesFilePath(), m_prefs))
        ShowCentMessage(this, error->message);
    const QString name = Book().BookFileName();
    // Only a named book gets its options file written on close.
    if (!name.isEmpty() && name != kUntitledBookName) {
        if (const auto error = WriteBookOptionsFile(OptionsFileName(name), Book().Options(), QDate::currentDate(),
                                                    nullptr, NewFileModeFor(Book())))
            ShowCentMessage(this, error->message);
    }
    m_tray->hide();
    event->accept();
}

// ---- Settings dialogs ----

void TMainWindow::BookOptionsClick()
{
    if (!m_session.IsOpen())
        return;
    AddToGenLog(m_prefs, logtext::BookOptionsOpened, m_log);
    // The dialog is filled from the book each time it opens; its Apply writes back through
    // ApplyBookOptions.
    m_optionsDialog->RecordToDialog(Book().Options(), BookFacts::Of(Book()));
    CentreOver(m_optionsDialog, this);
    if (ExecDialog(*m_optionsDialog) == QDialog::Accepted)
        AddToGenLog(m_prefs, logtext::BookOptionsChanged, m_log);
}

void TMainWindow::ApplyBookOptions()
{
    // The options are written to their file at once; an error is shown and the captions of the
    // flag boxes are refreshed anyway.
    m_optionsDialog->DialogToRecord(Book().Options());
    // An untitled book keeps its options in "SansNom.cxi" of the current folder.
    if (const auto error = WriteBookOptionsFile(OptionsFileName(Book().BookFileName()), Book().Options(),
                                                QDate::currentDate(), nullptr, NewFileModeFor(Book())))
        ShowCentMessage(this, error->message);
    m_views->SetFlagCaptions(Book().Options());
    m_optionsDialog->ApplyDone();
}

// A confirmed password is a change to save; ending the protection takes effect at once but is not
// by itself one.
void TMainWindow::ApplyProtection(bool isProtected, const std::string& password)
{
    // Ending the protection also clears the password.
    Book().SetPassword(isProtected, isProtected ? password : std::string());
    if (isProtected)
        Book().SetModified(true);
}

void TMainWindow::ToolsOptions()
{
    AddToGenLog(m_prefs, logtext::PreferencesOpened, m_log);
    m_prefsDialog->RecordToDialog(m_prefs);
    // Program settings come from their own store, apart from the preferences record.
    m_prefsDialog->SetProgramSettings(LoadProgramSettings());
    CentreOver(m_prefsDialog, this);
    if (ExecDialog(*m_prefsDialog) == QDialog::Accepted) {
        AddToGenLog(m_prefs, logtext::PreferencesChanged, m_log);
        // The phone dialer is hidden or shown only when the dialog is accepted.
        ApplyPhoneDialerPreference();
    }
}

void TMainWindow::ApplyPreferences()
{
    // Both stores are written back; the window's frame is saved with the preferences, so the saved
    // position is the current one.
    m_prefsDialog->DialogToRecord(m_prefs);
    SaveProgramSettings(m_prefsDialog->TakeProgramSettings());
    const QRect frame = frameGeometry();
    m_prefs.WindowLeft = frame.left();
    m_prefs.WindowTop = frame.top();
    m_prefs.WindowWidth = frame.width();
    m_prefs.WindowHeight = frame.height();
    if (const auto error = SavePreferences(PreferencesFilePath(), m_prefs))
        ShowCentMessage(this, error->message);
    m_views->ApplyEntryFonts(m_prefs);
    // The sort context is rebuilt only when the accent setting changed, keeping the same date
    // format.
    if (Book().Context().collator.ConvertAccents() != ConvertAccents(m_prefs)) {
        // The letters and the order follow the new accent setting at once.
        Book().SetContext(SortContext{KeyCollator(RegionalLocale(), ConvertAccents(m_prefs)), Book().Context().dateFormat});
    }
    if (m_session.IsOpen())
        UpdateDisplay(true);
    m_prefsDialog->ApplyDone();
}

// ---- Find, find next, replace, go to ----

// The found entry becomes current and is shown with its tab; the view of the field that matched
// was brought forward by the search.
void TMainWindow::GoToPosition(std::size_t index)
{
    // The 0-based index becomes the 1-based position.
    Book().SetCurrentPosition(int(index) + 1);
    UpdateDisplay(true);
}

// Each listed name goes to the entry it was listed for, wherever that entry now stands.
void TMainWindow::GoToEntry(const TEntryRecord* entry)
{
    const SortedView& view = Book().SortView();
    // A null entry, or one no longer in the view, gives an index not below the size, and the first
    // entry is shown instead.
    const std::size_t index = entry ? view.IndexOf(entry) : view.size();
    GoToPosition(index < view.size() ? index : 0);
}

void TMainWindow::SearchFind()
{
    if (!m_session.IsOpen())
        return;
    m_findDialog->Configure(TFindEntDialog::Mode::Find);
    // The dialog starts from the choices kept in the preferences, and an accepted search stores
    // them back.
    m_findDialog->SetChoices(m_prefs.FindChoices, m_prefs.cbSearchFromBeg);
    CentreOver(m_findDialog, this);
    if (ExecDialog(*m_findDialog) != TFindEntDialog::kResultYes)
        return;
    m_prefs.FindChoices = m_findDialog->Choices();
    m_prefs.cbSearchFromBeg = m_findDialog->FromBeginning();

    // "À partir d'ici" starts after the current entry: the current one is not searched.
    const std::size_t start = m_findDialog->FromBeginning() ? 0 : std::size_t(Book().CurrentPosition());
    // The position is 1-based, so as a 0-based index it names the entry after the current one: at
    // position 3 the search starts at index 3, the fourth entry.
    const FindQuery query = m_findDialog->Query();
    // The quick preview lists every match; an empty list shows nothing and gives no message.
    if (m_findDialog->QuickPreview()) {
        const std::vector<ListedEntry> matches =
            QuickPreview(Book().SortView(), start, query, Book().Context().collator);
        m_quickPreview->Fill(matches);
        if (!matches.empty()) {
            m_quickPreview->show();
            m_quickPreview->raise();
        }
        return;
    }
    if (const auto hit = FindNextEntry(Book().SortView(), start, query)) {
        // The view holding the matched field comes forward before the entry is shown.
        m_views->ShowView(int(hit->view));
        GoToPosition(hit->index);
    } else {
        ShowCentMessage(this, kEndOfSearch);
    }
}

void TMainWindow::SearchFindNext()
{
    if (!m_session.IsOpen())
        return;
    // Reuses the dialog's last query and starts after the current entry; the display is refreshed
    // whether or not a match is found.
    if (const auto hit = FindNextEntry(Book().SortView(), std::size_t(Book().CurrentPosition()), m_findDialog->Query())) {
        m_views->ShowView(int(hit->view));
        Book().SetCurrentPosition(int(hit->index) + 1);
    } else {
        ShowCentMessage(this, kEndOfSearch);
    }
    UpdateDisplay(true);
}

void TMainWindow::SearchReplace()
{
    if (!m_session.IsOpen())
        return;
    m_findDialog->Configure(TFindEntDialog::Mode::Replace);
    CentreOver(m_findDialog, this);
    const int result = ExecDialog(*m_findDialog);
    // Yes replaces with a question at each match, All replaces every match without asking; any
    // other result ends at once.
    if (result == TFindEntDialog::kResultYes || result == TFindEntDialog::kResultAll) {
        bool confirm = result == TFindEntDialog::kResultYes;
        const FindQuery query = m_findDialog->Query();
        const std::string replacement = m_findDialog->Replacement();
        // Replace includes the current entry when it starts from here.
        std::size_t start = m_findDialog->FromBeginning() ? 0 : std::size_t(std::max(0, Book().CurrentPosition() - 1));
        // One question box for the whole run.
        TReplaceEntDialog question(this);
        while (true) {
            // Each match moves the book to it; the loop ends at the first search that finds
            // nothing.
            const auto hit = FindNextEntry(Book().SortView(), start, query);
            if (!hit) {
                ShowCentMessage(this, kEndOfSearch);
                break;
            }
            m_views->ShowView(int(hit->view));
            Book().SetCurrentPosition(int(hit->index) + 1);
            int answer = TReplaceEntDialog::Yes;
            if (confirm) {
                // The match is shown only when the user is asked about it.
                UpdateDisplay(true);
                // Over the window's top edge, so that the entry stays in sight.
                question.adjustSize();
                // Centred over the window's top edge: left 100, width 617 and a box 300 wide give
                // 100 + 308 − 150 = 258.
                question.move(frameGeometry().left() + width() / 2 - question.width() / 2, frameGeometry().top());
                answer = ExecDialog(question);
                // Yes to all stops the questions and counts as Yes for this match.
                if (answer == TReplaceEntDialog::YesToAll) {
                    confirm = false;
                    answer = TReplaceEntDialog::Yes;
                }
            }
            if (answer == TReplaceEntDialog::Cancel)
                break;
            // Any answer other than Yes or Cancel leaves this match unchanged and goes on.
            if (answer == TReplaceEntDialog::Yes) {
                ReplaceInEntry(*Book().CurrentEntry(), query, replacement);
                Book().SetModified(true);
            }
            // The next search starts after this match, so each entry is visited at most once and
            // the loop ends.
            start = hit->index + 1;
        }
    }
    // Run also when the dialog was cancelled or nothing was found.
    UpdateDisplay(true);
    if (Book().Modified())
        m_panels[ModifiedPanel]->setText(msg::Modified);
}

void TMainWindow::SearchGoTo()
{
    if (!m_session.IsOpen())
        return;
    const SortedView& view = Book().SortView();
    const std::vector<ListedEntry> list = GotoList(view);
    // The current entry is preselected in the list.
    TGotoDialog dialog(list, GotoPreselection(list, Book().CurrentEntry()), this);
    CentreOver(&dialog, this);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    if (const auto chosen = dialog.Selected()) {
        GoToEntry(list[*chosen].entry);
        return;
    }
    // No item chosen: the first entry without a name, else the first entry.
    std::size_t index = 0;
    // With no item chosen, the first entry whose preview name is empty is shown, or else index 0.
    for (std::size_t i = 0; i < view.size(); ++i) {
        if (PreviewName(*view.at(i)).empty()) {
            index = i;
            break;
        }
    }
    GoToPosition(index);
}

QMenu* TMainWindow::GotoPopup()
{
    // Emptied and rebuilt each time it is shown: one submenu per letter group, one item per entry
    // in it.
    m_gotoPopup->clear();
    for (const GotoGroup& group : GotoGroups(Book())) {
        // The group's letter is one byte in the Windows-1252 code page.
        const QString letter = FromCp1252(std::string_view(&group.letter, 1));
        QMenu* menu = m_gotoPopup->addMenu(letter);
        menu->menuAction()->setStatusTip(QStringLiteral("Entrées commençant par ") + letter);
        for (const ListedEntry& item : group.items) {
            QAction* action = menu->addAction(FromCp1252(item.name));
            action->setStatusTip(QStringLiteral("Aller à cette entrée"));
            const TEntryRecord* entry = item.entry;
            // Each item keeps its entry pointer, which GoToEntry looks up again when the item is
            // chosen.
            connect(action, &QAction::triggered, this, [this, entry] { GoToEntry(entry); });
        }
    }
    return m_gotoPopup;
}

void TMainWindow::ShowGotoPopup(const QPoint& globalPos)
{
    if (m_session.IsOpen())
        GotoPopup()->popup(globalPos);
}

// ---- Dialling, e-mail and web, copy address, write a document, birthdays ----

void TMainWindow::Dial(DialCommand command)
{
    // Nothing is done without an open book and a current entry.
    const TEntryRecord* entry = m_session.IsOpen() ? Book().CurrentEntry() : nullptr;
    if (!entry)
        return;
    // When DialRequestFor gives no name and number, the configured fax program is started instead.
    if (const auto request = DialRequestFor(command, *entry, m_prefs))
        DialPhoneNumber(request->name, request->number);
    else
        StartFaxProgram();
}

void TMainWindow::DialPhone1() { Dial(DialCommand::Phone1); }
void TMainWindow::DialPhone2() { Dial(DialCommand::Phone2); }
void TMainWindow::DialFax() { Dial(DialCommand::Fax); }
void TMainWindow::DialWorkPhone() { Dial(DialCommand::WorkPhone); }
void TMainWindow::DialCellular() { Dial(DialCommand::Cellular); }
void TMainWindow::DialPager() { Dial(DialCommand::Pager); }
void TMainWindow::DialCiePhone() { Dial(DialCommand::CiePhone); }
void TMainWindow::DialCieFax() { Dial(DialCommand::CieFax); }

void TMainWindow::DialPhoneNumber(const std::string& name, const std::string& number)
{
    // An empty number places no call.
    if (number.empty())
        return;
    // The phone dialer window named in the preferences is closed before each call.
    PhoneDialerWindow::Close(FromCp1252(m_prefs.ebxPhoneDialerName));
    std::string prefix;
    if (m_prefs.cbShowDialPrefixes) {
        std::array<std::string, TChooseDialPrefix::kPrefixCount> stored;
        // The first kPrefixCount stored prefixes go into the dialog; the prefix list in the
        // preferences must hold at least that many.
        std::copy_n(m_prefs.DialPrefixes.begin(), stored.size(), stored.begin());
        m_prefixDialog->SetPrefixes(stored);
        CentreOver(m_prefixDialog, this);
        // Cancelling the prefix dialog cancels the call.
        if (ExecDialog(*m_prefixDialog) != QDialog::Accepted)
            return;
        if (m_prefixDialog->DontShowAgain())
            m_prefs.cbShowDialPrefixes = false;
        prefix = m_prefixDialog->ChosenPrefix();
        const auto edited = m_prefixDialog->Prefixes();
        // Prefixes edited in the dialog are stored back into the preferences.
        std::copy(edited.begin(), edited.end(), m_prefs.DialPrefixes.begin());
    }
    const std::string dial = DialString(prefix, number, m_prefs);
    AddToCallLog(m_prefs, CallLogText(dial, name), m_log);
    // The call is logged first, then placed with the number and name cut to 255 characters each.
    PlaceCall(FromCp1252(dial).left(255), FromCp1252(name).left(255), LoadProgramSettings().dialerCommand);
}

void TMainWindow::StartFaxProgram()
{
    const QString fax = LoadProgramSettings().faxProgram;
    // No configured fax program is reported as not found; codes of 32 and below count as failures.
    const int code = fax.isEmpty() ? kLaunchNotFound : StartCommandLine(fax);
    if (code <= 32)
        ShowCentMessage(this, ShellExecError(code));
}

void TMainWindow::Mail(bool company)
{
    const TEntryRecord* entry = m_session.IsOpen() ? Book().CurrentEntry() : nullptr;
    if (!entry)
        return;
    const std::string_view address = entry->Text(company ? EntryField::CieEMail : EntryField::EMail);
    // MailLaunch decides between nothing, the configured mail client's command line, or an address
    // for the system's default handler.
    const Launch launch = MailLaunch(m_prefs.ebxEMailClient, address);
    if (launch.kind == Launch::Nothing)
        return;
    const bool configured = launch.kind == Launch::CommandLine;
    const int code = configured ? StartCommandLine(launch.text) : OpenAddress(QUrl(launch.text));
    // Only personal e-mail goes to the call log, whether it could be started or not.
    if (!company)
        AddToCallLog(m_prefs, MailLogText(address), m_log);
    // A configured client fails below 32, the default handler at 32 or below.
    if (configured ? code < 32 : code <= 32)
        ShowCentMessage(this, LaunchFailureText(configured ? LaunchFailure::MailClient : LaunchFailure::DefaultMail)
                                  + ShellExecError(code));
}

void TMainWindow::Web(bool company)
{
    const TEntryRecord* entry = m_session.IsOpen() ? Book().CurrentEntry() : nullptr;
    if (!entry)
        return;
    // As for mail, with the browser preference and the web site field; nothing goes to the call
    // log.
    const Launch launch =
        WebLaunch(m_prefs.ebxWWWBrowser, entry->Text(company ? EntryField::CieWebSite : EntryField::WebSite));
    if (launch.kind == Launch::Nothing)
        return;
    const bool configured = launch.kind == Launch::CommandLine;
    const int code = configured ? StartCommandLine(launch.text) : OpenAddress(QUrl(launch.text));
    if (configured ? code < 32 : code <= 32)
        ShowCentMessage(this, LaunchFailureText(configured ? LaunchFailure::Browser : LaunchFailure::DefaultBrowser)
                                  + ShellExecError(code));
}

void TMainWindow::SendMailTo() { Mail(false); }
void TMainWindow::WebSiteConnect() { Web(false); }
void TMainWindow::SendCieMailTo() { Mail(true); }
void TMainWindow::CieWebSiteConnect() { Web(true); }

// The address as the edit boxes show it, changes not yet stored included.
void TMainWindow::ToolsCopyAddress()
{
    // Works from Edited, so values typed but not yet stored are copied too.
    const TEntryRecord* entry = m_session.IsOpen() ? Book().CurrentEntry() : nullptr;
    if (!entry)
        return;
    const TEntryRecord shown = m_views->Edited(*entry);
    const FieldTexts fields = [&shown](EntryField field) { return std::string(shown.Text(field)); };
    // The company layout of the address is used when view 3 is in front.
    QGuiApplication::clipboard()->setText(CopiedAddress(fields, m_views->CurrentView() == 3, m_prefs));
}

void TMainWindow::ToolsWriteDoc()
{
    // Needs no open book; a code of 32 or below is reported.
    const int code = StartCommandLine(FromCp1252(m_prefs.WriteADocApp));
    if (code <= 32)
        ShowCentMessage(this, ShellExecError(code));
}

void TMainWindow::BirthdayTimerTimer()
{
    if (!m_session.IsOpen())
        return;
    // Called each minute by the timer and after an open; with nothing to announce the window stays
    // as it is.
    const QString announcements = BirthdayAnnouncements(Book().SortView(), QDate::currentDate(),
                                                        BirthdaySettings::From(m_prefs), Book().Context().dateFormat);
    if (announcements.isEmpty())
        return;
    // A window hidden in the tray is brought back before the message.
    OnTrayClick();
    ShowCentMessage(this, BirthdayMessage(announcements));
}

// The check on demand: every entry again, with a 3-day window when reminders are off; the
// preferences themselves stay as they are.
void TMainWindow::mnuCheckBirthdaysClick()
{
    if (!m_session.IsOpen())
        return;
    // Every entry's reminded mark is cleared first, so entries already announced are announced
    // again.
    for (const auto& entry : Book().EntryList())
        entry->SetBirthdayReminded(false);
    const QString announcements =
        BirthdayAnnouncements(Book().SortView(), QDate::currentDate(), BirthdaySettings::From(m_prefs).ForMenuCheck(),
                              Book().Context().dateFormat);
    if (announcements.isEmpty())
        return;
    OnTrayClick();
    ShowCentMessage(this, BirthdayMessage(announcements));
}

// After the preferences: the phone dialer hidden or shown as they now say.
void TMainWindow::ApplyPhoneDialerPreference()
{
    const QString dialer = FromCp1252(m_prefs.ebxPhoneDialerName);
    // Hidden or shown as the preferences now say, by the name they hold.
    if (m_prefs.cbHidePhDialer)
        PhoneDialerWindow::Hide(dialer);
    else
        PhoneDialerWindow::ShowMinimised(dialer);
}

// ---- Tools update, help, about ----

void TMainWindow::ToolsUpdate()
{
    // A missing launcher is not reported.
    if (const auto launch = UpdateLauncherCommand(QCoreApplication::applicationDirPath()))
        QProcess::startDetached(launch->program, launch->arguments);
}

void TMainWindow::HelpSupportWeb(int item)
{
    // The page index selects a table row, and at() throws when it is out of range; an empty path
    // opens nothing, otherwise the local file goes to the system's handler.
    const QString page = InstalledDataPath(QString::fromLatin1(kSupportWebItems.at(std::size_t(item)).file));
    if (!page.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void TMainWindow::HelpAbout() { ShowAboutBox(); }

void TMainWindow::ShowAboutBox()
{
    // A modal box on the stack, gone when the method returns.
    TAboutBox box(this);
    CentreOver(&box, this);
    ExecDialog(box);
}

// ---- The views' popup: copy, cut and paste go to the focused edit box ----

void TMainWindow::ForwardToFocus(const char* slot)
{
    // The slot is called by name on the focused widget; a widget without it makes invokeMethod
    // return false and nothing happens.
    if (QWidget* w = QApplication::focusWidget())
        QMetaObject::invokeMethod(w, slot);
}

// The edit boxes' own copy, cut and paste slots do the work.
void TMainWindow::EditCopy() { ForwardToFocus("copy"); }
void TMainWindow::EditCut() { ForwardToFocus("cut"); }
void TMainWindow::EditPaste() { ForwardToFocus("paste"); }

void TMainWindow::ShowPopup(const QPoint& globalPos)
{
    // The views' context menu opens only while a book is open.
    if (m_session.IsOpen())
        m_popup->popup(globalPos);
}

// ---- Book host ----

void TMainWindow::ShowMessage(const QString& text) { ShowCentMessage(this, text); }

// The qualifier calls the free password dialog, not this member of the same name.
bool TMainWindow::AskPassword(const std::string& expected) { return cardix::AskPassword(this, expected); }

void TMainWindow::ShowSaveError(const QString& text)
{
    // The window comes to the front first, so the message is seen over it.
    raise();
    activateWindow();
    ShowCentMessage(this, text);
}

Answer TMainWindow::AskSaveChanges()
{
    const auto answer = AskAt(this, U(u"Phone book a été modifié mais non sauvé. Voulez-vous le sauver maintenant?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, 180, 85);
    // Yes and No map to themselves; every other answer counts as Cancel.
    return answer == QMessageBox::Yes ? Answer::Yes : answer == QMessageBox::No ? Answer::No : Answer::Cancel;
}

QString TMainWindow::AskSaveFileName(const QString& title, const QString& proposed)
{
    FileRequest request;
    request.title = title;
    request.filter = kBookFilter;
    request.defaultSuffix = QStringLiteral("cxd");
    request.startName = proposed;
    // The file may be new; overwriting an existing one is confirmed, and `proposed` is the
    // starting name.
    request.mustExist = false;
    request.confirmOverwrite = true;
    return cardix::AskFileName(this, request).value_or(QString());
}

// Progress is drawn at once, without running the event loop: a timer or a click handled in the
// middle of a read would see a half-loaded book.
void TMainWindow::ProgressBegin(const QString& action, const QString& bareFileName)
{
    // Begin, Set and End go to the progress window in that order for each long read or write.
    m_progress->Begin(action, bareFileName);
}

void TMainWindow::ProgressSet(int percent) { m_progress->Set(percent); }

void TMainWindow::ProgressEnd() { m_progress->End(); }

// Notes from the book options dialog go to the modified panel.
void TMainWindow::SetStatusNote(const QString& text) { m_panels[ModifiedPanel]->setText(text); }

void TMainWindow::LogActivity(const QString& line) { AddToGenLog(m_prefs, line, m_log); }

// ---- Recent files ----

void TMainWindow::AddRecentFile(const QString& fileName)
{
    // The list in the preferences is updated, then the menu rebuilt from it.
    cardix::AddRecentFile(m_prefs, fileName);
    ReOrganizeQuickOpen();
}

void TMainWindow::ReOrganizeQuickOpen()
{
    const QList<QAction*> items = m_reopenMenu->actions();
    // Index 0, the hidden placeholder, is kept; the others are removed and deleted later, since
    // this can run from the triggered handler of one of them.
    for (qsizetype i = 1; i < items.size(); ++i) {
        m_reopenMenu->removeAction(items.at(i));
        items.at(i)->deleteLater();
    }
    for (std::size_t k = 0; k < m_prefs.RecentFiles.size(); ++k) {
        // Empty slots are skipped, but captions and object names keep their slot number k.
        if (m_prefs.RecentFiles[k].empty())
            continue;
        auto* item = m_reopenMenu->addAction(QuickOpenCaption(int(k), FromCp1252(m_prefs.RecentFiles[k])));
        item->setObjectName(QStringLiteral("FileQuickOpen%1").arg(k));
        item->setStatusTip(kQuickOpenHint);
        const int slot = int(k);
        connect(item, &QAction::triggered, this, [this, slot] { FileQuickOpenSlot(slot); });
    }
}

// ---- Caption and command sets ----

void TMainWindow::ResetCaption() { setWindowTitle(kCaption); }

void TMainWindow::AppendToCaption(const QString& text) { setWindowTitle(windowTitle() + text); }

void TMainWindow::ShowBookCaption()
{
    ResetCaption();
    // kCaption, two spaces and the bare name in brackets, e.g. "  [Amis.cxd]" appended.
    AppendToCaption(QStringLiteral("  [") + BareName(Book().BookFileName()) + QLatin1Char(']'));
}

void TMainWindow::EnableMenus()
{
    SetBookCommands(true);
    // Only views 1 to 3 are honoured; any other value leaves the view in front as it is.
    if (m_prefs.DefaultView >= 1 && m_prefs.DefaultView <= 3)
        m_views->ShowView(m_prefs.DefaultView);
    // Tabs are built for the book just opened.
    MakeTabControls();
}

void TMainWindow::DisableMenus()
{
    // The tabs are removed too, so a later book always gets fresh ones.
    SetBookCommands(false);
    DeleteTabControls();
}

// The commands, menus and views of the book group, switched as a whole.
void TMainWindow::SetBookCommands(bool open)
{
    // Actions are only enabled or disabled; menus are also hidden, and the tabs and views are
    // hidden and disabled.
    for (QAction* a : m_bookActions)
        a->setEnabled(open);
    for (QMenu* menu : m_bookMenus) {
        menu->menuAction()->setEnabled(open);
        menu->menuAction()->setVisible(open);
    }
    m_letterTabs->setVisible(open);
    m_views->setVisible(open);
    m_views->setEnabled(open);
}

// ---- Tray, keyboard state, hints ----

void TMainWindow::OnTrayClick()
{
    // showNormal restores the window whether it was hidden to the tray or minimised.
    showNormal();
    raise();
    activateWindow();
}

// Called directly at start and deferred from changeEvent when the window is minimised.
void TMainWindow::OnAppMinimize()
{
    // Hidden only when the tray icon can bring the window back.
    if (m_tray->isVisible())
        hide();
    else
        showMinimized();
}

void TMainWindow::TrayIconExit()
{
    // A modified book brings the window back first, so the save question appears over it.
    if (Book().Modified())
        OnTrayClick();
    FileExit();
}

void TMainWindow::tmrExplorerCrashTimer()
{
    // Shows the icon again each second if it is no longer visible while a tray is available.
    if (!m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
}

void TMainWindow::UpdateKeyState()
{
    // Ins is shown while m_insertMode is on, and that mode flips only in eventFilter.
    m_panels[InsPanel]->setText(m_insertMode ? QStringLiteral("  Ins  ") : QString());
    // When the lock keys cannot be read, the Num and Caps panels are left blank.
    const std::optional<LockKeys> keys = ReadLockKeys();
    m_panels[NumPanel]->setText(keys && keys->numLock ? QStringLiteral("  Num  ") : QString());
    m_panels[CapsPanel]->setText(keys && keys->capsLock ? QStringLiteral("  Caps  ") : QString());
}

void TMainWindow::changeEvent(QEvent* event)
{
    // Minimising while the tray icon shows hides the window to the tray; it is deferred so the
    // state change finishes first.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray->isVisible())
        QTimer::singleShot(0, this, &TMainWindow::OnAppMinimize);
    QMainWindow::changeEvent(event);
}

bool TMainWindow::event(QEvent* event)
{
    // Every status tip in the window goes to the hint panel and is consumed, instead of becoming
    // the status bar's own message.
    if (event->type() == QEvent::StatusTip) {
        m_panels[HintPanel]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only widgets whose top-level window is this one; dialogs and the tray menu are left alone.
    const bool inThisWindow = watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this;
    // The Insert toggle follows the key wherever the focus is in the window; each key press is seen
    // once, by the widget it is sent to.
    if (event->type() == QEvent::KeyPress && inThisWindow
        && watched == (QApplication::focusWidget() ? QApplication::focusWidget() : this)) {
        // The check above keeps only the step where the event reaches the focused widget, or the
        // window when nothing has focus, so each press flips the mode once.
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain press of Insert counts, the keypad flag allowed, and auto-repeat does not.
        if (key->key() == Qt::Key_Insert && !key->isAutoRepeat()
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            m_insertMode = !m_insertMode;
            UpdateKeyState();
        }
    }
    // The window's commands win over the edit boxes' own meaning of the same keys (Ctrl+A adds an
    // entry rather than selecting the text, PgDn moves to the next entry inside a comment).
    if (event->type() == QEvent::ShortcutOverride && inThisWindow) {
        // Only enabled actions added to the window are compared, so keys that are only shown in
        // menus are left to the edit boxes.
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QAction* action : actions()) {
            // A match ignores the override, so the focused widget does not claim the key and the
            // window's shortcut fires; the whole shortcut is compared with one key, so shortcuts
            // of several keys never match here.
            if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace cardix

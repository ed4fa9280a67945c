#include "app/TMainWindow.h"

#include "app/CardixIcon.h"
#include "app/CentredDialogs.h"
#include "app/TAboutBox.h"
#include "app/TCXDPrefForm.h"
#include "app/TPrefForm.h"
#include "app/TEntryViews.h"
#include "app/TProgressWindow.h"
#include "app/TfrmPasswordCheck.h"
#include "book/BookMessages.h"
#include "book/Cp1252.h"
#include "book/EntryEditing.h"
#include "book/LetterTabs.h"
#include "book/Merge.h"
#include "settings/PreferenceRules.h"
#include "settings/RecentFiles.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <cmath>

namespace cardix {
namespace {

const QString kCaption = QStringLiteral("Cardix Pro 97");
constexpr int kClientWidth = 617;
constexpr int kClientHeight = 431;
enum Panel { ModifiedPanel, EntryPanel, HintPanel, InsPanel, NumPanel, CapsPanel };
constexpr std::array<int, 6> kPanelWidths = {115, 110, 290, 35, 35, 35};

// The nineteen sort orders in menu order: code, caption, object name, hint, submenu (0 none,
// 1 "Supplementaire", 2 "Compagnie").
struct SortItem {
    int code;
    const char* caption;
    const char* name;
    const char* hint;
    int submenu;
};
const SortItem kSortItems[] = {
    {SortByLastName, "&Nom", "NameSort", "Trier les entrées par Nom", 0},
    {SortByFirstName, "&Prénom", "FirstNameSort", "Trier les entrées par Prénom", 0},
    {SortByTown, "&Ville", "TownSort", "Trier les entrées par Ville", 0},
    {SortByProvince, "Pro&vince/État", "ProvinceSort", "Trier les entrées par Province/État", 0},
    {SortByCountry, "&Pays", "CountrySort", "Trier les entrées par Pays", 0},
    {SortByPostalCode, "Co&de postal", "PostalcodeSort", "Trier les entrées par Code postal", 0},
    {SortByPhone, "&Téléphone", "PhoneSort", "Trier les entrées par Téléphones", 0},
    {SortByCellullar, "Ce&llullaire", "CellullarSort", "Trier les entrées par Cellulaires", 0},
    {SortByPager, "Pa&gette", "PagerSort", "Trier les entrées par Pagettes", 0},
    {SortByEMail, "&E-Mail", "EMailSort", "Trier les entrées par adresses E-Mail", 0},
    {SortByWebSite, "Site &Web", "WebsiteSort", "Trier les entrées par sites Web", 0},
    {SortByBirthday, "&Anniversaire", "BirthdaySort", "Trier les entrées par Anniversaires", 0},
    {SortByTitle, "&Titre", "TitleSort", "", 1},
    {SortByProfession, "&Profession", "ProfessionSort", "", 1},
    {SortByCompany, "&Nom compagnie", "CompanyNameSort", "", 2},
    {SortByCieTown, "&Ville compagnie", "CompanyTownSort", "", 2},
    {SortByCiePostalCode, "Code &Postal compagnie", "CompanyPostalcodeSort", "", 2},
    {SortByCieProvince, "Pro&v/État compagnie", "CompanyProviStateSort", "", 2},
    {SortByCieCountry, "&Pays compagnie", "CompanyCountrySort", "", 2},
};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Letter tabs keep only a narrow margin around their one letter, so that a whole alphabet fits.
class NarrowTabStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return kTabMargin;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    static constexpr int kTabMargin = 6;
};

// The letter tabs all have the same width: the widest caption's, and a little room.
class LetterTabBar final : public QTabBar {
public:
    explicit LetterTabBar(QWidget* parent) : QTabBar(parent)
    {
        setStyle(&m_style);
        setElideMode(Qt::ElideNone);
    }
    int tabWidth = 15;

private:
    NarrowTabStyle m_style;

protected:
    QSize tabSizeHint(int index) const override
    {
        return QSize(tabWidth, QTabBar::tabSizeHint(index).height());
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

QString BareName(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    return name.isEmpty() ? kUntitledBookName : name;
}

}  // namespace

TMainWindow::TMainWindow() : m_progress(std::make_unique<TProgressWindow>(this))
{
    setWindowIcon(CardixIcon());
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    m_letterTabs = new LetterTabBar(central);
    m_letterTabs->setObjectName(QStringLiteral("LetterTabs"));
    m_letterTabs->setExpanding(false);
    m_letterTabs->setUsesScrollButtons(true);
    m_letterTabs->setDrawBase(true);
    m_letterTabs->setToolTip(U("Aller à une entrée (Ctrl+G) ou bouton droit pour une liste triée"));
    m_views = new TEntryViews(central);
    layout->addWidget(m_letterTabs);
    layout->addWidget(m_views, 1);
    setCentralWidget(central);

    BuildActions();
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    BuildTray();

    connect(m_letterTabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            SelectTab(index);
    });
    connect(m_views, &TEntryViews::EntryEdited, this, &TMainWindow::EditBoxOnChange);
    connect(m_views, &TEntryViews::ContextMenuRequested, this, &TMainWindow::ShowPopup);
    qApp->installEventFilter(this);

    // The two settings dialogs live as long as the window and keep their pages between uses.
    m_prefsDialog = new TPrefForm(this);
    m_optionsDialog = new TCXDPrefForm(this);
    connect(m_prefsDialog, &TPrefForm::ApplyRequested, this, &TMainWindow::ApplyPreferences);
    connect(m_optionsDialog, &TCXDPrefForm::ApplyRequested, this, &TMainWindow::ApplyBookOptions);
    connect(m_optionsDialog, &TCXDPrefForm::StatusNote, this, &TMainWindow::SetStatusNote);

    m_keyStateTimer = new QTimer(this);
    m_keyStateTimer->setInterval(200);
    connect(m_keyStateTimer, &QTimer::timeout, this, &TMainWindow::UpdateKeyState);
    m_keyStateTimer->start();
    m_trayWatch = new QTimer(this);
    m_trayWatch->setInterval(1000);
    connect(m_trayWatch, &QTimer::timeout, this, &TMainWindow::tmrExplorerCrashTimer);

    setFixedSize(kClientWidth, kClientHeight);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint
                    | Qt::WindowCloseButtonHint)
                   & ~Qt::WindowMaximizeButtonHint);
    ResetCaption();
}

TMainWindow::~TMainWindow()
{
    qApp->removeEventFilter(this);
}

QAction* TMainWindow::NewAction(const QString& name, const QString& text, const QKeySequence& key,
                                const QString& hint, void (TMainWindow::*handler)())
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    if (!key.isEmpty())
        action->setShortcut(key);
    action->setStatusTip(hint);
    action->setToolTip(hint);
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    addAction(action);
    return action;
}

QAction* TMainWindow::Action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

void TMainWindow::BuildActions()
{
    NewAction(QStringLiteral("FileNewItem"), U("&Nouveau"), QKeySequence(QStringLiteral("Ctrl+N")),
              U("Créer un nouveau livret"), &TMainWindow::FileNew);
    NewAction(QStringLiteral("FileOpenItem"), U("&Ouvrir..."), QKeySequence(QStringLiteral("Ctrl+O")),
              U("Ouvrir un livret existant"), &TMainWindow::FileOpen);
    NewAction(QStringLiteral("FileSaveItem"), U("&Sauver"), QKeySequence(QStringLiteral("Ctrl+S")),
              U("Sauver le livret courant"), &TMainWindow::FileSave);
    NewAction(QStringLiteral("FileSaveAsItem"), U("Sau&ver sous..."), {},
              U("Sauver le livret courant sous un autre nom"), &TMainWindow::FileSaveAs);
    NewAction(QStringLiteral("FileCloseItem"), U("&Fermer"), {}, U("Fermer le phone book courant"),
              &TMainWindow::FileClose);
    NewAction(QStringLiteral("FileExitItem"), U("&Quitter"), {}, U("Quitter Cardix 97"), &TMainWindow::FileExit);
    NewAction(QStringLiteral("FileMergeItem"), U("Fusionner deux phone books"), {},
              U("Fusionner deux phone books dans un troisième"), &TMainWindow::FileMergeClick);

    NewAction(QStringLiteral("ViewPersoItem"), U("Infos Person."), QKeySequence(QStringLiteral("Shift+Ctrl+1")),
              U("Change la vue (Ctrl+1 = Pers, Ctrl+2 = Supp, Ctrl+3 = Cie)"), &TMainWindow::btnPersoInfoClick);
    NewAction(QStringLiteral("ViewSuppItem"), U("Infos Supplémentaires"), QKeySequence(QStringLiteral("Shift+Ctrl+2")),
              U("Change la vue (Ctrl+1 = Pers, Ctrl+2 = Supp, Ctrl+3 = Cie)"), &TMainWindow::btnSuppInfoClick);
    NewAction(QStringLiteral("ViewCieItem"), U("Infos Compagnie"), QKeySequence(QStringLiteral("Shift+Ctrl+3")),
              U("Change la vue (Ctrl+1 = Pers, Ctrl+2 = Supp, Ctrl+3 = Cie)"), &TMainWindow::btnBusInfoClick);

    NewAction(QStringLiteral("NextEntryItem"), U("&Prochaine entrée"), QKeySequence(Qt::Key_PageDown),
              U("Prochaine entrée (Pg Dn)"), &TMainWindow::CardixBookNxtEntry);
    NewAction(QStringLiteral("PreviousEntryItem"), U("Entrée précé&dente"), QKeySequence(Qt::Key_PageUp),
              U("Entrée précédente (Pg Up)"), &TMainWindow::CardixBookPrvEntry);
    NewAction(QStringLiteral("NextTabItem"), U("Prochaine lettre"), QKeySequence(QStringLiteral("Ctrl+PgDown")),
              U("Prochaine lettre"), &TMainWindow::NextTabClick);
    NewAction(QStringLiteral("PreviousTabItem"), U("Lettre précédente"), QKeySequence(QStringLiteral("Ctrl+PgUp")),
              U("Lettre précédente"), &TMainWindow::PreviousTabClick);
    NewAction(QStringLiteral("FirstEntryItem"), U("Première entrée"), QKeySequence(QStringLiteral("Ctrl+Home")),
              U("Première entrée"), &TMainWindow::FirstEntryClick);
    NewAction(QStringLiteral("LastEntryItem"), U("Dernière entrée"), QKeySequence(QStringLiteral("Ctrl+End")),
              U("Dernière entrée"), &TMainWindow::LastEntryClick);
    NewAction(QStringLiteral("AddEntryItem"), U("&Ajouter une entrée"), QKeySequence(QStringLiteral("Ctrl+A")),
              U("Ajouter une entrée à votre phone book (Ctrl+A)"), &TMainWindow::CardixBookAddAnEntry);
    NewAction(QStringLiteral("DuplicateEntryItem"), U("&Copier cette entrée"), QKeySequence(QStringLiteral("Ctrl+U")),
              U("Copier cette entrée"), &TMainWindow::CardixBookDuplicateEntry);
    NewAction(QStringLiteral("DeleteEntryItem"), U("&Effacer cette entrée"), QKeySequence(QStringLiteral("Ctrl+D")),
              U("Effacer cette entrée de votre livret d'adresses (Ctrl+D)"), &TMainWindow::CardixBookDeleteThisEntry);
    NewAction(QStringLiteral("BookOptionsItem"), U("&Options"), {},
              U("Modifie les options spécifique à ce fichier Cardix"), &TMainWindow::BookOptionsClick);
    NewAction(QStringLiteral("ToolsOptionsItem"), U("&Options"), {}, U("Modifie les préférences de Cardix 97"),
              &TMainWindow::ToolsOptions);
    NewAction(QStringLiteral("AboutItem"), U("A &propos..."), {}, U("A propos de Cardix 97"), &TMainWindow::HelpAbout);

    m_sortGroup = new QActionGroup(this);
    m_sortGroup->setExclusive(true);
    for (const SortItem& item : kSortItems) {
        QString hint = U(item.hint);
        if (hint.isEmpty())
            hint = item.submenu == 2 ? U("Trier les entrées par Compagnie") : U("Trier les entrées");
        auto* action = NewAction(QString::fromLatin1(item.name), U(item.caption), {}, hint, nullptr);
        action->setCheckable(true);
        action->setData(item.code);
        m_sortGroup->addAction(action);
        const int code = item.code;
        connect(action, &QAction::triggered, this, [this, code] { ToolsSortBy(code); });
    }

    for (const char* name : {"FileSaveItem", "FileSaveAsItem", "FileCloseItem", "ViewPersoItem", "ViewSuppItem",
                             "ViewCieItem", "NextEntryItem", "PreviousEntryItem", "NextTabItem", "PreviousTabItem",
                             "FirstEntryItem", "LastEntryItem", "AddEntryItem", "DuplicateEntryItem",
                             "DeleteEntryItem", "BookOptionsItem"})
        m_bookActions.push_back(Action(QString::fromLatin1(name)));
    for (QAction* sort : m_sortGroup->actions())
        m_bookActions.push_back(sort);
}

QMenu* TMainWindow::BuildSortMenu(QWidget* parent)
{
    auto* menu = new QMenu(U("&Tri par"), parent);
    QMenu* supplementary = nullptr;
    QMenu* company = nullptr;
    for (const SortItem& item : kSortItems) {
        QAction* action = Action(QString::fromLatin1(item.name));
        if (item.submenu == 0) {
            menu->addAction(action);
            continue;
        }
        if (item.submenu == 1 && !supplementary) {
            menu->addSeparator();
            supplementary = menu->addMenu(U("Supplementaire"));
        }
        if (item.submenu == 2 && !company) {
            company = menu->addMenu(U("Compagnie"));
            company->menuAction()->setStatusTip(U("Trier les entrées par Compagnie"));
        }
        (item.submenu == 1 ? supplementary : company)->addAction(action);
    }
    return menu;
}

void TMainWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(U("&Fichier"));
    file->addAction(Action(QStringLiteral("FileNewItem")));
    file->addAction(Action(QStringLiteral("FileOpenItem")));
    file->addAction(Action(QStringLiteral("FileSaveItem")));
    file->addAction(Action(QStringLiteral("FileSaveAsItem")));
    m_reopenMenu = file->addMenu(U("Re-ouvrir"));
    m_reopenMenu->menuAction()->setObjectName(QStringLiteral("ReopenMenu"));
    auto* choose = m_reopenMenu->addAction(U("Choisissez:"));
    choose->setVisible(false);
    choose->setEnabled(false);
    file->addAction(Action(QStringLiteral("FileCloseItem")));
    file->addSeparator();
    file->addAction(Action(QStringLiteral("FileMergeItem")));
    file->addSeparator();
    file->addAction(Action(QStringLiteral("FileExitItem")));

    m_viewMenu = menuBar()->addMenu(U("&Vue"));
    m_viewMenu->addAction(Action(QStringLiteral("ViewPersoItem")));
    m_viewMenu->addAction(Action(QStringLiteral("ViewSuppItem")));
    m_viewMenu->addAction(Action(QStringLiteral("ViewCieItem")));

    m_bookMenu = menuBar()->addMenu(U("&Livret"));
    for (const char* name : {"NextEntryItem", "PreviousEntryItem", "NextTabItem", "PreviousTabItem", "FirstEntryItem",
                             "LastEntryItem"})
        m_bookMenu->addAction(Action(QString::fromLatin1(name)));
    m_bookMenu->addSeparator();
    for (const char* name : {"AddEntryItem", "DuplicateEntryItem", "DeleteEntryItem"})
        m_bookMenu->addAction(Action(QString::fromLatin1(name)));
    m_bookMenu->addSeparator();
    m_bookMenu->addAction(Action(QStringLiteral("BookOptionsItem")));

    QMenu* tools = menuBar()->addMenu(U("&Outils"));
    QMenu* sort = BuildSortMenu(tools);
    sort->menuAction()->setObjectName(QStringLiteral("ToolsSortMenu"));
    tools->addMenu(sort);
    m_bookActions.push_back(sort->menuAction());
    tools->addSeparator();
    tools->addAction(Action(QStringLiteral("ToolsOptionsItem")));

    QMenu* help = menuBar()->addMenu(U("&Aide"));
    help->addAction(Action(QStringLiteral("AboutItem")));

    // The popup menu of the three views.
    m_popup = new QMenu(this);
    auto* copy = m_popup->addAction(U("&Copier"), this, [] {
        if (QWidget* w = QApplication::focusWidget())
            QMetaObject::invokeMethod(w, "copy");
    });
    copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    auto* cut = m_popup->addAction(U("Co&uper"), this, [] {
        if (QWidget* w = QApplication::focusWidget())
            QMetaObject::invokeMethod(w, "cut");
    });
    cut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    auto* paste = m_popup->addAction(U("Co&ller"), this, [] {
        if (QWidget* w = QApplication::focusWidget())
            QMetaObject::invokeMethod(w, "paste");
    });
    paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    for (QAction* a : {copy, cut, paste})
        a->setShortcutContext(Qt::WidgetShortcut);  // the edit boxes handle these keys themselves
    m_popup->addSeparator();
    m_popup->addAction(Action(QStringLiteral("AddEntryItem")));
    m_popup->addAction(Action(QStringLiteral("DeleteEntryItem")));
    m_popup->addMenu(BuildSortMenu(m_popup));
    m_popup->addSeparator();
    m_popup->addAction(Action(QStringLiteral("FileSaveItem")));
    m_popup->addAction(Action(QStringLiteral("FileExitItem")));
}

void TMainWindow::BuildToolBar()
{
    m_toolBar = addToolBar(U("Outils"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    struct Button {
        const char* name;
        const char* caption;
        const char* hint;
        const char* action;
    };
    const Button buttons[] = {
        {"SpeedButton_Open", "Ouvrir", "Ouvrir un livret existant (Ctrl+O)", "FileOpenItem"},
        {"SpeedButton_Save", "Sauver", "Sauver le livret (Ctrl+S)", "FileSaveItem"},
        {"SpeedButton_Next", "Proch.", "Prochaine entrée (Pg Dn)", "NextEntryItem"},
        {"SpeedButton_Previous", "Préc.", "Entrée précédente (Pg Up)", "PreviousEntryItem"},
        {"SpeedButton_DeleteEntry", "Effacer", "Effacer cette entrée de votre livret d'adresses (Ctrl+D)",
         "DeleteEntryItem"},
        {"SpeedButton_AddEntry", "Ajouter", "Ajouter une entrée à votre phone book (Ctrl+A)", "AddEntryItem"},
    };
    for (const Button& b : buttons) {
        QAction* target = Action(QString::fromLatin1(b.action));
        auto* button = new QAction(U(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(U(b.hint));
        button->setStatusTip(U(b.hint));
        connect(button, &QAction::triggered, target, &QAction::trigger);
        connect(target, &QAction::enabledChanged, button, &QAction::setEnabled);
        button->setEnabled(target->isEnabled());
        m_toolBar->addAction(button);
    }
}

void TMainWindow::BuildStatusBar()
{
    statusBar()->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (i == HintPanel)
            label->setMinimumWidth(120);  // the hint panel takes what the others leave
        else
            label->setFixedWidth(kPanelWidths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (i >= InsPanel)
            label->setAlignment(Qt::AlignCenter);
        m_panels[i] = label;
        statusBar()->addWidget(label, i == HintPanel ? 1 : 0);
    }
}

void TMainWindow::BuildTray()
{
    m_tray = new QSystemTrayIcon(CardixIcon(), this);
    m_tray->setToolTip(U("Varlo Cardix 97"));
    auto* menu = new QMenu(this);
    menu->addAction(U("&Ouvrir fenêtre"), this, &TMainWindow::OnTrayClick);
    menu->addAction(U("&A propos..."), this, &TMainWindow::HelpAbout);
    menu->addAction(U("&Quitter Cardix 97"), this, &TMainWindow::TrayIconExit);
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            OnTrayClick();
    });
}

QString TMainWindow::PanelText(int panel) const { return m_panels.at(std::size_t(panel))->text(); }

BookSettings TMainWindow::Settings() { return BookSettingsFrom(m_prefs); }

void TMainWindow::Start(const QStringList& arguments)
{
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
    m_book.SetContext(SortContext{KeyCollator(RegionalLocale(), ConvertAccents(m_prefs)), CurrentShortDateFormat()});
    ReOrganizeQuickOpen();

    m_editsLive = false;
    m_views->Clear();
    m_views->ApplyEntryFonts(m_prefs);
    m_views->SetDateFormat(m_book.Context().dateFormat);
    m_editsLive = true;

    if (m_prefs.ShowSplash)
        ShowSplash(this);
    ResetCaption();
    DisableMenus();
    PlaceWindow();
    if (m_prefs.StartMinimized && QSystemTrayIcon::isSystemTrayAvailable())
        OnAppMinimize();
    else if (m_prefs.StartMinimized)
        showMinimized();
    else
        show();

    m_book.ClearEntries();
    m_book.SetModified(false);
    m_panels[ModifiedPanel]->clear();
    m_book.SetSortOrder(OpeningSortOrder(m_prefs));

    const QString defaultBook = FromCp1252(m_prefs.DefFileOpen);
    if (!arguments.isEmpty()) {
        const QString argument = arguments.first();
        if (QFileInfo(argument).isFile()) {
            m_book.SetBookFileName(argument);
            OpenBook(argument);
        } else {
            ShowCentMessage(this, U("Fichier \"") + argument + U("\" non trouvé"));
            m_book.SetBookFileName(kUntitledBookName);
        }
    } else if (!defaultBook.isEmpty()) {
        if (QFileInfo(defaultBook).isFile()) {
            m_book.SetBookFileName(defaultBook);
            OpenBook(defaultBook);
        } else {
            ShowCentMessage(this, U("Fichier \"") + defaultBook + U("\" non trouvé\r\nVeuillez vérifier vos options"));
            m_book.SetBookFileName(kUntitledBookName);
        }
    }
}

void TMainWindow::WriteVersionValue()
{
    const QByteArray dir = qgetenv("CARDIX_CONFIG_DIR");
    std::unique_ptr<QSettings> settings =
        dir.isEmpty() ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                    QStringLiteral("Varlo Software"), QStringLiteral("Cardix 97"))
                      : std::make_unique<QSettings>(QString::fromLocal8Bit(dir) + QStringLiteral("/Cardix 97.conf"),
                                                    QSettings::IniFormat);
    settings->setValue(QStringLiteral("Version"), kCardixFileVersion);
}

void TMainWindow::PlaceWindow()
{
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->geometry();
    const QSize frame = frameGeometry().size().isValid() ? frameGeometry().size() : size();
    int left = 0;
    int top = 0;
    if (m_prefs.WinSavePos) {
        left = m_prefs.WindowLeft;
        top = m_prefs.WindowTop;
    } else {
        left = (screen.width() - frame.width()) / 2;
        top = (screen.height() - frame.height()) / 2;
    }
    if (left < 2)
        left = 1;
    if (top < 2)
        top = 1;
    if (left + frame.width() >= screen.width())
        left = screen.width() - frame.width() - 3;
    if (top + frame.height() >= screen.height())
        top = screen.height() - frame.height() - 3;
    move(left, top);
}

// ---- Book host ----

void TMainWindow::ShowMessage(const QString& text) { ShowCentMessage(this, text); }

bool TMainWindow::AskPassword(const std::string& expected)
{
    TfrmPasswordCheck dialog(expected, this);
    CentreOver(&dialog, this);
    return dialog.exec() == QDialog::Accepted;
}

void TMainWindow::ShowSaveError(const QString& text)
{
    raise();
    activateWindow();
    ShowCentMessage(this, text);
}

void TMainWindow::ProgressBegin(const QString& action, const QString& bareFileName)
{
    m_progress->Begin(action, bareFileName);
}

void TMainWindow::ProgressSet(int percent) { m_progress->Set(percent); }

void TMainWindow::ProgressEnd() { m_progress->End(); }

void TMainWindow::SetStatusNote(const QString& text) { m_panels[ModifiedPanel]->setText(text); }

// ---- Recent files ----

void TMainWindow::AddRecentFile(const QString& fileName)
{
    cardix::AddRecentFile(m_prefs, fileName);
    ReOrganizeQuickOpen();
}

void TMainWindow::ReOrganizeQuickOpen()
{
    const QList<QAction*> items = m_reopenMenu->actions();
    for (qsizetype i = 1; i < items.size(); ++i) {
        m_reopenMenu->removeAction(items.at(i));
        items.at(i)->deleteLater();
    }
    for (std::size_t k = 0; k < m_prefs.RecentFiles.size(); ++k) {
        if (m_prefs.RecentFiles[k].empty())
            continue;
        auto* item = m_reopenMenu->addAction(QuickOpenCaption(int(k), FromCp1252(m_prefs.RecentFiles[k])));
        item->setObjectName(QStringLiteral("FileQuickOpen%1").arg(k));
        item->setStatusTip(kQuickOpenHint);
        const int slot = int(k);
        connect(item, &QAction::triggered, this, [this, slot] { FileQuickOpenSlot(slot); });
    }
}

void TMainWindow::FileQuickOpenSlot(int slot)
{
    const QString path = FromCp1252(m_prefs.RecentFiles.at(std::size_t(slot)));
    if (QFileInfo(path).isFile()) {
        FileQuickOpen(path);
        return;
    }
    RemoveQuickOpen(m_prefs, slot);
    ReOrganizeQuickOpen();
}

void TMainWindow::FileQuickOpen(const QString& fileName)
{
    if (VerifySaving() == SaveAnswer::Cancel)
        return;
    m_book.SetBookFileName(fileName);
    OpenBook(fileName);
}

void TMainWindow::FileMergeClick()
{
    if (VerifySaving() == SaveAnswer::Cancel)
        return;
    const QString first = AskOpenFileName(U("Choisissez le premier fichier pour la fusion..."));
    if (first.isEmpty())
        return;
    const QString second = AskOpenFileName(U("Choisissez le deuxième fichier pour la fusion..."));
    if (second.isEmpty())
        return;
    const QString destination = AskSaveFileName(U("Choisissez la destination pour la fusion"), QString());
    if (destination.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const OpenResult result = MergeTwoCardixBookFile(m_book, first, second, destination, *this, Settings());
    QApplication::restoreOverrideCursor();
    AfterOpening(result);
}

// ---- Caption and command sets ----

void TMainWindow::ResetCaption() { setWindowTitle(kCaption); }

void TMainWindow::AppendToCaption(const QString& text) { setWindowTitle(windowTitle() + text); }

void TMainWindow::ShowBookCaption()
{
    ResetCaption();
    AppendToCaption(QStringLiteral("  [") + BareName(m_book.BookFileName()) + QLatin1Char(']'));
}

void TMainWindow::EnableMenus()
{
    SetBookCommands(true);
    if (m_prefs.DefaultView >= 1 && m_prefs.DefaultView <= 3)
        m_views->ShowView(m_prefs.DefaultView);
    MakeTabControls();
}

void TMainWindow::DisableMenus()
{
    SetBookCommands(false);
    DeleteTabControls();
}

// The commands, menus and views that need an open book, switched as a whole.
void TMainWindow::SetBookCommands(bool open)
{
    m_bookOpen = open;
    for (QAction* a : m_bookActions)
        a->setEnabled(open);
    for (QMenu* menu : {m_viewMenu, m_bookMenu}) {
        menu->menuAction()->setEnabled(open);
        menu->menuAction()->setVisible(open);
    }
    m_letterTabs->setVisible(open);
    m_views->setVisible(open);
    m_views->setEnabled(open);
}

// ---- Letter tabs ----

void TMainWindow::MakeTabControls()
{
    const QStringList captions = MakeTabCaptions(m_book.SortView(), m_book.SortOrder());
    if (captions != m_tabCaptions || m_letterTabs->count() != captions.size()) {
        const QSignalBlocker block(m_letterTabs);
        while (m_letterTabs->count() > 0)
            m_letterTabs->removeTab(m_letterTabs->count() - 1);
        int widest = 0;
        const QFontMetrics metrics(font());
        for (const QString& caption : captions) {
            m_letterTabs->addTab(caption);
            widest = std::max(widest, metrics.horizontalAdvance(caption));
        }
        // The style's own padding comes on top of the caption: never narrower than a tab needs.
        auto* bar = static_cast<LetterTabBar*>(m_letterTabs);
        bar->tabWidth = std::max(15, int(std::lround(widest * 1.8))) + NarrowTabStyle::kTabMargin;
        m_tabCaptions = captions;
    }
    {
        const QSignalBlocker block(m_letterTabs);
        m_letterTabs->setCurrentIndex(captions.isEmpty() ? -1 : 0);
    }
    m_lastTabIndex = 0;
}

void TMainWindow::DeleteTabControls()
{
    const QSignalBlocker block(m_letterTabs);
    while (m_letterTabs->count() > 0)
        m_letterTabs->removeTab(m_letterTabs->count() - 1);
    m_tabCaptions.clear();
}

void TMainWindow::SelectTab(int index)
{
    {
        const QSignalBlocker block(m_letterTabs);
        m_letterTabs->setCurrentIndex(index);
    }
    OnTabChange(index);
}

void TMainWindow::OnTabChange(int index)
{
    const auto first = FirstEntryOfTab(m_book.SortView(), m_book.SortOrder(), m_tabCaptions, index);
    if (!first) {
        const QSignalBlocker block(m_letterTabs);
        m_letterTabs->setCurrentIndex(m_lastTabIndex);
        return;
    }
    m_book.SetCurrentPosition(int(*first) + 1);
    m_lastTabIndex = index;
    UpdateDisplay(false);
}

void TMainWindow::NextTabClick()
{
    const int index = m_letterTabs->currentIndex();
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
    if (TEntryRecord* entry = m_book.CurrentEntry()) {
        m_editsLive = false;
        m_views->Fill(*entry);
        m_editsLive = true;
        if (selectTab) {
            MakeTabControls();
            const auto tab = TabNumber(m_tabCaptions, m_book.SortView(), std::size_t(m_book.CurrentPosition() - 1),
                                       m_book.SortOrder());
            if (!tab) {
                QMessageBox::information(this, windowTitle(), kUnsupportedSort);
            } else {
                const QSignalBlocker block(m_letterTabs);
                m_letterTabs->setCurrentIndex(*tab);
            }
        }
    }
    m_panels[EntryPanel]->setText(PositionText(m_book.CurrentPosition(), m_book.EntryCount()));
}

void TMainWindow::EditBoxOnChange()
{
    if (m_editsLive)
        UpdateEntry();
}

void TMainWindow::UpdateEntry()
{
    TEntryRecord* entry = m_book.CurrentEntry();
    if (!entry)
        return;
    const EntryChange change = ApplyEdit(*entry, m_views->Edited(*entry));
    if (change.changed) {
        m_book.CurrentEntryChanged();
        AddModifiedLetter(m_book.Options(), EntryLetter(*entry, m_book.Context().collator, m_book.Context().dateFormat));
        if (change.letterMayChange)
            UpdateDisplay(true);
        else
            m_views->RefreshSummaries(*entry);
        m_panels[EntryPanel]->setText(PositionText(m_book.CurrentPosition(), m_book.EntryCount()));
    }
    if (m_book.Modified())
        m_panels[ModifiedPanel]->setText(msg::Modified);
}

void TMainWindow::FocusFirstField()
{
    if (QWidget* field = m_views->FirstField(m_views->CurrentView()))
        field->setFocus();
}

void TMainWindow::AfterMove()
{
    if (m_prefs.cbGotoPersTab)
        btnPersoInfoClick();
    if (m_prefs.cbGoToFirstField)
        FocusFirstField();
    UpdateDisplay(true);
}

void TMainWindow::CardixBookNxtEntry()
{
    if (!m_book.CurrentEntry() || m_book.CurrentPosition() >= m_book.EntryCount())
        return;
    m_book.SetCurrentPosition(m_book.CurrentPosition() + 1);
    AfterMove();
}

void TMainWindow::CardixBookPrvEntry()
{
    if (!m_book.CurrentEntry() || m_book.CurrentPosition() <= 1)
        return;
    m_book.SetCurrentPosition(m_book.CurrentPosition() - 1);
    AfterMove();
}

void TMainWindow::FirstEntryClick()
{
    if (!m_book.CurrentEntry())
        return;
    m_book.SetCurrentPosition(1);
    AfterMove();
}

void TMainWindow::LastEntryClick()
{
    if (!m_book.CurrentEntry())
        return;
    m_book.SetCurrentPosition(m_book.EntryCount());
    AfterMove();
}

void TMainWindow::CardixBookAddAnEntry()
{
    if (!m_bookOpen && m_book.EntryCount() > 0)
        return;
    m_book.CreateEntry(m_book.Options().DefaultEntry);
    m_panels[ModifiedPanel]->setText(msg::Modified);
    UpdateDisplay(true);
    if (m_prefs.cbGoToFirstField && m_views->isVisible())
        FocusFirstField();
}

void TMainWindow::CardixBookDuplicateEntry()
{
    const TEntryRecord* entry = m_book.CurrentEntry();
    if (!entry)
        return;
    m_book.CreateEntry(DuplicateOf(*entry));
    m_panels[ModifiedPanel]->setText(msg::Modified);
    UpdateDisplay(true);
    m_views->LastNameBox()->setFocus();
}

void TMainWindow::CardixBookDeleteThisEntry()
{
    if (!m_book.CurrentEntry())
        return;
    if (AskAt(this, kDeleteQuestion, QMessageBox::Yes | QMessageBox::No, 115, 60) != QMessageBox::Yes)
        return;
    if (m_book.EntryCount() <= 1) {
        ShowCentMessage(this, kCannotDeleteLast);
        return;
    }
    m_book.DeleteCurrentEntry();
    m_panels[ModifiedPanel]->setText(msg::Modified);
    UpdateDisplay(true);
}

void TMainWindow::btnPersoInfoClick() { m_views->ShowView(1); }
void TMainWindow::btnSuppInfoClick() { m_views->ShowView(2); }
void TMainWindow::btnBusInfoClick() { m_views->ShowView(3); }

void TMainWindow::ToolsSortBy(int code)
{
    m_book.SortEntries(code);
    ShowSortOrder();
}

// The window after a sort: the first entry shown, the tabs rebuilt, the check marks moved.
void TMainWindow::ShowSortOrder()
{
    const int code = m_book.SortOrder();
    m_prefs.LastSort = static_cast<std::uint8_t>(code);
    UpdateDisplay(true);
    MakeTabControls();
    for (QAction* a : m_sortGroup->actions())
        a->setChecked(a->data().toInt() == code);
}

// ---- File commands ----

TMainWindow::SaveAnswer TMainWindow::VerifySaving()
{
    if (!m_book.Modified())
        return SaveAnswer::No;
    const auto answer = AskAt(this, U("Phone book a été modifié mais non sauvé. Voulez-vous le sauver maintenant?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, 180, 85);
    if (answer == QMessageBox::No)
        return SaveAnswer::No;
    if (answer != QMessageBox::Yes)
        return SaveAnswer::Cancel;
    FileSave();
    // A save that failed or whose dialog was cancelled stops the command: changes are never
    // dropped silently.
    return m_book.Modified() ? SaveAnswer::Cancel : SaveAnswer::Yes;
}

void TMainWindow::FileNew()
{
    if (VerifySaving() == SaveAnswer::Cancel)
        return;
    m_book.NewBook(OpeningSortOrder(m_prefs));
    m_views->SetFlagCaptions(m_book.Options());
    ShowBookCaption();
    EnableMenus();
    for (QAction* a : m_sortGroup->actions())
        a->setChecked(a->data().toInt() == m_book.SortOrder());
    UpdateDisplay(true);
    m_book.SetModified(false);
    m_panels[ModifiedPanel]->clear();
}

void TMainWindow::OpenBook(const QString& fileName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const OpenResult result = OpenCardixBookFile(m_book, fileName, *this, Settings());
    QApplication::restoreOverrideCursor();
    AfterOpening(result);
}

void TMainWindow::AfterOpening(const OpenResult& result)
{
    switch (result.outcome) {
    case OpenOutcome::Opened:
        m_views->SetFlagCaptions(m_book.Options());
        EnableMenus();
        ShowSortOrder();  // opening has sorted the book already
        ShowBookCaption();
        if (m_book.Modified())
            m_panels[ModifiedPanel]->setText(result.notes.isEmpty() ? msg::Modified : result.notes.last());
        if (QWidget* field = m_views->FirstField(m_views->CurrentView()))
            field->setFocus();
        break;
    case OpenOutcome::NewBook:
        m_views->SetFlagCaptions(m_book.Options());
        ShowBookCaption();
        EnableMenus();
        UpdateDisplay(true);
        m_panels[ModifiedPanel]->clear();
        break;
    case OpenOutcome::Closed:
        m_book.ClearEntries();
        m_book.SetModified(false);
        m_panels[ModifiedPanel]->clear();
        m_panels[EntryPanel]->setText(msg::NoEntry);
        ResetCaption();
        DisableMenus();
        break;
    }
}

void TMainWindow::FileOpen()
{
    if (VerifySaving() == SaveAnswer::Cancel)
        return;
    const QString fileName = AskOpenFileName(U("Ouvrir un livret"));
    if (fileName.isEmpty())
        return;
    m_book.SetBookFileName(fileName);
    OpenBook(fileName);
}

void TMainWindow::FileSave()
{
    if (!m_bookOpen)
        return;
    if (m_book.BookFileName() == kUntitledBookName) {
        SaveAs();
        return;
    }
    SaveCardixBookFile(m_book, m_book.BookFileName(), *this, Settings());
    if (!m_book.Modified())
        m_panels[ModifiedPanel]->clear();
    ShowBookCaption();
}

bool TMainWindow::SaveAs()
{
    const QString fileName = AskSaveFileName(U("Sauver le livret sous..."), m_book.BookFileName());
    if (fileName.isEmpty())
        return false;
    m_book.SetBookFileName(fileName);
    const bool saved = SaveCardixBookFile(m_book, fileName, *this, Settings());
    if (!m_book.Modified())
        m_panels[ModifiedPanel]->clear();
    ShowBookCaption();
    return saved;
}

void TMainWindow::FileSaveAs()
{
    if (m_bookOpen)
        SaveAs();
}

void TMainWindow::FileClose()
{
    if (VerifySaving() == SaveAnswer::Cancel)
        return;
    m_book.ClearEntries();
    m_book.SetModified(false);
    m_panels[ModifiedPanel]->clear();
    m_panels[EntryPanel]->setText(msg::NoEntry);
    ResetCaption();
    DisableMenus();
}

void TMainWindow::FileExit() { close(); }

QString TMainWindow::AskOpenFileName(const QString& title)
{
    return QFileDialog::getOpenFileName(this, title, QString(), U("Cardix (*.cxd)"));
}

QString TMainWindow::AskSaveFileName(const QString& title, const QString& proposed)
{
    QFileDialog dialog(this, title, QString(), U("Cardix (*.cxd)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("cxd"));
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    if (VerifySaving() == SaveAnswer::Cancel) {
        event->ignore();
        return;
    }
    m_book.ClearEntries();
    const QRect frame = frameGeometry();
    m_prefs.WindowLeft = frame.left();
    m_prefs.WindowTop = frame.top();
    m_prefs.WindowWidth = frame.width();
    m_prefs.WindowHeight = frame.height();
    if (const auto error = SavePreferences(PreferencesFilePath(), m_prefs))
        ShowCentMessage(this, error->message);
    const QString name = m_book.BookFileName();
    if (!name.isEmpty() && name != kUntitledBookName) {
        if (const auto error = WriteBookOptionsFile(OptionsFileName(name), m_book.Options()))
            ShowCentMessage(this, *error);
    }
    m_tray->hide();
    event->accept();
}

// ---- Settings dialogs ----

void TMainWindow::BookOptionsClick()
{
    if (!m_bookOpen)
        return;
    m_optionsDialog->RecordToDialog(m_book.Options(), m_book);
    CentreOver(m_optionsDialog, this);
    m_optionsDialog->exec();
}

void TMainWindow::ApplyBookOptions()
{
    m_optionsDialog->DialogToRecord(m_book.Options());
    // An untitled book keeps its options in "SansNom.cxi" of the current folder.
    if (const auto error = WriteBookOptionsFile(OptionsFileName(m_book.BookFileName()), m_book.Options()))
        ShowCentMessage(this, *error);
    m_views->SetFlagCaptions(m_book.Options());
    m_optionsDialog->ApplyDone();
}

void TMainWindow::ToolsOptions()
{
    m_prefsDialog->RecordToDialog(m_prefs);
    CentreOver(m_prefsDialog, this);
    m_prefsDialog->exec();
}

void TMainWindow::ApplyPreferences()
{
    m_prefsDialog->DialogToRecord(m_prefs);
    const QRect frame = frameGeometry();
    m_prefs.WindowLeft = frame.left();
    m_prefs.WindowTop = frame.top();
    m_prefs.WindowWidth = frame.width();
    m_prefs.WindowHeight = frame.height();
    if (const auto error = SavePreferences(PreferencesFilePath(), m_prefs))
        ShowCentMessage(this, error->message);
    m_views->ApplyEntryFonts(m_prefs);
    if (m_book.Context().collator.ConvertAccents() != ConvertAccents(m_prefs)) {
        // The letters and the order follow the new accent setting at once.
        m_book.SetContext(SortContext{KeyCollator(RegionalLocale(), ConvertAccents(m_prefs)), m_book.Context().dateFormat});
    }
    if (m_bookOpen)
        UpdateDisplay(true);
    m_prefsDialog->ApplyDone();
}

// ---- About, tray, keyboard state, hints ----

void TMainWindow::HelpAbout() { ShowAboutBox(); }

void TMainWindow::ShowAboutBox()
{
    TAboutBox box(this);
    CentreOver(&box, this);
    box.exec();
}

void TMainWindow::OnTrayClick()
{
    showNormal();
    raise();
    activateWindow();
}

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
    if (m_book.Modified())
        OnTrayClick();
    FileExit();
}

void TMainWindow::tmrExplorerCrashTimer()
{
    if (!m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
}

void TMainWindow::UpdateKeyState()
{
    m_panels[InsPanel]->setText(m_insertMode ? QStringLiteral("  Ins  ") : QString());
}

void TMainWindow::ShowPopup(const QPoint& globalPos)
{
    if (m_bookOpen)
        m_popup->popup(globalPos);
}

void TMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray->isVisible())
        QTimer::singleShot(0, this, &TMainWindow::OnAppMinimize);
    QMainWindow::changeEvent(event);
}

bool TMainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        m_panels[HintPanel]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier && isActiveWindow())
            m_insertMode = !m_insertMode;
    }
    // The window's commands win over the edit boxes' own meaning of the same keys (Ctrl+A adds an
    // entry rather than selecting the text, PgDn moves to the next entry inside a comment).
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QAction* action : actions()) {
            if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace cardix

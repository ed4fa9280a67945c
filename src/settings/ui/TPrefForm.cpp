#include "settings/ui/TPrefForm.h"

#include "app/ApplyButtons.h"
#include "app/Cp1252Input.h"

#include "app/CentredDialogs.h"
#include "app/TEntryViews.h"
#include "book/Cp1252.h"
#include "book/SortOrders.h"
#include "print/PreviewZoom.h"
#include "print/PrintStyles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringView>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <cstring>
#include <limits>

namespace cardix {
namespace {

using P = TAppPreferences;

// A radio button of a choice group and the byte it stands for in the record.
struct CodeCaption {
    std::uint8_t code;
    const char16_t* caption;
};

constexpr std::uint8_t kLastUsed = 255;

using CodeCaptions = std::vector<CodeCaption>;

// The start-up sort choices: the orders the sort table offers at start-up, by code, then the
// order last used.
const CodeCaptions& SortButtons()
{
    static const CodeCaptions buttons = [] {
        CodeCaptions list;
        for (const SortOrderDef& def : kSortOrders) {
            if (*def.startCaption)
                list.push_back({std::uint8_t(def.code), def.startCaption});
        }
        std::sort(list.begin(), list.end(), [](const CodeCaption& a, const CodeCaption& b) { return a.code < b.code; });
        list.push_back({std::uint8_t(kLastUsedSort), kLastUsedSortCaption});
        return list;
    }();
    return buttons;
}

// The default print style choices: every style of the style table, then the one last used.
const CodeCaptions& PrintButtons()
{
    static const CodeCaptions buttons = [] {
        CodeCaptions list;
        for (const PrintStyleDef& def : kPrintStyles)
            list.push_back({std::uint8_t(def.code), def.caption});
        list.push_back({std::uint8_t(kLastUsedPrintStyle), kLastUsedPrintStyleCaption});
        return list;
    }();
    return buttons;
}

constexpr std::array<CodeCaption, 3> kViewButtons{{
    {1, u"Infos Person."},
    {2, u"Infos Supplémentaires"},
    {3, u"Infos Compagnie"},
}};

QString Str(const char16_t* text)
{
    return QStringView(text).toString();
}

// The index of code in a table, or of "Dernier utilisé" when no button carries it.
int IndexOfCode(const CodeCaptions& table, std::uint8_t code)
{
    int lastUsed = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].code == code)
            return int(i);
        if (table[i].code == kLastUsed)
            lastUsed = int(i);
    }
    return lastUsed;
}

std::uint8_t CodeOfIndex(const CodeCaptions& table, int index)
{
    return index >= 0 && std::size_t(index) < table.size() ? table[std::size_t(index)].code : kLastUsed;
}

// The capacity of a text field of the record, from the record's own table.
int CapacityOf(const char* fieldName)
{
    for (const PrefFieldDef& def : kPreferenceFields)
        if (std::strcmp(def.name, fieldName) == 0)
            return def.capacity;
    return 255;
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

std::int32_t ColourValue(const QColor& colour)
{
    return std::int32_t(std::uint32_t(colour.red()) | (std::uint32_t(colour.green()) << 8)
                        | (std::uint32_t(colour.blue()) << 16));
}

QString FirstFamily(const QFont& font)
{
    return font.families().isEmpty() ? font.family() : font.families().first();
}

QGroupBox* Group(const QString& title, QLayout* content)
{
    auto* group = new QGroupBox(title);
    group->setLayout(content);
    return group;
}

QWidget* Tab(std::initializer_list<QWidget*> groups)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (QWidget* g : groups)
        layout->addWidget(g);
    layout->addStretch();
    return page;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretch = true)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w);
    if (stretch)
        row->addStretch();
    return row;
}

// Room for n digits in a number box, frame included.
void FitDigits(QLineEdit* edit, int digits)
{
    const int text = edit->fontMetrics().horizontalAdvance(QString(digits + 1, QLatin1Char('0')));
    edit->setFixedWidth(text + 12);
}

const QString kLogFilter = QStringLiteral("Log files (*.log);;Text files (*.txt);;All files (*.*)");

}  // namespace

FontBlock FontBlockFrom(const QFont& font, std::optional<QColor> colour, const FontBlock& previous)
{
    const QFont shown = TEntryViews::FontFromBlock(previous);
    FontBlock block = previous;
    const QString family = FirstFamily(font);
    if (family.compare(FirstFamily(shown), Qt::CaseInsensitive) != 0) {
        if (const std::optional<std::string> face = ToCp1252(family))
            block.face = *face;
    }
    int points = font.pointSize();
    if (points <= 0)
        points = font.pixelSize() > 0 ? (font.pixelSize() * 72 + 48) / 96 : 8;
    if (points != shown.pointSize())
        block.size = points;
    block.style = std::uint8_t((font.bold() ? FontBold : 0) | (font.italic() ? FontItalic : 0)
                               | (font.underline() ? FontUnderline : 0)
                               | (font.strikeOut() ? FontStrikeOut : 0));
    if (colour && colour->isValid())
        block.colour = ColourValue(*colour);
    return block;
}

std::int32_t NumberFromDigits(const QString& text)
{
    std::int64_t n = 0;
    for (QChar c : text) {
        if (!IsAsciiDigit(c))
            continue;
        n = n * 10 + (c.unicode() - u'0');
        if (n > std::numeric_limits<std::int32_t>::max())
            return std::numeric_limits<std::int32_t>::max();
    }
    return std::int32_t(n);
}

TPrefForm::TPrefForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" Préférences"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(BuildStartupTab(), QStringLiteral("Démarrage"));
    m_tabs->addTab(BuildPrintTab(), QStringLiteral("Impression et Aperçu"));
    m_tabs->addTab(BuildPhoneTab(), QStringLiteral("Téléphones et Composition"));
    m_tabs->addTab(BuildWindowTab(), QStringLiteral("Fenêtre"));
    m_tabs->addTab(BuildToolsTab(), QStringLiteral("Outils"));
    m_tabs->addTab(BuildEditingTab(), QStringLiteral("Édition"));
    m_tabs->addTab(BuildExportTab(), QStringLiteral("Exportation"));
    m_tabs->addTab(BuildLogsTab(), QStringLiteral("Journaux"));
    m_tabs->addTab(BuildMiscTab(), QStringLiteral("Divers"));
    m_tabs->setUsesScrollButtons(false);

    const ApplyButtons buttons = MakeApplyButtons(this, [this] { Q_EMIT ApplyRequested(); });
    m_apply = buttons.apply;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);


    UpdateDependencies();
}

// ---- building --------------------------------------------------------------------------------

QCheckBox* TPrefForm::Check(bool P::*member, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    if (member != nullptr)
        m_checks.push_back({member, box});
    connect(box, &QCheckBox::toggled, this, &TPrefForm::Changed);
    return box;
}

QLineEdit* TPrefForm::Text(std::string P::*member, const char* name, QCheckBox* gate)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(CapacityOf(name));
    edit->setValidator(new TCp1252Validator(edit));
    m_texts.push_back({member, edit, gate});
    connect(edit, &QLineEdit::textChanged, this, &TPrefForm::Changed);
    return edit;
}

QLineEdit* TPrefForm::Number(std::int32_t P::*member, const char* name, int maxDigits)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    FitDigits(edit, std::min(maxDigits, 4));
    m_numbers.push_back({member, edit});
    // Digits only, whether typed or pasted: "1a5" becomes "15" at once.
    connect(edit, &QLineEdit::textChanged, this, [this, edit, maxDigits](const QString& text) {
        QString digits;
        int cursor = edit->cursorPosition();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (IsAsciiDigit(text[i]))
                digits.append(text[i]);
            else if (i < edit->cursorPosition())
                --cursor;
        }
        digits.truncate(maxDigits);
        if (digits != text) {
            edit->setText(digits);
            edit->setCursorPosition(std::min(cursor, int(digits.size())));
            return;
        }
        Changed();
    });
    return edit;
}

QWidget* TPrefForm::PathRow(QLineEdit* edit, const char* name, FileRequest request,
                            bool keepFolderOnly)
{
    auto* browse = new QPushButton(QStringLiteral("Parcourir"));
    browse->setObjectName(QStringLiteral("btnBrowse") + QLatin1String(name));
    browse->setAutoDefault(false);
    auto* clear = new QPushButton(QStringLiteral("Effacer"));
    clear->setObjectName(QStringLiteral("btnClear") + QLatin1String(name));
    clear->setAutoDefault(false);
    edit->setMinimumWidth(300);

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(browse);
    layout->addWidget(clear);

    connect(browse, &QPushButton::clicked, this,
            [this, edit, request, keepFolderOnly] { Browse(edit, request, keepFolderOnly); });
    connect(clear, &QPushButton::clicked, edit, &QLineEdit::clear);
    return row;
}

QWidget* TPrefForm::FontRow(FontBlock P::*member, QWidget* sample, const char* name)
{
    sample->setObjectName(QStringLiteral("sample") + QLatin1String(name));
    sample->installEventFilter(this);
    auto* button = new QPushButton(QStringLiteral("Changer cette fonte"));
    button->setObjectName(QStringLiteral("btnFont") + QLatin1String(name));
    button->setAutoDefault(false);
    const std::size_t index = m_fonts.size();
    m_fonts.push_back({member, sample, FontBlock{}});
    connect(button, &QPushButton::clicked, this, [this, index] { ChangeFont(index); });

    // One column of samples, each with its button right beside it.
    sample->setFixedWidth(280);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sample);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    layout->addStretch();
    return row;
}

QWidget* TPrefForm::BuildStartupTab()
{
    auto* file = new QVBoxLayout;
    file->addWidget(PathRow(Text(&P::DefFileOpen, "DefFileOpen"), "DefFileOpen",
                            {QStringLiteral("Livret à ouvrir au lancement"),
                             QStringLiteral("Fichier Cardix (*.cxd)"), QStringLiteral("cxd"),
                             QString(), QString(), true}));

    m_sortGroup = new QButtonGroup(this);
    auto* sort = new QGridLayout;
    constexpr int kSortRows = 5;
    for (std::size_t i = 0; i < SortButtons().size(); ++i) {
        auto* button = new QRadioButton(Str(SortButtons()[i].caption));
        button->setObjectName(QStringLiteral("rbSort%1").arg(SortButtons()[i].code));
        m_sortGroup->addButton(button, int(i));
        sort->addWidget(button, int(i) % kSortRows, int(i) / kSortRows);
    }
    connect(m_sortGroup, &QButtonGroup::idToggled, this, &TPrefForm::Changed);

    m_viewGroup = new QButtonGroup(this);
    auto* view = new QHBoxLayout;
    for (const CodeCaption& v : kViewButtons) {
        auto* button = new QRadioButton(Str(v.caption));
        button->setObjectName(QStringLiteral("rbView%1").arg(v.code));
        m_viewGroup->addButton(button, v.code);
        view->addWidget(button);
    }
    view->addStretch();
    connect(m_viewGroup, &QButtonGroup::idToggled, this, &TPrefForm::Changed);

    return Tab({Group(QStringLiteral(" Livret par défaut au lancement"), file),
                Group(QStringLiteral("Tri par défaut à utiliser au lancement"), sort),
                Group(QStringLiteral("Vue par défaut au lancement"), view)});
}

QWidget* TPrefForm::BuildPrintTab()
{
    m_printGroup = new QButtonGroup(this);
    auto* style = new QVBoxLayout;
    for (std::size_t i = 0; i < PrintButtons().size(); ++i) {
        auto* button = new QRadioButton(Str(PrintButtons()[i].caption));
        button->setObjectName(QStringLiteral("rbPrint%1").arg(PrintButtons()[i].code));
        m_printGroup->addButton(button, int(i));
        style->addWidget(button);
    }
    style->addStretch();
    connect(m_printGroup, &QButtonGroup::idToggled, this, &TPrefForm::Changed);

    m_zoom = new QComboBox;
    m_zoom->setObjectName(QStringLiteral("DefZoomType"));
    // The stored byte is the item's index.
    for (const ZoomItem& item : kPreviewZoomItems)
        m_zoom->addItem(Str(item.caption));
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &TPrefForm::Changed);
    auto* zoom = Row({m_zoom});

    auto* borders = new QVBoxLayout;
    borders->addWidget(Check(&P::cbDontPrintBorders, "cbDontPrintBorders",
                             QStringLiteral("Ne pas imprimer les bordures et ciseaux dans les "
                                            "Livrets d'Adresses.")));

    // Ids are the stored bytes: 1 for the first button of each pair, 0 for the second.
    m_nameOrderGroup = new QButtonGroup(this);
    auto* firstLast = new QRadioButton(QStringLiteral("Nom, Prénom"));
    firstLast->setObjectName(QStringLiteral("rbFirstLast"));
    auto* lastFirst = new QRadioButton(QStringLiteral("Prénom, Nom"));
    lastFirst->setObjectName(QStringLiteral("rbLastFirst"));
    m_nameOrderGroup->addButton(firstLast, 1);
    m_nameOrderGroup->addButton(lastFirst, 0);
    connect(m_nameOrderGroup, &QButtonGroup::idToggled, this, &TPrefForm::Changed);
    auto* nameOrder = new QVBoxLayout;
    nameOrder->addWidget(firstLast);
    nameOrder->addWidget(lastFirst);
    nameOrder->addStretch();

    m_addressGroup = new QButtonGroup(this);
    auto* address = new QHBoxLayout;
    const auto addressSample = [&](const char* name, int id, const QString& middle) {
        auto* button = new QRadioButton(QStringLiteral("Nom"));
        button->setObjectName(QLatin1String(name));
        m_addressGroup->addButton(button, id);
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        column->addWidget(button);
        const int indent = 20;  // under the button's text, past its indicator
        for (const QString& line : {QStringLiteral("Rue"), middle, QStringLiteral("Pays")}) {
            auto* label = new QLabel(line);
            label->setContentsMargins(indent, 0, 0, 0);
            column->addWidget(label);
        }
        address->addLayout(column);
    };
    addressSample("cbNSTPPCC", 1, QStringLiteral("Ville, Prov/Etat, Code Postal"));
    address->addSpacing(24);
    addressSample("cbNSPCTC", 0, QStringLiteral("Code Postal, Ville"));
    address->addStretch();
    connect(m_addressGroup, &QButtonGroup::idToggled, this, &TPrefForm::Changed);

    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(Group(QStringLiteral("Livret à imprimer par défaut"), style), 0, 0, 2, 1);
    grid->addWidget(
        Group(QStringLiteral("Type de zoom à utiliser par défaut dans les aperçus"), zoom), 0, 1);
    grid->addWidget(Group(QStringLiteral("Ordre d'impression du nom"), nameOrder), 1, 1);
    grid->addWidget(Group(QStringLiteral("Format d'impression d'adresse"), address), 2, 0, 1, 2);
    grid->addWidget(Group(QStringLiteral("Livrets d'Adresse"), borders), 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* TPrefForm::BuildPhoneTab()
{
    m_pagerActive = Check(&P::PagerActive, "PagerActive",
                          QStringLiteral("Après la composition du n° de pagette,"));
    m_pagerDelay = Number(&P::PagerDelay, "PagerDelay", 2);
    m_pagerPhone = Text(&P::PagerPhone, "PagerPhone");
    m_pagerPhone->setMinimumWidth(160);
    auto* wait = new QLabel(QStringLiteral("attendre"));
    auto* then = new QLabel(QStringLiteral("secondes, puis composer:"));
    m_pagerLabels = {wait, then};
    auto* pager = new QVBoxLayout;
    pager->addWidget(m_pagerActive);
    auto* delayRow = Row({wait, m_pagerDelay, then, m_pagerPhone});
    delayRow->setContentsMargins(20, 0, 0, 0);
    pager->addLayout(delayRow);

    m_dialPrefixActive = Check(&P::DialPrefixActive, "DialPrefixActive",
                               QStringLiteral("Avant de composer un numéro, faire le: "));
    m_dialPrefix = Text(&P::DialPrefix, "DialPrefix");
    m_dialPrefix->setMinimumWidth(120);
    m_dialPrefix->setToolTip(
        QStringLiteral("Une virgule après un chiffre fait attendre deux secondes"));
    m_closeDialer = Check(&P::cbCloseDialer, "cbCloseDialer",
                          QStringLiteral("Fermer le Numéroteur d'Appel quand je quitte CX97"));
    m_hideDialer = Check(&P::cbHidePhDialer, "cbHidePhDialer",
                         QStringLiteral("Cacher le Numéroteur d'Appel"));
    m_dialerNameLabel = new QLabel(QStringLiteral("Nom de la fenêtre du Numéroteur d'Appel:"));
    m_dialerName = Text(&P::ebxPhoneDialerName, "ebxPhoneDialerName");
    m_dialerName->setMinimumWidth(200);
    auto* dial = new QVBoxLayout;
    dial->addLayout(Row({m_dialPrefixActive, m_dialPrefix}));
    dial->addWidget(m_closeDialer);
    dial->addWidget(m_hideDialer);
    auto* nameRow = Row({m_dialerNameLabel, m_dialerName});
    nameRow->setContentsMargins(20, 0, 0, 0);
    dial->addLayout(nameRow);
    dial->addWidget(
        Check(&P::cbShowDialPrefixes, "cbShowDialPrefixes",
              QStringLiteral("Montrer la fenêtre \"Choisissez le préfixe\" avant de composer")));

    // Not in the preferences record: the program's settings file keeps them.
    m_dialerCommand = new QLineEdit;
    m_dialerCommand->setObjectName(QStringLiteral("ebxDialerCommand"));
    m_dialerCommand->setToolTip(QStringLiteral(
        "Le numéro composé est ajouté à la fin de la commande. Si vide, le numéro est confié au "
        "programme de téléphonie du bureau (adresse tel:)."));
    m_faxProgram = new QLineEdit;
    m_faxProgram->setObjectName(QStringLiteral("ebxFaxProgram"));
    connect(m_dialerCommand, &QLineEdit::textEdited, this, &TPrefForm::Changed);
    connect(m_faxProgram, &QLineEdit::textEdited, this, &TPrefForm::Changed);
    auto* programs = new QGridLayout;
    programs->addWidget(new QLabel(QStringLiteral("Commande de composition (si vide, le téléphone du bureau):")), 0, 0);
    programs->addWidget(m_dialerCommand, 1, 0);
    programs->addWidget(new QLabel(QStringLiteral("Programme de fax:")), 2, 0);
    programs->addWidget(m_faxProgram, 3, 0);

    return Tab({Group(QStringLiteral("Pagette"), pager), Group(QStringLiteral("Composition"), dial),
                Group(QStringLiteral("Programmes"), programs)});
}

void TPrefForm::SetProgramSettings(const ProgramSettings& settings)
{
    m_dialerCommand->setText(settings.dialerCommand);
    m_faxProgram->setText(settings.faxProgram);
}

ProgramSettings TPrefForm::TakeProgramSettings() const
{
    return ProgramSettings{m_dialerCommand->text().trimmed(), m_faxProgram->text().trimmed()};
}

QWidget* TPrefForm::BuildWindowTab()
{
    auto* state = new QVBoxLayout;
    state->addWidget(
        Check(&P::WinSavePos, "WinSavePos",
              QStringLiteral("Sauver la position de la fenêtre et la restaurer au lancement")));
    state->addWidget(
        Check(&P::StartMinimized, "StartMinimized", QStringLiteral("Lancer Cardix 97 minimisé")));
    auto* splash = new QVBoxLayout;
    splash->addWidget(Check(&P::ShowSplash, "ShowSplash",
                            QStringLiteral("Montrer le splash screen au lancement")));
    return Tab({Group(QStringLiteral("Statut fenêtre"), state),
                Group(QStringLiteral("Splash Screen"), splash)});
}

QWidget* TPrefForm::BuildToolsTab()
{
    // Programs on this system carry no ".exe": any file may be the program.
    const FileRequest program{QString(),
                              QStringLiteral("Application (*)"),
                              QString(),
                              QString(),
                              QString(),
                              true};

    auto* document = new QVBoxLayout;
    FileRequest writer = program;
    writer.title = QStringLiteral("Application à lancer pour écrire un document");
    document->addWidget(PathRow(Text(&P::WriteADocApp, "WriteADocApp"), "WriteADocApp", writer));

    m_bdayReminder = Check(&P::cbBDayReminder, "cbBDayReminder",
                           QStringLiteral("M'avertir des anniversaires "));
    m_daysBefore = Number(&P::ebxBDayDaysBefore, "ebxBDayDaysBefore", 9);
    // Leaving the box shows the number it will store.
    connect(m_daysBefore, &QLineEdit::editingFinished, this, [this] {
        m_daysBefore->setText(QString::number(NumberFromDigits(m_daysBefore->text())));
    });
    m_bdayToday
        = Check(&P::cbBDayToday, "cbBDayToday", QStringLiteral("M'avertir aussi le jour même"));
    auto* birthdays = new QVBoxLayout;
    birthdays->addWidget(m_bdayReminder);
    auto* daysRow = Row({new QLabel(QStringLiteral("Me rappeler ")), m_daysBefore,
                         new QLabel(QStringLiteral("jour(s) avant l'anniversaire"))});
    daysRow->setContentsMargins(20, 0, 0, 0);
    birthdays->addLayout(daysRow);
    auto* todayRow = Row({m_bdayToday});
    todayRow->setContentsMargins(20, 0, 0, 0);
    birthdays->addLayout(todayRow);

    FileRequest browser = program;
    browser.title = QStringLiteral("Trouvez votre Fureteur WWW (IE, Netscape, ou autre)");
    FileRequest mail = program;
    mail.title = QStringLiteral("Trouvez votre client E-Mail (Eudora, Pegasus ou autre)");
    auto* mailLabel = new QLabel(
        QStringLiteral("Client E-Mail (si vide utilise le client par défaut; ajoutez les "
                       "paramètres pour écrire un message, ex.: Netscape.exe -mail mailto:)"));
    mailLabel->setWordWrap(true);
    auto* web = new QVBoxLayout;
    web->addWidget(
        new QLabel(QStringLiteral("Fureteur WWW (si vide utilise le fureteur par défaut)")));
    web->addWidget(PathRow(Text(&P::ebxWWWBrowser, "ebxWWWBrowser"), "ebxWWWBrowser", browser));
    web->addSpacing(6);
    web->addWidget(mailLabel);
    web->addWidget(PathRow(Text(&P::ebxEMailClient, "ebxEMailClient"), "ebxEMailClient", mail));

    return Tab(
        {Group(QStringLiteral("Application à utiliser pour \"Écrire un Document\""), document),
         Group(QStringLiteral("Vérifier les anniversaires"), birthdays),
         Group(QStringLiteral("Fureteur WWW et E-Mail"), web)});
}

QWidget* TPrefForm::BuildEditingTab()
{
    auto* conversion = new QVBoxLayout;
    conversion->addWidget(
        Check(&P::NoConvAccent, "NoConvAccent",
              QStringLiteral("Ne pas convertir les caractères étrangers ou accentués")));

    auto* label = new QLabel(QStringLiteral("Nom:"));
    auto* edit = new QLineEdit(QStringLiteral("Exemple"));
    edit->setReadOnly(true);
    auto* caption = new QGroupBox(QStringLiteral("Information Personelle"));
    caption->setMinimumHeight(44);
    auto* fonts = new QVBoxLayout;
    fonts->addWidget(FontRow(&P::LabelsFont, label, "LabelsFont"));
    fonts->addWidget(FontRow(&P::DataFont, edit, "DataFont"));
    fonts->addWidget(FontRow(&P::HeaderFont, caption, "HeaderFont"));

    auto* moves = new QVBoxLayout;
    moves->addWidget(Check(&P::cbGoToFirstField, "cbGoToFirstField",
                           QStringLiteral("Aller au premier champs sur les changements d'entrée")));
    moves->addWidget(Check(&P::cbGotoPersTab, "cbGotoPersTab",
                           QStringLiteral("Aller au tab personnel sur les changements d'entrées")));

    return Tab({Group(QStringLiteral("Conversion de caractère"), conversion),
                Group(QStringLiteral("Fontes && Couleurs"), fonts),
                Group(QStringLiteral("Parcours"), moves)});
}

QWidget* TPrefForm::BuildExportTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    const auto add = [&](const QString& caption, QWidget* field) {
        layout->addWidget(new QLabel(caption));
        layout->addWidget(field);
        layout->addSpacing(4);
    };
    add(QStringLiteral("Fichier Netscape Address Book par défaut:"),
        PathRow(Text(&P::ebxNetscapeAdrBook, "ebxNetscapeAdrBook"), "ebxNetscapeAdrBook",
                {QStringLiteral("Choisissez le fichier Netscape Address Book"),
                 QStringLiteral("Netscape Address Book (*.htm)"), QStringLiteral("htm"),
                 QStringLiteral("Address.htm"), QString(), false}));
    add(QStringLiteral("Fichier Netscape Bookmarks par défaut:"),
        PathRow(Text(&P::ebxNetscapeBookMark, "ebxNetscapeBookMark"), "ebxNetscapeBookMark",
                {QStringLiteral("Choisissez le fichier Netscape Bookmarks"),
                 QStringLiteral("Netscape Bookmarks (*.htm)"), QStringLiteral("htm"),
                 QStringLiteral("bookmark.htm"), QString(), false}));
    add(QStringLiteral("Dossier de Eudora:"),
        PathRow(Text(&P::ebxEudoraLocation, "ebxEudoraLocation"), "ebxEudoraLocation",
                {QStringLiteral("Trouvez le fichier \"EUDORA.EXE\""),
                 QStringLiteral("Eudora (Eudora.exe)"), QStringLiteral("exe"),
                 QStringLiteral("Eudora.exe"), QString(), true},
                true));
    QLineEdit* folder = Text(&P::ebxExportFolderName, "ebxExportFolderName");
    folder->setMinimumWidth(300);
    add(QStringLiteral("Nom du dossier des exportations:"), folder);
    layout->addStretch();
    return page;
}

QWidget* TPrefForm::BuildLogsTab()
{
    const auto logGroup = [&](QCheckBox* gate, std::string P::*member, const char* name,
                              const QString& title, const QString& dialogTitle, QLineEdit*& edit,
                              std::vector<QWidget*>& buttons) {
        edit = Text(member, name, gate);
        QWidget* row = PathRow(
            edit, name,
            {dialogTitle, kLogFilter, QStringLiteral("log"), QString(), QString(), false});
        buttons = {row->findChild<QPushButton*>(QStringLiteral("btnBrowse") + QLatin1String(name)),
                   row->findChild<QPushButton*>(QStringLiteral("btnClear") + QLatin1String(name))};
        auto* layout = new QVBoxLayout;
        layout->addWidget(gate);
        layout->addWidget(row);
        return Group(title, layout);
    };
    m_callLog
        = Check(nullptr, "cbCallLog",
                QStringLiteral("Garder un journal de tous les appels fait depuis le logiciel"));
    m_generalLog = Check(
        nullptr, "cbGeneralLog",
        QStringLiteral("Garder un journal des événements: lancement, fermeture, charger, sauver"));
    return Tab(
        {logGroup(m_callLog, &P::ebxCallLogFilename, "ebxCallLogFilename",
                  QStringLiteral("Journaux d'appels"), QStringLiteral("Journal pour les appels"),
                  m_callLogName, m_callLogButtons),
         logGroup(m_generalLog, &P::ebxGeneralLogFilename, "ebxGeneralLogFilename",
                  QStringLiteral("Journaux généraux"),
                  QStringLiteral("Journal pour les événements généraux"), m_generalLogName,
                  m_generalLogButtons)});
}

QWidget* TPrefForm::BuildMiscTab()
{
    auto* backup = new QVBoxLayout;
    backup->addWidget(
        Check(&P::cbCreateBackup, "cbCreateBackup",
              QStringLiteral("Garder un back-up du fichier de données (extension: \".BAK\")")));
    return Tab({Group(QStringLiteral("Sauvegarde"), backup)});
}

// ---- record ----------------------------------------------------------------------------------

void TPrefForm::RecordToDialog(const TAppPreferences& prefs)
{
    m_filling = true;
    for (const CheckBinding& c : m_checks)
        c.box->setChecked(prefs.*c.member);
    for (const TextBinding& t : m_texts) {
        const std::string& value = prefs.*t.member;
        t.edit->setText(FromCp1252(value));
        if (t.gate != nullptr)
            t.gate->setChecked(!value.empty());
    }
    for (const NumberBinding& n : m_numbers)
        n.edit->setText(QString::number(prefs.*n.member));

    m_sortGroup->button(IndexOfCode(SortButtons(), prefs.DefaultSort))->setChecked(true);
    m_printGroup->button(IndexOfCode(PrintButtons(), prefs.DefaultPrintLayout))->setChecked(true);
    if (QAbstractButton* view = m_viewGroup->button(prefs.DefaultView)) {
        view->setChecked(true);
    } else {
        // An unknown view leaves every button clear, and the byte as it was.
        m_viewGroup->setExclusive(false);
        for (QAbstractButton* b : m_viewGroup->buttons())
            b->setChecked(false);
        m_viewGroup->setExclusive(true);
    }
    m_nameOrderGroup->button(prefs.NameOrder == 1 ? 1 : 0)->setChecked(true);
    m_addressGroup->button(prefs.AddressFormat == 1 ? 1 : 0)->setChecked(true);
    // The preview opens any other value as the whole page.
    m_zoom->setCurrentIndex(std::min<int>(prefs.DefZoomType, kZoomItemCount - 1));

    for (FontSample& f : m_fonts) {
        f.block = prefs.*f.member;
        ShowSample(f);
    }
    m_filling = false;
    UpdateDependencies();
    m_apply->setEnabled(false);
}

void TPrefForm::DialogToRecord(TAppPreferences& prefs) const
{
    for (const CheckBinding& c : m_checks)
        prefs.*c.member = c.box->isChecked();
    for (const TextBinding& t : m_texts) {
        if (t.gate != nullptr && !t.gate->isChecked()) {
            (prefs.*t.member).clear();
            continue;
        }
        // The boxes refuse what Windows-1252 cannot hold, so the conversion always succeeds.
        if (std::optional<std::string> bytes = ToCp1252(t.edit->text()))
            prefs.*t.member = bytes->substr(0, std::size_t(t.edit->maxLength()));
    }
    for (const NumberBinding& n : m_numbers)
        prefs.*n.member = NumberFromDigits(n.edit->text());

    prefs.DefaultSort = CodeOfIndex(SortButtons(), m_sortGroup->checkedId());
    prefs.DefaultPrintLayout = CodeOfIndex(PrintButtons(), m_printGroup->checkedId());
    if (m_viewGroup->checkedId() > 0)
        prefs.DefaultView = std::uint8_t(m_viewGroup->checkedId());
    prefs.NameOrder = m_nameOrderGroup->checkedId() == 1 ? 1 : 0;
    prefs.AddressFormat = m_addressGroup->checkedId() == 1 ? 1 : 0;
    prefs.DefZoomType = std::uint8_t(m_zoom->currentIndex());

    for (const FontSample& f : m_fonts)
        prefs.*f.member = f.block;
}

void TPrefForm::ApplyDone()
{
    m_apply->setEnabled(false);
}

// ---- reactions -------------------------------------------------------------------------------

void TPrefForm::Changed()
{
    if (!m_filling)
        m_apply->setEnabled(true);
    UpdateDependencies();
}

void TPrefForm::UpdateDependencies()
{
    const bool pager = m_pagerActive->isChecked();
    m_pagerDelay->setEnabled(pager);
    m_pagerPhone->setEnabled(pager);
    for (QWidget* w : m_pagerLabels)
        w->setEnabled(pager);
    m_dialPrefix->setEnabled(m_dialPrefixActive->isChecked());
    const bool dialer = m_closeDialer->isChecked() || m_hideDialer->isChecked();
    m_dialerName->setEnabled(dialer);
    m_dialerNameLabel->setEnabled(dialer);
    m_daysBefore->setEnabled(m_bdayReminder->isChecked());
    m_bdayToday->setEnabled(m_bdayReminder->isChecked());
    m_callLogName->setEnabled(m_callLog->isChecked());
    for (QWidget* w : m_callLogButtons)
        w->setEnabled(m_callLog->isChecked());
    m_generalLogName->setEnabled(m_generalLog->isChecked());
    for (QWidget* w : m_generalLogButtons)
        w->setEnabled(m_generalLog->isChecked());
}

void TPrefForm::Browse(QLineEdit* edit, FileRequest request, bool keepFolderOnly)
{
    // Start where the box points when that folder exists; stored Windows paths fall back to home.
    const QFileInfo current(edit->text());
    if (!edit->text().isEmpty() && current.isDir())
        request.startFolder = current.absoluteFilePath();
    else if (!edit->text().isEmpty() && current.absoluteDir().exists())
        request.startFolder = current.absolutePath();
    else
        request.startFolder = QDir::homePath();

    std::optional<QString> chosen = AskFileName(this, request);
    if (!chosen || chosen->isEmpty())
        return;
    QString path = QDir::toNativeSeparators(*chosen);
    if (keepFolderOnly)
        path = QDir::toNativeSeparators(QFileInfo(*chosen).absolutePath() + QLatin1Char('/'));
    if (!ToCp1252(path)) {
        ShowCentMessage(this,
                        QStringLiteral("Ce chemin contient des caractères que Cardix 97 ne "
                                       "peut pas garder:\r\n")
                            + path);
        return;
    }
    edit->setText(path);
}

void TPrefForm::ChangeFont(std::size_t index)
{
    FontSample& sample = m_fonts[index];
    const std::optional<FontChoice> choice = AskFont(this,
        {TEntryViews::FontFromBlock(sample.block), TEntryViews::ColourFromBlock(sample.block)});
    if (!choice)
        return;
    sample.block = FontBlockFrom(choice->font, choice->colour, sample.block);
    ShowSample(sample);
    Changed();
}

void TPrefForm::ShowSample(const FontSample& sample)
{
    sample.sample->setFont(TEntryViews::FontFromBlock(sample.block));
    QPalette palette = this->palette();
    if (const std::optional<QColor> colour = TEntryViews::ColourFromBlock(sample.block)) {
        palette.setColor(QPalette::WindowText, *colour);
        palette.setColor(QPalette::Text, *colour);
    }
    sample.sample->setPalette(palette);
}

bool TPrefForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (std::size_t i = 0; i < m_fonts.size(); ++i) {
            if (m_fonts[i].sample == watched) {
                ChangeFont(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}


}  // namespace cardix

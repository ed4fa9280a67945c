/*
 * Builds the six-page options dialog of an open phone book, fills it from an options record and
 * the book's facts, and writes the edited controls back into that record. The constructor creates
 * the Apply button first, then each page; the page builders register their controls through
 * LimitedEdit, DefaultEdit, AddressMemo and WatchChanges, so any later edit enables "Appliquer".
 * RecordToDialog fills every control with m_filling set, which keeps those signals from enabling
 * Apply or filtering memos. DialogToRecord turns each text into Windows-1252 bytes cut to the
 * record's slot. The password never goes through the record: Confirm and the protection box report
 * it at once through ProtectionChanged and StatusNote.
 */
#include "book/ui/TCXDPrefForm.h"

#include "app/ApplyButtons.h"
#include "app/Cp1252Input.h"

#include "app/CentredDialogs.h"
#include "book/ui/TDateEditBox.h"
#include "book/ui/TfrmPasswordCheck.h"
#include "book/Cp1252.h"
#include "book/DateFormat.h"
#include "book/PhoneBook.h"
#include "book/VelmEncryption.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTextCursor>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace cardix {
namespace {

// Limits of the dialog's boxes, narrower than the slots the options record gives them.
constexpr int kFlagNameLength = 15;
// The booklet title box takes at most this many characters.
constexpr int kBookletTitleLength = 40;
// Counts every character of a memo's plain text, line breaks included; FilterMemo enforces it.
constexpr int kAddressMemoLength = 480;
constexpr int kAddressLines = 8;
// Used both as the shortening limit of the folder label and, in widths of 'n', as that label's
// minimum width.
constexpr int kDirectoryChars = 45;
// The file name label is shortened to this many characters by ShortenToFit.
constexpr int kFileNameChars = 35;

// Sent both when a password is confirmed and when protection ends.
const QString kPasswordModified = QStringLiteral("Modifié: Mot de passe");

// Scans the kOptionsFields table for the field's slot capacity, giving 0 for a field not in it. A
// 0 capacity would make BoxBytes return an empty string.
constexpr int OptionsCapacity(OptionsField field)
{
    for (const OptionsFieldDef& def : kOptionsFields)
        if (def.id == field)
            return def.capacity;
    return 0;
}
// Each of the eight lines of both return-address memos is cut to this one capacity.
constexpr int kAddressLineCapacity = OptionsCapacity(OptionsField::PersonalReturnAddress);

// Passwords hold only the characters the cipher gives back: bytes 1 to 254.
bool FitsPassword(QChar c)
{
    if (!FitsCp1252(c))
        return false;
    // FitsCp1252 is tested first because the converted value is dereferenced here.
    const auto byte = static_cast<unsigned char>(*ToCp1252Char(c.unicode()));
    return byte != 0 && byte != 0xFF;
}

// Refuses a typed or pasted text holding a character the book cannot store.
class TCharValidator final : public QValidator {
public:
    // The predicate is applied to every character of the box's whole text.
    TCharValidator(std::function<bool(QChar)> accepts, QObject* parent)
        : QValidator(parent), m_accepts(std::move(accepts))
    {
    }
    State validate(QString& input, int&) const override
    {
        // Only Acceptable or Invalid is returned, so an edit or paste with one refused character
        // is refused whole. An empty text is Acceptable.
        return std::all_of(input.begin(), input.end(), m_accepts) ? Acceptable : Invalid;
    }

private:
    std::function<bool(QChar)> m_accepts;
};

// The Windows-1252 bytes of a box's text cut to a capacity. The validators keep other
// characters out, so dropping one here only guards against a text set by program.
std::string BoxBytes(const QString& text, std::size_t capacity)
{
    // Stops once capacity bytes are gathered. Skipped characters do not count toward the capacity.
    // With capacity 3, "abcd" gives "abc".
    std::string bytes;
    for (QChar c : text) {
        if (bytes.size() >= capacity)
            break;
        if (FitsCp1252(c))
            bytes += *ToCp1252Char(c.unicode());
    }
    return bytes;
}

// Joins the eight lines with '\n', so empty trailing lines still add breaks. "A", "B" and six
// empty lines give "A\nB" followed by six more breaks, nine characters in all.
void FillMemo(QPlainTextEdit* memo, const std::array<std::string, 8>& lines)
{
    QStringList shown;
    for (const std::string& line : lines)
        shown << FromCp1252(line);
    memo->setPlainText(shown.join(QLatin1Char('\n')));
}

// Lines past the eighth are dropped and missing ones become empty. Ten typed lines lose the last
// two; three typed lines leave five empty slots.
void MemoToLines(const QPlainTextEdit* memo, std::array<std::string, 8>& lines)
{
    const QStringList typed = PlainText(memo).split(QLatin1Char('\n'));
    for (int i = 0; i < kAddressLines; ++i)
        lines[std::size_t(i)] = i < typed.size() ? BoxBytes(typed[i], kAddressLineCapacity) : std::string();
}

// A day count that gives no valid date leaves the label empty.
QString LongDate(double dayCount)
{
    const QDate date = DateFromDayCount(dayCount);
    if (!date.isValid())
        return {};
    const ShortDateFormat pattern{"dddd, mmmm d, yyyy", '/'};
    return FromCp1252(FormatDate(date, pattern));
}

// An unnamed attribute shows the undefined caption. Doubling '&' makes "A&B" display literally
// instead of underlining B.
QString FlagBoxCaption(const QString& name)
{
    if (name.isEmpty())
        return kUndefinedFlagCaption;
    QString caption = name;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a name is no shortcut
}

// A cut never separates the two halves of a surrogate pair.
QString SafeLeft(const QString& text, qsizetype n)
{
    // Only the last kept unit is checked. In "a😀b" (a, high, low, b), n = 2 ends on the high half,
    // so only "a" is kept.
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}
QString SafeRight(const QString& text, qsizetype n)
{
    // Only the first kept unit is checked. In "a😀b", n = 2 starts on the low half, so only "b" is
    // kept.
    if (n > 0 && n < text.size() && text.at(text.size() - n).isLowSurrogate())
        --n;
    return text.right(n);
}

QGroupBox* Group(const QString& title, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    return group;
}

}  // namespace

QString ShortenToFit(const QString& text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    const QString dots = QStringLiteral("...");
    // With no room for the dots the text is just cut. A negative maxChars gives an empty string.
    if (maxChars <= dots.size())
        return SafeLeft(text, std::max(maxChars, 0));
    // A path: the first folder, then the longest run of whole trailing parts that fits.
    const QChar sep = QLatin1Char('/');
    // The search starts at 1 so that a leading '/' is not taken as the end of the first folder.
    // For "/home/…", head becomes "/home/".
    const qsizetype firstEnd = text.indexOf(sep, 1);
    if (firstEnd > 0) {
        const QString head = text.left(firstEnd + 1);
        // Separators are tried from the left, so the first one that fits keeps the longest tail.
        // For "/home/pierre/docs/Cardix/amis.cxd" with maxChars 25, the tail at index 12 gives
        // 6+3+21 = 30, while index 17 gives 6+3+16 = 25, so the result is
        // "/home/.../Cardix/amis.cxd".
        for (qsizetype at = text.indexOf(sep, firstEnd + 1); at >= 0; at = text.indexOf(sep, at + 1)) {
            const qsizetype total = head.size() + dots.size() + (text.size() - at);
            if (total <= maxChars)
                return head + dots + text.mid(at);
        }
    }
    // The end (extension, last folder) says most, so it keeps the larger half.
    const int room = maxChars - int(dots.size());
    // Reached when there is no separator after the first character, or when no tail fits. For
    // "abcdefghijkl" with maxChars 10, room is 7, split 3 and 4: "abc...ijkl".
    return SafeLeft(text, room / 2) + dots + SafeRight(text, room - room / 2);
}

TCXDPrefForm::TCXDPrefForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TCXDPrefForm"));
    setWindowTitle(QStringLiteral(" Préférences du fichier Cardix"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The buttons come first: filling the pages already reports changes to "Appliquer".
    const ApplyButtons buttons = MakeApplyButtons(this, [this] { Q_EMIT ApplyRequested(); });
    // Kept so that filling and ApplyDone can disable it again.
    m_apply = buttons.apply;

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgcOptions"));
    m_pages->setUsesScrollButtons(false);  // every page title stays in sight
    m_pages->addTab(BuildInformationPage(), QStringLiteral("Information"));
    m_pages->addTab(BuildDefaultPage1(), QStringLiteral("Entrée par défaut (1)"));
    m_pages->addTab(BuildDefaultPage2(), QStringLiteral("Entrée par défaut (2)"));
    m_pages->addTab(BuildAttributesPage(), QStringLiteral("Attributs"));
    m_pages->addTab(BuildPrintPage(), QStringLiteral("Impression"));
    m_pages->addTab(BuildEnvelopesPage(), QStringLiteral("Enveloppes"));
    m_pages->setCurrentIndex(0);


    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons.row);
    // Fixes the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Flag captions on the default page follow the attribute names as typed. Refreshing on every
    // tab change, and once here, keeps them current; at construction the names are empty, so every
    // flag box starts disabled.
    connect(m_pages, &QTabWidget::currentChanged, this, &TCXDPrefForm::OnPageChanged);

    OnPageChanged();
}

// ---- pages ----

QWidget* TCXDPrefForm::BuildInformationPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabInformation"));

    auto* file = Group(QStringLiteral("Fichier Cardix"), page);
    auto* g = new QGridLayout(file);
    // Labels are mouse-selectable so a path or date can be copied.
    const auto value = [file](const char* name) {
        auto* label = new QLabel(file);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    m_directory = value("lblDirectory");
    m_fileName = value("lblFileName");
    m_created = value("lblCreationDate");
    m_modified = value("lblLastSavedDate");
    m_size = value("lblSize");
    // Room for the longest shortened folder, so the page keeps its size from book to book.
    m_directory->setMinimumWidth(m_directory->fontMetrics().horizontalAdvance(QString(kDirectoryChars, QLatin1Char('n'))));
    const std::array<std::pair<QString, QLabel*>, 5> rows = {{
        {QStringLiteral("Répertoire:"), m_directory},
        {QStringLiteral("Fichier:"), m_fileName},
        {QStringLiteral("Date création:"), m_created},
        {QStringLiteral("Dern.modification:"), m_modified},
        {QStringLiteral("Taille:"), m_size},
    }};
    for (int row = 0; row < int(rows.size()); ++row) {
        g->addWidget(new QLabel(rows[std::size_t(row)].first, file), row, 0);
        g->addWidget(rows[std::size_t(row)].second, row, 1);
    }
    g->setColumnStretch(1, 1);

    auto* protection = Group(QStringLiteral("Protection par mot de passe"), page);
    auto* p = new QGridLayout(protection);
    m_protect = new QCheckBox(QStringLiteral("Oui, je veux protéger ces données par mot de passe"), protection);
    m_protect->setObjectName(QStringLiteral("cbIsPasswordProtected"));
    // Both password boxes share the cipher's capacity, the byte-range validator, star echo and
    // change watching.
    const auto passwordBox = [this, protection](const char* name) {
        auto* edit = new QLineEdit(protection);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(int(kPasswordCapacity));
        edit->setValidator(new TCharValidator(FitsPassword, edit));
        ShowPasswordAsStars(edit);
        WatchChanges(edit);
        return edit;
    };
    m_password = passwordBox("ebxPassword");
    m_verify = passwordBox("ebxVerifyPassword");
    m_confirm = new QPushButton(QStringLiteral("Confirmer"), protection);
    m_confirm->setObjectName(QStringLiteral("btnConfirmPassword"));
    auto* passwordLabel = new QLabel(QStringLiteral("Mot de passe:"), protection);
    passwordLabel->setBuddy(m_password);
    auto* verifyLabel = new QLabel(QStringLiteral("Vérification:"), protection);
    verifyLabel->setBuddy(m_verify);
    p->addWidget(m_protect, 0, 0, 1, 4);
    p->addWidget(passwordLabel, 1, 0);
    p->addWidget(m_password, 1, 1);
    p->addWidget(new QLabel(QStringLiteral("(15 caractères max)"), protection), 1, 2);
    p->addWidget(verifyLabel, 2, 0);
    p->addWidget(m_verify, 2, 1);
    p->addWidget(m_confirm, 2, 2, Qt::AlignLeft);
    p->setColumnStretch(3, 1);
    WatchChanges(m_protect);
    // Disabled until the box is checked; RecordToDialog enables them for a protected book.
    SetPasswordControlsEnabled(false);

    // clicked fires only on user clicks, not on setChecked. So filling or a failed confirmation
    // does not end protection through this connection.
    connect(m_protect, &QCheckBox::clicked, this, &TCXDPrefForm::OnProtectClicked);
    connect(m_confirm, &QPushButton::clicked, this, &TCXDPrefForm::OnConfirmPassword);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(file);
    layout->addWidget(protection);
    layout->addStretch();
    return page;
}

QWidget* TCXDPrefForm::BuildDefaultPage1()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabDefault1"));
    auto* group = Group(QStringLiteral(" Valeurs par défaut pour les nouvelles entrées (partie 1 de 2)"), page);
    auto* g = new QGridLayout(group);
    g->setVerticalSpacing(3);

    struct Line {
        EntryField field;
        const char* name;
        const char* caption;
    };
    // Two columns: the person and the address on the left, the ways to reach them on the right.
    static const Line kLeft[] = {
        {EntryField::LastName, "DefLastName", "Nom:"},
        {EntryField::FirstName, "DefFirstName", "Prénom:"},
        {EntryField::Title, "DefTitle", "Titre:"},
        {EntryField::Street1, "DefStreet1", "Adresse:"},
        {EntryField::Street2, "DefStreet2", ""},
        {EntryField::Town, "DefTown", "Ville:"},
        {EntryField::Province, "DefProvince", "Province:"},
        {EntryField::PostalCode, "DefPostalCode", "Code postal:"},
        {EntryField::Country, "DefCountry", "Pays:"},
    };
    static const Line kRight[] = {
        {EntryField::Phone1, "DefPersPhone1", "Tél. maison 1:"},
        {EntryField::Phone2, "DefPersPhone2", "Tél. maison 2:"},
        {EntryField::Fax, "DefFax", "Télécopieur:"},
        {EntryField::WorkPhone, "DefWork", "Tél. travail:"},
        {EntryField::Cellullar, "DefCellullar", "Cellulaire:"},
        {EntryField::Pager, "DefPager", "Téléavertisseur:"},
        {EntryField::EMail, "DefEMail", "Courriel:"},
        {EntryField::WebSite, "DefWebSite", "Site Web:"},
    };
    // Both columns start at row 0. The right column is one row shorter, so the birthday takes its
    // last row, level with the left column's last line.
    int row = 0;
    for (const Line& l : kLeft) {
        g->addWidget(new QLabel(QString::fromUtf8(l.caption), group), row, 0);
        g->addWidget(DefaultEdit(l.field, l.name, group), row++, 1);
    }
    row = 0;
    for (const Line& l : kRight) {
        g->addWidget(new QLabel(QString::fromUtf8(l.caption), group), row, 2);
        g->addWidget(DefaultEdit(l.field, l.name, group), row++, 3);
    }

    // Stored in m_defaults directly, so its text is filled and taken back like the other default
    // boxes, but as a date box.
    m_birthday = new TDateEditBox(group);
    m_birthday->setObjectName(QStringLiteral("DefBirthday"));
    m_birthday->setMaxLength(FieldDef(EntryField::Birthday).capacity);
    m_defaults.push_back({EntryField::Birthday, m_birthday});
    WatchChanges(m_birthday);
    g->addWidget(new QLabel(QStringLiteral("Anniversaire:"), group), row, 2);
    g->addWidget(m_birthday, row++, 3);

    auto* sexes = new QWidget(group);
    auto* s = new QHBoxLayout(sexes);
    s->setContentsMargins(0, 0, 0, 0);
    // The three buttons share one parent, so Qt's auto-exclusivity keeps exactly one checked.
    const auto radio = [this, sexes, s](const char* caption, const char* name) {
        auto* button = new QRadioButton(QString::fromUtf8(caption), sexes);
        button->setObjectName(QString::fromLatin1(name));
        s->addWidget(button);
        WatchChanges(button);
        return button;
    };
    m_male = radio("H", "DefMale");
    m_female = radio("F", "DefFemale");
    m_notGiven = radio("n/a", "Defna");
    m_notGiven->setChecked(true);
    s->addStretch();
    // The row just below the longer left column.
    g->addWidget(new QLabel(QStringLiteral("Sexe:"), group), int(std::size(kLeft)), 0);
    g->addWidget(sexes, int(std::size(kLeft)), 1);

    const int commentRow = int(std::size(kLeft)) + 1;
    g->addWidget(new QLabel(QStringLiteral("Commentaires:"), group), commentRow, 0);
    // The comment box spans columns 1 to 3.
    g->addWidget(DefaultEdit(EntryField::Comment, "DefComment", group), commentRow, 1, 1, 3);

    auto* flags = new QWidget(group);
    auto* f = new QGridLayout(flags);
    f->setContentsMargins(0, 0, 0, 0);
    f->setVerticalSpacing(2);
    // Four flag boxes per row: flag i sits at row i/4, column i%4, so Att #6 (i = 5) lands at row
    // 1, column 1. Captions are set later by OnPageChanged.
    for (int i = 0; i < kFlagCount; ++i) {
        auto* box = new QCheckBox(kUndefinedFlagCaption, flags);
        box->setObjectName(QStringLiteral("DefFlag%1").arg(i + 1));
        WatchChanges(box);
        m_defFlags[std::size_t(i)] = box;
        f->addWidget(box, i / 4, i % 4);
    }
    g->addWidget(new QLabel(QStringLiteral("Attributs:"), group), commentRow + 1, 0, Qt::AlignTop);
    g->addWidget(flags, commentRow + 1, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* TCXDPrefForm::BuildDefaultPage2()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabDefault2"));
    auto* group = Group(QStringLiteral(" Valeurs par défaut pour les nouvelles entrées (partie 2 de 2)"), page);
    auto* g = new QGridLayout(group);
    g->setVerticalSpacing(3);

    struct Line {
        EntryField field;
        const char* name;
        const char* caption;
    };
    static const Line kLines[] = {
        {EntryField::CieName, "DefCieName", "Compagnie:"},
        {EntryField::Profession, "DefProfession", "Profession:"},
        {EntryField::CieStreet1, "DefCieStreet1", "Adresse:"},
        {EntryField::CieStreet2, "DefCieStreet2", ""},
        {EntryField::CieTown, "DefCieTown", "Ville:"},
        {EntryField::CieProvince, "DefCieProvState", "Prov./État:"},
        {EntryField::CiePostalCode, "DefCiePostalCode", "Code postal:"},
        {EntryField::CieCountry, "DefCieCountry", "Pays:"},
        {EntryField::CiePhone, "DefCiePhone", "Téléphone:"},
        {EntryField::CieFax, "DefCieFax", "Télécopieur:"},
        {EntryField::CieEMail, "DefCieEMail", "Courriel:"},
        {EntryField::CieWebSite, "DefCieWebSite", "Site Web:"},
        {EntryField::CieComment, "DefCieComment", "Commentaires:"},
    };
    int row = 0;
    for (const Line& l : kLines) {
        g->addWidget(new QLabel(QString::fromUtf8(l.caption), group), row, 0);
        g->addWidget(DefaultEdit(l.field, l.name, group), row++, 1);
    }
    g->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* TCXDPrefForm::BuildAttributesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabAttributes"));
    auto* group = Group(QStringLiteral("Entrez les noms des attributs"), page);
    auto* g = new QGridLayout(group);
    g->setVerticalSpacing(3);
    g->setHorizontalSpacing(8);
    // Two columns of six, each name box wide enough for its fifteen characters.
    for (int i = 0; i < kFlagCount; ++i) {
        // The temporary QByteArray lasts to the end of the statement, long enough because
        // LimitedEdit copies the name into the object name.
        QLineEdit* edit = LimitedEdit(QStringLiteral("Flag%1Name").arg(i + 1).toLatin1().constData(),
                                      kFlagNameLength, group);
        m_flagNames[std::size_t(i)] = edit;
        // Names 1–6 use columns 0/1 and names 7–12 use 2/3; i = 7 goes to row 1, column 2.
        const int column = (i / 6) * 2;
        g->addWidget(new QLabel(QStringLiteral("Att #%1:").arg(i + 1), group), i % 6, column);
        g->addWidget(edit, i % 6, column + 1);
    }
    auto* note = new QLabel(
        QStringLiteral("Donnez à chaque attribut un nom qui vous aide à classer vos contacts, par "
                       "exemple Ami, Famille, Travail ou Client. Un attribut sans nom est "
                       "« Non-défini » et ne peut pas être coché."),
        group);
    note->setWordWrap(true);
    // The note spans all four columns below the six rows, with a minimum height that leaves room
    // for its wrapped lines.
    g->addWidget(note, 6, 0, 1, 4);
    g->setRowMinimumHeight(6, 48);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* TCXDPrefForm::BuildPrintPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabPrint"));
    auto* group = Group(QStringLiteral("Nom des livrets"), page);
    auto* g = new QHBoxLayout(group);
    m_bookletTitle = LimitedEdit("BookletTitle", kBookletTitleLength, group);
    g->addWidget(new QLabel(QStringLiteral("Titre du livret:"), group));
    g->addWidget(m_bookletTitle, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* TCXDPrefForm::BuildEnvelopesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabEnvelopes"));
    auto* layout = new QVBoxLayout(page);
    // Adds a bold caption, the memo and a wrapped hint to the page in that order, and returns the
    // memo for the caller to keep.
    const auto block = [this, page, layout](const QString& title, const QString& note, const char* name) {
        auto* caption = new QLabel(title, page);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        QPlainTextEdit* memo = AddressMemo(name, page);
        auto* hint = new QLabel(note, page);
        hint->setWordWrap(true);
        layout->addWidget(caption);
        layout->addWidget(memo);
        layout->addWidget(hint);
        return memo;
    };
    m_personalAddress = block(
        QStringLiteral("Votre adresse pour les enveloppes personnelles"),
        QStringLiteral("Entrez votre adresse telle qu'elle sera imprimée pour les enveloppes personnelles "
                       "(max: 8 lignes de 80 caractères)"),
        "mmoPersAdr");
    layout->addSpacing(6);
    m_companyAddress = block(
        QStringLiteral("Votre adresse pour les enveloppes compagnie"),
        QStringLiteral("Entrez votre adresse telle qu'elle sera imprimée pour les enveloppes compagnie "
                       "(max: 8 lignes de 80 caractères)"),
        "mmoBusAdr");
    layout->addStretch();
    return page;
}

// Windows-1252 characters are all single UTF-16 units, so the length limit also bounds the bytes
// BoxBytes produces.
QLineEdit* TCXDPrefForm::LimitedEdit(const char* name, int maxLength, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    edit->setValidator(new TCharValidator(FitsCp1252, edit));
    WatchChanges(edit);
    return edit;
}

// Because the box's limit equals the field's capacity, BoxBytes in DialogToRecord has nothing
// typed to cut. The pair goes into m_defaults, which RecordToDialog and DialogToRecord walk.
QLineEdit* TCXDPrefForm::DefaultEdit(EntryField field, const char* name, QWidget* parent)
{
    QLineEdit* edit = LimitedEdit(name, FieldDef(field).capacity, parent);
    m_defaults.push_back({field, edit});
    return edit;
}

QPlainTextEdit* TCXDPrefForm::AddressMemo(const char* name, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setTabChangesFocus(true);
    // Eight lines show without scrolling.
    const int lines = memo->fontMetrics().lineSpacing() * kAddressLines;
    // Eight line spacings, plus the frame and document margin on both sides, plus 2 pixels of
    // slack.
    memo->setFixedHeight(lines + 2 * memo->frameWidth() + int(2 * memo->document()->documentMargin()) + 2);
    memo->setMinimumWidth(memo->fontMetrics().horizontalAdvance(QString(60, QLatin1Char('n'))));
    // A memo has no validator, so characters are filtered after each change. This connection is
    // made before WatchChanges, so the filter runs first.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo]() { FilterMemo(memo); });
    WatchChanges(memo);
    return memo;
}

// Each kind of control is watched through its own change signal; other widget types get no
// connection. Buttons use toggled, which also fires on setChecked, so m_filling must gate it.
void TCXDPrefForm::WatchChanges(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textChanged, this, &TCXDPrefForm::OnControlChanged);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        connect(memo, &QPlainTextEdit::textChanged, this, &TCXDPrefForm::OnControlChanged);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        connect(button, &QAbstractButton::toggled, this, &TCXDPrefForm::OnControlChanged);
}

// ---- filling and taking back ----

void TCXDPrefForm::RecordToDialog(const TBookOptions& options, const BookFacts& book)
{
    // Restores m_filling on return. While it is set, OnControlChanged leaves Apply alone and
    // FilterMemo returns at once.
    const QScopedValueRollback<bool> filling(m_filling, true);

    const QString name = book.fileName;
    const QFileInfo info(name);
    // An untitled book, or a name without a folder, shows the application's folder instead.
    const bool hasFolder = name != kUntitledBookName && name.contains(QLatin1Char('/'));
    const QString folder = hasFolder ? info.absolutePath() : QCoreApplication::applicationDirPath();
    m_directory->setText(ShortenToFit(folder, kDirectoryChars));
    m_directory->setToolTip(folder);
    m_fileName->setText(ShortenToFit(info.fileName(), kFileNameChars));
    m_fileName->setToolTip(info.fileName());
    m_created->setText(LongDate(options.CreationDate));
    m_modified->setText(LongDate(options.LastSavedDate));
    // A missing file, or a path that is not a file, shows 0 octets.
    const qint64 size = info.exists() && info.isFile() ? info.size() : 0;
    m_size->setText(QString::number(size) + QStringLiteral(" octets  (") + QString::number(book.entryCount)
                    + QStringLiteral(" entrées)"));

    const bool isProtected = book.isProtected;
    // Both boxes get the stored password.
    const QString password = isProtected ? FromCp1252(book.password) : QString();
    m_protect->setChecked(isProtected);
    m_password->setText(password);
    m_verify->setText(password);
    SetPasswordControlsEnabled(isProtected);

    const TEntryRecord& entry = options.DefaultEntry;
    m_birthday->SetDateFormat(book.dateFormat);
    for (const DefaultLine& l : m_defaults)
        l.edit->setText(FromCp1252(entry.Text(l.field)));
    m_male->setChecked(entry.SexValue() == std::int32_t(Sex::Male));
    m_female->setChecked(entry.SexValue() == std::int32_t(Sex::Female));
    // Any stored value other than Male or Female shows as "n/a".
    m_notGiven->setChecked(entry.SexValue() != std::int32_t(Sex::Male)
                           && entry.SexValue() != std::int32_t(Sex::Female));
    for (int i = 0; i < kFlagCount; ++i) {
        m_defFlags[std::size_t(i)]->setChecked(entry.Flag(i));
        m_flagNames[std::size_t(i)]->setText(FromCp1252(options.FlagNames[std::size_t(i)]));
    }
    m_bookletTitle->setText(FromCp1252(options.BookletTitle));
    FillMemo(m_personalAddress, options.PersonalReturnAddress);
    FillMemo(m_companyAddress, options.CompanyReturnAddress);
    // These lengths are the baseline for FilterMemo, so a stored address already longer than
    // kAddressMemoLength is not cut when the user edits it.
    m_memoLengths.insert(m_personalAddress, PlainText(m_personalAddress).size());
    m_memoLengths.insert(m_companyAddress, PlainText(m_companyAddress).size());

    // The flag captions are refreshed from the names just loaded. Apply is then disabled, clearing
    // any earlier enabled state.
    m_pages->setCurrentIndex(0);
    OnPageChanged();
    m_apply->setEnabled(false);
}

// The password and protection are not written here; they travel through ProtectionChanged.
void TCXDPrefForm::DialogToRecord(TBookOptions& options) const
{
    TEntryRecord& entry = options.DefaultEntry;
    for (const DefaultLine& l : m_defaults)
        entry.SetText(l.field, BoxBytes(l.edit->text(), FieldDef(l.field).capacity));
    entry.SetSex(std::int32_t(m_male->isChecked()     ? Sex::Male
                              : m_female->isChecked() ? Sex::Female
                                                      : Sex::NotGiven));
    // Flag names are cut to the record's slot, which is wider than the 15-character box.
    const std::size_t nameCapacity = OptionsCapacity(OptionsField::FlagNames);
    for (int i = 0; i < kFlagCount; ++i) {
        entry.SetFlag(i, m_defFlags[std::size_t(i)]->isChecked());
        options.FlagNames[std::size_t(i)] = BoxBytes(m_flagNames[std::size_t(i)]->text(), nameCapacity);
    }
    options.BookletTitle = BoxBytes(m_bookletTitle->text(), OptionsCapacity(OptionsField::BookletTitle));
    MemoToLines(m_personalAddress, options.PersonalReturnAddress);
    MemoToLines(m_companyAddress, options.CompanyReturnAddress);
}

void TCXDPrefForm::ApplyDone()
{
    m_apply->setEnabled(false);
}

// ---- reactions ----

void TCXDPrefForm::OnControlChanged()
{
    if (!m_filling)
        m_apply->setEnabled(true);
}

// Uses the names as currently typed, not as saved. An empty name disables its box, but the box
// keeps its checked state, which DialogToRecord still saves.
void TCXDPrefForm::OnPageChanged()
{
    for (int i = 0; i < kFlagCount; ++i) {
        const QString name = m_flagNames[std::size_t(i)]->text();
        m_defFlags[std::size_t(i)]->setText(FlagBoxCaption(name));
        m_defFlags[std::size_t(i)]->setEnabled(!name.isEmpty());
    }
}

void TCXDPrefForm::SetPasswordControlsEnabled(bool on)
{
    m_password->setEnabled(on);
    m_verify->setEnabled(on);
    m_confirm->setEnabled(on);
}

void TCXDPrefForm::EndProtection()
{
    // An empty password goes with false.
    Q_EMIT ProtectionChanged(false, std::string());
    Q_EMIT StatusNote(kPasswordModified);
}

void TCXDPrefForm::OnProtectClicked(bool checked)
{
    SetPasswordControlsEnabled(checked);
    // Clearing takes effect at once but is not by itself a change to save.
    if (!checked)
        EndProtection();
}

void TCXDPrefForm::OnConfirmPassword()
{
    // Both texts are cut to 15 bytes. PasswordAccepted ignores case for a–z, so "abc" confirmed by
    // "ABC" is accepted, and the first box's exact bytes are sent.
    const std::string password = BoxBytes(m_password->text(), kPasswordCapacity);
    const std::string verify = BoxBytes(m_verify->text(), kPasswordCapacity);
    if (PasswordAccepted(verify, password)) {
        ShowCentMessage(this, QStringLiteral("Le mot de passe est activé.\r\nN'oubliez pas de le noter quelque "
                                             "part!\r\n\r\nVeuillez sauvegarder votre base de données pour "
                                             "activer ce mot de passe."));
        Q_EMIT ProtectionChanged(true, password);
        Q_EMIT StatusNote(kPasswordModified);
        return;
    }
    ShowCentMessage(this, QStringLiteral("Les mots de passe ne sont pas identiques. Veuillez recommencer.\r\n "));
    // On a mismatch both boxes are cleared and protection is turned off. OnProtectClicked is
    // called explicitly because setChecked does not emit clicked; it disables the boxes and ends
    // protection.
    m_password->clear();
    m_verify->clear();
    m_protect->setChecked(false);
    OnProtectClicked(false);
}

void TCXDPrefForm::FilterMemo(QPlainTextEdit* memo)
{
    if (m_filling)
        return;
    const QString text = PlainText(memo);
    // Each dropped character before the cursor moves the cursor back by one.
    int cursor = memo->textCursor().position();
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (FitsCp1252(text.at(i)))
            kept += text.at(i);
        else if (i < cursor)
            --cursor;
    }
    // What was just typed or pasted sits before the cursor: only that growth gives way to the
    // limit, so an address filled longer than the limit is never cut here.
    const qsizetype previous = m_memoLengths.value(memo, 0);
    // Only growth past the limit is removed, taken from just before the cursor. With previous 470,
    // pasting 20 characters gives 490, so drop = 490 − 480 = 10. With previous 500, one typed
    // character gives drop = 1, so an over-long address can shrink but never grow. Capping drop at
    // the cursor keeps the removal inside the text.
    if (kept.size() > kAddressMemoLength && kept.size() > previous) {
        const qsizetype drop = std::min<qsizetype>(kept.size() - std::max<qsizetype>(previous, kAddressMemoLength), cursor);
        kept.remove(cursor - drop, drop);
        cursor -= int(drop);
    }
    // Becomes the baseline for the next change.
    m_memoLengths.insert(memo, kept.size());
    if (kept == text)
        return;
    // Without blocking, setPlainText would emit textChanged again and re-enter FilterMemo and
    // OnControlChanged.
    const QSignalBlocker quiet(memo);
    memo->setPlainText(kept);
    QTextCursor at = memo->textCursor();
    // Clamped, since the kept text may be shorter than the computed cursor position.
    at.setPosition(int(std::min<qsizetype>(cursor, kept.size())));
    memo->setTextCursor(at);
}

}  // namespace cardix

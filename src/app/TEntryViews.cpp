#include "app/TEntryViews.h"

#include "app/Cp1252Input.h"

#include "book/ui/TDateEditBox.h"
#include "book/BookOptions.h"
#include "book/Cp1252.h"
#include "settings/AppPreferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextCursor>
#include <QValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace cardix {
namespace {

constexpr int kCommentCapacity = FieldDef(EntryField::Comment).capacity;
constexpr int kNameLineLength = 161;
constexpr int kButtonRoom = 24;  // beside telephones and addresses, for their action buttons

// Stored comments end their lines with CR LF; the box shows bare line feeds.
QString ShownLineEnds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString StoredLineEnds(QString text)
{
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QGridLayout* TightGrid(QWidget* owner)
{
    auto* grid = new QGridLayout(owner);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    return grid;
}

// Edit boxes as tall as their font needs and no taller, so eight rows fit one group.
void FitLineHeight(QLineEdit* edit, const QFont& font)
{
    edit->setFixedHeight(QFontMetrics(font).height() + 6);
}

void SetTextColour(QWidget* w, const std::optional<QColor>& colour)
{
    QPalette p = w->palette();
    if (colour) {
        p.setColor(QPalette::Text, *colour);
        p.setColor(QPalette::WindowText, *colour);
        p.setColor(QPalette::ButtonText, *colour);
    }
    w->setPalette(p);
}

}  // namespace

TEntryViews::TEntryViews(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EntryViews"));
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(BuildPersonalView());
    m_stack->addWidget(BuildSupplementaryView());
    m_stack->addWidget(BuildCompanyView());

    m_selector = new QTabBar(this);
    m_selector->setObjectName(QStringLiteral("ViewSelector"));
    m_selector->setShape(QTabBar::RoundedSouth);
    m_selector->setExpanding(false);
    m_selector->addTab(QStringLiteral("Personnel"));
    m_selector->addTab(QStringLiteral("Supplementaire"));
    m_selector->addTab(QStringLiteral("Compagnie"));
    const QString hint = QStringLiteral("Change la vue (Ctrl+1 = Pers, Ctrl+2 = Supp, Ctrl+3 = Cie)");
    m_selector->setToolTip(hint);
    m_selector->setStatusTip(hint);
    connect(m_selector, &QTabBar::currentChanged, this, [this](int index) { ShowView(index + 1); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_selector, 0, Qt::AlignLeft);

    SetDateFormat(CurrentShortDateFormat());
    FitToDataFont(font());
}

// ---- building ----

QGroupBox* TEntryViews::Group(const QString& title)
{
    auto* group = new QGroupBox(title);
    m_groups.push_back(group);
    return group;
}

QLabel* TEntryViews::Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    m_captions.push_back(label);
    return label;
}

void TEntryViews::AddDataControl(QWidget* control, QWidget* menuSource)
{
    m_dataControls.push_back(control);
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports its menu position in its viewport's coordinates.
    QWidget* origin = menuSource ? menuSource : control;
    connect(control, &QWidget::customContextMenuRequested, this,
            [this, origin](const QPoint& pos) { Q_EMIT ContextMenuRequested(origin->mapToGlobal(pos)); });
}

QLineEdit* TEntryViews::DataLine(EntryField field, const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(FieldDef(field).capacity);
    edit->setValidator(new TCp1252Validator(edit));
    connect(edit, &QLineEdit::textEdited, this, &TEntryViews::OnUserEdit);
    m_lines.push_back({field, edit});
    AddDataControl(edit);
    return edit;
}

QLineEdit* TEntryViews::SummaryLine(const char* name, QWidget* parent)
{
    auto* line = new QLineEdit(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setReadOnly(true);
    line->setFocusPolicy(Qt::ClickFocus);
    // Shown on the window's colour so that it reads as not editable here.
    QPalette p = line->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    line->setPalette(p);
    AddDataControl(line);
    return line;
}

QPlainTextEdit* TEntryViews::CommentBox(EntryField field, const char* name, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    const std::size_t index = m_comments.size();
    m_comments.push_back({field, box, QString()});
    connect(box, &QPlainTextEdit::textChanged, this, [this, index]() { OnCommentChanged(index); });
    AddDataControl(box, box->viewport());
    return box;
}

// The small button beside a number or an address that dials, faxes, mails or opens it; the main
// window gives it its command.
void TEntryViews::AddActionButton(EntryField field, QGridLayout* grid, int row, int column)
{
    static const std::map<EntryField, const char16_t*> kGlyphs = {
        {EntryField::Phone1, u"☎"},   {EntryField::Phone2, u"☎"},     {EntryField::Fax, u"☏"},
        {EntryField::WorkPhone, u"☎"}, {EntryField::Cellullar, u"☎"}, {EntryField::Pager, u"☎"},
        {EntryField::EMail, u"@"},     {EntryField::WebSite, u"⌂"},   {EntryField::CiePhone, u"☎"},
        {EntryField::CieFax, u"☏"},    {EntryField::CieEMail, u"@"},  {EntryField::CieWebSite, u"⌂"},
    };
    const auto glyph = kGlyphs.find(field);
    if (glyph == kGlyphs.end())
        return;
    auto* button = new QToolButton(grid->parentWidget());
    button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(FieldDef(field).name));
    button->setText(QString::fromUtf16(glyph->second));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(kButtonRoom, 18);
    grid->addWidget(button, row, column);
    m_actionButtons[field] = button;
}

QToolButton* TEntryViews::ActionButton(EntryField field) const
{
    const auto found = m_actionButtons.find(field);
    return found == m_actionButtons.end() ? nullptr : found->second;
}

QWidget* TEntryViews::BuildPersonalView()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PersonalView"));

    QGroupBox* address = Group(QStringLiteral("Addresse civique"));
    auto* a = TightGrid(address);
    auto line = [&](QGridLayout* grid, int row, const QString& label, EntryField f, const char* name) {
        if (!label.isEmpty())
            grid->addWidget(Caption(label, grid->parentWidget()), row, 0);
        QLineEdit* edit = DataLine(f, name, grid->parentWidget());
        grid->addWidget(edit, row, 1);
        AddActionButton(f, grid, row, 2);
        return edit;
    };
    line(a, 0, QStringLiteral("Nom:"), EntryField::LastName, "ebxCXLastName");
    line(a, 1, QStringLiteral("Prénom:"), EntryField::FirstName, "ebxCXFirstName");
    line(a, 2, QStringLiteral("Rue:"), EntryField::Street1, "ebxCXStreet1");
    line(a, 3, QString(), EntryField::Street2, "ebxCXStreet2");
    line(a, 4, QStringLiteral("Ville:"), EntryField::Town, "ebxCXTown");
    line(a, 5, QStringLiteral("Prov/État:"), EntryField::Province, "ebxCXProvince");
    line(a, 6, QStringLiteral("Code postal:"), EntryField::PostalCode, "ebxCXPostalCode");
    line(a, 7, QStringLiteral("Pays:"), EntryField::Country, "ebxCXCountry");
    a->setRowStretch(8, 1);

    QGroupBox* phones = Group(QStringLiteral("N° de téléphone"));
    auto* p = TightGrid(phones);
    line(p, 0, QStringLiteral("Personnel:"), EntryField::Phone1, "ebxCXPhone1");
    line(p, 1, QStringLiteral("Personnel:"), EntryField::Phone2, "ebxCXPhone2");
    line(p, 2, QStringLiteral("Fax:"), EntryField::Fax, "ebxCXFax");
    line(p, 3, QStringLiteral("Travail:"), EntryField::WorkPhone, "ebxCXWorkPhone");
    line(p, 4, QStringLiteral("Cellullaire:"), EntryField::Cellullar, "ebxCXCellullar");
    line(p, 5, QStringLiteral("Pagette:"), EntryField::Pager, "ebxCXPager");
    p->setColumnMinimumWidth(2, kButtonRoom);

    QGroupBox* web = Group(QStringLiteral("Adresse électronique"));
    auto* w = TightGrid(web);
    line(w, 0, QStringLiteral("E-Mail:"), EntryField::EMail, "ebxCXEMail");
    line(w, 1, QStringLiteral("Site Web:"), EntryField::WebSite, "ebxCXWebSite");
    w->setColumnMinimumWidth(2, kButtonRoom);

    QGroupBox* others = Group(QStringLiteral("Autres"));
    auto* o = TightGrid(others);
    o->addWidget(Caption(QStringLiteral("Anniversaire:"), others), 0, 0, Qt::AlignTop);
    m_birthday = new TDateEditBox(others);
    m_birthday->setObjectName(QStringLiteral("ebxCXBirthday"));
    m_birthday->setFixedWidth(84);
    connect(m_birthday, &QLineEdit::textEdited, this, &TEntryViews::OnUserEdit);
    m_lines.push_back({EntryField::Birthday, m_birthday});
    AddDataControl(m_birthday);
    o->addWidget(m_birthday, 0, 1, Qt::AlignTop);
    o->setColumnMinimumWidth(2, 8);
    o->addWidget(Caption(QStringLiteral("Commentaires:"), others), 0, 3, Qt::AlignTop);
    QPlainTextEdit* comment = CommentBox(EntryField::Comment, "ebxCXComment", others);
    o->addWidget(comment, 0, 4);
    o->setColumnStretch(4, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(phones);
    right->addWidget(web);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(2);
    grid->addWidget(address, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(others, 1, 0, 1, 2);
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(1, 4);
    grid->setRowStretch(1, 1);
    return page;
}

QWidget* TEntryViews::BuildSupplementaryView()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SupplementaryView"));

    QGroupBox* person = Group(QStringLiteral("Information Personelle"));
    auto* pg = TightGrid(person);
    pg->addWidget(Caption(QStringLiteral("Nom:"), person), 0, 0);
    m_nameI2 = SummaryLine("ebxNameI2", person);
    pg->addWidget(m_nameI2, 0, 1);

    QGroupBox* more = Group(QStringLiteral("Informations Supplémentaires"));
    auto* g = TightGrid(more);
    g->setVerticalSpacing(4);
    g->addWidget(Caption(QStringLiteral("Titre:"), more), 0, 0);
    g->addWidget(DataLine(EntryField::Title, "ebxCXTitle", more), 0, 1, 1, 4);

    g->addWidget(Caption(QStringLiteral("Sexe:"), more), 1, 0);
    m_sexGroup = new QButtonGroup(this);
    const struct {
        int id;
        const char* name;
        QString text;
    } sexes[] = {{1, "rbCXMale", QStringLiteral("Homme")},
                 {2, "rbCXFemale", QStringLiteral("Femme")},
                 {3, "rbCXna", QStringLiteral("n/a")}};
    for (const auto& s : sexes) {
        auto* radio = new QRadioButton(s.text, more);
        radio->setObjectName(QString::fromLatin1(s.name));
        m_sexGroup->addButton(radio, s.id);
        connect(radio, &QAbstractButton::clicked, this, &TEntryViews::OnUserEdit);
        AddDataControl(radio);
        g->addWidget(radio, 1, s.id);
    }

    g->addWidget(Caption(QStringLiteral("Attributs:"), more), 2, 0, Qt::AlignTop);
    for (int i = 0; i < kFlagCount; ++i) {
        auto* box = new QCheckBox(kUndefinedFlagCaption, more);
        box->setObjectName(QStringLiteral("cbCXFlag%1").arg(i + 1));
        connect(box, &QAbstractButton::clicked, this, &TEntryViews::OnUserEdit);
        AddDataControl(box);
        m_flags[std::size_t(i)] = box;
        g->addWidget(box, 2 + i / 4, 1 + i % 4);
    }

    g->addWidget(Caption(QStringLiteral("Profession:"), more), 5, 0);
    g->addWidget(DataLine(EntryField::Profession, "ebxCXProfession", more), 5, 1, 1, 4);
    for (int c = 1; c <= 4; ++c)
        g->setColumnStretch(c, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    layout->addWidget(person);
    layout->addWidget(more);
    layout->addStretch(1);
    return page;
}

QWidget* TEntryViews::BuildCompanyView()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("CompanyView"));

    QGroupBox* person = Group(QStringLiteral("Information Personelle"));
    auto* pg = TightGrid(person);
    pg->addWidget(Caption(QStringLiteral("Nom:"), person), 0, 0);
    m_nameI3 = SummaryLine("ebxNameI3", person);
    pg->addWidget(m_nameI3, 0, 1);
    pg->addWidget(Caption(QStringLiteral("Sexe:"), person), 0, 2);
    m_sexI3 = SummaryLine("ebxSexI3", person);
    pg->addWidget(m_sexI3, 0, 3);
    pg->addWidget(Caption(QStringLiteral("Titre:"), person), 1, 0);
    m_titleI3 = SummaryLine("ebxTitleI3", person);
    pg->addWidget(m_titleI3, 1, 1);
    pg->addWidget(Caption(QStringLiteral("Profession:"), person), 1, 2);
    m_professionI3 = SummaryLine("ebxProfessionI3", person);
    pg->addWidget(m_professionI3, 1, 3);
    pg->setColumnStretch(1, 3);
    pg->setColumnStretch(3, 2);

    QGroupBox* cie = Group(QStringLiteral("Information Compagnie"));
    auto* g = TightGrid(cie);
    auto line = [&](int row, int column, const QString& label, EntryField f, const char* name) {
        if (!label.isEmpty())
            g->addWidget(Caption(label, cie), row, column);
        QLineEdit* edit = DataLine(f, name, cie);
        g->addWidget(edit, row, column + 1);
        if (column > 0)
            AddActionButton(f, g, row, column + 2);
        return edit;
    };
    line(0, 0, QStringLiteral("Compagnie:"), EntryField::CieName, "ebxCXCieName");
    line(1, 0, QStringLiteral("Rue:"), EntryField::CieStreet1, "ebxCXCieStreet1");
    line(2, 0, QString(), EntryField::CieStreet2, "ebxCXCieStreet2");
    line(3, 0, QStringLiteral("Ville:"), EntryField::CieTown, "ebxCXCieTown");
    line(4, 0, QStringLiteral("Prov/État:"), EntryField::CieProvince, "ebxCXCieProvince");
    line(5, 0, QStringLiteral("Code postal:"), EntryField::CiePostalCode, "ebxCXCiePostalCode");
    line(6, 0, QStringLiteral("Pays:"), EntryField::CieCountry, "ebxCXCieCountry");
    line(0, 3, QStringLiteral("Tél.:"), EntryField::CiePhone, "ebxCXCiePhone");
    line(1, 3, QStringLiteral("Fax:"), EntryField::CieFax, "ebxCXCieFax");
    line(2, 3, QStringLiteral("E-Mail:"), EntryField::CieEMail, "ebxCXCieEMail");
    line(3, 3, QStringLiteral("Site Web:"), EntryField::CieWebSite, "ebxCXCieWebSite");
    g->addWidget(Caption(QStringLiteral("Commentaires:"), cie), 4, 3, Qt::AlignTop);
    g->addWidget(CommentBox(EntryField::CieComment, "ebxCXCieComment", cie), 4, 4, 4, 2);
    g->setColumnMinimumWidth(2, 6);
    g->setColumnMinimumWidth(5, kButtonRoom);
    g->setColumnStretch(1, 5);
    g->setColumnStretch(4, 4);
    g->setRowStretch(7, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    layout->addWidget(person);
    layout->addWidget(cie, 1);
    return page;
}

// ---- showing and reading the entry ----

QString TEntryViews::NameLine(const TEntryRecord& entry)
{
    const QString line = FromCp1252(entry.Text(EntryField::FirstName)) + QLatin1Char(' ')
                         + FromCp1252(entry.Text(EntryField::LastName));
    return line.left(kNameLineLength);
}

QString TEntryViews::SexLine(std::int32_t sex)
{
    switch (sex) {
    case 1: return QStringLiteral("Homme");
    case 2: return QStringLiteral("Femme");
    default: return QStringLiteral("Non applicable");
    }
}

void TEntryViews::SetSexButtons(std::int32_t sex)
{
    // Exclusive groups refuse to uncheck their last button, so exclusivity is lifted meanwhile.
    m_sexGroup->setExclusive(false);
    for (QAbstractButton* b : m_sexGroup->buttons())
        b->setChecked(m_sexGroup->id(b) == sex);
    m_sexGroup->setExclusive(true);
}

int TEntryViews::CheckedSex() const
{
    const int id = m_sexGroup->checkedId();
    return id < 0 ? 0 : id;
}

void TEntryViews::Fill(const TEntryRecord& entry)
{
    const QScopedValueRollback<bool> filling(m_filling, true);
    // A control that already shows its field is left alone: the display refills while the user
    // types, and the cursor must stay where the typing is.
    for (const LineField& l : m_lines) {
        const QString text = FromCp1252(entry.Text(l.field));
        if (l.edit->text() == text)
            continue;
        l.edit->setText(text);
        l.edit->setCursorPosition(0);  // the beginning of a long address, not its end
    }
    for (CommentField& c : m_comments) {
        const QString text = ShownLineEnds(FromCp1252(entry.Text(c.field)).left(kCommentCapacity));
        if (c.edit->toPlainText() != text)
            c.edit->setPlainText(text);
        c.last = PlainText(c.edit);
    }
    SetSexButtons(entry.SexValue());
    for (int i = 0; i < kFlagCount; ++i)
        m_flags[std::size_t(i)]->setChecked(entry.Flag(i));
    RefreshSummaries(entry);
}

void TEntryViews::Clear()
{
    const QScopedValueRollback<bool> filling(m_filling, true);
    for (const LineField& l : m_lines)
        l.edit->clear();
    for (CommentField& c : m_comments) {
        c.edit->clear();
        c.last.clear();
    }
    SetSexButtons(0);
    for (QCheckBox* box : m_flags)
        box->setChecked(false);
    for (QLineEdit* line : {m_nameI2, m_nameI3, m_sexI3, m_titleI3, m_professionI3})
        line->clear();
}

void TEntryViews::RefreshSummaries(const TEntryRecord& entry)
{
    const QString name = NameLine(entry);
    m_nameI2->setText(name);
    m_nameI3->setText(name);
    m_sexI3->setText(SexLine(entry.SexValue()));
    m_titleI3->setText(FromCp1252(entry.Text(EntryField::Title)));
    m_professionI3->setText(FromCp1252(entry.Text(EntryField::Profession)));
    for (QLineEdit* line : {m_nameI2, m_nameI3, m_sexI3, m_titleI3, m_professionI3})
        line->setCursorPosition(0);
}

TEntryRecord TEntryViews::Edited(const TEntryRecord& current) const
{
    TEntryRecord entry = current;
    for (const LineField& l : m_lines) {
        const std::optional<std::string> bytes = ToCp1252(l.edit->text());
        if (bytes && *bytes != entry.Text(l.field))
            entry.SetText(l.field, *bytes);
    }
    for (const CommentField& c : m_comments) {
        const QString shown = PlainText(c.edit);
        // A comment whose only difference is its line ends keeps its stored bytes.
        if (shown == ShownLineEnds(FromCp1252(entry.Text(c.field))))
            continue;
        if (const std::optional<std::string> bytes = ToCp1252(StoredLineEnds(shown)))
            entry.SetText(c.field, *bytes);
    }
    const std::int32_t stored = entry.SexValue();
    const int checked = CheckedSex();
    const bool storedStillChecked = (stored >= 1 && stored <= 3) ? checked == stored : checked == 0;
    if (!storedStillChecked)
        entry.SetSex(checked == 1 ? 1 : checked == 2 ? 2 : 3);
    for (int i = 0; i < kFlagCount; ++i)
        entry.SetFlag(i, m_flags[std::size_t(i)]->isChecked());
    return entry;
}

// ---- edits ----

void TEntryViews::OnUserEdit()
{
    if (!m_filling)
        Q_EMIT EntryEdited();
}

void TEntryViews::OnCommentChanged(std::size_t index)
{
    if (m_filling)
        return;
    CommentField& c = m_comments[index];
    QString text = PlainText(c.edit);
    qsizetype refused = 0;
    for (QChar ch : text)
        refused += FitsCp1252(ch) ? 0 : 1;
    if (refused > 0) {
        // Characters the book cannot store are taken out again where they were typed or pasted.
        const int cursor = c.edit->textCursor().position();
        int before = 0;
        QString kept;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (FitsCp1252(text.at(i)))
                kept += text.at(i);
            else if (i < cursor)
                ++before;
        }
        {
            const QScopedValueRollback<bool> filling(m_filling, true);
            c.edit->setPlainText(kept);
            QTextCursor at = c.edit->textCursor();
            at.setPosition(int(qMin<qsizetype>(cursor - before, kept.size())));
            c.edit->setTextCursor(at);
        }
        text = kept;
    }
    if (text == c.last)
        return;
    c.last = text;
    Q_EMIT EntryEdited();
}

// ---- presentation ----

void TEntryViews::SetFlagCaptions(const TBookOptions& options)
{
    for (int i = 0; i < kFlagCount; ++i) {
        QString caption = FlagCaption(options, i);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a name is no shortcut
        m_flags[std::size_t(i)]->setText(caption);
        m_flags[std::size_t(i)]->setEnabled(!options.FlagNames[std::size_t(i)].empty());
    }
}

QFont TEntryViews::FontFromBlock(const FontBlock& block)
{
    QString face = FromCp1252(block.face);
    // The bitmap font of the Windows dialogs has no Linux twin; Liberation Sans has Arial's metrics.
    if (face.isEmpty() || face.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        face = QStringLiteral("Liberation Sans");
    QFont font;
    font.setFamilies({face});
    font.setPointSize(block.size > 0 ? block.size : 8);
    font.setBold((block.style & FontBold) != 0);
    font.setItalic((block.style & FontItalic) != 0);
    font.setUnderline((block.style & FontUnderline) != 0);
    font.setStrikeOut((block.style & FontStrikeOut) != 0);
    return font;
}

std::optional<QColor> TEntryViews::ColourFromBlock(const FontBlock& block)
{
    // A set high byte names a system colour: the platform's own text colour applies.
    if ((std::uint32_t(block.colour) & 0xFF000000u) != 0)
        return std::nullopt;
    const auto c = std::uint32_t(block.colour);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void TEntryViews::ApplyEntryFonts(const TAppPreferences& prefs)
{
    const QFont header = FontFromBlock(prefs.HeaderFont);
    const QFont labels = FontFromBlock(prefs.LabelsFont);
    const QFont data = FontFromBlock(prefs.DataFont);
    // Group boxes first: their children then keep the fonts set on them below.
    for (QGroupBox* g : m_groups) {
        g->setFont(header);
        SetTextColour(g, ColourFromBlock(prefs.HeaderFont));
    }
    for (QLabel* l : m_captions) {
        l->setFont(labels);
        SetTextColour(l, ColourFromBlock(prefs.LabelsFont));
    }
    for (QWidget* w : m_dataControls) {
        w->setFont(data);
        SetTextColour(w, ColourFromBlock(prefs.DataFont));
    }
    FitToDataFont(data);
}

void TEntryViews::FitToDataFont(const QFont& data)
{
    for (QWidget* w : m_dataControls) {
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            FitLineHeight(edit, data);
    }
    m_comments.front().edit->setMinimumHeight(QFontMetrics(data).lineSpacing() * 2 + 12);
}

void TEntryViews::SetDateFormat(const ShortDateFormat& format)
{
    m_birthday->SetDateFormat(format);
    const QString hint = QStringLiteral("Entrez la date au format \"") + FromCp1252(format.pattern)
                         + QStringLiteral("\" ou rien. Double-cliquez pour un calendrier.");
    m_birthday->setToolTip(hint);
    m_birthday->setStatusTip(hint);
}

// ---- views ----

int TEntryViews::CurrentView() const
{
    return m_stack->currentIndex() + 1;
}

void TEntryViews::ShowView(int view)
{
    if (view < 1 || view > 3)
        return;
    const bool changed = m_stack->currentIndex() != view - 1;
    m_stack->setCurrentIndex(view - 1);
    if (m_selector->currentIndex() != view - 1) {
        const QSignalBlocker quiet(m_selector);
        m_selector->setCurrentIndex(view - 1);
    }
    if (changed)
        Q_EMIT ViewChanged(view);
}

QWidget* TEntryViews::FirstField(int view) const
{
    const char* name = view == 2 ? "ebxCXTitle" : view == 3 ? "ebxCXCieName" : "ebxCXLastName";
    return findChild<QWidget*>(QString::fromLatin1(name));
}

QWidget* TEntryViews::LastNameBox() const
{
    return FirstField(1);
}

}  // namespace cardix

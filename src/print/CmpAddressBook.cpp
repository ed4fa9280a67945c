#include "print/CmpAddressBook.h"

#include "book/Cp1252.h"
#include "print/TemplateParts.h"

#include <algorithm>
#include <array>

namespace cardix {
namespace {

const QString kCaptionPrefix = QStringLiteral("Caption");
constexpr int kAddressHeight = 4 * kGridRowHeight + 4;

PrintFont CaptionFont() { return Font(kSansSerif, 11, false, true); }
PrintFont CellFont() { return Font(kArial, 12); }

// A comment keeps its line breaks; the memo separates lines with '\n' alone.
QString MemoText(std::string_view comment)
{
    QString text = FromCp1252(comment);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

// --- What both styles share ---------------------------------------------------------------------

QString CompleteAddressBook::CommentLines()
{
    const QString line = QStringLiteral("_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _");
    QStringList lines;
    for (int i = 0; i < 6; ++i)
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

CompleteAddressBook::CompleteAddressBook(LayoutSettings settings, int entriesPerPage)
    : BookLayout(std::move(settings)), m_entriesPerPage(entriesPerPage)
{
}

void CompleteAddressBook::AddFurniture(const Furniture& f)
{
    auto& els = m_template.elements;
    els.push_back(Element(QStringLiteral("PageShape"), ElementKind::Shape, f.pageShape.x(), f.pageShape.y(), 689,
                          f.pageShapeHeight));
    PageElement tab = Element(QStringLiteral("LetterTab"), ElementKind::Shape, f.tabLeft, 24, 53, 0);
    tab.shape = ShapeKind::RoundRect;
    els.push_back(tab);
    els.push_back(Label(QStringLiteral("LetterTabChar"), 711, 0, 18, 16, Font(kSansSerif, 13, true), TextAlign::Center));

    const QImage scissors = ScissorsPicture();
    const std::array<QPoint, 3> scissorPlaces{QPoint(15, 1), QPoint(722, 2), QPoint(-1, 934)};
    for (int i = 0; i < 3; ++i) {
        PageElement e = Element(QStringLiteral("scissor%1").arg(i + 1), ElementKind::Picture, scissorPlaces[i].x(),
                                scissorPlaces[i].y(), 20, 20);
        e.picture = scissors;
        els.push_back(e);
    }
    const QImage binder = BinderMarkPicture();
    const std::array<int, 3> binderTops{159, 501, 809};
    for (int i = 0; i < 3; ++i) {
        PageElement e = Element(QStringLiteral("broche%1").arg(i + 1), ElementKind::Picture, 28, binderTops[i], 4, 25);
        e.picture = binder;
        els.push_back(e);
    }
    for (const Bevel& b : f.bevels) {
        PageElement e = Element(QStringLiteral("Bevel%1").arg(b.number), ElementKind::Bevel, b.place.x(), b.place.y(),
                                609, 10);
        e.bevel = BevelShape::BottomLine;
        els.push_back(e);
    }

    PageElement letter = Element(QStringLiteral("Letter"), ElementKind::Panel, f.letter.x(), f.letter.y(), 77, 57);
    letter.children.push_back(SilverRect(QStringLiteral("Shape2"), 1, 2, 77, 57));
    letter.children.push_back(
        Label(QStringLiteral("LetterOfPage"), 2, 11, 71, 35, Font(kSansSerif, 32, true), TextAlign::Center));
    els.push_back(letter);

    els.push_back(Label(QStringLiteral("PageTitle"), 74, 921, 303, 18, Font(kSansSerif, 13, false, true)));
    els.push_back(Label(QStringLiteral("PageXofX"), 384, 921, 303, 18, Font(kSansSerif, 13, true), TextAlign::Right));
    els.push_back(Label(QStringLiteral("TodayDate"), 0, 919, 150, 20, Font(kSansSerif, 16), TextAlign::Center));

    PageElement title = Element(QStringLiteral("BookTitle"), ElementKind::Panel, -395, 497, 406, 196);
    title.children.push_back(SilverRect(QStringLiteral("Shape1"), 1, -3, 402, 199));
    const PrintFont titleFont = Font(kSansSerif, 32, true);
    title.children.push_back(
        Label(QStringLiteral("BookTitle1of3"), 4, 17, 395, 37, titleFont, TextAlign::Center, QStringLiteral("Personnel")));
    title.children.push_back(
        Label(QStringLiteral("BookTitle2of3"), 2, 49, 395, 37, titleFont, TextAlign::Center, QStringLiteral("Adresse")));
    title.children.push_back(
        Label(QStringLiteral("BookTitle3of3"), 4, 80, 395, 37, titleFont, TextAlign::Center, QStringLiteral("Livret")));
    title.children.push_back(Label(QStringLiteral("BookOwnerTitle"), 4, 144, 395, 20,
                                   Font(kSansSerif, 16, true, false, true), TextAlign::Center));
    els.push_back(title);

    PageElement photo = Element(QStringLiteral("PhotoCouvertureBW"), ElementKind::Picture, -189, 159, 200, 196);
    photo.picture = CoverPicture();
    els.push_back(photo);
}

void CompleteAddressBook::AddGrid(int number, QPoint place, int width, int height, int rows, const PrintFont& font)
{
    m_template.elements.push_back(
        TextGrid(QStringLiteral("StringGrid%1").arg(number), place.x(), place.y(), width, height, rows, font));
}

void CompleteAddressBook::AddCaption(QPoint place, int width, int height, const QString& text, const PrintFont& font,
                                     TextAlign align)
{
    m_template.elements.push_back(
        Label(kCaptionPrefix + QString::number(++m_captions), place.x(), place.y(), width, height, font, align, text));
}

void CompleteAddressBook::AddPersonalPart(int firstGrid, const PersonalPlace& p)
{
    AddGrid(firstGrid, p.name, 609, 19, 1, Font(kArial, 13, true));
    AddGrid(firstGrid + 1, p.address, 609, kAddressHeight, 4, CellFont());
    AddGrid(firstGrid + 2, p.leftPhones, 222, 56, 3, CellFont());
    AddGrid(firstGrid + 3, QPoint(p.rightPhonesLeft, p.leftPhones.y()), 222, 56, 3, CellFont());
    AddGrid(firstGrid + 4, p.mail, 529, 42, 2, CellFont());

    // Captions level with the rows they name: 83 pixels left of the left column, 75 of the right.
    const std::array<QString, 3> leftCaptions{QStringLiteral("Personnel:"), QStringLiteral("Fax:"),
                                              QStringLiteral("Cellullaire:")};
    const std::array<QString, 3> rightCaptions{QStringLiteral("Personnel:"), QStringLiteral("Tél. travail:"),
                                               QStringLiteral("Pagette:")};
    for (int r = 0; r < 3; ++r) {
        const int top = p.leftPhones.y() + r * kGridRowHeight;
        AddCaption(QPoint(p.leftPhones.x() - 83, top), 82, 13, leftCaptions[std::size_t(r)], CaptionFont());
        AddCaption(QPoint(p.rightPhonesLeft - 75, top), 75, 13, rightCaptions[std::size_t(r)], CaptionFont());
    }
    AddCaption(QPoint(p.mail.x() - 83, p.mail.y()), 82, 13, QStringLiteral("Adresse E-Mail:"), CaptionFont());
    AddCaption(QPoint(p.mail.x() - 83, p.mail.y() + kGridRowHeight), 82, 13, QStringLiteral("Site Web:"), CaptionFont());
}

void CompleteAddressBook::AddBirthdayAndComment(int n, QPoint birthday, QPoint comment)
{
    // A size smaller than the comment's, so that the whole "_ _ / _ _ / _ _ _ _" fits the box.
    PageElement edit = Element(QStringLiteral("Edit%1").arg(n), ElementKind::Edit, birthday.x(), birthday.y(), 77, 21);
    edit.font = Font(kSansSerif, 9);
    m_template.elements.push_back(edit);
    PageElement memo = Element(QStringLiteral("Memo%1").arg(n), ElementKind::Memo, comment.x(), comment.y(), 362, 59);
    memo.font = Font(kSansSerif, 11);
    m_template.elements.push_back(memo);

    // "Anniversaire:" sits with the left captions, level with the box's text; "Commentaires:"
    // fills the space between the two boxes, ending against the memo.
    AddCaption(QPoint(birthday.x() - 83, birthday.y() + 4), 82, 13, QStringLiteral("Anniversaire:"), CaptionFont());
    const int captionLeft = birthday.x() + 77 + 4;
    AddCaption(QPoint(captionLeft, comment.y()), comment.x() - 8 - captionLeft, 13, QStringLiteral("Commentaires:"),
               CaptionFont(), TextAlign::Right);
}

PageElement& CompleteAddressBook::Grid(int number)
{
    return El(QStringLiteral("StringGrid%1").arg(number));
}

BookLayout::PersonalGrids CompleteAddressBook::Personal(int firstGrid)
{
    return {&Grid(firstGrid), &Grid(firstGrid + 1), &Grid(firstGrid + 2), &Grid(firstGrid + 3), &Grid(firstGrid + 4)};
}

void CompleteAddressBook::FillBirthdayAndComment(int n, const TEntryRecord& entry)
{
    El(QStringLiteral("Edit%1").arg(n)).text = FromCp1252(entry.Text(EntryField::Birthday));
    El(QStringLiteral("Memo%1").arg(n)).text = MemoText(entry.Text(EntryField::Comment));
}

QString CompleteAddressBook::TabText() const
{
    const PageElement* e = const_cast<PrintTemplate&>(m_template).find(QStringLiteral("LetterTabChar"));
    return e ? e->text : QString();
}

void CompleteAddressBook::ResetPage()
{
    // Blocks left empty print as writing lines, boxes included.
    ResetGrids();
    static const QString comment = CommentLines();
    for (PageElement& e : m_template.elements) {
        if (e.kind == ElementKind::Edit) {
            e.border = false;
            e.text = kBirthdayLine;
        } else if (e.kind == ElementKind::Memo) {
            e.border = false;
            e.text = comment;
        }
    }
}

std::size_t CompleteAddressBook::FillLayout(std::size_t first, int& pageCounter)
{
    ResetPage();
    El(QStringLiteral("PageTitle")).text = Title;
    El(QStringLiteral("BookOwnerTitle")).text = Title;

    if (pageCounter == 0) {
        FillCover();
        ++pageCounter;
        return first;
    }

    const bool furniture = !m_settings.dontPrintBorders;
    for (PageElement& e : m_template.elements) {
        if (e.kind == ElementKind::Grid || e.kind == ElementKind::Edit || e.kind == ElementKind::Memo
            || e.name.startsWith(kCaptionPrefix))
            e.visible = true;
        else if (e.kind == ElementKind::Bevel && e.name != QLatin1String("Bevel4"))
            e.visible = true;
        else if (e.name.startsWith(QLatin1String("scissor")) || e.name.startsWith(QLatin1String("broche")))
            e.visible = furniture;
    }
    for (const char* name : {"Letter", "PageTitle", "PageXofX"})
        El(QString::fromLatin1(name)).visible = true;
    for (const char* name : {"PageShape", "LetterTab", "LetterTabChar"})
        El(QString::fromLatin1(name)).visible = furniture;
    for (const char* name : {"TodayDate", "PhotoCouvertureBW", "BookTitle"})
        El(QString::fromLatin1(name)).visible = false;

    El(QStringLiteral("PageXofX")).text = QStringLiteral("- Page %1 -").arg(pageCounter);
    ++pageCounter;

    std::size_t current = FirstPassing(first);
    PageElement& tabChar = El(QStringLiteral("LetterTabChar"));
    PageElement& letterPanel = El(QStringLiteral("Letter"));
    PageElement& letterOfPage = El(QStringLiteral("LetterOfPage"));
    if (current >= EntryCount()) {
        tabChar.text = QStringLiteral(" ");
        letterPanel.text = QStringLiteral(" ");
        letterOfPage.text.clear();
        return EntryCount();
    }

    m_letter = Letter(EntryAt(current));
    const QString letter = FromCp1252(std::string_view(&m_letter, 1));
    letterOfPage.text = QStringLiteral("- ") + letter + QStringLiteral(" -");
    tabChar.text = letter;
    // The tabs of successive letters step down the page edge: digits 1 to 10, letters 11 to 36.
    const unsigned char code = static_cast<unsigned char>(m_letter);
    const int index = std::clamp(code <= '9' ? code - 47 : code - 54, 1, 36);
    PageElement& tab = El(QStringLiteral("LetterTab"));
    tab.height = El(QStringLiteral("PageShape")).height * index / 36;
    tabChar.top = tab.top + tab.height - tabChar.height - 5;

    for (int block = 0; block < m_entriesPerPage; ++block) {
        current = FirstPassing(current);
        if (current >= EntryCount())
            return EntryCount();
        if (Letter(EntryAt(current)) != m_letter)
            return current;
        FillEntry(block, EntryAt(current));
        ++current;
    }
    return FirstPassing(current);
}

void CompleteAddressBook::FillCover()
{
    for (PageElement& e : m_template.elements) {
        if (e.kind == ElementKind::Grid || e.kind == ElementKind::Edit || e.kind == ElementKind::Memo
            || e.name.startsWith(kCaptionPrefix))
            e.visible = false;
        else if (e.kind == ElementKind::Bevel && e.name != QLatin1String("Bevel4"))
            e.visible = false;
    }
    for (const char* name : {"Letter", "LetterTab", "LetterTabChar", "PageTitle", "PageXofX"})
        El(QString::fromLatin1(name)).visible = false;
    PageElement& date = El(QStringLiteral("TodayDate"));
    date.text = FromCp1252(FormatDate(m_settings.today, m_settings.dateFormat));
    date.left = 330;
    date.visible = true;
    PageElement& photo = El(QStringLiteral("PhotoCouvertureBW"));
    photo.left = 300;
    photo.visible = true;
    PageElement& title = El(QStringLiteral("BookTitle"));
    title.left = 200;
    title.visible = true;
    El(QStringLiteral("PageXofX")).text.clear();
    El(QStringLiteral("LetterTabChar")).text = QStringLiteral(" ");
    El(QStringLiteral("Letter")).text = QStringLiteral(" ");
}

// --- Style 3 ------------------------------------------------------------------------------------

TCmpAddressBook::TCmpAddressBook(LayoutSettings settings) : CompleteAddressBook(std::move(settings), 3)
{
    AddFurniture({QPoint(22, 24), 916, 680, QPoint(72, 33),
                  {{1, QPoint(75, 349)}, {2, QPoint(76, 619)}, {4, QPoint(76, 907)}}});
    struct Block {
        PersonalPlace personal;
        QPoint birthday, comment;
    };
    const std::array<Block, 3> blocks{{
        {{{72, 105}, {72, 124}, {152, 197}, 461, {152, 255}}, {152, 293}, {323, 294}},
        {{{75, 370}, {75, 390}, {155, 463}, 464, {155, 521}}, {153, 562}, {323, 564}},
        {{{79, 648}, {79, 668}, {159, 741}, 468, {159, 799}}, {158, 837}, {328, 838}},
    }};
    for (int b = 0; b < 3; ++b) {
        AddPersonalPart(b * 5 + 1, blocks[std::size_t(b)].personal);
        AddBirthdayAndComment(b + 1, blocks[std::size_t(b)].birthday, blocks[std::size_t(b)].comment);
    }
}

QString TCmpAddressBook::JobName(const QString& documentTitle) const
{
    return QStringLiteral("Livret d'adresses complet [") + documentTitle + QLatin1Char(']');
}

QString TCmpAddressBook::PreviewTitle() const
{
    return QStringLiteral(" Livret d'adresses complet [Aperçu]");
}

void TCmpAddressBook::FillEntry(int block, const TEntryRecord& entry)
{
    FillPersonalGrids(entry, Personal(block * 5 + 1));
    FillBirthdayAndComment(block + 1, entry);
}

// --- Style 5 ------------------------------------------------------------------------------------

TBusCmpAddressBook::TBusCmpAddressBook(LayoutSettings settings) : CompleteAddressBook(std::move(settings), 2)
{
    // Only two rules: between the two entries and at the foot of the page.
    AddFurniture({QPoint(23, 25), 916, 682, QPoint(86, 33), {{1, QPoint(75, 497)}, {4, QPoint(76, 907)}}});
    struct Entry {
        PersonalPlace personal;
        QPoint birthday, comment;
        CompanyPlace company;
    };
    const std::array<Entry, 2> entries{{
        {{{73, 96}, {72, 116}, {152, 189}, 461, {152, 247}}, {152, 285}, {322, 286},
         {{78, 349}, {77, 369}, {157, 442}, 466, {157, 463}, 42}},
        {{{74, 513}, {74, 533}, {154, 606}, 463, {154, 664}}, {152, 701}, {322, 703},
         {{78, 766}, {77, 786}, {157, 859}, 466, {157, 877}, 36}},
    }};
    // Grids are added in the order they are visited: each entry's personal part, then its company.
    for (int n = 0; n < 2; ++n) {
        const Entry& e = entries[std::size_t(n)];
        AddPersonalPart(n * 5 + 1, e.personal);
        AddBirthdayAndComment(n + 1, e.birthday, e.comment);
        AddCompanyPart(kCompanyGrids[std::size_t(n)], e.company);
    }
}

void TBusCmpAddressBook::AddCompanyPart(const CompanyGrids& g, const CompanyPlace& p)
{
    // The part's title stands in the free space under the birthday box, just above the company's name.
    AddCaption(QPoint(p.name.x() - 4, p.name.y() - 22), 120, 18, QStringLiteral("Compagnie:"),
               Font(kSansSerif, 13, false, true, true));
    AddGrid(g.name, p.name, 609, 19, 1, Font(kArial, 13));
    AddGrid(g.address, p.address, 609, kAddressHeight, 4, CellFont());
    AddGrid(g.phone, p.phone, 222, 22, 1, CellFont());
    AddGrid(g.fax, QPoint(p.faxLeft, p.phone.y()), 222, 22, 1, CellFont());
    AddGrid(g.mail, p.mail, 529, p.mailHeight, 2, CellFont());

    AddCaption(QPoint(p.phone.x() - 83, p.phone.y()), 82, 13, QStringLiteral("Tél.:"), CaptionFont());
    AddCaption(QPoint(p.faxLeft - 75, p.phone.y()), 75, 13, QStringLiteral("Fax:"), CaptionFont());
    AddCaption(QPoint(p.mail.x() - 83, p.mail.y()), 82, 13, QStringLiteral("Adresse E-Mail:"), CaptionFont());
    AddCaption(QPoint(p.mail.x() - 83, p.mail.y() + kGridRowHeight), 82, 13, QStringLiteral("Site Web:"),
               CaptionFont());
}

QString TBusCmpAddressBook::JobName(const QString& documentTitle) const
{
    return QStringLiteral(" Carnet d'Adresse Complet avec Compagnies [") + documentTitle + QLatin1Char(']');
}

QString TBusCmpAddressBook::PreviewTitle() const
{
    return QStringLiteral(" Carnet d'Adresse Complet avec Compagnies [Aperçu]");
}

void TBusCmpAddressBook::FillEntry(int block, const TEntryRecord& entry)
{
    FillPersonalGrids(entry, Personal(block * 5 + 1));
    FillBirthdayAndComment(block + 1, entry);

    // The company's address keeps its own order, whatever the address format.
    auto text = [&entry](EntryField f) { return FromCp1252(entry.Text(f)); };
    const CompanyGrids& g = kCompanyGrids[std::size_t(block)];
    Grid(g.name).setCell(0, 0, text(EntryField::CieName));
    PageElement& address = Grid(g.address);
    address.setCell(0, 0, text(EntryField::CieStreet1));
    address.setCell(0, 1, text(EntryField::CieStreet2));
    address.setCell(0, 2, JoinGiven(text(EntryField::CieTown), QStringLiteral(", "), text(EntryField::CieProvince)));
    address.setCell(0, 3, JoinGiven(text(EntryField::CiePostalCode), QStringLiteral(", "), text(EntryField::CieCountry)));
    Grid(g.phone).setCell(0, 0, text(EntryField::CiePhone));
    Grid(g.fax).setCell(0, 0, text(EntryField::CieFax));
    Grid(g.mail).setCell(0, 0, text(EntryField::CieEMail));
    Grid(g.mail).setCell(0, 1, text(EntryField::CieWebSite));
}

}  // namespace cardix

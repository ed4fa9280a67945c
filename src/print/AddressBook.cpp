#include "print/AddressBook.h"

#include "book/Cp1252.h"
#include "print/TemplateParts.h"

#include <algorithm>
#include <array>

namespace cardix {
namespace {

const QString kCaptionPrefix = QStringLiteral("Caption");

PrintFont CellFont() { return Font(kArial, 12); }

bool IsEntryPart(const PageElement& e)
{
    return e.kind == ElementKind::Grid || e.kind == ElementKind::Edit || e.kind == ElementKind::Memo
           || e.name.startsWith(kCaptionPrefix);
}

// The rule at the foot of the page stays on the cover.
bool IsRuleBetweenEntries(const PageElement& e)
{
    return e.kind == ElementKind::Bevel && e.name != QLatin1String("Bevel4");
}

}  // namespace

// --- The address books' page --------------------------------------------------------------------

AddressBookPage::AddressBookPage(LayoutSettings settings, int entriesPerPage)
    : BookLayout(std::move(settings)), m_entriesPerPage(entriesPerPage), m_captionPrefix(kCaptionPrefix)
{
}

void AddressBookPage::AddFurniture(const Furniture& f)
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
    for (int i = 0; i < 3; ++i)
        els.push_back(Picture(QStringLiteral("scissor%1").arg(i + 1), scissorPlaces[std::size_t(i)].x(),
                              scissorPlaces[std::size_t(i)].y(), 20, 20, scissors));
    const QImage binder = BinderMarkPicture();
    const std::array<int, 3> binderTops{159, 501, 809};
    for (int i = 0; i < 3; ++i)
        els.push_back(Picture(QStringLiteral("broche%1").arg(i + 1), 28, binderTops[std::size_t(i)], 4, 25, binder));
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
    els.push_back(BookTitlePanel(-395, 497));
    els.push_back(CoverPhoto(-189, 159));
}

void AddressBookPage::AddGrid(int number, QPoint place, int width, int height, int rows, const PrintFont& font)
{
    m_template.elements.push_back(
        TextGrid(QStringLiteral("StringGrid%1").arg(number), place.x(), place.y(), width, height, rows, font));
}

void AddressBookPage::NameCaptions(const QString& prefix)
{
    m_captionPrefix = prefix;
    m_captions = 0;
}

void AddressBookPage::AddCaption(QPoint place, int width, int height, const QString& text, const PrintFont& font,
                                 TextAlign align)
{
    m_template.elements.push_back(Label(m_captionPrefix + QString::number(++m_captions), place.x(), place.y(), width,
                                        height, font, align, text));
}

void AddressBookPage::AddPersonalPart(int firstGrid, const PersonalPlace& p)
{
    AddGrid(firstGrid, p.name, 609, 19, 1, Font(kArial, 13, true));
    AddGrid(firstGrid + 1, p.address, 609, 4 * kGridRowHeight + 4, 4, CellFont());
    AddGrid(firstGrid + 2, p.leftPhones, 222, 56, 3, CellFont());
    AddGrid(firstGrid + 3, QPoint(p.rightPhonesLeft, p.leftPhones.y()), 222, 56, 3, CellFont());
    AddGrid(firstGrid + 4, p.mail, 529, 42, 2, CellFont());

    // Captions level with the rows they name: 83 pixels left of the left column, 75 of the right.
    const PrintFont font = Font(kSansSerif, 11, false, true);
    const std::array<QString, 3> leftCaptions{QStringLiteral("Personnel:"), QStringLiteral("Fax:"),
                                              QStringLiteral("Cellullaire:")};
    const std::array<QString, 3> rightCaptions{QStringLiteral("Personnel:"), QStringLiteral("Tél. travail:"),
                                               QStringLiteral("Pagette:")};
    for (int r = 0; r < 3; ++r) {
        const int top = p.leftPhones.y() + r * kGridRowHeight;
        AddCaption(QPoint(p.leftPhones.x() - 83, top), 82, 13, leftCaptions[std::size_t(r)], font);
        AddCaption(QPoint(p.rightPhonesLeft - 75, top), 75, 13, rightCaptions[std::size_t(r)], font);
    }
    AddCaption(QPoint(p.mail.x() - 83, p.mail.y()), 82, 13, QStringLiteral("Adresse E-Mail:"), font);
    AddCaption(QPoint(p.mail.x() - 83, p.mail.y() + kGridRowHeight), 82, 13, QStringLiteral("Site Web:"), font);
}

PageElement& AddressBookPage::Grid(int number)
{
    return El(QStringLiteral("StringGrid%1").arg(number));
}

BookLayout::PersonalGrids AddressBookPage::Personal(int firstGrid)
{
    return {&Grid(firstGrid), &Grid(firstGrid + 1), &Grid(firstGrid + 2), &Grid(firstGrid + 3), &Grid(firstGrid + 4)};
}

QString AddressBookPage::TabText() const
{
    const PageElement* e = const_cast<PrintTemplate&>(m_template).find(QStringLiteral("LetterTabChar"));
    return e ? e->text : QString();
}

std::size_t AddressBookPage::FillLayout(std::size_t first, int& pageCounter)
{
    // Blocks left empty print as writing lines, boxes included.
    ResetGrids();
    ResetBoxes();
    El(QStringLiteral("PageTitle")).text = Title;
    El(QStringLiteral("BookOwnerTitle")).text = Title;

    if (pageCounter == 0) {
        FillCover();
        ++pageCounter;
        return first;
    }

    const bool furniture = !m_settings.dontPrintBorders;
    for (PageElement& e : m_template.elements) {
        if (IsEntryPart(e) || IsRuleBetweenEntries(e))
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

    // Entries the filter leaves out never start a page.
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
    // The tabs of successive letters step down the page edge: digits 1 to 10, letters 11 to 36,
    // anything else clamped.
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

void AddressBookPage::FillCover()
{
    for (PageElement& e : m_template.elements) {
        if (IsEntryPart(e) || IsRuleBetweenEntries(e))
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

// --- Style 2 ------------------------------------------------------------------------------------

TAddressBook::TAddressBook(LayoutSettings settings) : AddressBookPage(std::move(settings), 4)
{
    AddFurniture({QPoint(20, 24), 918, 682, QPoint(86, 33),
                  {{1, QPoint(89, 289)}, {2, QPoint(89, 492)}, {3, QPoint(90, 696)}, {4, QPoint(76, 907)}}});
    const std::array<PersonalPlace, 4> blocks{{
        {{86, 100}, {86, 120}, {166, 193}, 475, {166, 251}},
        {{89, 306}, {89, 326}, {169, 399}, 478, {169, 457}},
        {{92, 509}, {92, 529}, {172, 602}, 481, {172, 660}},
        {{90, 714}, {90, 734}, {170, 811}, 479, {170, 869}},
    }};
    // Each block numbers its own captions.
    for (int b = 0; b < 4; ++b) {
        NameCaptions(QStringLiteral("Caption%1_").arg(b + 1));
        AddPersonalPart(b * 5 + 1, blocks[std::size_t(b)]);
    }
}

QString TAddressBook::JobName(const QString& documentTitle) const
{
    return QStringLiteral("Livret d'adresses [") + documentTitle + QLatin1Char(']');
}

QString TAddressBook::PreviewTitle() const
{
    return QStringLiteral(" Livret d'adresses [Aperçu]");
}

void TAddressBook::FillEntry(int block, const TEntryRecord& entry)
{
    FillPersonalGrids(entry, Personal(block * 5 + 1));
}

}  // namespace cardix

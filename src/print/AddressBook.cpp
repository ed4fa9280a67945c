#include "print/AddressBook.h"

#include "book/Cp1252.h"
#include "print/TemplateParts.h"

#include <algorithm>
#include <array>

namespace cardix {
namespace {

constexpr int kBlocks = 4;

// Left and top of the name, address, left phone, right phone and mail grids of each block.
struct BlockPlace {
    int nameLeft, nameTop, addressLeft, addressTop, leftPhoneLeft, phoneTop, rightPhoneLeft, mailLeft, mailTop;
};
constexpr std::array<BlockPlace, kBlocks> kBlockPlaces{{
    {86, 100, 86, 120, 166, 193, 475, 166, 251},
    {89, 306, 89, 326, 169, 399, 478, 169, 457},
    {92, 509, 92, 529, 172, 602, 481, 172, 660},
    {90, 714, 90, 734, 170, 811, 479, 170, 869},
}};

}  // namespace

TAddressBook::TAddressBook(LayoutSettings settings) : BookLayout(std::move(settings))
{
    BuildTemplate();
}

QString TAddressBook::JobName(const QString& documentTitle) const
{
    return QStringLiteral("Livret d'adresses [") + documentTitle + QLatin1Char(']');
}

QString TAddressBook::PreviewTitle() const
{
    return QStringLiteral(" Livret d'adresses [Aperçu]");
}

void TAddressBook::BuildTemplate()
{
    auto& els = m_template.elements;
    els.push_back(Element(QStringLiteral("PageShape"), ElementKind::Shape, 20, 24, 689, 918));
    PageElement tab = Element(QStringLiteral("LetterTab"), ElementKind::Shape, 682, 24, 53, 0);
    tab.shape = ShapeKind::RoundRect;
    els.push_back(tab);
    els.push_back(Label(QStringLiteral("LetterTabChar"), 711, 0, 18, 16, Font(kSansSerif, 13, true), TextAlign::Center));

    const QImage scissors = ScissorsPicture();
    const std::array<QPoint, 3> scissorPlaces{QPoint(15, 1), QPoint(722, 2), QPoint(-1, 934)};
    for (int i = 0; i < 3; ++i) {
        PageElement e = Element(QStringLiteral("scissor%1").arg(i + 1), ElementKind::Picture,
                                scissorPlaces[i].x(), scissorPlaces[i].y(), 20, 20);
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
    const std::array<QPoint, 4> bevelPlaces{QPoint(89, 289), QPoint(89, 492), QPoint(90, 696), QPoint(76, 907)};
    for (int i = 0; i < 4; ++i) {
        PageElement e = Element(QStringLiteral("Bevel%1").arg(i + 1), ElementKind::Bevel, bevelPlaces[i].x(),
                                bevelPlaces[i].y(), 609, 10);
        e.bevel = BevelShape::BottomLine;
        els.push_back(e);
    }

    PageElement letter = Element(QStringLiteral("Letter"), ElementKind::Panel, 86, 33, 77, 57);
    letter.children.push_back(SilverRect(QStringLiteral("Shape2"), 1, 2, 77, 57));
    letter.children.push_back(Label(QStringLiteral("LetterOfPage"), 2, 11, 71, 35, Font(kSansSerif, 32, true), TextAlign::Center));
    els.push_back(letter);

    els.push_back(Label(QStringLiteral("PageTitle"), 74, 921, 303, 18, Font(kSansSerif, 13, false, true)));
    els.push_back(Label(QStringLiteral("PageXofX"), 384, 921, 303, 18, Font(kSansSerif, 13, true), TextAlign::Right));
    els.push_back(Label(QStringLiteral("TodayDate"), 0, 919, 150, 20, Font(kSansSerif, 16), TextAlign::Center));

    PageElement title = Element(QStringLiteral("BookTitle"), ElementKind::Panel, -395, 497, 406, 196);
    title.children.push_back(SilverRect(QStringLiteral("Shape1"), 1, -3, 402, 199));
    const PrintFont titleFont = Font(kSansSerif, 32, true);
    title.children.push_back(Label(QStringLiteral("BookTitle1of3"), 4, 17, 395, 37, titleFont, TextAlign::Center, QStringLiteral("Personnel")));
    title.children.push_back(Label(QStringLiteral("BookTitle2of3"), 2, 49, 395, 37, titleFont, TextAlign::Center, QStringLiteral("Adresse")));
    title.children.push_back(Label(QStringLiteral("BookTitle3of3"), 4, 80, 395, 37, titleFont, TextAlign::Center, QStringLiteral("Livret")));
    title.children.push_back(Label(QStringLiteral("BookOwnerTitle"), 4, 144, 395, 20, Font(kSansSerif, 16, true, false, true), TextAlign::Center));
    els.push_back(title);

    PageElement photo = Element(QStringLiteral("PhotoCouvertureBW"), ElementKind::Picture, -189, 159, 200, 196);
    photo.picture = CoverPicture();
    els.push_back(photo);

    // Each block: its five grids, then the captions level with the phone and mail rows.
    const PrintFont captionFont = Font(kSansSerif, 11, false, true);
    int grid = 1;
    for (int b = 0; b < kBlocks; ++b) {
        const BlockPlace& p = kBlockPlaces[std::size_t(b)];
        auto addGrid = [&](int left, int top, int width, int height, int rows, const PrintFont& font) {
            els.push_back(TextGrid(QStringLiteral("StringGrid%1").arg(grid++), left, top, width, height, rows, font));
        };
        addGrid(p.nameLeft, p.nameTop, 609, 19, 1, Font(kArial, 13, true));
        addGrid(p.addressLeft, p.addressTop, 609, 4 * kGridRowHeight + 4, 4, Font(kArial, 12));
        addGrid(p.leftPhoneLeft, p.phoneTop, 222, 56, 3, Font(kArial, 12));
        addGrid(p.rightPhoneLeft, p.phoneTop, 222, 56, 3, Font(kArial, 12));
        addGrid(p.mailLeft, p.mailTop, 529, 42, 2, Font(kArial, 12));

        const QString prefix = QStringLiteral("Caption%1_").arg(b + 1);
        int n = 1;
        auto caption = [&](int left, int top, int width, const QString& text) {
            els.push_back(Label(prefix + QString::number(n++), left, top, width, 13, captionFont, TextAlign::Left, text));
        };
        const std::array<QString, 3> leftCaptions{QStringLiteral("Personnel:"), QStringLiteral("Fax:"), QStringLiteral("Cellullaire:")};
        const std::array<QString, 3> rightCaptions{QStringLiteral("Personnel:"), QStringLiteral("Tél. travail:"), QStringLiteral("Pagette:")};
        for (int r = 0; r < 3; ++r) {
            caption(p.leftPhoneLeft - 83, p.phoneTop + r * kGridRowHeight, 82, leftCaptions[std::size_t(r)]);
            caption(p.rightPhoneLeft - 75, p.phoneTop + r * kGridRowHeight, 75, rightCaptions[std::size_t(r)]);
        }
        caption(p.mailLeft - 83, p.mailTop, 82, QStringLiteral("Adresse E-Mail:"));
        caption(p.mailLeft - 83, p.mailTop + kGridRowHeight, 82, QStringLiteral("Site Web:"));
    }
}

QString TAddressBook::TabText() const
{
    const PageElement* e = const_cast<PrintTemplate&>(m_template).find(QStringLiteral("LetterTabChar"));
    return e ? e->text : QString();
}

std::size_t TAddressBook::FillLayout(std::size_t first, int& pageCounter)
{
    ResetGrids();
    El(QStringLiteral("PageTitle")).text = Title;
    El(QStringLiteral("BookOwnerTitle")).text = Title;

    if (pageCounter == 0) {
        FillCover();
        ++pageCounter;
        return first;
    }

    const bool furniture = !m_settings.dontPrintBorders;
    for (PageElement& e : m_template.elements) {
        if (e.kind == ElementKind::Grid || e.name.startsWith(QLatin1String("Caption")))
            e.visible = true;
        else if (e.name.startsWith(QLatin1String("scissor")) || e.name.startsWith(QLatin1String("broche")))
            e.visible = furniture;
    }
    for (const char* name : {"Bevel1", "Bevel2", "Bevel3", "Letter", "PageTitle", "PageXofX"})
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
    if (current >= m_entries.size()) {
        tabChar.text = QStringLiteral(" ");
        letterPanel.text = QStringLiteral(" ");
        letterOfPage.text.clear();
        return m_entries.size();
    }

    m_letter = Letter(*m_entries[current]);
    const QString letter = FromCp1252(std::string_view(&m_letter, 1));
    letterOfPage.text = QStringLiteral("- ") + letter + QStringLiteral(" -");
    tabChar.text = letter;
    // Digits take tab indexes 1 to 10, letters 11 to 36; anything else is clamped.
    const unsigned char code = static_cast<unsigned char>(m_letter);
    int index = code <= '9' ? code - 47 : code - 54;
    index = std::clamp(index, 1, 36);
    PageElement& tab = El(QStringLiteral("LetterTab"));
    tab.height = El(QStringLiteral("PageShape")).height * index / 36;
    tabChar.top = tab.top + tab.height - tabChar.height - 5;

    for (int block = 0; block < kBlocks; ++block) {
        current = FirstPassing(current);
        if (current >= m_entries.size())
            return m_entries.size();
        if (Letter(*m_entries[current]) != m_letter)
            return current;
        FillEntry(block, *m_entries[current]);
        ++current;
    }
    return FirstPassing(current);
}

void TAddressBook::FillEntry(int block, const TEntryRecord& entry)
{
    auto grid = [this, block](int n) -> PageElement& {
        return El(QStringLiteral("StringGrid%1").arg(block * 5 + n));
    };
    FillPersonalGrids(entry, {&grid(1), &grid(2), &grid(3), &grid(4), &grid(5)});
}

void TAddressBook::FillCover()
{
    for (PageElement& e : m_template.elements) {
        if (e.kind == ElementKind::Grid || e.name.startsWith(QLatin1String("Caption")))
            e.visible = false;
    }
    for (const char* name : {"Bevel1", "Bevel2", "Bevel3", "Letter", "LetterTab", "LetterTabChar", "PageTitle", "PageXofX"})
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

}  // namespace cardix

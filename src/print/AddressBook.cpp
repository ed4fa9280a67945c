#include "print/AddressBook.h"

#include "book/Cp1252.h"
#include "book/SortKey.h"
#include "settings/AppPreferences.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>

namespace cardix {
namespace {

constexpr int kBlocks = 4;
constexpr int kRowHeight = 16;
const QString kSansSerif = QStringLiteral("MS Sans Serif");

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

PrintFont Font(const QString& family, int height, bool bold = false, bool italic = false, bool underline = false)
{
    PrintFont f;
    f.family = family;
    f.height = height;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    return f;
}

PageElement Element(const QString& name, ElementKind kind, int left, int top, int width, int height)
{
    PageElement e;
    e.name = name;
    e.kind = kind;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    return e;
}

PageElement Label(const QString& name, int left, int top, int width, int height, const PrintFont& font,
                  TextAlign align = TextAlign::Left, const QString& text = {})
{
    PageElement e = Element(name, ElementKind::Label, left, top, width, height);
    e.font = font;
    e.alignment = align;
    e.text = text;
    return e;
}

PageElement SilverRect(const QString& name, int left, int top, int width, int height)
{
    PageElement e = Element(name, ElementKind::Shape, left, top, width, height);
    e.brushColor = QColor(192, 192, 192);
    return e;
}

// The bitmaps of the template, drawn rather than stored.
QImage Scissors()
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawEllipse(QRectF(1.5, 11.5, 6, 6));
    p.drawEllipse(QRectF(12.5, 11.5, 6, 6));
    p.drawLine(QPointF(6, 12), QPointF(15, 1));
    p.drawLine(QPointF(14, 12), QPointF(5, 1));
    return image;
}

QImage BinderMark()
{
    QImage image(4, 25, QImage::Format_ARGB32);
    image.fill(Qt::black);
    return image;
}

QImage CoverPicture()
{
    QImage image(200, 196, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(QColor(210, 210, 210));
    p.drawRoundedRect(QRectF(40, 20, 120, 156), 8, 8);  // the booklet
    p.setBrush(Qt::white);
    p.drawRect(QRectF(160, 40, 18, 26));  // thumb tabs
    p.drawRect(QRectF(160, 80, 18, 26));
    p.drawRect(QRectF(160, 120, 18, 26));
    p.setPen(QPen(Qt::black, 2));
    for (int y = 70; y <= 150; y += 16)
        p.drawLine(QPointF(58, y), QPointF(142, y));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(82, 32, 36, 28));  // a head and shoulders
    return image;
}

QString Joined(const QString& a, const QString& separator, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + separator + b;
}

}  // namespace

AddressBookSettings AddressBookSettings::From(const TAppPreferences& prefs)
{
    AddressBookSettings s;
    s.nameOrder = prefs.NameOrder;
    s.addressFormat = prefs.AddressFormat;
    s.dontPrintBorders = prefs.cbDontPrintBorders;
    s.convertAccents = ConvertAccents(prefs);
    return s;
}

TAddressBook::TAddressBook(AddressBookSettings settings) : m_settings(std::move(settings))
{
    BuildTemplate();
    m_engine.PageTemplate = &m_template;
}

PageElement& TAddressBook::El(const QString& name)
{
    PageElement* e = m_template.find(name);
    Q_ASSERT(e);
    return *e;
}

void TAddressBook::BuildTemplate()
{
    auto& els = m_template.elements;
    els.push_back(Element(QStringLiteral("PageShape"), ElementKind::Shape, 20, 24, 689, 918));
    PageElement tab = Element(QStringLiteral("LetterTab"), ElementKind::Shape, 682, 24, 53, 0);
    tab.shape = ShapeKind::RoundRect;
    els.push_back(tab);
    els.push_back(Label(QStringLiteral("LetterTabChar"), 711, 0, 18, 16, Font(kSansSerif, 13, true), TextAlign::Center));

    const QImage scissors = Scissors();
    const std::array<QPoint, 3> scissorPlaces{QPoint(15, 1), QPoint(722, 2), QPoint(-1, 934)};
    for (int i = 0; i < 3; ++i) {
        PageElement e = Element(QStringLiteral("scissor%1").arg(i + 1), ElementKind::Picture,
                                scissorPlaces[i].x(), scissorPlaces[i].y(), 20, 20);
        e.picture = scissors;
        els.push_back(e);
    }
    const QImage binder = BinderMark();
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
            PageElement e = Element(QStringLiteral("StringGrid%1").arg(grid++), ElementKind::Grid, left, top, width, height);
            e.font = font;
            e.setGridSize(1, rows);
            e.defaultRowHeight = kRowHeight;
            e.rowHeights.assign(std::size_t(rows), kRowHeight);
            els.push_back(e);
        };
        addGrid(p.nameLeft, p.nameTop, 609, 19, 1, Font(QStringLiteral("Arial"), 13, true));
        addGrid(p.addressLeft, p.addressTop, 609, 4 * kRowHeight + 4, 4, Font(QStringLiteral("Arial"), 12));
        addGrid(p.leftPhoneLeft, p.phoneTop, 222, 56, 3, Font(QStringLiteral("Arial"), 12));
        addGrid(p.rightPhoneLeft, p.phoneTop, 222, 56, 3, Font(QStringLiteral("Arial"), 12));
        addGrid(p.mailLeft, p.mailTop, 529, 42, 2, Font(QStringLiteral("Arial"), 12));

        const QString prefix = QStringLiteral("Caption%1_").arg(b + 1);
        int n = 1;
        auto caption = [&](int left, int top, int width, const QString& text) {
            els.push_back(Label(prefix + QString::number(n++), left, top, width, 13, captionFont, TextAlign::Left, text));
        };
        const std::array<QString, 3> leftCaptions{QStringLiteral("Personnel:"), QStringLiteral("Fax:"), QStringLiteral("Cellullaire:")};
        const std::array<QString, 3> rightCaptions{QStringLiteral("Personnel:"), QStringLiteral("Tél. travail:"), QStringLiteral("Pagette:")};
        for (int r = 0; r < 3; ++r) {
            caption(p.leftPhoneLeft - 83, p.phoneTop + r * kRowHeight, 82, leftCaptions[std::size_t(r)]);
            caption(p.rightPhoneLeft - 75, p.phoneTop + r * kRowHeight, 75, rightCaptions[std::size_t(r)]);
        }
        caption(p.mailLeft - 83, p.mailTop, 82, QStringLiteral("Adresse E-Mail:"));
        caption(p.mailLeft - 83, p.mailTop + kRowHeight, 82, QStringLiteral("Site Web:"));
    }
}

void TAddressBook::SetEntries(std::span<TEntryRecord* const> entries, PrintEntryFilter filter)
{
    m_entries = entries;
    m_filter = filter;
}

char TAddressBook::Letter(const TEntryRecord& entry) const
{
    std::string key = SortKey(SortByLastName, entry, m_settings.dateFormat);
    char c = key.empty() ? ' ' : key.front();
    if (m_settings.convertAccents)
        c = FoldAccent(c);
    return UpperCp1252(c);
}

std::size_t TAddressBook::FirstPassing(std::size_t from) const
{
    return m_filter.NextPassing(m_entries, std::min(from, m_entries.size()));
}

QString TAddressBook::TabText() const
{
    const PageElement* e = const_cast<PrintTemplate&>(m_template).find(QStringLiteral("LetterTabChar"));
    return e ? e->text : QString();
}

std::size_t TAddressBook::FillLayout(std::size_t first, int& pageCounter)
{
    for (PageElement& e : m_template.elements) {
        if (e.kind != ElementKind::Grid)
            continue;
        e.gridLineWidth = 0;
        e.colWidths.assign(1, e.width);
        std::fill(e.cells.begin(), e.cells.end(), kWritingLine);
    }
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
    auto text = [&entry](EntryField f) { return FromCp1252(entry.Text(f)); };
    auto grid = [this, block](int n) -> PageElement& {
        return El(QStringLiteral("StringGrid%1").arg(block * 5 + n));
    };

    const QString last = text(EntryField::LastName);
    const QString firstName = text(EntryField::FirstName);
    QString name = m_settings.nameOrder == 1 ? Joined(last, QStringLiteral(", "), firstName)
                                             : Joined(firstName, QStringLiteral(" "), last);
    if (const QString title = text(EntryField::Title); !title.isEmpty())
        name += QStringLiteral("   (") + title + QLatin1Char(')');
    grid(1).setCell(0, 0, name);

    const QString town = text(EntryField::Town);
    const QString province = text(EntryField::Province);
    const QString postal = text(EntryField::PostalCode);
    const QString townLine = m_settings.addressFormat == 1
        ? Joined(Joined(town, QStringLiteral(", "), province), QStringLiteral(" "), postal)
        : Joined(postal, QStringLiteral(" "), Joined(town, QStringLiteral(", "), province));
    PageElement& address = grid(2);
    address.setCell(0, 0, text(EntryField::Street1));
    address.setCell(0, 1, text(EntryField::Street2));
    address.setCell(0, 2, townLine);
    address.setCell(0, 3, text(EntryField::Country));

    auto rows = [&](PageElement& g, std::initializer_list<EntryField> fields) {
        int row = 0;
        for (EntryField f : fields)
            g.setCell(0, row++, text(f));
    };
    rows(grid(3), {EntryField::Phone1, EntryField::Fax, EntryField::Cellullar});
    rows(grid(4), {EntryField::Phone2, EntryField::WorkPhone, EntryField::Pager});
    rows(grid(5), {EntryField::EMail, EntryField::WebSite});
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

int TAddressBook::CountPages()
{
    int counter = 0;
    std::size_t next = FirstPassing(0);
    do {
        next = FillLayout(next, counter);
    } while (next < m_entries.size());
    return counter;
}

std::optional<TAddressBook::RunResult> TAddressBook::Print(QPagedPaintDevice& device, const QString& documentTitle,
                                                           const PrintRange& range, TBookOptions& options)
{
    m_engine.Caption = QStringLiteral("Livret d'adresses [") + documentTitle + QLatin1Char(']');
    m_engine.PrintOffsetTop = 10;
    m_engine.PrintOffsetLeft = 10;
    m_engine.NoMorePages = false;

    RunResult result;
    result.total = CountPages();

    // A blank tab (the cover, a page without entries) records no letter.
    auto tab = [this] { return ToCp1252(TabText().trimmed()).value_or(std::string()); };
    int counter = 0;
    std::size_t next = FillLayout(FirstPassing(0), counter);
    while (!range.StartsAt(counter, tab())) {
        if (next >= m_entries.size()) {
            FinishPrintedLetters(options);
            return result;
        }
        next = FillLayout(next, counter);
    }

    StartPrintedLetters(options, tab());
    if (OnPagePrinted)
        OnPagePrinted(m_template, counter);
    ++result.printed;
    m_engine.OnPrepareNextPage = [&](TPrintPage& engine) {
        if (range.EndsAfter(counter, result.total) || next >= m_entries.size()) {
            engine.NoMorePages = true;
            return;
        }
        next = FillLayout(next, counter);
        while (!range.Prints(tab())) {
            if (next >= m_entries.size()) {
                engine.NoMorePages = true;
                return;
            }
            next = FillLayout(next, counter);
        }
        RecordPrintedLetter(options, tab());
        if (OnPagePrinted)
            OnPagePrinted(m_template, counter);
        ++result.printed;
    };
    const bool painted = m_engine.Print(device);
    m_engine.OnPrepareNextPage = nullptr;
    FinishPrintedLetters(options);
    if (!painted)
        return std::nullopt;
    return result;
}

int TAddressBook::StartPreview()
{
    m_engine.Caption = QStringLiteral(" Livret d'adresses [Aperçu]");
    m_engine.PreviewMenu = true;
    m_engine.SetPreviewRulers(false);
    m_engine.PrintOffsetTop = 10;
    m_engine.PrintOffsetLeft = 10;
    m_engine.PreviewFormHeight = 440;
    m_engine.PreviewFormWidth = 600;
    const int total = CountPages();
    m_page = 0;
    m_next = FillLayout(FirstPassing(0), m_page);
    m_engine.NoMorePages = false;
    m_engine.OnPrepareNextPage = [this](TPrintPage& engine) { PreviewNext(engine); };
    m_engine.OnPreparePrevPage = [this](TPrintPage& engine) { PreviewPrevious(engine); };
    return total;
}

void TAddressBook::PreviewNext(TPrintPage& engine)
{
    engine.NoMorePages = m_next >= m_entries.size();
    if (!engine.NoMorePages)
        m_next = FillLayout(m_next, m_page);
}

void TAddressBook::PreviewPrevious(TPrintPage& engine)
{
    engine.NoMorePages = m_page <= 1;
    if (engine.NoMorePages)
        return;
    // Pages depend on the ones before them, so the previous page is refilled from the start.
    const int target = m_page - 1;
    m_page = 0;
    m_next = FillLayout(FirstPassing(0), m_page);
    while (m_page < target)
        m_next = FillLayout(m_next, m_page);
}

}  // namespace cardix

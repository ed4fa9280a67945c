#include "print/PocketSized.h"

#include "book/Cp1252.h"
#include "print/TemplateParts.h"

#include <array>
#include <optional>

namespace cardix {
namespace {

// The three columns and three rows of small pages: their frames and their grids.
constexpr std::array<int, 3> kFrameLefts{24, 262, 501};
constexpr std::array<int, 3> kFrameTops{27, 331, 635};
constexpr std::array<int, 3> kGridLefts{41, 281, 518};
constexpr std::array<int, 3> kGridTops{33, 339, 642};
constexpr int kFrameWidth = 240;
constexpr int kFrameHeight = 305;
constexpr int kGridWidth = 220;
constexpr int kRowHeight = 10;
constexpr int kSheetRight = 741;
constexpr int kSheetBottom = 940;

const QString kNotesLine = QStringLiteral("_ _ _ _ _ _ _ _ _ _ _ _");

QString NotesHeading()
{
    return QString(36, QLatin1Char(' ')) + QStringLiteral("- NOTES -");
}

QString LetterHeading(char letter)
{
    return QString(40, QLatin1Char(' ')) + QStringLiteral("- ") + FromCp1252(std::string_view(&letter, 1))
           + QStringLiteral(" -");
}

QString Numbered(const char* prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

// The numbers after Phone1, in the order they print, with the mark that tells them apart.
struct NumberLine {
    EntryField field;
    const char* suffix;
    TPocketSized::PhoneLine line;
};
constexpr std::array<NumberLine, 5> kNumbers{{
    {EntryField::Phone2, "", TPocketSized::PhoneLine::Phone2},
    {EntryField::Fax, " [Fax]", TPocketSized::PhoneLine::Fax},
    {EntryField::WorkPhone, " [Trv]", TPocketSized::PhoneLine::WorkPhone},
    {EntryField::Cellullar, " [Cel]", TPocketSized::PhoneLine::Cellullar},
    {EntryField::Pager, " [Pgt]", TPocketSized::PhoneLine::Pager},
}};

std::size_t NumberIndex(TPocketSized::PhoneLine line)
{
    for (std::size_t i = 0; i < kNumbers.size(); ++i)
        if (kNumbers[i].line == line)
            return i;
    return 0;
}

}  // namespace

TPocketSized::TPocketSized(LayoutSettings settings) : BookLayout(std::move(settings))
{
    BuildTemplate();
}

QString TPocketSized::JobName(const QString& documentTitle) const
{
    return QStringLiteral("Mini-livret de téléphones [") + documentTitle + QLatin1Char(']');
}

QString TPocketSized::PreviewTitle() const
{
    return QStringLiteral(" Mini-livret de téléphones [Aperçu]");
}

void TPocketSized::BuildTemplate()
{
    auto& els = m_template.elements;
    // Frames first: each one's white ground covers the edge it shares with the one before, so
    // every cut line prints once.
    for (int i = 0; i < kSmallPages; ++i)
        els.push_back(Element(Numbered("Shape", i + 1), ElementKind::Shape, kFrameLefts[std::size_t(i % 3)],
                              kFrameTops[std::size_t(i / 3)], kFrameWidth, kFrameHeight));

    const PrintFont gridFont = Font(kSansSerif, 8);
    const PrintFont titleFont = Font(kSansSerif, 8, false, true);
    const PrintFont numberFont = Font(QStringLiteral("Courier New"), 11, true);
    const QImage binder = BinderMarkPicture();
    for (int i = 0; i < kSmallPages; ++i) {
        const int frameLeft = kFrameLefts[std::size_t(i % 3)];
        const int frameTop = kFrameTops[std::size_t(i / 3)];
        PageElement grid = Element(Numbered("StringGrid", i + 1), ElementKind::Grid, kGridLefts[std::size_t(i % 3)],
                                   kGridTops[std::size_t(i / 3)], kGridWidth, kRows * kRowHeight);
        grid.font = gridFont;
        grid.defaultRowHeight = kRowHeight;
        grid.setGridSize(2, kRows);
        els.push_back(grid);
        els.push_back(Label(Numbered("PageTitle", i + 1), frameLeft + 17, frameTop + kFrameHeight - 20, 105, 13, titleFont));
        els.push_back(Label(Numbered("PageNo", i + 1), frameLeft + kFrameWidth - 64, frameTop + kFrameHeight - 21, 56, 14,
                            numberFont, TextAlign::Right));
        els.push_back(
            Picture(Numbered("broche", i + 1), frameLeft + 6, frameTop + (kFrameHeight - 25) / 2, 4, 25, binder));
    }

    // Scissors at both ends of each inner cut line.
    const QImage scissors = ScissorsPicture();
    const std::array<QPoint, 8> scissorPlaces{QPoint(253, 5), QPoint(492, 5), QPoint(253, kSheetBottom + 2),
                                              QPoint(492, kSheetBottom + 2), QPoint(2, 321), QPoint(2, 625),
                                              QPoint(kSheetRight + 2, 321), QPoint(kSheetRight + 2, 625)};
    for (std::size_t i = 0; i < scissorPlaces.size(); ++i)
        els.push_back(
            Picture(Numbered("scissor", int(i) + 1), scissorPlaces[i].x(), scissorPlaces[i].y(), 20, 20, scissors));

    els.push_back(CoverPhoto(45, 70));
    els.push_back(Label(QStringLiteral("TodayDate"), 109, 315, 140, 16, Font(kArial, 11, false, true)));
}

void TPocketSized::ResetSmallPages()
{
    // An untouched small page prints as a notes page: writing lines on every other row.
    for (int i = 1; i <= kSmallPages; ++i) {
        PageElement& grid = El(Numbered("StringGrid", i));
        grid.gridLineWidth = 0;
        grid.colWidths = {125, 100};
        for (int row = 0; row < kRows; ++row) {
            const QString text = row % 2 == 0 ? kNotesLine : QString();
            grid.setCell(0, row, text);
            grid.setCell(1, row, text);
        }
        grid.setCell(0, 0, NotesHeading());
        grid.setCell(1, 0, QString());
        El(Numbered("PageTitle", i)).text = Title;
    }
}

void TPocketSized::ShowCover(bool cover)
{
    for (const char* name : {"StringGrid1", "PageTitle1", "PageNo1"})
        El(QString::fromLatin1(name)).visible = !cover;
    PageElement& date = El(QStringLiteral("TodayDate"));
    date.visible = cover;
    PageElement& photo = El(QStringLiteral("PhotoCouvertureBW"));
    photo.visible = cover;
    if (cover) {
        date.text = FromCp1252(FormatDate(m_settings.today, m_settings.dateFormat));
        date.left = 109;
        date.top = 315;
        photo.left = 45;
        photo.top = 70;
    }
}

std::size_t TPocketSized::FillLayout(std::size_t first, int& pageCounter)
{
    ResetSmallPages();
    m_headings.clear();
    const bool firstSheet = pageCounter == 1;
    if (firstSheet)
        m_pending = PhoneLine::None;  // nothing comes before the first sheet
    ShowCover(firstSheet);
    PageElement& firstNumber = El(QStringLiteral("PageNo1"));
    if (firstSheet) {
        firstNumber.text.clear();
        --pageCounter;
    } else {
        firstNumber.text = QStringLiteral("Page ") + QString::number(pageCounter);
    }
    for (int i = 2; i <= kSmallPages; ++i)
        El(Numbered("PageNo", i)).text = QStringLiteral("Page ") + QString::number(pageCounter + i - 1);
    pageCounter += kSmallPages;

    // The cursor: a small page (1 to 9) and a row of its grid.
    int page = firstSheet ? 2 : 1;
    int row = 0;
    PageElement* grid = &El(Numbered("StringGrid", page));
    auto nextPage = [&] {
        if (++page > kSmallPages)
            return false;
        grid = &El(Numbered("StringGrid", page));
        row = 0;
        return true;
    };
    auto emptyRows = [&](int from, int to) {
        for (int r = from; r < to; ++r) {
            grid->setCell(0, r, QString());
            grid->setCell(1, r, QString());
        }
    };

    std::optional<char> current;  // no letter yet on this sheet
    std::size_t entry = first;
    for (; entry < EntryCount(); ++entry) {
        const TEntryRecord& e = EntryAt(entry);
        std::size_t number = 0;
        bool nameRowOpen = false;  // the name's row still waits for a number
        if (m_pending != PhoneLine::None) {
            // The entry left over from the sheet before goes on without its name or heading.
            number = NumberIndex(m_pending);
            m_pending = PhoneLine::None;
        } else {
            if (row >= kRows && !nextPage())
                return entry;
            const char letter = Letter(e);
            if (current != letter) {
                // A heading takes three rows and needs a name under it.
                if (kRows - row <= 3) {
                    emptyRows(row, kRows);
                    if (!nextPage())
                        return entry;
                }
                emptyRows(row, row + 3);
                grid->setCell(0, row + 1, LetterHeading(letter));
                row += 3;
                current = letter;
                m_headings += FromCp1252(std::string_view(&letter, 1));
            }
            grid->setCell(0, row, NameLine(e, m_settings.nameOrder));
            const QString phone1 = FromCp1252(e.Text(EntryField::Phone1));
            if (phone1.isEmpty()) {
                nameRowOpen = true;
            } else {
                grid->setCell(1, row, phone1);
                ++row;
            }
        }
        for (; number < kNumbers.size(); ++number) {
            const QString value = FromCp1252(e.Text(kNumbers[number].field));
            if (value.isEmpty())
                continue;
            if (row >= kRows && !nextPage()) {
                m_pending = kNumbers[number].line;
                return entry;
            }
            // A name written on this row stays; a writing line or the notes heading goes.
            if (const QString left = grid->cell(0, row); left == kNotesLine || left == NotesHeading())
                grid->setCell(0, row, QString());
            grid->setCell(1, row, value + QString::fromLatin1(kNumbers[number].suffix));
            ++row;
            nameRowOpen = false;
        }
        if (nameRowOpen)
            ++row;  // an entry without any number still takes its name's row
    }
    if (first < EntryCount())
        emptyRows(row, kRows);
    return EntryCount();
}

QString TPocketSized::TabText() const
{
    return m_headings;
}

int TPocketSized::CountPages()
{
    int counter = 1;
    std::size_t next = 0;
    do {
        next = FillLayout(next, counter);
    } while (next < EntryCount());
    return counter / kSmallPages;
}

QString TPocketSized::PageLabel(int page, int total) const
{
    return QStringLiteral("Page %1 sur %2").arg(page / kSmallPages).arg(total);
}

std::optional<BookLayout::RunResult> TPocketSized::Print(QPagedPaintDevice& device, const QString& documentTitle,
                                                         const PrintRange&, TBookOptions&)
{
    // This booklet's run never records printed letters: no range dialog ever shows them.
    ApplyPrintSettings(documentTitle);
    RunResult result;
    result.total = PageTotal();
    int counter = 1;
    std::size_t next = FillLayout(0, counter);
    auto told = [&] {
        if (OnPagePrinted)
            OnPagePrinted(m_template, counter);
        ++result.printed;
    };
    told();
    m_engine.OnPrepareNextPage = [&](TPrintPage& engine) {
        engine.NoMorePages = next >= EntryCount();
        if (engine.NoMorePages)
            return;
        next = FillLayout(next, counter);
        told();
    };
    const bool painted = m_engine.Print(device);
    m_engine.OnPrepareNextPage = nullptr;
    if (!painted)
        return std::nullopt;
    return result;
}

int TPocketSized::StartPreview()
{
    ApplyPreviewSettings();
    const int total = PageTotal();
    m_sheets.clear();
    FillPocketPreviewSheet({1, 0, PhoneLine::None});
    m_engine.NoMorePages = false;
    m_engine.OnPrepareNextPage = [this](TPrintPage& engine) {
        engine.NoMorePages = m_next >= EntryCount();
        if (!engine.NoMorePages)
            FillPocketPreviewSheet({m_page, m_next, m_pending});
    };
    m_engine.OnPreparePrevPage = [this](TPrintPage& engine) {
        engine.NoMorePages = m_sheets.size() <= 1;
        if (engine.NoMorePages)
            return;
        // A sheet depends on its counter, its first entry and the number it continues with,
        // all kept when it was first reached.
        m_sheets.pop_back();
        const SheetStart previous = m_sheets.back();
        m_sheets.pop_back();
        FillPocketPreviewSheet(previous);
    };
    return total;
}

void TPocketSized::FillPocketPreviewSheet(SheetStart start)
{
    m_sheets.push_back(start);
    m_page = start.counter;
    m_pending = start.pending;
    m_next = FillLayout(start.first, m_page);
}

}  // namespace cardix

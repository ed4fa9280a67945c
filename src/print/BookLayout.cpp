#include "print/BookLayout.h"

#include "book/Cp1252.h"
#include "book/SortKey.h"
#include "print/AddressBook.h"
#include "print/CmpAddressBook.h"
#include "print/Franklin.h"
#include "print/PocketSized.h"
#include "print/PrintStyles.h"
#include "settings/AppPreferences.h"

#include <QStringList>

#include <algorithm>

namespace cardix {

LayoutSettings LayoutSettings::From(const TAppPreferences& prefs)
{
    LayoutSettings s;
    s.nameOrder = prefs.NameOrder;
    s.addressFormat = prefs.AddressFormat;
    s.dontPrintBorders = prefs.cbDontPrintBorders;
    s.convertAccents = ConvertAccents(prefs);
    return s;
}

LayoutSettings LayoutSettings::From(const TAppPreferences& prefs, const SortContext& book)
{
    LayoutSettings s = From(prefs);
    s.convertAccents = book.collator.ConvertAccents();
    s.dateFormat = book.dateFormat;
    return s;
}

QString JoinGiven(const QString& a, const QString& separator, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + separator + b;
}

QString NameLine(const TEntryRecord& entry, int nameOrder)
{
    const QString last = FromCp1252(entry.Text(EntryField::LastName));
    const QString first = FromCp1252(entry.Text(EntryField::FirstName));
    return nameOrder == 1 ? JoinGiven(last, QStringLiteral(", "), first) : JoinGiven(first, QStringLiteral(" "), last);
}

QString TownLine(const TEntryRecord& entry, int addressFormat)
{
    const QString town = FromCp1252(entry.Text(EntryField::Town));
    const QString province = FromCp1252(entry.Text(EntryField::Province));
    const QString postal = FromCp1252(entry.Text(EntryField::PostalCode));
    const QString townProvince = JoinGiven(town, QStringLiteral(", "), province);
    return addressFormat == 1 ? JoinGiven(townProvince, QStringLiteral(" "), postal)
                              : JoinGiven(postal, QStringLiteral(" "), townProvince);
}

BookLayout::BookLayout(LayoutSettings settings) : m_settings(std::move(settings))
{
    m_engine.PageTemplate = &m_template;
}

BookLayout::~BookLayout() = default;

void BookLayout::SetEntries(std::span<TEntryRecord* const> entries, PrintEntryFilter filter)
{
    m_entries = entries;
    m_filter = filter;
    m_pageTotal.reset();
}

char BookLayout::Letter(const TEntryRecord& entry) const
{
    return EntryLetter(entry, m_settings.convertAccents, m_settings.dateFormat);
}

std::size_t BookLayout::FirstPassing(std::size_t from) const
{
    return m_filter.NextPassing(m_entries, std::min(from, m_entries.size()));
}

PageElement& BookLayout::El(const QString& name)
{
    PageElement* e = m_template.find(name);
    Q_ASSERT(e);
    return *e;
}

void BookLayout::ResetGrids()
{
    for (PageElement& e : m_template.elements) {
        if (e.kind != ElementKind::Grid)
            continue;
        e.gridLineWidth = 0;
        e.colWidths.assign(1, e.width);
        std::fill(e.cells.begin(), e.cells.end(), kWritingLine);
    }
}

void BookLayout::FillPersonalGrids(const TEntryRecord& entry, const PersonalGrids& grids, bool withTitle) const
{
    auto text = [&entry](EntryField f) { return FromCp1252(entry.Text(f)); };
    QString name = NameLine(entry, m_settings.nameOrder);
    if (const QString title = text(EntryField::Title); withTitle && !title.isEmpty())
        name += QStringLiteral("   (") + title + QLatin1Char(')');
    grids.name->setCell(0, 0, name);

    grids.address->setCell(0, 0, text(EntryField::Street1));
    grids.address->setCell(0, 1, text(EntryField::Street2));
    grids.address->setCell(0, 2, TownLine(entry, m_settings.addressFormat));
    grids.address->setCell(0, 3, text(EntryField::Country));

    auto rows = [&](PageElement* g, std::initializer_list<EntryField> fields) {
        int row = 0;
        for (EntryField f : fields)
            g->setCell(0, row++, text(f));
    };
    rows(grids.leftPhones, {EntryField::Phone1, EntryField::Fax, EntryField::Cellullar});
    rows(grids.rightPhones, {EntryField::Phone2, EntryField::WorkPhone, EntryField::Pager});
    rows(grids.mail, {EntryField::EMail, EntryField::WebSite});
}

void BookLayout::FillCompanyGrids(const TEntryRecord& entry, const CompanyGrids& grids)
{
    auto text = [&entry](EntryField f) { return FromCp1252(entry.Text(f)); };
    const QString comma = QStringLiteral(", ");
    grids.name->setCell(0, 0, text(EntryField::CieName));
    grids.address->setCell(0, 0, text(EntryField::CieStreet1));
    grids.address->setCell(0, 1, text(EntryField::CieStreet2));
    grids.address->setCell(0, 2, JoinGiven(text(EntryField::CieTown), comma, text(EntryField::CieProvince)));
    grids.address->setCell(0, 3, JoinGiven(text(EntryField::CiePostalCode), comma, text(EntryField::CieCountry)));
    grids.phone->setCell(0, 0, text(EntryField::CiePhone));
    grids.fax->setCell(0, 0, text(EntryField::CieFax));
    grids.mail->setCell(0, 0, text(EntryField::CieEMail));
    grids.mail->setCell(0, 1, text(EntryField::CieWebSite));
}

QString BookLayout::CommentLines()
{
    const QString line = QStringLiteral("_ ").repeated(38).chopped(1);
    QStringList lines;
    for (int i = 0; i < 6; ++i)
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

void BookLayout::ResetBoxes()
{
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

QString BookLayout::CommentText(const TEntryRecord& entry)
{
    QString text = FromCp1252(entry.Text(EntryField::Comment));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int BookLayout::PageTotal()
{
    if (!m_pageTotal)
        m_pageTotal = CountPages();
    return *m_pageTotal;
}

int BookLayout::CountPages()
{
    int counter = 0;
    std::size_t next = FirstPassing(0);
    do {
        next = FillLayout(next, counter);
    } while (next < m_entries.size());
    return counter;
}

QString BookLayout::PageLabel(int page, int total) const
{
    return QStringLiteral("Page %1 sur %2").arg(page).arg(total);
}

std::string BookLayout::SheetLetters() const
{
    // A blank tab (the cover, a page without entries) records no letter.
    return ToCp1252(TabText().trimmed()).value_or(std::string());
}

bool BookLayout::RangeStartsAt(const PrintRange& range, int counter) const
{
    return range.StartsAt(counter, SheetLetters());
}

bool BookLayout::RangePrints(const PrintRange& range) const
{
    return range.Prints(SheetLetters());
}

bool BookLayout::RangeEndsAfter(const PrintRange& range, int counter, int total) const
{
    return range.EndsAfter(counter, total);
}

std::optional<BookLayout::RunResult> BookLayout::Print(QPagedPaintDevice& device, const QString& documentTitle,
                                                       const PrintRange& range, TBookOptions& options)
{
    ApplyPrintSettings(documentTitle);
    RunResult result;
    result.total = PageTotal();

    int counter = 0;
    std::size_t next = FillLayout(FirstPassing(0), counter);
    while (!RangeStartsAt(range, counter)) {
        if (next >= m_entries.size()) {
            FinishPrintedLetters(options);
            return result;
        }
        next = FillLayout(next, counter);
    }

    StartPrintedLetters(options, SheetLetters());
    if (OnPagePrinted)
        OnPagePrinted(m_template, counter);
    ++result.printed;
    m_engine.OnPrepareNextPage = [&](TPrintPage& engine) {
        if (RangeEndsAfter(range, counter, result.total) || next >= m_entries.size()) {
            engine.NoMorePages = true;
            return;
        }
        next = FillLayout(next, counter);
        while (!RangePrints(range)) {
            if (next >= m_entries.size()) {
                engine.NoMorePages = true;
                return;
            }
            next = FillLayout(next, counter);
        }
        RecordPrintedLetter(options, SheetLetters());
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

void BookLayout::ApplyPrintSettings(const QString& documentTitle)
{
    m_engine.Caption = JobName(documentTitle);
    m_engine.PrintOffsetTop = 10;
    m_engine.PrintOffsetLeft = 10;
    m_engine.NoMorePages = false;
}

void BookLayout::ApplyPreviewSettings()
{
    m_engine.Caption = PreviewTitle();
    m_engine.PreviewMenu = true;
    m_engine.SetPreviewRulers(false);
    m_engine.PrintOffsetTop = 10;
    m_engine.PrintOffsetLeft = 10;
    m_engine.PreviewFormHeight = 440;
    m_engine.PreviewFormWidth = 600;
}

int BookLayout::StartPreview()
{
    ApplyPreviewSettings();
    const int total = PageTotal();
    m_visited.clear();
    m_page = 0;
    FillPreviewSheet(FirstPassing(0));
    m_engine.NoMorePages = false;
    m_engine.OnPrepareNextPage = [this](TPrintPage& engine) { PreviewNext(engine); };
    m_engine.OnPreparePrevPage = [this](TPrintPage& engine) { PreviewPrevious(engine); };
    return total;
}

void BookLayout::FillPreviewSheet(std::size_t first)
{
    m_visited.push_back({m_page, first});
    m_next = FillLayout(first, m_page);
}

void BookLayout::PreviewNext(TPrintPage& engine)
{
    engine.NoMorePages = m_next >= m_entries.size();
    if (!engine.NoMorePages)
        FillPreviewSheet(m_next);
}

void BookLayout::PreviewPrevious(TPrintPage& engine)
{
    engine.NoMorePages = m_visited.size() <= 1;
    if (engine.NoMorePages)
        return;
    // A sheet depends only on where it starts and on its counter, both kept when it was first
    // reached, so the sheet before is filled again exactly as it was then.
    m_visited.pop_back();
    const SheetStart previous = m_visited.back();
    m_visited.pop_back();
    m_page = previous.counter;
    FillPreviewSheet(previous.first);
}

bool HasBookLayout(int style)
{
    // Every style of the table has its layout.
    return FindPrintStyle(style) != nullptr;
}

std::unique_ptr<BookLayout> CreateBookLayout(int style, const LayoutSettings& settings)
{
    switch (style) {
    case 1:
        return std::make_unique<TPocketSized>(settings);
    case 2:
        return std::make_unique<TAddressBook>(settings);
    case 3:
        return std::make_unique<TCmpAddressBook>(settings);
    case 4:
        return std::make_unique<TFranklin>(settings);
    case 5:
        return std::make_unique<TBusCmpAddressBook>(settings);
    case 6:
        return std::make_unique<TBusFranklin>(settings);
    default:
        return nullptr;
    }
}

}  // namespace cardix

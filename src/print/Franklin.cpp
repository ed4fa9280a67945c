#include "print/Franklin.h"

#include "book/Cp1252.h"
#include "print/TemplateParts.h"

#include <algorithm>

namespace cardix {
namespace {

constexpr int kBlocks = 4;

struct XY {
    int x, y;
};

// The personal part of each entry block on the planner sheet with birthdays.
struct EntryPlace {
    XY name, address, leftPhones, rightPhones, mail, birthday, comment;
};
constexpr std::array<EntryPlace, kBlocks> kEntryPlaces{{
    {{91, 80}, {91, 102}, {153, 175}, {362, 177}, {153, 233}, {153, 276}, {152, 303}},
    {{90, 395}, {90, 417}, {152, 495}, {362, 494}, {152, 552}, {152, 595}, {152, 619}},
    {{559, 80}, {559, 102}, {621, 177}, {830, 179}, {621, 235}, {621, 278}, {620, 304}},
    {{558, 397}, {558, 419}, {620, 497}, {830, 496}, {620, 554}, {620, 597}, {620, 621}},
}};

// The sheet with companies moves each personal part to these name tops and adds the company
// part at these places.
constexpr std::array<int, kBlocks> kCompanyNameTops{57, 395, 57, 395};
constexpr std::array<XY, kBlocks> kCompanyPlaces{{{94, 240}, {93, 579}, {562, 240}, {560, 578}}};

// The rules under the entries, with and without companies.
constexpr std::array<XY, kBlocks> kBevels{{{85, 377}, {85, 697}, {553, 378}, {553, 699}}};
constexpr std::array<XY, kBlocks> kCompanyBevels{{{85, 380}, {85, 714}, {553, 380}, {553, 714}}};
constexpr int kBevelWidth = 416;

constexpr int kNameWidth = 400;
constexpr int kAddressHeight = 4 * kGridRowHeight + 4;
constexpr int kPhoneWidth = 129;
constexpr int kMailWidth = 340;

const QString kBlankLetter = QStringLiteral("     ");

QString EntryName(const char* pattern, int block) { return QString::fromLatin1(pattern).arg(block + 1); }

bool IsCaption(const PageElement& e) { return e.name.startsWith(QLatin1String("Caption")); }

bool IsEntryPart(const PageElement& e)
{
    return e.kind == ElementKind::Grid || e.kind == ElementKind::Edit || e.kind == ElementKind::Memo || IsCaption(e);
}

}  // namespace

FranklinLayout::FranklinLayout(LayoutSettings settings, bool withCompany)
    : BookLayout(std::move(settings)), m_company(withCompany)
{
    BuildTemplate();
}

void FranklinLayout::BuildTemplate()
{
    auto& els = m_template.elements;
    PageElement separator = Element(QStringLiteral("PageSeparator"), ElementKind::Bevel, m_company ? 512 : 511, 0, 14, 750);
    separator.bevel = BevelShape::LeftLine;
    els.push_back(separator);

    const auto& bevels = m_company ? kCompanyBevels : kBevels;
    for (int i = 0; i < kBlocks; ++i) {
        const XY at = bevels[std::size_t(i)];
        PageElement e = Element(EntryName("Bevel%1", i), ElementKind::Bevel, at.x, at.y, kBevelWidth, 10);
        e.bevel = BevelShape::BottomLine;
        els.push_back(e);
    }

    const int letterTop = m_company ? 9 : 25;
    for (const auto& [page, left] : {std::pair{1, 85}, std::pair{2, 555}}) {
        const QString prefix = QStringLiteral("P%1_").arg(page);
        PageElement panel = Element(prefix + QStringLiteral("Letter"), ElementKind::Panel, left, letterTop, 77, 41);
        panel.children.push_back(SilverRect(prefix + QStringLiteral("LetterShape"), 0, 0, 77, 41));
        panel.children.push_back(Label(prefix + QStringLiteral("LetterOfPage"), 2, 3, 71, 35, Font(kSansSerif, 32, true),
                                       TextAlign::Center, kBlankLetter));
        els.push_back(panel);
    }

    const int footerShift = m_company ? 12 : 0;
    const PrintFont titleFont = Font(kSansSerif, 13, false, true);
    const PrintFont numberFont = Font(kSansSerif, 13, true);
    els.push_back(Label(QStringLiteral("lblP1_PageTitle"), 98, 716 + footerShift, 258, 18, titleFont));
    els.push_back(Label(QStringLiteral("lblP1_PageXofX"), 360, 716 + footerShift, 141, 18, numberFont, TextAlign::Right));
    els.push_back(Label(QStringLiteral("lblP2_PageTitle"), 566, 718 + footerShift, 258, 18, titleFont));
    els.push_back(Label(QStringLiteral("lblP2_PageXofX"), 819, 718 + footerShift, 147, 18, numberFont, TextAlign::Right));

    // The cover's parts wait off the sheet until the cover moves them onto its left page.
    PageElement date = Label(QStringLiteral("lblTodayDate"), -150, 640, 150, 20, Font(kSansSerif, 16), TextAlign::Center);
    date.visible = false;
    els.push_back(date);
    PageElement title = BookTitlePanel(-406, 340);
    title.visible = false;
    els.push_back(title);
    PageElement photo = CoverPhoto(-200, 100);
    photo.visible = false;
    els.push_back(photo);

    const PrintFont nameFont = Font(kArial, 13, true);
    const PrintFont rowFont = Font(kArial, 12);
    const PrintFont captionFont = Font(kSansSerif, 11, false, true);
    for (int b = 0; b < kBlocks; ++b) {
        const EntryPlace& p = kEntryPlaces[std::size_t(b)];
        const int dy = m_company ? kCompanyNameTops[std::size_t(b)] - p.name.y : 0;
        auto grid = [&](const QString& name, XY at, int width, int height, int rows, const PrintFont& font) {
            els.push_back(TextGrid(name, at.x, at.y + dy, width, height, rows, font));
        };
        grid(EntryName("sgE%1_Name", b), p.name, kNameWidth, 19, 1, nameFont);
        grid(EntryName("sgE%1_CivAdr", b), p.address, kNameWidth, kAddressHeight, 4, rowFont);
        grid(EntryName("sgE%1_LeftPhones", b), p.leftPhones, kPhoneWidth, 56, 3, rowFont);
        grid(EntryName("sgE%1_RightPhones", b), p.rightPhones, kPhoneWidth, 56, 3, rowFont);
        grid(EntryName(b == 2 ? "sgE%1_EmailWeb" : "sgE%1_EMailWeb", b), p.mail, kMailWidth, 42, 2, rowFont);

        int n = 1;
        auto caption = [&](int left, int top, int width, const QString& text) {
            els.push_back(Label(QStringLiteral("CaptionE%1_%2").arg(b + 1).arg(n++), left, top, width, 13, captionFont,
                                TextAlign::Left, text));
        };
        const int leftCaption = p.leftPhones.x - 83;
        const int rightCaption = p.rightPhones.x - 75;
        const std::array<const char*, 3> leftTexts{"Personnel:", "Fax:", "Cellullaire:"};
        const std::array<const char*, 3> rightTexts{"Personnel:", "Tél. travail:", "Pagette:"};
        for (int r = 0; r < 3; ++r) {
            caption(leftCaption, p.leftPhones.y + dy + r * kGridRowHeight, 82, QString::fromUtf8(leftTexts[std::size_t(r)]));
            caption(rightCaption, p.rightPhones.y + dy + r * kGridRowHeight, 75, QString::fromUtf8(rightTexts[std::size_t(r)]));
        }
        caption(leftCaption, p.mail.y + dy, 82, QStringLiteral("E-Mail:"));
        caption(leftCaption, p.mail.y + dy + kGridRowHeight, 82, QStringLiteral("Site Web:"));

        if (!m_company) {
            PageElement birthday = Element(EntryName("ebxE%1_Birthday", b), ElementKind::Edit, p.birthday.x, p.birthday.y, 77, 21);
            birthday.font = Font(kSansSerif, 11);
            els.push_back(birthday);
            PageElement comment = Element(EntryName("mmoE%1_Comment", b), ElementKind::Memo, p.comment.x, p.comment.y, 343, 78);
            comment.font = Font(kSansSerif, 11);
            els.push_back(comment);
            caption(leftCaption, p.birthday.y + 4, 82, QStringLiteral("Anniversaire:"));
            caption(leftCaption, p.comment.y, 82, QStringLiteral("Commentaires:"));
            continue;
        }

        const XY c = kCompanyPlaces[std::size_t(b)];
        const XY phone{c.x + 62, c.y + 86};
        const XY fax{phone.x + 209, phone.y};
        const XY mail{phone.x, c.y + 106};
        els.push_back(TextGrid(EntryName("sgE%1_CieName", b), c.x, c.y, kNameWidth, 19, 1, Font(kArial, 13)));
        els.push_back(TextGrid(EntryName("sgE%1_CieCivAdr", b), c.x, c.y + 19, kNameWidth, kAddressHeight, 4, rowFont));
        els.push_back(TextGrid(EntryName("sgE%1_CiePhone", b), phone.x, phone.y, kPhoneWidth, 22, 1, rowFont));
        els.push_back(TextGrid(EntryName("sgE%1_CieFax", b), fax.x, fax.y, kPhoneWidth, 22, 1, rowFont));
        els.push_back(TextGrid(EntryName("sgE%1_CieEMailWeb", b), mail.x, mail.y, kMailWidth, 36, 2, rowFont));
        caption(phone.x - 83, phone.y + 3, 82, QString::fromUtf8("Tél.:"));
        caption(fax.x - 75, fax.y + 3, 75, QStringLiteral("Fax:"));
        caption(mail.x - 83, mail.y, 82, QStringLiteral("E-Mail:"));
        caption(mail.x - 83, mail.y + kGridRowHeight, 82, QStringLiteral("Site Web:"));
    }
}

QString FranklinLayout::TabText() const
{
    QString letters;
    for (const char c : m_pageLetters) {
        const QString letter = FromCp1252(std::string_view(&c, 1));
        if (c != 0 && !letters.contains(letter))
            letters += letter;
    }
    return letters.isEmpty() ? QStringLiteral(" ") : letters;
}

QString FranklinLayout::PageLabel(int page, int total) const
{
    // `page` is the counter after the sheet: its two pages are numbered two and one below it.
    if (page <= 1)
        return BookLayout::PageLabel(1, total);
    const int left = page - 2;
    if (left + 1 > total)
        return BookLayout::PageLabel(left, total);
    return QStringLiteral("Page %1-%2 sur %3").arg(left).arg(left + 1).arg(total);
}

bool FranklinLayout::RangeStartsAt(const PrintRange& range, int counter) const
{
    switch (range.kind) {
    case PrintRangeKind::SomePages:
        return range.FirstPage() <= counter;
    case PrintRangeKind::SomeLetters:
        return RangePrints(range);
    case PrintRangeKind::AllPages:
        break;
    }
    return BookLayout::RangeStartsAt(range, counter);
}

bool FranklinLayout::RangePrints(const PrintRange& range) const
{
    if (range.kind != PrintRangeKind::SomeLetters)
        return true;
    return std::any_of(m_pageLetters.begin(), m_pageLetters.end(), [&range](const char& c) {
        return c != 0 && range.Prints(std::string_view(&c, 1));
    });
}

void FranklinLayout::ShowSheet(bool entries)
{
    for (PageElement& e : m_template.elements)
        if (IsEntryPart(e))
            e.visible = entries;
    for (const char* name : {"Bevel1", "Bevel3", "P1_Letter", "P2_Letter", "lblP1_PageTitle", "lblP1_PageXofX", "lblP2_PageXofX"})
        El(QString::fromLatin1(name)).visible = entries;
    for (const char* name : {"lblTodayDate", "PhotoCouvertureBW", "BookTitle"})
        El(QString::fromLatin1(name)).visible = !entries;
}

std::size_t FranklinLayout::FillLayout(std::size_t first, int& pageCounter)
{
    ResetGrids();
    ResetBoxes();
    for (const char* name : {"lblP1_PageTitle", "lblP2_PageTitle", "BookOwnerTitle"})
        El(QString::fromLatin1(name)).text = Title;
    m_pageLetters = {};

    if (pageCounter == 0) {
        FillCover();
        ++pageCounter;
        return first;
    }

    ShowSheet(true);
    El(QStringLiteral("lblP1_PageXofX")).text = QStringLiteral("- Page %1 -").arg(pageCounter);
    El(QStringLiteral("lblP2_PageXofX")).text = QStringLiteral("- Page %1 -").arg(pageCounter + 1);
    pageCounter += 2;
    El(QStringLiteral("P1_LetterOfPage")).text = kBlankLetter;
    El(QStringLiteral("P2_LetterOfPage")).text = kBlankLetter;

    std::size_t current = FirstPassing(first);
    if (current >= m_entries.size())
        return m_entries.size();
    char letter = Letter(*m_entries[current]);
    for (int block = 0; block < kBlocks; ++block) {
        current = FirstPassing(current);
        if (current >= m_entries.size())
            return m_entries.size();
        const char entryLetter = Letter(*m_entries[current]);
        if (entryLetter != letter) {
            // A new letter starts the right page, or the next sheet once the right page has begun.
            if (block == kBlocks - 1)
                return current;
            letter = entryLetter;
            block = std::max(block, 2);
        }
        const int page = block / 2;
        m_pageLetters[std::size_t(page)] = letter;
        El(QStringLiteral("P%1_LetterOfPage").arg(page + 1)).text =
            QStringLiteral("- ") + FromCp1252(std::string_view(&letter, 1)) + QStringLiteral(" -");
        FillEntry(block, *m_entries[current]);
        ++current;
    }
    return FirstPassing(current);
}

void FranklinLayout::FillEntry(int block, const TEntryRecord& entry)
{
    auto el = [this, block](const char* pattern) -> PageElement& { return El(EntryName(pattern, block)); };
    FillPersonalGrids(entry, {&el("sgE%1_Name"), &el("sgE%1_CivAdr"), &el("sgE%1_LeftPhones"), &el("sgE%1_RightPhones"),
                              &el(block == 2 ? "sgE%1_EmailWeb" : "sgE%1_EMailWeb")},
                      !m_company);
    if (m_company) {
        FillCompanyGrids(entry, {&el("sgE%1_CieName"), &el("sgE%1_CieCivAdr"), &el("sgE%1_CiePhone"),
                                 &el("sgE%1_CieFax"), &el("sgE%1_CieEMailWeb")});
        return;
    }
    el("ebxE%1_Birthday").text = FromCp1252(entry.Text(EntryField::Birthday));
    // The comment keeps its line breaks; the box shows what fits.
    el("mmoE%1_Comment").text = CommentText(entry);
}

void FranklinLayout::FillCover()
{
    ShowSheet(false);
    PageElement& date = El(QStringLiteral("lblTodayDate"));
    date.text = FromCp1252(FormatDate(m_settings.today, m_settings.dateFormat));
    date.left = 180;
    El(QStringLiteral("PhotoCouvertureBW")).left = 160;
    El(QStringLiteral("BookTitle")).left = 60;
    El(QStringLiteral("lblP1_PageXofX")).text.clear();
}

TFranklin::TFranklin(LayoutSettings settings) : FranklinLayout(std::move(settings), false) {}

QString TFranklin::JobName(const QString& documentTitle) const
{
    return QStringLiteral("Livret de type Franklin [") + documentTitle + QLatin1Char(']');
}

QString TFranklin::PreviewTitle() const
{
    return QStringLiteral(" Livret de type Franklin [Aperçu]");
}

TBusFranklin::TBusFranklin(LayoutSettings settings) : FranklinLayout(std::move(settings), true) {}

QString TBusFranklin::JobName(const QString& documentTitle) const
{
    return QStringLiteral("Livret de type Franklin avec Compagnie [") + documentTitle + QLatin1Char(']');
}

QString TBusFranklin::PreviewTitle() const
{
    return QStringLiteral(" Livret de type Franklin avec Compagnie [Aperçu]");
}

}  // namespace cardix

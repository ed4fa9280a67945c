#include "print/CmpAddressBook.h"

#include "book/Cp1252.h"
#include "print/TemplateParts.h"

#include <array>

namespace cardix {
namespace {

constexpr int kAddressHeight = 4 * kGridRowHeight + 4;

PrintFont CaptionFont() { return Font(kSansSerif, 11, false, true); }
PrintFont CellFont() { return Font(kArial, 12); }

}  // namespace

// --- What both styles share ---------------------------------------------------------------------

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

void CompleteAddressBook::FillBirthdayAndComment(int n, const TEntryRecord& entry)
{
    El(QStringLiteral("Edit%1").arg(n)).text = FromCp1252(entry.Text(EntryField::Birthday));
    El(QStringLiteral("Memo%1").arg(n)).text = CommentText(entry);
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
        AddCompanyPart(kCompanyNumbers[std::size_t(n)], e.company);
    }
}

void TBusCmpAddressBook::AddCompanyPart(const CompanyNumbers& g, const CompanyPlace& p)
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

    const CompanyNumbers& g = kCompanyNumbers[std::size_t(block)];
    FillCompanyGrids(entry, {&Grid(g.name), &Grid(g.address), &Grid(g.phone), &Grid(g.fax), &Grid(g.mail)});
}

}  // namespace cardix

#include "book/Cp1252.h"
#include "print/CmpAddressBook.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace cardix;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

struct Book {
    std::vector<std::unique_ptr<TEntryRecord>> owned;
    std::vector<TEntryRecord*> entries;

    // Entries by last name, given already in last-name order.
    explicit Book(std::initializer_list<const char*> lastNames)
    {
        for (const char* last : lastNames) {
            auto e = std::make_unique<TEntryRecord>(TEntryRecord::Default());
            e->SetText(EntryField::LastName, last);
            e->SetText(EntryField::FirstName, "Jean");
            entries.push_back(e.get());
            owned.push_back(std::move(e));
        }
    }
    TEntryRecord& operator[](std::size_t i) { return *entries[i]; }
};

LayoutSettings Settings()
{
    LayoutSettings s;
    s.dateFormat = ShortDateFormat::FromPattern("dd/MM/yyyy");
    s.today = QDate(2026, 3, 14);
    return s;
}

// What one printed page showed, block by block.
struct PageSeen {
    QString footer;
    QString tab;
    bool coverShown = false;
    bool boxesShown = false;
    std::vector<QString> names, birthdays, comments;
};

std::vector<PageSeen> PrintPages(BookLayout& layout, const Book& book)
{
    layout.SetEntries(book.entries);
    std::vector<PageSeen> pages;
    layout.OnPagePrinted = [&pages](const PrintTemplate& page, int) {
        auto& t = const_cast<PrintTemplate&>(page);
        PageSeen seen;
        seen.footer = t.find(S("PageXofX"))->text;
        seen.tab = t.find(S("LetterTabChar"))->text;
        seen.coverShown = t.find(S("BookTitle"))->visible;
        seen.boxesShown = t.find(S("Edit1"))->visible && t.find(S("Memo1"))->visible;
        for (int block = 1; t.find(QStringLiteral("Edit%1").arg(block)); ++block) {
            seen.names.push_back(t.find(QStringLiteral("StringGrid%1").arg(block * 5 - 4))->cell(0, 0));
            seen.birthdays.push_back(t.find(QStringLiteral("Edit%1").arg(block))->text);
            seen.comments.push_back(t.find(QStringLiteral("Memo%1").arg(block))->text);
        }
        pages.push_back(seen);
    };
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    TBookOptions options;
    const auto result = layout.Print(writer, QStringLiteral("test.cxd"), {}, options);
    EXPECT_TRUE(result);
    if (result) {
        EXPECT_EQ(result->total, int(pages.size()));
        EXPECT_EQ(result->printed, int(pages.size()));
    }
    EXPECT_GT(pdf.data().size(), 0);
    return pages;
}

}  // namespace

TEST(CmpAddressBook, StylesThreeAndFiveAreRegisteredWithTheirNames)
{
    struct Case {
        int style;
        QString job, preview;
    };
    for (const Case& c :
         {Case{3, S("Livret d'adresses complet [a.cxd]"), S(" Livret d'adresses complet [Aperçu]")},
          Case{5, S(" Carnet d'Adresse Complet avec Compagnies [a.cxd]"),
               S(" Carnet d'Adresse Complet avec Compagnies [Aperçu]")}}) {
        const auto layout = CreateBookLayout(c.style, Settings());
        ASSERT_TRUE(layout) << c.style;
        EXPECT_EQ(layout->JobName(S("a.cxd")), c.job);
        EXPECT_EQ(layout->PreviewTitle(), c.preview);
    }
}

TEST(CmpAddressBook, FourEntriesOfOneLetterFillAPageAndOneBlockOfTheNext)
{
    Book book({"Ba", "Bb", "Bc", "Bd"});
    book[3].SetText(EntryField::Birthday, "12/03/1980");
    book[3].SetText(EntryField::Comment, ToCp1252(S("Rencontré au congrès.\r\nRappeler en janvier.")).value());
    TCmpAddressBook layout(Settings());
    const std::vector<PageSeen> pages = PrintPages(layout, book);
    ASSERT_EQ(pages.size(), 3u);

    EXPECT_TRUE(pages[0].coverShown);
    EXPECT_FALSE(pages[0].boxesShown);

    EXPECT_EQ(pages[1].names, (std::vector<QString>{S("Jean Ba"), S("Jean Bb"), S("Jean Bc")}));
    EXPECT_EQ(pages[2].names, (std::vector<QString>{S("Jean Bd"), kWritingLine, kWritingLine}));
    for (std::size_t p : {1u, 2u}) {
        EXPECT_EQ(pages[p].tab, S("B"));
        EXPECT_TRUE(pages[p].boxesShown);
        EXPECT_FALSE(pages[p].coverShown);
    }
    EXPECT_EQ(pages[2].footer, S("- Page 2 -"));

    const QString pattern = CompleteAddressBook::kBirthdayLine;
    const QString lines = CompleteAddressBook::CommentLines();
    EXPECT_EQ(pattern, S("_ _ / _ _ / _ _ _ _"));
    EXPECT_EQ(lines.count(QLatin1Char('\n')), 5);
    EXPECT_EQ(pages[2].birthdays, (std::vector<QString>{S("12/03/1980"), pattern, pattern}));
    EXPECT_EQ(pages[2].comments,
              (std::vector<QString>{S("Rencontré au congrès.\nRappeler en janvier."), lines, lines}));
}

TEST(CmpAddressBook, AnEmptyBirthdayOrCommentIsLeftBlankUnlikeABlockWithoutEntry)
{
    const Book book({"Aa"});
    TCmpAddressBook layout(Settings());
    layout.SetEntries(book.entries);
    int counter = 1;
    EXPECT_EQ(layout.FillLayout(0, counter), 1u);
    PrintTemplate& t = layout.Template();
    EXPECT_EQ(t.find(S("Edit1"))->text, QString());
    EXPECT_EQ(t.find(S("Memo1"))->text, QString());
    EXPECT_EQ(t.find(S("Edit2"))->text, CompleteAddressBook::kBirthdayLine);
    EXPECT_EQ(t.find(S("Memo3"))->text, CompleteAddressBook::CommentLines());
    for (const char* box : {"Edit1", "Memo1", "Edit3", "Memo3"})
        EXPECT_FALSE(t.find(S(box))->border) << box;
}

TEST(BusCmpAddressBook, TwoEntriesPerPageEachWithItsCompany)
{
    Book book({"Aa", "Ab", "Ac"});
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        book[i].SetText(EntryField::CieName, "Cie " + n);
        book[i].SetText(EntryField::CiePhone, "555-000" + n);
        book[i].SetText(EntryField::CieFax, "555-100" + n);
        book[i].SetText(EntryField::CieEMail, "info" + n + "@cie.ca");
    }
    TBusCmpAddressBook layout(Settings());
    layout.SetEntries(book.entries);
    PrintTemplate& t = layout.Template();
    // Name, phone, fax and mail of a company part; the second entry's mail grid comes before its phones.
    auto company = [&t](int name, int phone, int fax, int mail) {
        std::vector<QString> cells;
        for (int grid : {name, phone, fax, mail})
            cells.push_back(t.find(QStringLiteral("StringGrid%1").arg(grid))->cell(0, 0));
        return cells;
    };
    int counter = 1;
    EXPECT_EQ(layout.FillLayout(0, counter), 2u);
    EXPECT_EQ(company(11, 13, 14, 15), (std::vector<QString>{S("Cie 1"), S("555-0001"), S("555-1001"), S("info1@cie.ca")}));
    EXPECT_EQ(company(16, 19, 20, 18), (std::vector<QString>{S("Cie 2"), S("555-0002"), S("555-1002"), S("info2@cie.ca")}));
    EXPECT_EQ(layout.FillLayout(2, counter), 3u);
    EXPECT_EQ(company(16, 19, 20, 18), (std::vector<QString>(4, kWritingLine)));

    const std::vector<PageSeen> pages = PrintPages(layout, book);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].names, (std::vector<QString>{S("Jean Aa"), S("Jean Ab")}));
    EXPECT_EQ(pages[2].names, (std::vector<QString>{S("Jean Ac"), kWritingLine}));
    EXPECT_EQ(pages[2].birthdays[1], CompleteAddressBook::kBirthdayLine);
}

TEST(BusCmpAddressBook, TheCompanyAddressJoinsWhatIsGivenWhateverTheAddressFormat)
{
    struct Case {
        const char *town, *province, *postal, *country;
        QString third, fourth;
    };
    const Case cases[] = {
        {"", "QC", "", "", S("QC"), QString()},
        {"Laval", "QC", "H7A 1A1", "Canada", S("Laval, QC"), S("H7A 1A1, Canada")},
        {"Laval", "", "", "Canada", S("Laval"), S("Canada")},
        {"", "", "H7A 1A1", "", QString(), S("H7A 1A1")},
    };
    for (const Case& c : cases) {
        Book book({"Roy"});
        book[0].SetText(EntryField::CieStreet1, "1 rue du Port");
        book[0].SetText(EntryField::CieTown, c.town);
        book[0].SetText(EntryField::CieProvince, c.province);
        book[0].SetText(EntryField::CiePostalCode, c.postal);
        book[0].SetText(EntryField::CieCountry, c.country);
        for (int format : {0, 1}) {
            LayoutSettings s = Settings();
            s.addressFormat = format;
            TBusCmpAddressBook layout(s);
            layout.SetEntries(book.entries);
            int counter = 1;
            layout.FillLayout(0, counter);
            const PageElement& address = *layout.Template().find(S("StringGrid12"));
            EXPECT_EQ(address.cell(0, 0), S("1 rue du Port"));
            EXPECT_EQ(address.cell(0, 1), QString());
            EXPECT_EQ(address.cell(0, 2), c.third) << c.town << "/" << c.province << " format " << format;
            EXPECT_EQ(address.cell(0, 3), c.fourth) << c.postal << "/" << c.country << " format " << format;
        }
    }
}

TEST(CmpAddressBook, ALongCommentStaysInsideItsBox)
{
    // 2048 characters: words, then one unbroken run, then line breaks.
    std::string comment;
    while (comment.size() < 1500)
        comment += "commentaire ";
    comment += std::string(400, 'W') + "\r\n";
    while (comment.size() < 2048)
        comment += "ligne\r\n";
    comment.resize(2048);

    Book book({"Ba"});
    book[0].SetText(EntryField::Comment, comment);
    ASSERT_EQ(book[0].Text(EntryField::Comment).size(), 2048u);

    for (int style : {3, 5}) {
        const auto layout = CreateBookLayout(style, Settings());
        layout->SetEntries(book.entries);
        auto render = [&layout](bool withComment) {
            PageElement& memo = *layout->Template().find(S("Memo1"));
            if (!withComment)
                memo.text.clear();
            QImage image(800, 1000, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            layout->Engine().PrintCurrentPage(painter);
            return image;
        };
        int counter = 1;
        layout->FillLayout(0, counter);
        const QImage full = render(true);
        const QImage bare = render(false);
        const PageElement& memo = *layout->Template().find(S("Memo1"));
        const QRect box(memo.left, memo.top, memo.width, memo.height);
        int inside = 0, outside = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                if (full.pixel(x, y) != bare.pixel(x, y))
                    ++(box.contains(x, y) ? inside : outside);
        EXPECT_GT(inside, 0) << style;
        EXPECT_EQ(outside, 0) << style;

        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        TBookOptions options;
        const auto result = layout->Print(writer, S("a.cxd"), {}, options);
        ASSERT_TRUE(result) << style;
        EXPECT_EQ(result->printed, 2) << style;
    }
}

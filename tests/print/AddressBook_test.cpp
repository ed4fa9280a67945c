#include "book/Cp1252.h"
#include "print/AddressBook.h"

#include <QBuffer>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace cardix;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// What one printed page showed: the footer, the tab, and the name cell of each block.
struct PageSeen {
    int page = 0;
    QString footer;
    QString tab;
    int tabHeight = 0;
    bool coverShown = false;
    std::vector<QString> names;
};

struct Book {
    std::vector<std::unique_ptr<TEntryRecord>> owned;
    std::vector<TEntryRecord*> entries;

    // Entries by last name, given already in last-name order.
    explicit Book(std::initializer_list<const char*> lastNames, const char* firstName = "Jean")
    {
        for (const char* last : lastNames) {
            auto e = std::make_unique<TEntryRecord>(TEntryRecord::Default());
            e->SetText(EntryField::LastName, ToCp1252(QString::fromUtf8(last)).value());
            e->SetText(EntryField::FirstName, firstName);
            entries.push_back(e.get());
            owned.push_back(std::move(e));
        }
    }
};

LayoutSettings Settings(bool convertAccents = true)
{
    LayoutSettings s;
    s.convertAccents = convertAccents;
    s.dateFormat = ShortDateFormat::FromPattern("dd/MM/yyyy");
    s.today = QDate(2026, 3, 14);
    return s;
}

struct Outcome {
    std::optional<TAddressBook::RunResult> result;
    std::vector<PageSeen> pages;
    TBookOptions options;
};

Outcome PrintBook(const Book& book, const PrintRange& range = {}, LayoutSettings settings = Settings())
{
    TAddressBook layout(settings);
    layout.Title = QStringLiteral("Famille");
    layout.SetEntries(book.entries);
    Outcome run;
    layout.OnPagePrinted = [&run](const PrintTemplate& page, int number) {
        auto& t = const_cast<PrintTemplate&>(page);
        PageSeen seen;
        seen.page = number;
        seen.footer = t.find(QStringLiteral("PageXofX"))->text;
        seen.tab = t.find(QStringLiteral("LetterTabChar"))->text;
        seen.tabHeight = t.find(QStringLiteral("LetterTab"))->height;
        seen.coverShown = t.find(QStringLiteral("BookTitle"))->visible;
        for (int grid = 1; grid <= 16; grid += 5)
            seen.names.push_back(t.find(QStringLiteral("StringGrid%1").arg(grid))->cell(0, 0));
        run.pages.push_back(seen);
    };
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    run.result = layout.Print(writer, QStringLiteral("test.cxd"), range, run.options);
    return run;
}

PrintRange Pages(const char* from, const char* to)
{
    PrintRange r;
    r.kind = PrintRangeKind::SomePages;
    r.pagesFrom = QString::fromLatin1(from);
    r.pagesTo = QString::fromLatin1(to);
    return r;
}

}  // namespace

TEST(AddressBook, SixEntriesOfOneLetterTakeTwoPagesAfterTheCover)
{
    const Book book({"Aa", "Ab", "Ac", "Ad", "Ae", "Af"});
    const Outcome run = PrintBook(book);
    ASSERT_TRUE(run.result);
    EXPECT_EQ(run.result->total, 3);
    EXPECT_EQ(run.result->printed, 3);
    ASSERT_EQ(run.pages.size(), 3u);

    EXPECT_TRUE(run.pages[0].coverShown);
    EXPECT_EQ(run.pages[0].footer, QString());

    const std::vector<QString> first{S("Jean Aa"), S("Jean Ab"), S("Jean Ac"), S("Jean Ad")};
    const std::vector<QString> second{S("Jean Ae"), S("Jean Af"), kWritingLine, kWritingLine};
    EXPECT_EQ(run.pages[1].names, first);
    EXPECT_EQ(run.pages[2].names, second);
    EXPECT_EQ(run.pages[1].footer, QStringLiteral("- Page 1 -"));
    EXPECT_EQ(run.pages[2].footer, QStringLiteral("- Page 2 -"));
    for (int p : {1, 2}) {
        EXPECT_FALSE(run.pages[std::size_t(p)].coverShown);
        EXPECT_EQ(run.pages[std::size_t(p)].tab, QStringLiteral("A"));
        EXPECT_EQ(run.pages[std::size_t(p)].tabHeight, 918 * 11 / 36);  // "A" is tab 11 of 36
    }
}

TEST(AddressBook, ANewLetterStartsANewPage)
{
    const Book book({"Aa", "Ab", "Ba", "9x"});
    const Outcome run = PrintBook(book);
    ASSERT_TRUE(run.result);
    ASSERT_EQ(run.pages.size(), 4u);
    EXPECT_EQ(run.pages[1].names, (std::vector<QString>{S("Jean Aa"), S("Jean Ab"), kWritingLine, kWritingLine}));
    EXPECT_EQ(run.pages[2].names, (std::vector<QString>{S("Jean Ba"), kWritingLine, kWritingLine, kWritingLine}));
    EXPECT_EQ(run.pages[2].tabHeight, 918 * 12 / 36);
    EXPECT_EQ(run.pages[3].tab, QStringLiteral("9"));
    EXPECT_EQ(run.pages[3].tabHeight, 918 * 10 / 36);
}

TEST(AddressBook, AnAccentedCapitalIsFiledUnderItsBaseLetterWhenAccentsAreFolded)
{
    const Book book({"Eddy", "Élise"});
    struct Case {
        bool fold;
        int total;
        QString lastTab;
    };
    for (const Case& c : {Case{true, 2, S("E")}, Case{false, 3, QString::fromUtf8("É")}}) {
        const Outcome run = PrintBook(book, {}, Settings(c.fold));
        ASSERT_TRUE(run.result);
        EXPECT_EQ(run.result->total, c.total) << c.fold;
        EXPECT_EQ(run.pages.back().tab, c.lastTab) << c.fold;
    }
}

TEST(AddressBook, NameOrderAndAddressFormatShapeTheBlock)
{
    Book book({"Roy"}, "Anne");
    book.entries[0]->SetText(EntryField::Title, "Dr");
    book.entries[0]->SetText(EntryField::Town, "Laval");
    book.entries[0]->SetText(EntryField::Province, "QC");
    book.entries[0]->SetText(EntryField::PostalCode, "H7A 1A1");
    book.entries[0]->SetText(EntryField::Phone1, "555-1234");
    struct Case {
        int nameOrder, addressFormat;
        QString name, townLine;
    };
    for (const Case& c : {Case{1, 1, S("Roy, Anne   (Dr)"), S("Laval, QC H7A 1A1")},
                          Case{0, 0, S("Anne Roy   (Dr)"), S("H7A 1A1 Laval, QC")}}) {
        LayoutSettings s = Settings();
        s.nameOrder = c.nameOrder;
        s.addressFormat = c.addressFormat;
        TAddressBook layout(s);
        layout.SetEntries(book.entries);
        int counter = 1;
        EXPECT_EQ(layout.FillLayout(0, counter), 1u);
        PrintTemplate& t = layout.Template();
        EXPECT_EQ(t.find(QStringLiteral("StringGrid1"))->cell(0, 0), c.name);
        EXPECT_EQ(t.find(QStringLiteral("StringGrid2"))->cell(0, 2), c.townLine);
        EXPECT_EQ(t.find(QStringLiteral("StringGrid2"))->cell(0, 0), QString());  // empty field, no line
        EXPECT_EQ(t.find(QStringLiteral("StringGrid3"))->cell(0, 0), QStringLiteral("555-1234"));
        EXPECT_EQ(t.find(QStringLiteral("StringGrid6"))->cell(0, 0), kWritingLine);
    }
}

TEST(AddressBook, TheCoverIsPageOneOfTheRange)
{
    const Book book({"Aa", "Ba"});
    const Outcome cover = PrintBook(book, Pages("1", "1"));
    ASSERT_TRUE(cover.result);
    EXPECT_EQ(cover.result->total, 3);
    EXPECT_EQ(cover.result->printed, 1);
    ASSERT_EQ(cover.pages.size(), 1u);
    EXPECT_TRUE(cover.pages[0].coverShown);

    const Outcome last = PrintBook(book, Pages("3", ""));
    ASSERT_EQ(last.pages.size(), 1u);
    EXPECT_EQ(last.pages[0].page, 3);
    EXPECT_EQ(last.pages[0].footer, QStringLiteral("- Page 2 -"));

    const Outcome beyond = PrintBook(book, Pages("9", "9"));
    ASSERT_TRUE(beyond.result);
    EXPECT_EQ(beyond.result->printed, 0);
}

TEST(AddressBook, PrintingSomeLettersRecordsThemAsLastPrinted)
{
    const Book book({"Ba", "Ca", "Da", "Db", "Dc", "Dd", "De"});
    PrintRange letters;
    letters.kind = PrintRangeKind::SomeLetters;
    letters.letters = "DB";
    TAddressBook layout(Settings());
    layout.SetEntries(book.entries);
    TBookOptions options;
    options.ModifiedLetters[kWorkingLetters] = "C";
    std::vector<QString> tabs;
    layout.OnPagePrinted = [&](const PrintTemplate&, int) { tabs.push_back(layout.TabText()); };
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    const auto result = layout.Print(writer, QStringLiteral("test.cxd"), letters, options);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->printed, 3);
    EXPECT_EQ(tabs, (std::vector<QString>{S("B"), S("D"), S("D")}));
    EXPECT_EQ(options.LastPrintedLetters[kWorkingLetters], "BD");
    EXPECT_EQ(options.ModifiedLetters[kWorkingLetters], "");
}

TEST(AddressBook, ThePreviewPagesForwardAndBack)
{
    const Book book({"Aa", "Ab", "Ac", "Ad", "Ae", "Ba"});
    TAddressBook layout(Settings());
    layout.SetEntries(book.entries);
    EXPECT_EQ(layout.StartPreview(), 4);
    TPrintPage& engine = layout.Engine();
    PrintTemplate& t = layout.Template();
    auto footer = [&t] { return t.find(QStringLiteral("PageXofX"))->text; };
    EXPECT_TRUE(t.find(QStringLiteral("BookTitle"))->visible);

    engine.OnPreparePrevPage(engine);
    EXPECT_TRUE(engine.NoMorePages);  // nothing before the cover
    for (const char* expected : {"- Page 1 -", "- Page 2 -", "- Page 3 -"}) {
        engine.OnPrepareNextPage(engine);
        EXPECT_FALSE(engine.NoMorePages);
        EXPECT_EQ(footer(), S(expected));
    }
    engine.OnPrepareNextPage(engine);
    EXPECT_TRUE(engine.NoMorePages);
    EXPECT_EQ(layout.TabText(), S("B"));

    engine.OnPreparePrevPage(engine);
    EXPECT_FALSE(engine.NoMorePages);
    EXPECT_EQ(footer(), S("- Page 2 -"));
    EXPECT_EQ(t.find(QStringLiteral("StringGrid1"))->cell(0, 0), S("Jean Ae"));
}

TEST(AddressBook, WithoutBordersTheFrameTabAndMarksAreHidden)
{
    const Book book({"Aa"});
    for (const bool hide : {false, true}) {
        LayoutSettings s = Settings();
        s.dontPrintBorders = hide;
        TAddressBook layout(s);
        layout.SetEntries(book.entries);
        int counter = 1;
        layout.FillLayout(0, counter);
        PrintTemplate& t = layout.Template();
        for (const char* name : {"PageShape", "LetterTab", "LetterTabChar", "scissor1", "scissor3", "broche2"})
            EXPECT_EQ(t.find(S(name))->visible, !hide) << name;
        for (const char* name : {"Letter", "Bevel1", "Bevel3", "StringGrid20", "PageXofX"})
            EXPECT_TRUE(t.find(S(name))->visible) << name;
    }
}

#include "book/Cp1252.h"
#include "print/Franklin.h"

#include <QBuffer>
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
            e->SetText(EntryField::LastName, ToCp1252(QString::fromUtf8(last)).value());
            e->SetText(EntryField::FirstName, "Jean");
            entries.push_back(e.get());
            owned.push_back(std::move(e));
        }
    }
};

LayoutSettings Settings()
{
    LayoutSettings s;
    s.dateFormat = ShortDateFormat::FromPattern("dd/MM/yyyy");
    s.today = QDate(2026, 3, 14);
    return s;
}

// What one printed sheet showed.
struct SheetSeen {
    int counter = 0;
    bool cover = false;
    QString leftNumber, rightNumber, leftLetter, rightLetter;
    std::vector<QString> names;  // the name cell of blocks 1 to 4
};

SheetSeen See(PrintTemplate& t, int counter)
{
    auto text = [&t](const char* name) { return t.find(S(name))->text; };
    SheetSeen s;
    s.counter = counter;
    s.cover = t.find(QStringLiteral("BookTitle"))->visible;
    s.leftNumber = text("lblP1_PageXofX");
    s.rightNumber = text("lblP2_PageXofX");
    s.leftLetter = text("P1_LetterOfPage");
    s.rightLetter = text("P2_LetterOfPage");
    for (int b = 1; b <= 4; ++b)
        s.names.push_back(t.find(QStringLiteral("sgE%1_Name").arg(b))->cell(0, 0));
    return s;
}

struct Outcome {
    std::optional<BookLayout::RunResult> result;
    std::vector<SheetSeen> sheets;
    TBookOptions options;
};

Outcome PrintBook(FranklinLayout& layout, const Book& book, const PrintRange& range = {})
{
    layout.Title = QStringLiteral("Famille");
    layout.SetEntries(book.entries);
    Outcome run;
    layout.OnPagePrinted = [&run](const PrintTemplate& page, int counter) {
        run.sheets.push_back(See(const_cast<PrintTemplate&>(page), counter));
    };
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setPageOrientation(QPageLayout::Landscape);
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

PrintRange Letters(const char* letters)
{
    PrintRange r;
    r.kind = PrintRangeKind::SomeLetters;
    r.letters = letters;
    return r;
}

const QString kBlank = QStringLiteral("     ");

}  // namespace

TEST(Franklin, ANewLetterMovesToTheRightPageAndANewLetterThereEndsTheSheet)
{
    const Book book({"Aa", "Ba", "Bb", "Bc"});
    for (const bool company : {false, true}) {
        std::unique_ptr<FranklinLayout> layout;
        if (company)
            layout = std::make_unique<TBusFranklin>(Settings());
        else
            layout = std::make_unique<TFranklin>(Settings());
        const Outcome run = PrintBook(*layout, book);
        ASSERT_TRUE(run.result);
        EXPECT_EQ(run.result->total, 5) << company;  // the cover and two sheets of two pages
        ASSERT_EQ(run.sheets.size(), 3u);

        EXPECT_TRUE(run.sheets[0].cover);
        EXPECT_EQ(run.sheets[0].counter, 1);
        EXPECT_EQ(run.sheets[0].leftNumber, QString());

        const SheetSeen& first = run.sheets[1];
        EXPECT_FALSE(first.cover);
        EXPECT_EQ(first.names, (std::vector<QString>{S("Jean Aa"), kWritingLine, S("Jean Ba"), S("Jean Bb")}));
        EXPECT_EQ(first.leftNumber, S("- Page 1 -"));
        EXPECT_EQ(first.rightNumber, S("- Page 2 -"));
        EXPECT_EQ(first.leftLetter, S("- A -"));
        EXPECT_EQ(first.rightLetter, S("- B -"));
        EXPECT_EQ(first.counter, 3);

        const SheetSeen& second = run.sheets[2];
        EXPECT_EQ(second.names, (std::vector<QString>{S("Jean Bc"), kWritingLine, kWritingLine, kWritingLine}));
        EXPECT_EQ(second.leftNumber, S("- Page 3 -"));
        EXPECT_EQ(second.leftLetter, S("- B -"));
        EXPECT_EQ(second.rightLetter, kBlank);
        EXPECT_EQ(run.options.LastPrintedLetters[kWorkingLetters], "AB");
    }
}

TEST(Franklin, ANewLetterOnTheRightPageIsTakenThere)
{
    // A fills the left page; B starts the right page; C in block 4 goes to the next sheet.
    const Book book({"Aa", "Ab", "Ba", "Ca"});
    TFranklin layout(Settings());
    layout.SetEntries(book.entries);
    int counter = 1;
    EXPECT_EQ(layout.FillLayout(0, counter), 3u);
    EXPECT_EQ(layout.TabText(), S("AB"));
    const SheetSeen sheet = See(layout.Template(), counter);
    EXPECT_EQ(sheet.names, (std::vector<QString>{S("Jean Aa"), S("Jean Ab"), S("Jean Ba"), kWritingLine}));
    EXPECT_EQ(layout.FillLayout(3, counter), book.entries.size());
    EXPECT_EQ(layout.TabText(), S("C"));
    EXPECT_EQ(counter, 5);
}

TEST(Franklin, TheRangeCountsTheCoverAsOnePageAndSheetsAsTwo)
{
    const Book book({"Aa", "Ab", "Ac", "Ad", "Ae", "Ba"});  // cover, A A|A A, A|B
    struct Case {
        const char *from, *to;
        std::vector<int> counters;
    };
    for (const Case& c : {Case{"1", "1", {1}}, Case{"2", "", {3, 5}}, Case{"3", "3", {3}}, Case{"4", "9", {5}},
                          Case{"6", "", {}}}) {
        TFranklin layout(Settings());
        const Outcome run = PrintBook(layout, book, Pages(c.from, c.to));
        ASSERT_TRUE(run.result);
        EXPECT_EQ(run.result->total, 5);
        std::vector<int> counters;
        for (const SheetSeen& s : run.sheets)
            counters.push_back(s.counter);
        EXPECT_EQ(counters, c.counters) << c.from << "-" << c.to;
    }
}

TEST(Franklin, ALetterRangePrintsASheetShowingItOnEitherPage)
{
    // Sheets: A|B, B|C, D.
    const Book book({"Aa", "Ba", "Bb", "Bc", "Ca", "Da"});
    struct Case {
        const char* letters;
        std::vector<int> counters;
        std::string recorded;
    };
    for (const Case& c : {Case{"B", {3, 5}, "ABC"}, Case{"C", {5}, "BC"}, Case{"AD", {3, 7}, "ABD"}, Case{"Z", {}, ""}}) {
        TFranklin layout(Settings());
        const Outcome run = PrintBook(layout, book, Letters(c.letters));
        ASSERT_TRUE(run.result);
        std::vector<int> counters;
        for (const SheetSeen& s : run.sheets)
            counters.push_back(s.counter);
        EXPECT_EQ(counters, c.counters) << c.letters;
        EXPECT_EQ(run.options.LastPrintedLetters[kWorkingLetters], c.recorded) << c.letters;
    }
}

TEST(Franklin, TheProgressNamesBothPagesOfASheet)
{
    TFranklin layout(Settings());
    struct Case {
        int page, total;
        const char* label;
    };
    // The page is the counter after the sheet, as the print run reports it.
    for (const Case& c : {Case{1, 5, "Page 1 sur 5"}, Case{3, 5, "Page 1-2 sur 5"}, Case{5, 5, "Page 3-4 sur 5"},
                          Case{7, 5, "Page 5 sur 5"}})
        EXPECT_EQ(layout.PageLabel(c.page, c.total), S(c.label));
}

TEST(Franklin, TheBlocksHoldBirthdayAndCommentOrTheCompany)
{
    Book book({"Roy"});
    TEntryRecord& e = *book.entries[0];
    e.SetText(EntryField::Title, "Dr");
    e.SetText(EntryField::Birthday, "01/02/1960");
    // Saved comments break lines with CR LF; an imported one may hold a lone CR.
    e.SetText(EntryField::Comment, "ligne 1\r\nligne 2\rligne 3");
    e.SetText(EntryField::CieName, "Acme");
    e.SetText(EntryField::CieProvince, "QC");
    e.SetText(EntryField::CiePostalCode, "H1A 1A1");
    e.SetText(EntryField::CieFax, "555-9999");

    TFranklin franklin(Settings());
    franklin.SetEntries(book.entries);
    int counter = 1;
    franklin.FillLayout(0, counter);
    PrintTemplate& t = franklin.Template();
    EXPECT_EQ(t.find(S("sgE1_Name"))->cell(0, 0), S("Jean Roy   (Dr)"));
    EXPECT_EQ(t.find(S("ebxE1_Birthday"))->text, S("01/02/1960"));
    EXPECT_EQ(t.find(S("mmoE1_Comment"))->text, S("ligne 1\nligne 2\nligne 3"));
    // A block without entry prints the patterns to write in.
    EXPECT_EQ(t.find(S("ebxE2_Birthday"))->text, S("_ _ / _ _ / _ _ _ _"));
    EXPECT_EQ(t.find(S("mmoE2_Comment"))->text.split(QLatin1Char('\n')).size(), 6);
    EXPECT_EQ(t.find(S("sgE2_Name"))->cell(0, 0), kWritingLine);

    TBusFranklin bus(Settings());
    bus.SetEntries(book.entries);
    counter = 1;
    bus.FillLayout(0, counter);
    PrintTemplate& b = bus.Template();
    EXPECT_EQ(b.find(S("sgE1_Name"))->cell(0, 0), S("Jean Roy"));  // no title with the company
    EXPECT_EQ(b.find(S("sgE1_CieName"))->cell(0, 0), S("Acme"));
    EXPECT_EQ(b.find(S("sgE1_CieCivAdr"))->cell(0, 0), QString());
    EXPECT_EQ(b.find(S("sgE1_CieCivAdr"))->cell(0, 2), S("QC"));
    EXPECT_EQ(b.find(S("sgE1_CieCivAdr"))->cell(0, 3), S("H1A 1A1"));
    EXPECT_EQ(b.find(S("sgE1_CieFax"))->cell(0, 0), S("555-9999"));
    EXPECT_EQ(b.find(S("sgE2_CieName"))->cell(0, 0), kWritingLine);
    EXPECT_EQ(b.find(S("ebxE1_Birthday")), nullptr);
}

TEST(Franklin, TheCoverShowsTheTitleBlockOnTheLeftPage)
{
    TFranklin layout(Settings());
    layout.Title = QStringLiteral("Famille");
    const Book book({"Aa"});
    layout.SetEntries(book.entries);
    int counter = 0;
    EXPECT_EQ(layout.FillLayout(0, counter), 0u);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(layout.TabText(), S(" "));
    PrintTemplate& t = layout.Template();
    struct Case {
        const char* name;
        bool visible;
        int left;
    };
    for (const Case& c : {Case{"lblTodayDate", true, 180}, Case{"PhotoCouvertureBW", true, 160}, Case{"BookTitle", true, 60},
                          Case{"P1_Letter", false, 85}, Case{"P2_Letter", false, 555}, Case{"lblP1_PageXofX", false, 360},
                          Case{"lblP2_PageXofX", false, 819}, Case{"sgE4_Name", false, 558}, Case{"mmoE1_Comment", false, 152}}) {
        EXPECT_EQ(t.find(S(c.name))->visible, c.visible) << c.name;
        EXPECT_EQ(t.find(S(c.name))->left, c.left) << c.name;
    }
    EXPECT_EQ(t.find(S("lblTodayDate"))->text, S("14/03/2026"));
    EXPECT_EQ(t.find(S("BookOwnerTitle"))->text, S("Famille"));
}

TEST(Franklin, JobNamesAndPreviewTitles)
{
    const TFranklin franklin;
    const TBusFranklin bus;
    EXPECT_EQ(franklin.JobName(S("a.cxd")), S("Livret de type Franklin [a.cxd]"));
    EXPECT_EQ(franklin.PreviewTitle(), S(" Livret de type Franklin [Aperçu]"));
    EXPECT_EQ(bus.JobName(S("a.cxd")), S("Livret de type Franklin avec Compagnie [a.cxd]"));
    EXPECT_EQ(bus.PreviewTitle(), S(" Livret de type Franklin avec Compagnie [Aperçu]"));
    for (const int style : {4, 6})
        EXPECT_NE(CreateBookLayout(style, {}), nullptr) << style;
}

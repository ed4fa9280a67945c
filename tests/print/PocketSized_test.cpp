#include "book/Cp1252.h"
#include "print/PocketSized.h"

#include <QBuffer>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace cardix;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

const QString kLine = S("_ _ _ _ _ _ _ _ _ _ _ _");
const QString kNotes = QString(36, QLatin1Char(' ')) + S("- NOTES -");
QString Heading(const char* letter) { return QString(40, QLatin1Char(' ')) + S("- ") + S(letter) + S(" -"); }

// An entry's last name, first name and its six numbers: Phone1, Phone2, Fax, WorkPhone, Cellullar, Pager.
struct Person {
    std::string last;
    std::string first = "Jean";
    std::array<std::string, 6> phones{};
};

struct Book {
    std::vector<std::unique_ptr<TEntryRecord>> owned;
    std::vector<TEntryRecord*> entries;

    void Add(const Person& p)
    {
        static constexpr std::array<EntryField, 6> kPhones{EntryField::Phone1, EntryField::Phone2, EntryField::Fax,
                                                           EntryField::WorkPhone, EntryField::Cellullar, EntryField::Pager};
        auto e = std::make_unique<TEntryRecord>(TEntryRecord::Default());
        e->SetText(EntryField::LastName, p.last);
        e->SetText(EntryField::FirstName, p.first);
        for (std::size_t i = 0; i < kPhones.size(); ++i)
            e->SetText(kPhones[i], p.phones[i]);
        entries.push_back(e.get());
        owned.push_back(std::move(e));
    }
    // `count` entries of the letter, each with only Phone1: one row apiece.
    void AddOneRowEntries(char letter, int count)
    {
        for (int i = 0; i < count; ++i)
            Add({letter + std::to_string(1000 + i), "Jean", {"555-0000"}});
    }
};

LayoutSettings Settings(int nameOrder = 0)
{
    LayoutSettings s;
    s.nameOrder = nameOrder;
    s.dateFormat = ShortDateFormat::FromPattern("dd/MM/yyyy");
    s.today = QDate(2026, 3, 14);
    return s;
}

// The two cells of each row of a small page's grid.
using Rows = std::vector<std::pair<QString, QString>>;
Rows GridRows(PrintTemplate& t, int page)
{
    const PageElement* g = t.find(QStringLiteral("StringGrid%1").arg(page));
    Rows rows;
    for (int r = 0; r < g->rowCount; ++r)
        rows.emplace_back(g->cell(0, r), g->cell(1, r));
    return rows;
}

// Everything a sheet prints as text, to compare two fillings of it.
std::vector<QString> SheetTexts(PrintTemplate& t)
{
    std::vector<QString> texts;
    for (int page = 1; page <= TPocketSized::kSmallPages; ++page) {
        for (const auto& [left, right] : GridRows(t, page)) {
            texts.push_back(left);
            texts.push_back(right);
        }
        texts.push_back(t.find(QStringLiteral("PageNo%1").arg(page))->text);
    }
    return texts;
}

struct Outcome {
    std::optional<BookLayout::RunResult> result;
    std::vector<PrintTemplate> sheets;
    std::vector<int> counters;
    QString caption;
};

Outcome PrintBook(const Book& book, TBookOptions& options)
{
    TPocketSized layout(Settings());
    layout.Title = QStringLiteral("Famille");
    layout.SetEntries(book.entries);
    Outcome run;
    layout.OnPagePrinted = [&run](const PrintTemplate& sheet, int counter) {
        run.sheets.push_back(sheet);
        run.counters.push_back(counter);
    };
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    run.result = layout.Print(writer, QStringLiteral("test.cxd"), {}, options);
    run.caption = layout.Engine().Caption;
    return run;
}

}  // namespace

TEST(PocketSized, ThreeEntriesGiveOneSheetWithTheCoverAndNotesPages)
{
    Book book;
    for (const char* last : {"Aa", "Ab", "Ac"})
        book.Add({last, "Jean", {"555-1234"}});
    TBookOptions options;
    options.LastPrintedLetters[kWorkingLetters] = "XY";
    options.ModifiedLetters[kWorkingLetters] = "A";
    Outcome run = PrintBook(book, options);
    ASSERT_TRUE(run.result);
    EXPECT_EQ(run.result->total, 1);
    EXPECT_EQ(run.result->printed, 1);
    EXPECT_EQ(run.caption, S("Mini-livret de téléphones [test.cxd]"));
    ASSERT_EQ(run.sheets.size(), 1u);
    PrintTemplate& t = run.sheets[0];

    // Small page 1 is the cover.
    EXPECT_TRUE(t.find(S("PhotoCouvertureBW"))->visible);
    EXPECT_TRUE(t.find(S("TodayDate"))->visible);
    EXPECT_EQ(t.find(S("TodayDate"))->text, S("14/03/2026"));
    for (const char* hidden : {"StringGrid1", "PageTitle1", "PageNo1"})
        EXPECT_FALSE(t.find(S(hidden))->visible) << hidden;

    // Small page 2: a heading, the three entries, then nothing.
    Rows expected(TPocketSized::kRows);
    expected[1].first = Heading("A");
    expected[3] = {S("Jean Aa"), S("555-1234")};
    expected[4] = {S("Jean Ab"), S("555-1234")};
    expected[5] = {S("Jean Ac"), S("555-1234")};
    EXPECT_EQ(GridRows(t, 2), expected);

    // Small pages 3 to 9: notes pages, the small pages numbered 1 to 8 after the cover.
    Rows notes(TPocketSized::kRows);
    for (std::size_t r = 2; r < notes.size(); r += 2)
        notes[r] = {kLine, kLine};
    notes[0].first = kNotes;
    for (int page = 3; page <= 9; ++page)
        EXPECT_EQ(GridRows(t, page), notes) << page;
    for (int page = 2; page <= 9; ++page) {
        EXPECT_EQ(t.find(QStringLiteral("PageNo%1").arg(page))->text, QStringLiteral("Page %1").arg(page - 1));
        EXPECT_EQ(t.find(QStringLiteral("PageTitle%1").arg(page))->text, S("Famille"));
    }

    // The progress names the sheet; the letters of the options are left as they were.
    TPocketSized layout(Settings());
    EXPECT_EQ(layout.PageLabel(run.counters[0], run.result->total), S("Page 1 sur 1"));
    EXPECT_EQ(options.LastPrintedLetters[kWorkingLetters], "XY");
    EXPECT_EQ(options.ModifiedLetters[kWorkingLetters], "A");

    const auto registered = CreateBookLayout(1, Settings());
    ASSERT_TRUE(registered);
    EXPECT_FALSE(registered->HasFilterAndRange());
    EXPECT_EQ(registered->PreviewTitle(), S(" Mini-livret de téléphones [Aperçu]"));
}

TEST(PocketSized, EachNumberTakesARowAndTheNameFollowsTheNameOrder)
{
    Book book;
    book.Add({"Roy", "Anne", {"p1", "p2", "fax", "trv", "cel", "pgt"}});
    book.Add({"Rose", "", {}});             // no number: one row, its name
    book.Add({"Ruel", "Luc", {"", "", "fx"}});  // its first number beside its name
    struct Case {
        int nameOrder;
        QString roy, rose, ruel;
    };
    for (const Case& c : {Case{0, S("Anne Roy"), S("Rose"), S("Luc Ruel")},
                          Case{1, S("Roy, Anne"), S("Rose"), S("Ruel, Luc")}}) {
        TPocketSized layout(Settings(c.nameOrder));
        layout.SetEntries(book.entries);
        int counter = 1;
        EXPECT_EQ(layout.FillLayout(0, counter), book.entries.size());
        EXPECT_EQ(counter, 9);
        EXPECT_EQ(layout.TabText(), S("R"));

        Rows expected(TPocketSized::kRows);
        expected[1].first = Heading("R");
        expected[3] = {c.roy, S("p1")};
        expected[4] = {QString(), S("p2")};
        expected[5] = {QString(), S("fax [Fax]")};
        expected[6] = {QString(), S("trv [Trv]")};
        expected[7] = {QString(), S("cel [Cel]")};
        expected[8] = {QString(), S("pgt [Pgt]")};
        expected[9] = {c.rose, QString()};
        expected[10] = {c.ruel, S("fx [Fax]")};
        EXPECT_EQ(GridRows(layout.Template(), 2), expected) << c.nameOrder;
    }
}

TEST(PocketSized, AHeadingNeverStartsInTheLastThreeRows)
{
    // The heading takes rows 1 to 3, then one row per A entry; the B heading follows.
    struct Case {
        int aEntries;
        int headingPage;
        int headingRow;  // from 0
    };
    for (const Case& c : {Case{18, 2, 22}, Case{19, 3, 1}, Case{21, 3, 1}}) {
        Book book;
        book.AddOneRowEntries('A', c.aEntries);
        book.Add({"Ba", "Jean", {"555-9999"}});
        TPocketSized layout(Settings());
        layout.SetEntries(book.entries);
        int counter = 1;
        layout.FillLayout(0, counter);
        PrintTemplate& t = layout.Template();
        const Rows rows = GridRows(t, c.headingPage);
        EXPECT_EQ(rows[std::size_t(c.headingRow)].first, Heading("B")) << c.aEntries;
        EXPECT_EQ(rows[std::size_t(c.headingRow + 2)], std::make_pair(S("Jean Ba"), S("555-9999"))) << c.aEntries;
        if (c.headingPage == 3) {
            // The rows the heading could not take on page 2 are emptied.
            const Rows before = GridRows(t, 2);
            for (std::size_t r = std::size_t(3 + c.aEntries); r < before.size(); ++r)
                EXPECT_EQ(before[r], std::make_pair(QString(), QString())) << c.aEntries << " row " << r;
        }
    }
}

namespace {

// 195 one-row A entries fill the first sheet to its last small page's 23rd row; the next entry's
// six numbers then overflow onto the second sheet, followed by another A entry.
Book OverflowingBook(int moreEntries = 0)
{
    Book book;
    book.AddOneRowEntries('A', 195);
    book.Add({"Az", "Eve", {"p1", "p2", "fax", "trv", "cel", "pgt"}});
    book.Add({"Azz", "Max", {"555-7777"}});
    book.AddOneRowEntries('C', moreEntries);
    return book;
}

}  // namespace

TEST(PocketSized, NumbersThatOverflowTheSheetGoOnWithoutTheNameAndTheNextEntryGetsAHeading)
{
    const Book book = OverflowingBook();
    TBookOptions options;
    Outcome run = PrintBook(book, options);
    ASSERT_TRUE(run.result);
    EXPECT_EQ(run.result->total, 2);
    ASSERT_EQ(run.sheets.size(), 2u);
    EXPECT_EQ(run.counters, (std::vector<int>{9, 18}));

    const Rows last = GridRows(run.sheets[0], 9);
    EXPECT_EQ(last[23], std::make_pair(S("Eve Az"), S("p1")));
    EXPECT_EQ(last[24], std::make_pair(QString(), S("p2")));

    PrintTemplate& second = run.sheets[1];
    EXPECT_TRUE(second.find(S("StringGrid1"))->visible);
    EXPECT_FALSE(second.find(S("PhotoCouvertureBW"))->visible);
    EXPECT_EQ(second.find(S("PageNo1"))->text, S("Page 9"));
    EXPECT_EQ(second.find(S("PageNo9"))->text, S("Page 17"));
    Rows expected(TPocketSized::kRows);
    expected[0] = {QString(), S("fax [Fax]")};
    expected[1] = {QString(), S("trv [Trv]")};
    expected[2] = {QString(), S("cel [Cel]")};
    expected[3] = {QString(), S("pgt [Pgt]")};
    expected[5].first = Heading("A");
    expected[7] = {S("Max Azz"), S("555-7777")};
    EXPECT_EQ(GridRows(second, 1), expected);
}

TEST(PocketSized, GoingBackInThePreviewShowsTheSheetAsItWasFirstReached)
{
    // Sheet 2 opens with a continuation, sheet 3 follows it.
    const Book book = OverflowingBook(300);
    TPocketSized layout(Settings());
    layout.SetEntries(book.entries);
    EXPECT_EQ(layout.StartPreview(), 3);
    TPrintPage& engine = layout.Engine();
    EXPECT_EQ(engine.Caption, S(" Mini-livret de téléphones [Aperçu]"));
    PrintTemplate& t = layout.Template();
    const std::vector<QString> first = SheetTexts(t);

    engine.OnPreparePrevPage(engine);
    EXPECT_TRUE(engine.NoMorePages);
    engine.OnPrepareNextPage(engine);
    ASSERT_FALSE(engine.NoMorePages);
    const std::vector<QString> second = SheetTexts(t);
    EXPECT_EQ(GridRows(t, 1)[0].second, S("fax [Fax]"));
    engine.OnPrepareNextPage(engine);
    ASSERT_FALSE(engine.NoMorePages);
    engine.OnPrepareNextPage(engine);
    EXPECT_TRUE(engine.NoMorePages);

    engine.OnPreparePrevPage(engine);
    ASSERT_FALSE(engine.NoMorePages);
    EXPECT_EQ(SheetTexts(t), second);
    engine.OnPreparePrevPage(engine);
    ASSERT_FALSE(engine.NoMorePages);
    EXPECT_EQ(SheetTexts(t), first);
    EXPECT_TRUE(t.find(S("PhotoCouvertureBW"))->visible);
}

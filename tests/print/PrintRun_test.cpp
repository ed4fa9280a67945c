#include "print/PrintRun.h"

#include "book/BookMessages.h"
#include "print/PrintStyles.h"
#include "settings/AppPreferences.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace cardix {
namespace {

using test::Context;
using test::Person;
using test::W;

TEST(PrintRun, StyleProposedFromDefaultOrLastUsed)
{
    struct Case {
        int defaultLayout;
        int lastLayout;
        int proposed;
    };
    const Case cases[] = {
        {3, 5, 3},
        {kLastUsedPrintStyle, 5, 5},
        {kLastUsedPrintStyle, 0, 1},   // no style carries 0: the dialog's first style
        {7, 4, 1},
    };
    for (const Case& c : cases) {
        TAppPreferences prefs;
        prefs.DefaultPrintLayout = std::uint8_t(c.defaultLayout);
        prefs.LastPrintLayout = std::uint8_t(c.lastLayout);
        EXPECT_EQ(InitialPrintStyle(prefs), c.proposed) << c.defaultLayout << " " << c.lastLayout;
    }

    // After printing in style 4 the next print proposes it, when the default is "last used".
    TAppPreferences prefs;
    prefs.DefaultPrintLayout = kLastUsedPrintStyle;
    prefs.LastPrintLayout = 1;
    StorePrintStyle(prefs, 4);
    EXPECT_EQ(InitialPrintStyle(prefs), 4);
    StorePrintStyle(prefs, 9);  // no such style: nothing stored
    EXPECT_EQ(prefs.LastPrintLayout, 4);

    for (const PrintStyleDef& style : kPrintStyles)
        EXPECT_EQ(style.orientation, style.code == 4 || style.code == 6 ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait)
            << style.code;
}

TEST(PrintRun, RangeBoxesWhenLeft)
{
    struct From {
        const char* typed;
        const char* left;
    };
    for (const From& c : {From{"2a", "2"}, From{"", "1"}, From{"0", "1"}, From{"abc", "1"},
                          From{"1 2", "12"}}) {
        EXPECT_EQ(LeavePagesFrom(QString::fromUtf8(c.typed)), QString::fromUtf8(c.left)) << c.typed;
    }

    struct To {
        const char* typed;
        const char* from;
        const char* left;
    };
    const int total = 10;
    for (const To& c : {To{"7x", "3", "7"}, To{"15", "3", "10"}, To{"99999999999999", "3", "10"},
                        To{"2", "3", "3"}, To{"", "3", "3"}, To{"", "", "1"}, To{"8", "12", "12"}}) {
        EXPECT_EQ(LeavePagesTo(QString::fromUtf8(c.typed), total, QString::fromUtf8(c.from)),
                  QString::fromUtf8(c.left))
            << c.typed << " from " << c.from;
    }
    EXPECT_EQ(AllPagesCaption(12), QStringLiteral("Les 12 pages (toutes)"));
    EXPECT_EQ(TotalFromCaption(AllPagesCaption(12)), 12);
}

TEST(PrintRun, RangeSelectsPages)
{
    PrintRange all;
    EXPECT_TRUE(all.StartsAt(1, "A"));
    EXPECT_FALSE(all.StartsAt(2, "A"));
    EXPECT_TRUE(all.Prints("Z"));
    EXPECT_FALSE(all.EndsAfter(99, 5));

    PrintRange pages{PrintRangeKind::SomePages, QString(), QString(), {}};
    EXPECT_EQ(pages.FirstPage(), 1);  // empty "de:" prints from page 1
    EXPECT_EQ(pages.LastPage(7), 7);  // empty "à:" prints to the total
    pages.pagesFrom = QStringLiteral("3");
    pages.pagesTo = QStringLiteral("4");
    EXPECT_FALSE(pages.StartsAt(2, "B"));
    EXPECT_TRUE(pages.StartsAt(3, "B"));
    EXPECT_FALSE(pages.EndsAfter(3, 7));
    EXPECT_TRUE(pages.EndsAfter(4, 7));

    PrintRange letters{PrintRangeKind::SomeLetters, QString(), QString(), LettersToPrint(W("bdé"))};
    EXPECT_EQ(letters.letters, W("BDÉ"));
    EXPECT_FALSE(letters.StartsAt(1, "A"));
    EXPECT_TRUE(letters.StartsAt(4, "D"));
    EXPECT_TRUE(letters.Prints(W("É")));
    EXPECT_FALSE(letters.Prints("C"));
    EXPECT_FALSE(letters.Prints(""));  // a page without a letter is no letter asked for
    EXPECT_FALSE(letters.EndsAfter(50, 5));

    EXPECT_EQ(LettersToPrint(std::string(150, 'a')), std::string(kLettersToPrintCapacity, 'A'));
}

TEST(PrintRun, FilterPassesEntriesWithAnyShownCheckedFlag)
{
    TBookOptions options;
    ResetBookOptions(options);  // flags 1 to 6 named, 7 to 12 not
    const auto flagged = [](std::initializer_list<int> flags) {
        TEntryRecord e = Person("Tremblay", "Luc");
        for (int f : flags)
            e.SetFlag(f - 1, true);
        return e;
    };
    const auto boxes = [](std::initializer_list<int> checked) {
        PrintFilter filter;
        filter.enabled = true;
        filter.SelectNone();
        for (int f : checked)
            filter.checked[std::size_t(f - 1)] = true;
        return filter;
    };
    struct Case {
        const char* what;
        PrintFilter filter;
        TEntryRecord entry;
        bool passes;
    };
    PrintFilter off;
    off.SelectNone();
    PrintFilter everyBox;
    everyBox.enabled = true;
    const Case cases[] = {
        {"filter off", off, flagged({}), true},
        {"one box, flag set", boxes({1}), flagged({1}), true},
        {"one box, other flag", boxes({1}), flagged({2}), false},
        {"any box, not all", boxes({2, 3}), flagged({1, 3}), true},
        {"no flag set", boxes({1, 2, 3, 4, 5, 6}), flagged({}), false},
        {"unnamed flag never selects", boxes({8}), flagged({8}), false},
        {"every box, only unnamed flags", everyBox, flagged({7, 9, 12}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintEntryFilter(c.filter, options).Passes(c.entry), c.passes) << c.what;
    EXPECT_FALSE(PrintFlagShown(options, 6));
    EXPECT_TRUE(PrintFlagShown(options, 5));

    TEntryRecord a = flagged({2}), b = flagged({}), c = flagged({1});
    const std::vector<TEntryRecord*> list = {&a, &b, &c};
    const PrintEntryFilter rule(boxes({1}), options);
    EXPECT_EQ(rule.NextPassing(list, 0), 2u);
    EXPECT_EQ(rule.NextPassing(list, 3), 3u);
    EXPECT_EQ(PrintEntryFilter().NextPassing(list, 1), 1u);
}

TEST(PrintRun, FilterWithNothingCheckedIsRefused)
{
    PrintFilter filter;  // as the dialog opens: off, every box checked
    EXPECT_FALSE(filter.Refusal());
    filter.SelectInverse();
    EXPECT_EQ(filter.Refusal(), QStringLiteral("Aucun attribut sélectionné, rien ne sera \r\nimprimé..."));
    filter.checked[11] = true;  // a box hidden for lack of a name still counts as checked
    EXPECT_FALSE(filter.Refusal());
    filter.SelectNone();
    filter.enabled = true;
    EXPECT_TRUE(filter.Refusal());
    filter.SelectAll();
    EXPECT_FALSE(filter.Refusal());
}

std::vector<std::string> LastNames(std::span<TEntryRecord* const> entries)
{
    std::vector<std::string> names;
    for (const TEntryRecord* e : entries)
        names.emplace_back(e->Text(EntryField::LastName));
    return names;
}

TEST(PrintRun, EntriesInLastNameOrderWhateverTheBookSort)
{
    PhoneBook book(Context());
    const std::vector<std::pair<const char*, const char*>> people = {
        {"Zola", "Amos"}, {"eric", "Brossard"}, {"Émond", "Chicoutimi"}, {"Durand", "Dorval"}};
    for (const auto& [last, town] : people) {
        TEntryRecord e = Person(last, "");
        e.SetText(EntryField::Town, town);
        book.AppendEntry(std::make_unique<TEntryRecord>(e));
    }
    book.SortEntries(SortByTown);
    const std::vector<std::string> onScreen = LastNames(book.SortView().Entries());

    std::vector<QString> status;
    {
        PrintEntryOrder order(book, [&](const QString& text) { status.push_back(text); });
        EXPECT_TRUE(order.Sorted());
        EXPECT_EQ(LastNames(order.Entries()),
                  (std::vector<std::string>{"Durand", W("Émond"), "eric", "Zola"}));
        EXPECT_EQ(order.View().Tab(1)[0], 'E');  // the accent folded, as the letter tabs fold it
        EXPECT_EQ(order.View().Tab(2)[0], 'E');
    }
    EXPECT_EQ(status, std::vector<QString>{msg::SortingEntries});
    EXPECT_EQ(LastNames(book.SortView().Entries()), onScreen);

    book.SortEntries(SortByLastName);
    status.clear();
    PrintEntryOrder direct(book, [&](const QString& text) { status.push_back(text); });
    EXPECT_FALSE(direct.Sorted());
    EXPECT_EQ(&direct.View(), &book.SortView());
    EXPECT_TRUE(status.empty());
}

TEST(PrintRun, LettersBookkeepingPerStyle)
{
    TBookOptions options;
    ResetBookOptions(options);
    options.LastPrintedLetters[2] = "XA";
    options.ModifiedLetters[2] = "DBD";
    options.LastPrintedLetters[3] = "QP";
    options.ModifiedLetters[3] = "M";

    // A print of style 2 that reaches the letters B and D only.
    LoadWorkingLetters(options, 2);
    const RangeLetters shown = SortWorkingLetters(options);
    EXPECT_EQ(shown.lastPrinted, "AX");
    EXPECT_EQ(shown.modified, "BDD");  // by code, equal letters kept
    StartPrintedLetters(options, "B");
    RecordPrintedLetter(options, "B");
    RecordPrintedLetter(options, "D");
    FinishPrintedLetters(options);
    StoreWorkingLetters(options, 2);

    LoadWorkingLetters(options, 2);
    const RangeLetters next = SortWorkingLetters(options);
    EXPECT_EQ(next.lastPrinted, "BD");
    EXPECT_EQ(next.modified, "");
    EXPECT_EQ(options.LastPrintedLetters[3], "QP");  // another style keeps its own lists
    EXPECT_EQ(options.ModifiedLetters[3], "M");

    // Editing an entry marks its letter in every style again.
    AddModifiedLetter(options, 'K');
    for (int style = 1; style <= 6; ++style)
        EXPECT_NE(options.ModifiedLetters[std::size_t(style)].find('K'), std::string::npos) << style;

    // Sorted by code: accented letters after Z; the list never exceeds its capacity.
    options.LastPrintedLetters[kWorkingLetters] = W("ÉZA");
    EXPECT_EQ(SortWorkingLetters(options).lastPrinted, W("AZÉ"));
    options.LastPrintedLetters[kWorkingLetters] = std::string(254, '1');
    RecordPrintedLetter(options, "XY");
    EXPECT_EQ(options.LastPrintedLetters[kWorkingLetters].size(), kLettersCapacity);
}

}  // namespace
}  // namespace cardix

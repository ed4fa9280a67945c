/*
 * Tests the tab captions over a sorted book: last-name initials with or without accent folding,
 * and birth years with an "Aucun" tab. It also checks how tabs map to view positions and back, and
 * the edit, duplicate and position-text helpers. Sorted builds a book from copies and sorts it, so
 * every test reads positions from SortView.
 */
#include "book/EntryEditing.h"
#include "book/LetterTabs.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace cardix {
namespace {

using test::Context;
using test::Person;
using test::W;

// The fold flag goes into the context; with it on, "Émile" files under E.
PhoneBook Sorted(const std::vector<TEntryRecord>& entries, int code, bool fold = true)
{
    PhoneBook book(Context("dd/MM/yyyy", fold));
    for (const auto& e : entries)
        book.AppendEntry(std::make_unique<TEntryRecord>(e));
    book.SortEntries(code);
    return book;
}

// The birthday uses the day/month/year format that Sorted gives the context.
TEntryRecord Born(const char* last, const char* birthday)
{
    TEntryRecord e = Person(last, "");
    e.SetText(EntryField::Birthday, birthday);
    return e;
}

TEST(LetterTabs, LettersFoldedOrNot)
{
    const std::vector<TEntryRecord> people = {Person("Bernard", ""), Person("Émile", ""), Person("alice", ""),
                                              Person("Albert", "")};
    // Folding merges "alice" with "Albert" under A and "Émile" under E, which gives three tabs.
    PhoneBook folded = Sorted(people, SortByLastName, true);
    const QStringList tabs = MakeTabCaptions(folded.SortView(), SortByLastName);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("E")}));
    // Tab 2 is "E", so its first entry is "Émile", and TabNumber maps that position back to 2.
    const auto first = FirstEntryOfTab(folded.SortView(), SortByLastName, tabs, 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(folded.SortView().at(*first)->Text(EntryField::LastName), W("Émile"));
    EXPECT_EQ(TabNumber(tabs, folded.SortView(), *first, SortByLastName), 2);

    PhoneBook exact = Sorted(people, SortByLastName, false);
    // Without folding, "É" stays a caption of its own.
    EXPECT_TRUE(MakeTabCaptions(exact.SortView(), SortByLastName).contains(QStringLiteral("É")));

    // Sort code 0 gives no tabs, and an unknown sort code gives no tab number.
    EXPECT_TRUE(MakeTabCaptions(folded.SortView(), 0).isEmpty());
    EXPECT_EQ(TabNumber(tabs, folded.SortView(), 0, 25), std::nullopt);  // unsupported sort
}

TEST(LetterTabs, BirthYears)
{
    // "31/02/1960" is no valid date, so D joins B under "Aucun". The view is then B, D (Aucun), C,
    // E (1960), A (1975), which is why position 4 is tab 2 and tab 1 starts at position 2.
    PhoneBook book = Sorted({Born("A", "01/01/1975"), Born("B", ""), Born("C", "05/05/1960"), Born("D", "31/02/1960"),
                             Born("E", "07/07/1960")},
                            SortByBirthday);
    const QStringList tabs = MakeTabCaptions(book.SortView(), SortByBirthday);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Aucun"), QStringLiteral("1960"), QStringLiteral("1975")}));
    EXPECT_EQ(TabNumber(tabs, book.SortView(), 0, SortByBirthday), 0);  // no birthday: "Aucun"
    EXPECT_EQ(TabNumber(tabs, book.SortView(), 4, SortByBirthday), 2);
    EXPECT_EQ(FirstEntryOfTab(book.SortView(), SortByBirthday, tabs, 1), std::size_t(2));

    // With every entry born, tab 0 has no first entry.
    PhoneBook everyoneBorn = Sorted({Born("A", "01/01/1975")}, SortByBirthday);
    EXPECT_EQ(FirstEntryOfTab(everyoneBorn.SortView(), SortByBirthday,
                              MakeTabCaptions(everyoneBorn.SortView(), SortByBirthday), 0),
              std::nullopt);  // "Aucun" leads nowhere
}

// Edits to the sort fields and the birthday may move an entry to another tab, while a street or
// comment edit may not.
TEST(EntryEditing, ChangesAndLetters)
{
    const TEntryRecord before = Person("Roy", "Luc");
    struct Case {
        const char* what;
        EntryField field;
        const char* value;
        bool letterMayChange;
    } cases[] = {
        {"same initial", EntryField::LastName, "Rox", false},
        {"new initial", EntryField::LastName, "Boy", true},
        {"first name emptied", EntryField::FirstName, "", true},
        {"street is no sort field", EntryField::Street1, "1 rue", false},
        {"comment", EntryField::Comment, "x", false},
        {"any birthday change", EntryField::Birthday, "01/01/1990", true},
    };
    for (const auto& c : cases) {
        TEntryRecord entry = before;
        // Each case starts reminded, so the check below shows that only a birthday edit clears the
        // reminder.
        entry.SetBirthdayReminded(true);
        TEntryRecord edited = entry;
        edited.SetText(c.field, c.value);
        const EntryChange change = ApplyEdit(entry, edited);
        EXPECT_TRUE(change.changed) << c.what;
        EXPECT_EQ(change.letterMayChange, c.letterMayChange) << c.what;
        EXPECT_EQ(entry.Text(c.field), c.value) << c.what;
        EXPECT_EQ(entry.BirthdayReminded(), c.field != EntryField::Birthday) << c.what;
    }
    TEntryRecord entry = before;
    TEntryRecord flagged = entry;
    flagged.SetFlag(3, true);
    EXPECT_TRUE(ApplyEdit(entry, flagged).changed);
    // The first call already copied the flag into entry, so the second finds no difference.
    EXPECT_FALSE(ApplyEdit(entry, flagged).changed);  // nothing left to write
}

TEST(EntryEditing, DuplicateAndPosition)
{
    // "Copie de " is 9 characters, so 75 x's are cut to 71 to keep the copied last name at 80.
    TEntryRecord e = Person(std::string(75, 'x'), "Luc");
    e.SetFlag(2, true);
    const TEntryRecord copy = DuplicateOf(e);
    EXPECT_EQ(copy.Text(EntryField::LastName), "Copie de " + std::string(71, 'x'));
    EXPECT_EQ(copy.Text(EntryField::LastName).size(), 80u);
    EXPECT_TRUE(copy.Flag(2));
    EXPECT_EQ(PositionText(3, 31), QStringLiteral("Entrée 3 sur 31"));
    // A total of zero gives the "Aucune entrée" text whatever the index.
    EXPECT_EQ(PositionText(1, 0), QStringLiteral("Aucune entrée"));
}

}  // namespace
}  // namespace cardix

/*
 * Tests how sort keys are built from an entry's fields and how the book orders, inserts, re-places
 * and deletes entries in its sorted view. The key tests call SortKey directly with a
 * day/month/year date format. The book tests build a PhoneBook from record copies, sort it, and
 * then read the view back as "last,first" strings or read single fields from it. The random test
 * rebuilds the expected order with a plain insertion sort that uses the same collator. That order
 * must match SortEntries, and after an edit the entry must land where that walk would put it.
 */
#include "book/PhoneBook.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <random>

namespace cardix {
namespace {

using test::Context;
using test::Person;
using test::W;

// Renders the view in its current order as "last,first" strings, so one vector comparison checks a
// whole order.
std::vector<std::string> Names(const SortedView& view)
{
    std::vector<std::string> out;
    for (const TEntryRecord* e : view.Entries())
        out.push_back(std::string(e->Text(EntryField::LastName)) + "," + std::string(e->Text(EntryField::FirstName)));
    return out;
}

// Each record is copied into a new owned entry and appended in the given order, which is the list
// order that stable sorting keeps for equal keys.
PhoneBook BookOf(const std::vector<TEntryRecord>& entries, SortContext context = Context())
{
    PhoneBook book(std::move(context));
    for (const auto& e : entries)
        book.AppendEntry(std::make_unique<TEntryRecord>(e));
    return book;
}

// Takes the record by value so the caller's record is untouched, and nested calls set several
// fields on one copy.
TEntryRecord With(TEntryRecord e, EntryField f, const char* value)
{
    e.SetText(f, W(value));
    return e;
}

TEST(SortKey, KeysOfTheSortCodes)
{
    const ShortDateFormat dmy = ShortDateFormat::FromPattern("dd/MM/yyyy");
    TEntryRecord e = Person("Dupont", "Jean");
    TEntryRecord onlyPhone2 = With(e, EntryField::Phone2, "555-0199");
    TEntryRecord withCie = With(With(e, EntryField::CieName, "Acme"), EntryField::CieTown, "Laval");
    struct Case {
        int code;
        const TEntryRecord* entry;
        std::string key;
    } cases[] = {
        {SortByLastName, &e, "DupontJean"},  // no separator between the joined fields
        {SortByFirstName, &e, "JeanDupont"},
        {SortByTown, &e, "*DupontJean"},     // an empty sort field gives "*"
        {SortByPhone, &onlyPhone2, "555-0199DupontJean"},
        {SortByPhone, &e, "*DupontJean"},
        {SortByCieTown, &withCie, "LavalAcmeDupontJean"},
        {SortByCieCountry, &withCie, "*AcmeDupontJean"},
        {SortByWebSite, &e, "http://DupontJean"},
        {0, &e, "DupontJean"},               // unknown codes sort by last name
        {20, &e, "DupontJean"},
        {-3, &e, "DupontJean"},
    };
    // The code goes into the failure message because several cases share one entry.
    for (const auto& c : cases)
        EXPECT_EQ(SortKey(c.code, *c.entry, dmy), c.key) << "code " << c.code;

    // With both names empty, the key is a single "*".
    EXPECT_EQ(SortKey(SortByLastName, Person("", ""), dmy), "*");
    EXPECT_EQ(SortKey(SortByFirstName, Person("", ""), dmy), "*");
    // The parts are 40 D, 80 C and 80 A, which makes 200 characters. That leaves room for only 50
    // of the 80 B, giving exactly 250.
    const TEntryRecord longName = Person(std::string(80, 'A'), std::string(80, 'B'));
    const TEntryRecord longCie = With(With(longName, EntryField::CieName, std::string(80, 'C').c_str()),
                                      EntryField::CieTown, std::string(40, 'D').c_str());
    EXPECT_EQ(SortKey(SortByCieTown, longCie, dmy), std::string(40, 'D') + std::string(80, 'C') + std::string(80, 'A')
                                                        + std::string(50, 'B'));  // cut to 250
}

// A valid birthday becomes a yyyymmdd prefix: "05/03/1990" read as dd/MM/yyyy gives 19900305.
// Anything that does not parse as a date gives eight zeros.
TEST(SortKey, BirthdayKeys)
{
    const ShortDateFormat dmy = ShortDateFormat::FromPattern("dd/MM/yyyy");
    struct Case {
        const char* birthday;
        const char* key;
    } cases[] = {
        {"05/03/1990", "19900305DupontJean"},
        {"31/02/1990", "00000000DupontJean"},  // not a date
        {"", "00000000DupontJean"},
        {"5/3/0097", "19970305DupontJean"},    // years below 1900 get 1900 added
        {"n/a", "00000000DupontJean"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortKey(SortByBirthday, With(Person("Dupont", "Jean"), EntryField::Birthday, c.birthday), dmy), c.key)
            << c.birthday;
}

// Compares the folded table as one string, so any single wrong mapping fails the test.
TEST(SortKey, FoldAccentsTable)
{
    EXPECT_EQ(FoldAccents(W("£ÄÅÆÇÉÑÖÜàáâäåæçéêëìíîïñòóôöùúûüÿ")), "LAAACENOUaaaaaaceeeiiiinoooouuuuy");
    // Letters outside the table stay as they are, è among them.
    const std::string kept = W("ÀÁÂÃÈÊËÌÍÎÏÒÓÔÕÙÚÛÝãèõý");
    EXPECT_EQ(FoldAccents(kept), kept);
}

// The keys are "DupontJean" and "DupontelAnn". At the seventh character, the "e" of Dupontel comes
// before the "J" of Jean, so Dupontel sorts first. A separator after the last name would have put
// Dupont first.
TEST(Sort, JoinedNamesWithoutSeparator)
{
    PhoneBook book = BookOf({Person("Dupont", "Jean"), Person("Dupontel", "Ann")});
    book.SortEntries(SortByLastName);
    EXPECT_EQ(Names(book.SortView()), (std::vector<std::string>{"Dupontel,Ann", "Dupont,Jean"}));
}

// Entries without a town get keys "*BoisEve" and "*ZolaAnne", which the expected order places
// before "LavalAbelMarc" and "MontréalRoyLuc".
TEST(Sort, EmptyTownsSortTogetherByName)
{
    PhoneBook book = BookOf({With(Person("Roy", "Luc"), EntryField::Town, "Montréal"), Person("Zola", "Anne"),
                             With(Person("Abel", "Marc"), EntryField::Town, "Laval"), Person("Bois", "Eve")});
    book.SortEntries(SortByTown);
    EXPECT_EQ(Names(book.SortView()),
              (std::vector<std::string>{"Bois,Eve", "Zola,Anne", "Abel,Marc", "Roy,Luc"}));
}

// Both entries have the same names and so equal last-name keys. Only Town tells them apart in the
// checks.
TEST(Sort, EqualKeysKeepListOrderAndCreatedEntriesGoAfterTheirEquals)
{
    TEntryRecord first = With(Person("Roy", "Luc"), EntryField::Town, "A");
    TEntryRecord second = With(Person("Roy", "Luc"), EntryField::Town, "B");
    PhoneBook book = BookOf({first, second});
    book.SortEntries(SortByLastName);
    EXPECT_EQ(book.SortView().at(0)->Text(EntryField::Town), "A");

    TEntryRecord created = With(Person("Roy", "Luc"), EntryField::Town, "C");
    // The new entry goes into the view after its two equals, at position 3 (1-based), but at the
    // front of the entry list.
    book.CreateEntry(created);
    EXPECT_EQ(book.CurrentPosition(), 3);  // after the equal keys
    EXPECT_EQ(book.CurrentEntry()->Text(EntryField::Town), "C");
    EXPECT_EQ(book.EntryList().front()->Text(EntryField::Town), "C");  // first in the list
    EXPECT_TRUE(book.Modified());

    // Because the created entry is now first in the list, a full stable sort puts it first among
    // the equals.
    book.SortEntries(SortByLastName);  // a new full sort follows list order
    EXPECT_EQ(book.SortView().at(0)->Text(EntryField::Town), "C");
}

// Both list orders are tried. With folding the keys tie, so the result follows list order. Without
// folding "Emile" comes first whatever the order.
TEST(Sort, AccentFoldingOnAndOff)
{
    const TEntryRecord accented = Person("Roy", "Émile");
    const TEntryRecord plain = With(Person("Roy", "Emile"), EntryField::Town, "x");
    for (bool accentedFirst : {true, false}) {
        const auto list = accentedFirst ? std::vector<TEntryRecord>{accented, plain}
                                        : std::vector<TEntryRecord>{plain, accented};
        PhoneBook folded = BookOf(list, Context("dd/MM/yyyy", true));
        folded.SortEntries(SortByLastName);
        // Equal keys once folded: list order stays.
        EXPECT_EQ(folded.SortView().at(0)->Text(EntryField::FirstName), W(accentedFirst ? "Émile" : "Emile"));

        PhoneBook exact = BookOf(list, Context("dd/MM/yyyy", false));
        exact.SortEntries(SortByLastName);
        EXPECT_EQ(exact.SortView().at(0)->Text(EntryField::FirstName), "Emile");
    }
    // EntryLetter returns the key's first character: folded to 'E' with folding, kept as the
    // accented letter without it, and '*' for an empty name.
    const KeyCollator fold(QLocale(QLocale::French, QLocale::Canada), true);
    const KeyCollator exact(QLocale(QLocale::French, QLocale::Canada), false);
    const ShortDateFormat dmy;
    EXPECT_EQ(EntryLetter(Person("émile", ""), fold, dmy), 'E');
    EXPECT_EQ(EntryLetter(Person("émile", ""), exact, dmy), W("É")[0]);
    EXPECT_EQ(EntryLetter(Person("", ""), fold, dmy), '*');
}

// The binary-searched insertion and the stable sort give the order of the insertion sort that
// walks the view from its first entry and places each entry after its equals.
TEST(Sort, SameOrderAsTheInsertionSort)
{
    // The fixed seed 7 repeats the same 300 names every run. The pieces mix case, accents, digits,
    // space and punctuation to produce many collator ties.
    std::mt19937 random(7);
    const char* pieces[] = {"é", "e", "E", "É", "a", "b", "Ç", "c", "*", "1", " ", "-", "è", "ê", "z"};
    for (bool fold : {true, false}) {
        const SortContext context = Context("dd/MM/yyyy", fold);
        PhoneBook book(context);
        std::vector<const TEntryRecord*> list;
        for (int i = 0; i < 300; ++i) {
            std::string last, first;
            for (int k = 0; k < 3; ++k) {
                last += pieces[random() % std::size(pieces)];
                first += pieces[random() % std::size(pieces)];
            }
            list.push_back(book.AppendEntry(std::make_unique<TEntryRecord>(Person(last, first))));
        }
        // This is the reference order: walk from the front past every entry whose key is less than
        // or equal to the new key, then insert there, so equals stay in list order.
        std::vector<const TEntryRecord*> expected;
        for (const TEntryRecord* e : list) {
            const std::string key = SortKey(SortByLastName, *e, context.dateFormat);
            auto at = expected.begin();
            while (at != expected.end()
                   && context.collator.Compare(key, SortKey(SortByLastName, **at, context.dateFormat)) >= 0)
                ++at;
            expected.insert(at, e);
        }
        book.SortEntries(SortByLastName);
        const auto view = book.SortView().Entries();
        ASSERT_EQ(view.size(), expected.size());
        EXPECT_TRUE(std::equal(view.begin(), view.end(), expected.begin())) << "fold " << fold;

        // Editing moves the entry to the place the walk would find.
        book.SetCurrentPosition(150);
        // Changes the last name of the entry at position 150; CurrentEntryChanged must move it and
        // keep it current.
        book.CurrentEntry()->SetText(EntryField::LastName, W("ée"));
        TEntryRecord* edited = book.CurrentEntry();
        book.CurrentEntryChanged();
        EXPECT_EQ(book.CurrentEntry(), edited);
        const std::string key = SortKey(SortByLastName, *edited, context.dateFormat);
        const auto& v = book.SortView();
        // CurrentPosition is 1-based and at is the 0-based view index. The previous neighbour must
        // not sort after the key, and the next one must sort strictly after it, because an entry
        // goes after its equals.
        const std::size_t at = std::size_t(book.CurrentPosition() - 1);
        if (at > 0) {
            EXPECT_GE(context.collator.Compare(key, SortKey(SortByLastName, *v.at(at - 1), context.dateFormat)), 0);
        }
        if (at + 1 < v.size()) {
            EXPECT_LT(context.collator.Compare(key, SortKey(SortByLastName, *v.at(at + 1), context.dateFormat)), 0);
        }
    }
}

// Deleting position 3 of 3 makes the new last entry, 2, current. Deleting position 1 keeps
// position 1, which now holds B. The book refuses to delete its only entry.
TEST(PhoneBookList, DeletingKeepsANeighbourCurrent)
{
    PhoneBook book = BookOf({Person("A", ""), Person("B", ""), Person("C", "")});
    book.SortEntries(SortByLastName);
    book.SetCurrentPosition(3);
    ASSERT_TRUE(book.DeleteCurrentEntry());
    EXPECT_EQ(book.CurrentPosition(), 2);
    EXPECT_EQ(book.CurrentEntry()->Text(EntryField::LastName), "B");
    book.SetCurrentPosition(1);
    ASSERT_TRUE(book.DeleteCurrentEntry());
    EXPECT_EQ(book.CurrentPosition(), 1);
    EXPECT_EQ(book.CurrentEntry()->Text(EntryField::LastName), "B");
    EXPECT_FALSE(book.DeleteCurrentEntry());  // the last entry stays
    EXPECT_EQ(book.EntryCount(), 1);
    EXPECT_EQ(book.SortView().size(), 1u);
}

// NewBook replaces the contents with one default entry, records the chosen sort order and leaves
// the book unmodified.
TEST(PhoneBookList, NewBookHoldsOneUnmodifiedDefaultEntry)
{
    PhoneBook book(Context());
    book.NewBook(SortByTown);
    EXPECT_EQ(book.EntryCount(), 1);
    EXPECT_EQ(book.CurrentPosition(), 1);
    EXPECT_FALSE(book.Modified());
    EXPECT_EQ(book.SortOrder(), SortByTown);
    EXPECT_EQ(book.BookFileName(), QStringLiteral("SansNom"));
    EXPECT_EQ(book.CurrentEntry()->Text(EntryField::WebSite), "http://");
}

}  // namespace
}  // namespace cardix

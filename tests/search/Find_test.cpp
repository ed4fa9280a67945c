#include "search/Find.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <set>

namespace cardix {
namespace {

using test::Context;
using test::Person;
using test::W;
using F = EntryField;

constexpr auto npos = std::string_view::npos;

TEntryRecord With(TEntryRecord e, F field, const char* value)
{
    e.SetText(field, W(value));
    return e;
}

PhoneBook BookOf(const std::vector<TEntryRecord>& entries, int sortCode = SortByLastName)
{
    PhoneBook book(Context());
    for (const auto& e : entries)
        book.AppendEntry(std::make_unique<TEntryRecord>(e));
    book.SortEntries(sortCode);
    return book;
}

FindQuery Query(const char* text, FindBoxSet boxes = FindBoxSet().set())
{
    return {W(text), boxes};
}

std::vector<std::string> NamesOf(const std::vector<ListedEntry>& items)
{
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(item.name);
    return names;
}

TEST(FindInField, MatchingRule)
{
    const struct {
        const char* field;
        const char* text;
        std::size_t at;
    } cases[] = {
        {"12 RUE DU PORT", "rue", 3},   // case ignored
        {"Dupont", "DUP", 0},
        {"ÉMOND", "émond", 0},          // accented capitals match their small letters
        {"émond", "ÉMOND", 0},
        {"Émond", "emond", npos},       // a plain letter never finds its accented form
        {"Emond", "é", npos},
        {"Montréal", "TRÉ", 3},         // a part of a word
        {"ŒUVRE ÿ", "œuvre Ÿ", 0},      // the letters beyond Latin-1 too
        {"Jean Roy", "n r", 3},         // spaces are part of the text
        {"Jean Roy", "nr", npos},
        {"Roy", "Royer", npos},         // longer than the field
        {"Roy", "", npos},              // an empty text matches nothing
        {"", "a", npos},                // nor does an empty field
        {"Straße", "SS", npos},         // ß has no capital
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " / " + c.text);
        EXPECT_EQ(FindInField(W(c.field), W(c.text)), c.at);
    }
}

// The first checked field that matches, in the dialog's order, gives the field and the view.
TEST(FindNextEntry, FirstMatchingFieldGivesTheView)
{
    const struct {
        TEntryRecord entry;
        F field;
        EntryView view;
    } cases[] = {
        {With(Person("Roy", "Anne"), F::Title, "Docteure Lune"), F::Title, EntryView::Supplementary},
        {With(Person("Roy", "Anne"), F::CieName, "Lune inc."), F::CieName, EntryView::Company},
        {With(Person("Lunel", "Anne"), F::CieName, "Lune inc."), F::LastName, EntryView::Personal},
        {With(With(Person("Roy", "Anne"), F::Street2, "app. lune"), F::Title, "Lune"), F::Street2, EntryView::Personal},
        {With(Person("Roy", "Anne"), F::CieComment, "ligne 1\r\nla lune"), F::CieComment, EntryView::Company},
        {With(Person("Roy", "Anne"), F::Birthday, "01/LUNE/1960"), F::Birthday, EntryView::Personal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FieldDef(c.field).name);
        const PhoneBook book = BookOf({Person("Abel", "Marc"), c.entry});
        const auto hit = FindNextEntry(book.SortView(), 0, Query("lune"));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->index, 1u);
        EXPECT_EQ(hit->field, c.field);
        EXPECT_EQ(hit->view, c.view);
    }
}

TEST(FindNextEntry, StartIsInclusiveWithoutWrapAround)
{
    const PhoneBook book = BookOf({Person("Allard", "Luc"), Person("Boivin", "Luc"), Person("Caron", "Anne")});
    const SortedView& view = book.SortView();
    const FindQuery luc = Query("luc");
    EXPECT_EQ(FindNextEntry(view, 0, luc)->index, 0u);
    EXPECT_EQ(FindNextEntry(view, 1, luc)->index, 1u);  // the start entry itself is tested
    EXPECT_FALSE(FindNextEntry(view, 2, luc));         // nothing after, and no return to the first
    EXPECT_FALSE(FindNextEntry(view, 3, luc));         // past the end
    EXPECT_FALSE(FindNextEntry(view, 0, Query("")));
    EXPECT_FALSE(FindNextEntry(view, 0, Query("luc", FindBoxSet())));
}

TEST(FindNextEntry, StreetBoxCoversBothLines)
{
    const PhoneBook book = BookOf({With(Person("Allard", "Luc"), F::Street1, "rue Lune"),
                                   With(Person("Boivin", "Luc"), F::Street2, "rue Lune"),
                                   With(Person("Caron", "Luc"), F::CieStreet2, "rue Lune")});
    FindBoxSet withoutStreet = FindBoxSet().set().reset(BoxStreet);
    auto hit = FindNextEntry(book.SortView(), 0, Query("lune", withoutStreet));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->index, 2u);
    EXPECT_EQ(hit->field, F::CieStreet2);

    const FindQuery street = Query("lune", FindBoxSet().set(BoxStreet));
    EXPECT_EQ(FindNextEntry(book.SortView(), 0, street)->field, F::Street1);
    EXPECT_EQ(FindNextEntry(book.SortView(), 1, street)->field, F::Street2);
    EXPECT_FALSE(FindNextEntry(book.SortView(), 2, street));
}

TEST(FindPresets, BoxesOfEachPreset)
{
    const struct {
        const char16_t* caption;
        bool changes;
        std::size_t count;
        std::vector<FindBox> some;  // a few of the boxes it checks
    } cases[] = {
        {u"Tous", true, 30, {BoxLastName, BoxCieComment}},
        {u"Aucun", true, 0, {}},
        {u"Autre", false, 0, {}},
        {u"Nom", true, 3, {BoxLastName, BoxFirstName, BoxCompany}},
        {u"Adresse", true, 10, {BoxStreet, BoxCountry, BoxCieStreet, BoxCiePostalCode}},
        {u"Téléphones", true, 8, {BoxPersPhone1, BoxPager, BoxCiePhone, BoxCieFax}},
        {u"E-Mail", true, 2, {BoxEMail, BoxCieEMail}},
        {u"Sites Web", true, 2, {BoxWebSite, BoxCieWebSite}},
        {u"Infos Person.", true, 17, {BoxBirthday, BoxComment, BoxCellular, BoxWebSite}},
        {u"Info Supp.", true, 2, {BoxTitle, BoxProfession}},
        {u"Info Cie", true, 11, {BoxCompany, BoxCieWebSite, BoxCieComment}},
    };
    const auto& presets = FindPresets();
    ASSERT_EQ(presets.size(), std::size(cases));
    EXPECT_TRUE(presets[kPresetAll].boxes.all());
    EXPECT_FALSE(presets[kPresetOther].changesBoxes);
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(QString::fromUtf16(c.caption).toStdString());
        EXPECT_EQ(std::u16string_view(presets[i].caption), std::u16string_view(c.caption));
        EXPECT_EQ(presets[i].changesBoxes, c.changes);
        EXPECT_EQ(presets[i].boxes.count(), c.count);
        for (FindBox box : c.some)
            EXPECT_TRUE(presets[i].boxes[box]) << kFindBoxes[box].objectName;
    }
    // The personal and the company boxes split the thirty, "Info Supp." apart.
    EXPECT_EQ((presets[8].boxes | presets[9].boxes | presets[10].boxes).count(), 30u);
}

TEST(FindChoices, RoundTripWithCieCommentApart)
{
    std::array<bool, 29> choices{};
    choices[2] = true;   // cbBirthday, third in the saved order
    choices[5] = true;   // cbComment
    choices[28] = true;  // cbCieWebSite
    const FindBoxSet boxes = BoxesFromChoices(choices, false);
    EXPECT_EQ(boxes, FindBoxSet().set(BoxBirthday).set(BoxComment).set(BoxCieWebSite));
    EXPECT_EQ(ChoicesFromBoxes(boxes), choices);
    EXPECT_TRUE(BoxesFromChoices(choices, true)[BoxCieComment]);
    EXPECT_EQ(ChoicesFromBoxes(FindBoxSet().set(BoxCieComment)), (std::array<bool, 29>{}));

    std::array<bool, 29> all;
    all.fill(true);
    EXPECT_TRUE(BoxesFromChoices(all, true).all());
    EXPECT_EQ(ChoicesFromBoxes(FindBoxSet().set()), all);
    // Every saved place is taken by exactly one box.
    std::set<int> places;
    for (const auto& box : kFindBoxes)
        places.insert(box.choice);
    EXPECT_EQ(places.size(), 30u);
    EXPECT_EQ(*places.begin(), -1);
    EXPECT_EQ(*places.rbegin(), 28);
}

TEST(ReplaceInEntry, FirstOccurrenceCaseAndCut)
{
    const std::string longText(300, 'x');
    const struct {
        F field;
        std::string before;
        const char* search;
        std::string replacement;
        std::string after;
    } cases[] = {
        {F::Street1, "12 RUE DU PORT", "rue", "Avenue", "12 Avenue DU PORT"},  // the typed case is kept
        {F::LastName, "abcABC", "abc", "x", "xABC"},                            // the first occurrence only
        {F::Town, W("Montréal"), "tré", "", "Monal"},                           // empty replacement deletes
        {F::LastName, "Roy", "roy", "Royer", "Royer"},                          // holds the search text
        {F::Birthday, "25/12/1960", "12", "13", "25/13/1960"},                  // plain text, no date check
        {F::PostalCode, "H2X 1Y4", "2x", longText, "H" + std::string(24, 'x')},  // cut to the capacity
        {F::Comment, "a-b", "-", longText, "a" + longText + "b"},                // comments keep beyond 255
        {F::CieComment, "a-b", "-", std::string(3000, 'y'), "a" + std::string(2047, 'y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FieldDef(c.field).name);
        TEntryRecord e = Person("Abel", "Marc");
        e.SetText(c.field, c.before);
        EXPECT_EQ(ReplaceInEntry(e, Query(c.search), c.replacement), 1);
        EXPECT_EQ(e.Text(c.field), c.after);
    }
}

TEST(ReplaceInEntry, EachCheckedFieldOnce)
{
    TEntryRecord e = With(With(Person("Roy", "Roy"), F::Street1, "rue Roy"), F::Street2, "roy roy");
    e.SetText(F::Title, "Roy");
    const FindBoxSet boxes = FindBoxSet().set().reset(BoxTitle);
    EXPECT_EQ(ReplaceInEntry(e, {"ROY", boxes}, "Leroy"), 4);
    EXPECT_EQ(e.Text(F::LastName), "Leroy");
    EXPECT_EQ(e.Text(F::FirstName), "Leroy");
    EXPECT_EQ(e.Text(F::Street1), "rue Leroy");
    EXPECT_EQ(e.Text(F::Street2), "Leroy roy");
    EXPECT_EQ(e.Text(F::Title), "Roy");  // unchecked
    EXPECT_EQ(ReplaceInEntry(e, {"", boxes}, "x"), 0);
}

TEST(ReplaceAll, FromStartWithoutLoopOrResort)
{
    PhoneBook book = BookOf({Person("Allard", "Ana"), Person("Boivin", "Luc"), Person("Caron", "Ana"),
                             Person("Dubé", "Anabelle")});
    const std::vector<TEntryRecord*> order(book.SortView().Entries().begin(), book.SortView().Entries().end());

    // "ana" becomes "Zanana": it holds the search text, the last name sort key changes.
    const ReplaceCount count = ReplaceAll(book, 1, Query("ana", FindBoxSet().set(BoxFirstName)), "Zanana");
    EXPECT_EQ(count.entries, 2);
    EXPECT_EQ(count.fields, 2);
    EXPECT_TRUE(book.Modified());
    EXPECT_EQ(order[0]->Text(F::FirstName), "Ana");  // before the start
    EXPECT_EQ(order[2]->Text(F::FirstName), "Zanana");
    EXPECT_EQ(order[3]->Text(F::FirstName), "Zananabelle");
    EXPECT_TRUE(std::equal(order.begin(), order.end(), book.SortView().Entries().begin()));

    // A last name changed under the last-name sort keeps its place.
    ASSERT_EQ(ReplaceAll(book, 0, Query("allard"), "Zola").entries, 1);
    EXPECT_EQ(book.SortView().at(0)->Text(F::LastName), "Zola");

    PhoneBook untouched = BookOf({Person("Allard", "Ana")});
    EXPECT_EQ(ReplaceAll(untouched, 0, Query(""), "x").entries, 0);
    EXPECT_EQ(ReplaceAll(untouched, 0, Query("zzz"), "x").fields, 0);
    EXPECT_FALSE(untouched.Modified());
}

TEST(QuickPreview, SortedNamesEachWithItsEntry)
{
    // Listed in town order, matched on the comment; the preview sorts by name, case ignored.
    const TEntryRecord unnamed = With(With(TEntryRecord::Default(), F::Comment, "client"), F::Town, "B");
    PhoneBook book = BookOf({With(With(Person("Zola", ""), F::Comment, "client"), F::Town, "A"),
                             With(With(Person("Roy", "Anne"), F::Comment, "Client"), F::Town, "C"),
                             unnamed,
                             With(With(Person("bélanger", ""), F::Comment, "CLIENT"), F::Town, "D"),
                             With(Person("Abel", ""), F::Town, "E"),
                             With(With(Person("Roy", "Anne"), F::Comment, "client"), F::Town, "F"),
                             With(With(Person("Adam", ""), F::Comment, "client"), F::Town, "G")},
                            SortByTown);
    const SortedView& view = book.SortView();
    const auto items = QuickPreview(view, 0, Query("client"), book.Context().collator);
    EXPECT_EQ(NamesOf(items), (std::vector<std::string>{"Adam", W("bélanger"), "Roy Anne", "Roy Anne", "Zola"}));
    // The two "Roy Anne" keep the list order and each points at its own entry.
    EXPECT_EQ(items[2].entry, view.at(2));
    EXPECT_EQ(items[3].entry, view.at(5));

    EXPECT_EQ(NamesOf(QuickPreview(view, 4, Query("client"), book.Context().collator)),
              (std::vector<std::string>{"Adam", "Roy Anne"}));
    EXPECT_TRUE(QuickPreview(view, 0, Query("absent"), book.Context().collator).empty());
}

TEST(GotoList, NamedEntriesInListOrderAndPreselection)
{
    // In town order: the unnamed entry first, then the names in the order of their towns.
    PhoneBook book = BookOf({With(TEntryRecord::Default(), F::Town, "A"), With(Person("Roy", "Anne"), F::Town, "B"),
                             With(Person("", "Bruno"), F::Town, "C"), With(Person("Roy", "Anne"), F::Town, "D"),
                             With(Person("Roy", ""), F::Town, "E")},
                            SortByTown);
    const SortedView& view = book.SortView();
    const auto list = GotoList(view);
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"Roy Anne", "Bruno", "Roy Anne", "Roy"}));
    EXPECT_EQ(list[0].entry, view.at(1));
    EXPECT_EQ(list[2].entry, view.at(3));

    // The unnamed entry before the current one does not shift the pre-selection; with two of the
    // same name it is the current entry's own item, so "Aller à" at once stays put; an unnamed
    // current entry selects nothing.
    EXPECT_EQ(GotoPreselection(list, view.at(4)), 3u);
    EXPECT_EQ(GotoPreselection(list, view.at(2)), 1u);
    EXPECT_EQ(GotoPreselection(list, view.at(1)), 0u);
    EXPECT_EQ(GotoPreselection(list, view.at(3)), 2u);
    EXPECT_FALSE(GotoPreselection(list, view.at(0)));
    EXPECT_FALSE(GotoPreselection(list, nullptr));
}

TEST(GotoGroups, NewGroupWheneverTheLetterChanges)
{
    // Shown in town order; grouped in last-name order, where the folded É sorts among the E.
    PhoneBook book = BookOf({With(Person("Ezra", "Paul"), F::Town, "A"), With(Person("Émond", "Zoé"), F::Town, "B"),
                             With(Person("Eaton", "Luc"), F::Town, "C"), With(Person("dubé", "Luc"), F::Town, "D"),
                             With(Person("Dion", "Luc"), F::Town, "E"), With(Person("", "Denis"), F::Town, "F"),
                             With(Person("Dion", "Luc"), F::Town, "G"), With(TEntryRecord::Default(), F::Town, "H")},
                            SortByTown);
    const std::vector<TEntryRecord*> shown(book.SortView().Entries().begin(), book.SortView().Entries().end());
    const auto groups = GotoGroups(book);
    ASSERT_EQ(groups.size(), 4u);
    const struct {
        char letter;
        std::vector<std::string> names;
    } expected[] = {
        {'D', {"Denis", "Dion Luc", "Dion Luc", W("dubé Luc")}},
        {'E', {"Eaton Luc"}},
        {W("É")[0], {W("Émond Zoé")}},
        {'E', {"Ezra Paul"}},
    };
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].letter, expected[i].letter) << i;
        EXPECT_EQ(NamesOf(groups[i].items), expected[i].names) << i;
    }
    // The two "Dion Luc" point at their own entries; the book's view is left as it was.
    EXPECT_EQ(groups[0].items[1].entry, shown[4]);
    EXPECT_EQ(groups[0].items[2].entry, shown[6]);
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), book.SortView().Entries().begin()));
    EXPECT_EQ(book.SortOrder(), SortByTown);

    // Under the last-name sort the book's own view is the source.
    book.SortEntries(SortByLastName);
    EXPECT_EQ(GotoGroups(book).size(), 4u);
}

}  // namespace
}  // namespace cardix

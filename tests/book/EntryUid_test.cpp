/*
 * Checks how an entry gets its identity: NewUid makes random version-4 UUID URNs, StoredUid takes
 * the reserved text slot only when it holds a valid identity, and EntryUid otherwise falls back to
 * DerivedUid. DerivedUid must follow the entry's fields, and RepeatedUid must tell repeat counts
 * apart.
 */
#include "book/EntryUid.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <set>

namespace cardix {
namespace {

TEST(EntryUid, NewIdentitiesAreRandomUuids)
{
    // Only lowercase hex passes, with version digit 4 and a variant digit of 8, 9, a or b, so an
    // uppercase or other-version UUID fails here.
    static const QRegularExpression form(
        QStringLiteral("^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    std::set<std::string> seen;
    for (int i = 0; i < 10000; ++i) {
        const std::string uid = NewUid();
        ASSERT_TRUE(form.match(QString::fromStdString(uid)).hasMatch()) << uid;
        seen.insert(uid);
    }
    // A set holds each value once, so a size of 10000 shows that no draw repeated.
    EXPECT_EQ(seen.size(), 10000u);
}

// The slot holds an identity only when it is one: printable ASCII without blanks, 255 at most.
TEST(EntryUid, StoredOrDerived)
{
    // The rejected cases cover an empty slot, a blank, a control byte and a byte above ASCII; 255
    // characters is still accepted.
    const struct {
        std::string slot;
        bool identity;
    } cases[] = {
        {"urn:uuid:0b2a6c3e-5d7f-4e8a-9b1c-2d3e4f5a6b7c", true},
        {"5C4B6D2E-1A2B-4F7A-9B1C-3D2E1F0A9B8C", true},
        {"", false},
        {"deux mots", false},
        {std::string("abc\x01", 4), false},
        {"caf\xE9", false},
        {std::string(255, 'u'), true},
    };
    for (const auto& c : cases) {
        TEntryRecord e = TEntryRecord::Default();
        e.SetText(EntryField::ReservedText, c.slot);
        EXPECT_EQ(StoredUid(e).has_value(), c.identity) << c.slot;
        // The result is the slot text when it is an identity, and otherwise exactly the derived
        // one.
        EXPECT_EQ(EntryUid(e), c.identity ? c.slot : DerivedUid(e)) << c.slot;
    }
    // A derived identity follows the entry's fields, and only them.
    TEntryRecord a = TEntryRecord::Default();
    a.SetText(EntryField::LastName, "Roy");
    TEntryRecord b = a;
    EXPECT_EQ(DerivedUid(a), DerivedUid(b));
    b.SetText(EntryField::FirstName, "Jean");
    EXPECT_NE(DerivedUid(a), DerivedUid(b));
    TEntryRecord moved = TEntryRecord::Default();
    moved.SetText(EntryField::LastName, "R");
    moved.SetText(EntryField::FirstName, "oy");
    // "R" plus "oy" joins to the same text as "Roy", so the derived identity must keep the fields
    // apart.
    EXPECT_NE(DerivedUid(a), DerivedUid(moved)) << "a text that moves between fields is another entry";
    EXPECT_NE(RepeatedUid(DerivedUid(a), 1), RepeatedUid(DerivedUid(a), 2));
}

}  // namespace
}  // namespace cardix

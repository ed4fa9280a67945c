/*
 * Checks the RecentFiles slots of the preferences and the captions built from them. Adding a path
 * moves an exact match to the front or pushes the new path in and drops the last slot. Removing a
 * slot moves the later slots up and empties the last one. ShortenedPath keeps paths of up to 70
 * characters whole, replaces leading folders with an ellipsis for longer ones, and keeps just the
 * name when the name alone is too long.
 */
#include "settings/RecentFiles.h"

#include <gtest/gtest.h>

namespace cardix {
namespace {

std::vector<std::string> Slots(const TAppPreferences& p) { return {p.RecentFiles.begin(), p.RecentFiles.end()}; }

// Slots 0 to count−1 get /b/1.cxd to /b/count.cxd; the rest keep their defaults.
TAppPreferences Filled(int count)
{
    TAppPreferences p;
    SetDefaults(p);
    for (int k = 0; k < count; ++k)
        p.RecentFiles[std::size_t(k)] = "/b/" + std::to_string(k + 1) + ".cxd";
    return p;
}

TEST(RecentFiles, OrderRules)
{
    TAppPreferences p = Filled(10);
    const auto before = Slots(p);
    AddRecentFile(p, QStringLiteral("/b/1.cxd"));  // already first
    EXPECT_EQ(Slots(p), before);

    AddRecentFile(p, QStringLiteral("/b/4.cxd"));  // slot 4 to 1
    EXPECT_EQ(Slots(p), (std::vector<std::string>{"/b/4.cxd", "/b/1.cxd", "/b/2.cxd", "/b/3.cxd", "/b/5.cxd", "/b/6.cxd",
                                                  "/b/7.cxd", "/b/8.cxd", "/b/9.cxd", "/b/10.cxd"}));

    // With the order 4,1,2,3,5,…,10, the new path pushes /b/10.cxd out and /b/9.cxd becomes the
    // last slot.
    AddRecentFile(p, QStringLiteral("/b/11.cxd"));  // an eleventh file drops the tenth
    EXPECT_EQ(p.RecentFiles[0], "/b/11.cxd");
    EXPECT_EQ(p.RecentFiles[9], "/b/9.cxd");

    AddRecentFile(p, QStringLiteral("/B/11.cxd"));  // compared exactly
    EXPECT_EQ(p.RecentFiles[0], "/B/11.cxd");
    EXPECT_EQ(p.RecentFiles[1], "/b/11.cxd");

    // Removing slot 1 takes out the lowercase /b/11.cxd; the later slots move up and the tenth is
    // left empty.
    RemoveQuickOpen(p, 1);  // a vanished file
    EXPECT_EQ(p.RecentFiles[1], "/b/4.cxd");
    EXPECT_EQ(p.RecentFiles[9], "");
}

TEST(RecentFiles, ShortenedPath)
{
    const QString forty = QStringLiteral("/home/marie/Documents/carnets/amis.cxd");
    EXPECT_EQ(ShortenedPath(forty), forty);
    EXPECT_EQ(QuickOpenCaption(0, forty), QStringLiteral("&0 ") + forty);

    // One slash, 64 letters and "/a.cx" make exactly 70 characters, which is still kept whole.
    const QString seventy = QStringLiteral("/") + QString(64, QLatin1Char('d')) + QStringLiteral("/a.cx");
    ASSERT_EQ(seventy.size(), 70);
    EXPECT_EQ(ShortenedPath(seventy), seventy);

    const QString longPath = QStringLiteral("/home/marie/Documents/Archives/Anciennes/Clients/2024/clients.cxd");
    const QString deep = QStringLiteral("/home/marie/") + QString(50, QLatin1Char('x')) + QStringLiteral("/Clients/2024/clients.cxd");
    // The leading folders give way to an ellipsis, leaving the last two folders and the name.
    EXPECT_EQ(ShortenedPath(deep), QStringLiteral("/\u2026/Clients/2024/clients.cxd"));
    EXPECT_LE(ShortenedPath(deep).size(), 70);
    EXPECT_EQ(ShortenedPath(longPath), longPath);  // 66 characters: whole

    const QString hugeName = QStringLiteral("/a/") + QString(68, QLatin1Char('n'));
    // "…/" plus the 68-character name is 70 characters. The 75-character name below cannot fit
    // even with that, so it is returned alone.
    EXPECT_EQ(ShortenedPath(hugeName), QStringLiteral("\u2026/") + QString(68, QLatin1Char('n')));
    const QString hugerName = QStringLiteral("/a/") + QString(75, QLatin1Char('n'));
    EXPECT_EQ(ShortenedPath(hugerName), QString(75, QLatin1Char('n')));
}

}  // namespace
}  // namespace cardix

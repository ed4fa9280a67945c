#include "print/PreviewZoom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cardix {
namespace {

TEST(PreviewZoom, PercentItemsSetAHundredOverTheirPercentage)
{
    for (int i = 0; i < kZoomFitWidthItem; ++i) {
        const ZoomItem& item = kPreviewZoomItems[static_cast<size_t>(i)];
        QString caption = ZoomItemCaption(i);
        ASSERT_TRUE(caption.endsWith(QLatin1Char('%'))) << i;
        caption.chop(1);
        EXPECT_EQ(item.kind, ZoomKind::Percent) << i;
        EXPECT_NEAR(item.scale, 100.0 / caption.toInt(), 1e-4) << i;
    }
    EXPECT_EQ(ZoomItemCaption(kZoomFitWidthItem), QStringLiteral("Fit page width"));
    EXPECT_EQ(ZoomItemCaption(kZoomFitPageItem), QStringLiteral("Fit whole page"));
    EXPECT_TRUE(ZoomItemCaption(kZoomItemCount).isEmpty());
}

// Every default zoom of the preferences opens the preview on its own item; bytes beyond the
// list open as the whole page.
TEST(PreviewZoom, EveryDefaultZoomOpensOnItsItem)
{
    for (int pref = 0; pref < kZoomItemCount; ++pref)
        EXPECT_EQ(ZoomItemForScale(ScaleForDefaultZoom(pref)), pref) << pref;
    EXPECT_DOUBLE_EQ(ScaleForDefaultZoom(13), 0.3333);
    EXPECT_DOUBLE_EQ(ScaleForDefaultZoom(14), 0.25);
    EXPECT_EQ(ZoomItemForScale(ScaleForDefaultZoom(255)), kZoomFitPageItem);
    EXPECT_EQ(ZoomItemForScale(ScaleForDefaultZoom(-1)), kZoomFitPageItem);
}

TEST(PreviewZoom, OpeningThresholdsFirstMatchWins)
{
    const struct {
        double scale;
        int item;
    } cases[] = {
        {6.0, 0},     {5.0, 0},    {4.999, 1},  {3.3333, 1}, {3.0, 2},       {2.5, 2},
        {1.0, 8},     {0.9999, 9}, {0.8, 9},    {0.6667, 10}, {0.65667, 10}, {0.6566, 11},
        {0.56143, 11}, {0.5614, 12}, {0.49, 12}, {0.4899, 13}, {0.32333, 13}, {0.3233, 14},
        {0.1, 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZoomItemForScale(c.scale), c.item) << c.scale;
}

TEST(PreviewZoom, TextsAndFitScales)
{
    EXPECT_EQ(FindZoomItem(u"fit WHOLE page"), kZoomFitPageItem);
    EXPECT_EQ(FindZoomItem(u"100%"), kZoom100Item);
    EXPECT_EQ(FindZoomItem(u"100"), -1);
    EXPECT_EQ(FindZoomItem(u""), -1);

    EXPECT_EQ(ZoomPercentText(0.1), QStringLiteral("1000%"));
    EXPECT_EQ(ZoomPercentText(3.0), QStringLiteral("33%"));
    EXPECT_EQ(ZoomPercentText(0.6667), QStringLiteral("150%"));

    // An 8-inch sheet at 96 pixels per inch with its margin spans 848 pixels.
    EXPECT_DOUBLE_EQ(FitZoomScale(96, 8.0, 0, 848), 1.0);
    EXPECT_DOUBLE_EQ(FitZoomScale(96, 8.0, 32, 440), 2.0);
    EXPECT_TRUE(std::isfinite(FitZoomScale(96, 8.0, 0, 0)));
}

}  // namespace
}  // namespace cardix

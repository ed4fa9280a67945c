#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace cardix {

// What choosing an item of the preview's zoom list does to the preview divisor.
enum class ZoomKind { Percent, FitWidth, FitPage };

struct ZoomItem {
    const char16_t* caption;
    ZoomKind kind;
    double scale;     // Percent: the divisor the item sets (100 / percentage)
    double openFrom;  // the window opens on this item for a divisor at least this large
};

// The zoom list of the preview window and of the preferences (whose stored byte is the index).
// The last opening thresholds stand 0.01 below the exact ratios, so every divisor the default
// zoom gives opens on its own item.
inline constexpr std::array<ZoomItem, 15> kPreviewZoomItems{{
    {u"20%", ZoomKind::Percent, 5.0, 5.0},
    {u"30%", ZoomKind::Percent, 3.3333, 3.3333},
    {u"40%", ZoomKind::Percent, 2.5, 2.5},
    {u"50%", ZoomKind::Percent, 2.0, 2.0},
    {u"60%", ZoomKind::Percent, 1.6667, 1.6667},
    {u"70%", ZoomKind::Percent, 1.4286, 1.4286},
    {u"80%", ZoomKind::Percent, 1.25, 1.25},
    {u"90%", ZoomKind::Percent, 1.1111, 1.1111},
    {u"100%", ZoomKind::Percent, 1.0, 1.0},
    {u"125%", ZoomKind::Percent, 0.8, 0.8},
    {u"150%", ZoomKind::Percent, 0.6667, 0.65667},
    {u"175%", ZoomKind::Percent, 0.5714, 0.56143},
    {u"200%", ZoomKind::Percent, 0.5, 0.49},
    {u"Fit page width", ZoomKind::FitWidth, 0.0, 0.32333},
    {u"Fit whole page", ZoomKind::FitPage, 0.0, 0.0},
}};
inline constexpr int kZoomItemCount = static_cast<int>(kPreviewZoomItems.size());
inline constexpr int kZoomFitWidthItem = 13;
inline constexpr int kZoomFitPageItem = 14;
inline constexpr int kZoom100Item = 8;

QString ZoomItemCaption(int index);
// The item the preview opens on for a divisor: the first whose threshold it reaches.
int ZoomItemForScale(double previewScale);
// The divisor the preview command starts from for the preferences' default zoom: the item's
// own divisor, a third for "Fit page width", a quarter for anything else.
double ScaleForDefaultZoom(int defZoomType);
// The item a text names, case ignored; -1 when it names none.
int FindZoomItem(QStringView text);
// What the zoom box shows after a zoom step: 100 / divisor, rounded, followed by "%".
QString ZoomPercentText(double previewScale);
// The divisor at which a sheet of that many inches, ruler band and an 80-pixel margin included,
// spans an area extent in screen pixels.
double FitZoomScale(int designPixelsPerInch, double sheetInches, int rulerBand, int areaExtent);

}  // namespace cardix

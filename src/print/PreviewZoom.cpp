#include "print/PreviewZoom.h"

#include <algorithm>
#include <cmath>

namespace cardix {

QString ZoomItemCaption(int index)
{
    if (index < 0 || index >= kZoomItemCount)
        return {};
    return QStringView(kPreviewZoomItems[static_cast<size_t>(index)].caption).toString();
}

int ZoomItemForScale(double previewScale)
{
    for (int i = 0; i < kZoomFitPageItem; ++i)
        if (previewScale >= kPreviewZoomItems[static_cast<size_t>(i)].openFrom)
            return i;
    return kZoomFitPageItem;
}

double ScaleForDefaultZoom(int defZoomType)
{
    if (defZoomType >= 0 && defZoomType < kZoomFitWidthItem)
        return kPreviewZoomItems[static_cast<size_t>(defZoomType)].scale;
    return defZoomType == kZoomFitWidthItem ? 0.3333 : 0.25;
}

int FindZoomItem(QStringView text)
{
    for (int i = 0; i < kZoomItemCount; ++i)
        if (text.compare(QStringView(kPreviewZoomItems[static_cast<size_t>(i)].caption), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ZoomPercentText(double previewScale)
{
    return QString::number(std::lround(100.0 / previewScale)) + QLatin1Char('%');
}

double FitZoomScale(int designPixelsPerInch, double sheetInches, int rulerBand, int areaExtent)
{
    return (designPixelsPerInch * sheetInches + rulerBand + 80) / std::max(1, areaExtent);
}

}  // namespace cardix

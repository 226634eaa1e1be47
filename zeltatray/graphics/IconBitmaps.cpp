/*
 * Splits an icon into owned colour and mask bitmaps and measures it.
 */
#include <zeltatray/graphics/internal/IconBitmaps.h>

#include <utility>

namespace zelta {

bool ReadIconBitmaps(HICON Icon, TIconBitmaps& Bitmaps)
{
    Bitmaps = TIconBitmaps();
    ICONINFO info{};
    if (!Icon || !GetIconInfo(Icon, &info))
        return false;
    TIconBitmaps read;
    // GetIconInfo's bitmaps are the caller's to delete, so both get owners before any return.
    read.colour = TBitmapHandle(info.hbmColor);
    read.mask = TBitmapHandle(info.hbmMask);
    BITMAP shape{};
    const HBITMAP measured = read.colour ? read.colour.get() : read.mask.get();
    if (!measured || !GetObjectW(measured, sizeof shape, &shape))
        return false;
    read.width = shape.bmWidth;
    // A monochrome icon's mask stacks AND over XOR: 32 rows mean height 16.
    read.height = read.colour ? shape.bmHeight : shape.bmHeight / 2;
    Bitmaps = std::move(read);
    return true;
}

} // namespace zelta

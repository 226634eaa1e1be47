// A picture's size, read from its handle's bitmaps. A file of its own: a program that never asks a
// picture's size (a tray icon hands the shell its handle) links none of it.
#include <zeltatray/graphics/Icon.h>

namespace zelta {

namespace {

SIZE IconSize(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return {0, 0};
    const TBitmapHandle colour(info.hbmColor);
    const TBitmapHandle mask(info.hbmMask);
    BITMAP bm{};
    if (colour) {
        GetObjectA(colour.get(), sizeof bm, &bm);
        return {bm.bmWidth, bm.bmHeight};
    }
    // A monochrome icon: the mask holds the AND half above the XOR half.
    GetObjectA(mask.get(), sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight / 2};
}

} // namespace

SIZE TIcon::Size() const
{
    const HICON icon = Handle();
    return icon ? IconSize(icon) : SIZE{0, 0};
}

int TIcon::Width() const
{
    return Size().cx;
}

int TIcon::Height() const
{
    return Size().cy;
}

} // namespace zelta

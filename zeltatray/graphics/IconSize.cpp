// A picture's size, read from its handle's bitmaps. A file of its own: a program that never asks a
// picture's size (a tray icon hands the shell its handle) links none of it.
#include <zeltatray/graphics/Icon.h>

#include <zeltatray/graphics/internal/IconBitmaps.h>

namespace zelta {

namespace {

SIZE IconSize(HICON icon)
{
    TIconBitmaps bitmaps;
    if (!ReadIconBitmaps(icon, bitmaps))
        return {0, 0};
    return {bitmaps.width, bitmaps.height};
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

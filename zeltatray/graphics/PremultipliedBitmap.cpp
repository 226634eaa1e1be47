// An icon as a premultiplied 32-bit bitmap (a menu item's picture). A file of its own: a program with
// no pictured menu links none of it.
#include <zeltatray/graphics/AlphaIcon.h>

#include <zeltatray/graphics/internal/IconBitmaps.h>
#include <zeltatray/graphics/internal/TopDownDib.h>

#include <algorithm>

namespace zelta {

namespace {

// The colour premultiplied by Alpha (0..255), rounded to the nearest value.
DWORD Premultiplied(DWORD Pixel, DWORD Alpha)
{
    const auto scale = [Alpha](DWORD Channel) { return (Channel * Alpha + 127) / 255; };
    return (Alpha << 24) | (scale((Pixel >> 16) & 0xFF) << 16) | (scale((Pixel >> 8) & 0xFF) << 8) |
        scale(Pixel & 0xFF);
}

} // namespace

TBitmapHandle CreatePremultipliedBitmap(HICON Icon)
{
    TIconBitmaps bitmaps;
    if (!ReadIconBitmaps(Icon, bitmaps) || !bitmaps.mask)
        return TBitmapHandle();
    const TBitmapHandle& colour = bitmaps.colour;
    const TBitmapHandle& mask = bitmaps.mask;
    const int width = bitmaps.width;
    const int height = bitmaps.height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    DWORD* maskPixels = nullptr;
    const TBitmapHandle maskCopy = ReadAs32Bits(mask.get(), width, colour ? height : 2 * height, maskPixels);
    DWORD* picture = nullptr;
    TBitmapHandle colourCopy;
    if (colour)
        colourCopy = ReadAs32Bits(colour.get(), width, height, picture);
    else if (maskCopy)
        picture = maskPixels + count;
    if (!maskCopy || !picture)
        return TBitmapHandle();

    BITMAPINFO header = TopDownInfo32(width, height);
    void* bits = nullptr;
    TBitmapHandle result(CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!result)
        return result;
    const bool hasAlpha = colour && std::any_of(picture, picture + count, [](DWORD p) { return (p >> 24) != 0; });
    auto* out = static_cast<DWORD*>(bits);
    for (size_t i = 0; i < count; ++i) {
        const DWORD alpha = hasAlpha ? picture[i] >> 24 : ((maskPixels[i] & 0x00FFFFFF) != 0 ? 0 : 255);
        out[i] = Premultiplied(picture[i], alpha);
    }
    return result;
}

} // namespace zelta

/*
 * Rebuilds a masked icon with alpha by reading both bitmaps as 32-bit pixels, checking every
 * pixel, and only then writing alpha. A failed read or an unsuitable pixel gives an empty handle,
 * and the source icon is never changed.
 */
#include <zeltatray/graphics/AlphaIcon.h>

#include <zeltatray/graphics/Bitmap.h>
#include <zeltatray/graphics/internal/IconBitmaps.h>
#include <zeltatray/graphics/internal/TopDownDib.h>

namespace zelta {

// Pixels is set only on success and points into the returned section, so it is valid only while
// that handle lives.
TBitmapHandle ReadAs32Bits(HBITMAP Source, int Width, int Height, DWORD*& Pixels)
{
    BITMAPINFO info = TopDownInfo32(Width, Height);
    void* bits = nullptr;
    TBitmapHandle copy(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!copy)
        return copy;
    const TWindowDC screen(nullptr);
    // GetDIBits returns the number of lines copied, so a partial read also counts as failure.
    if (GetDIBits(screen.get(), Source, 0, static_cast<UINT>(Height), bits, &info, DIB_RGB_COLORS) != Height)
        return TBitmapHandle();
    GdiFlush(); // the pixels are read through the section's memory from here on
    Pixels = static_cast<DWORD*>(bits);
    return copy;
}

TIconHandle CreateAlphaIcon(HICON Icon)
{
    TIconBitmaps bitmaps;
    if (!ReadIconBitmaps(Icon, bitmaps) || !bitmaps.colour || !bitmaps.mask)
        return TIconHandle();
    const TBitmapHandle& colour = bitmaps.colour;
    const TBitmapHandle& mask = bitmaps.mask;
    const int width = bitmaps.width;
    const int height = bitmaps.height;
    DWORD* pixels = nullptr;
    DWORD* maskPixels = nullptr;
    TBitmapHandle alpha = ReadAs32Bits(colour.get(), width, height, pixels);
    const TBitmapHandle transparency = ReadAs32Bits(mask.get(), width, height, maskPixels);
    if (!alpha || !transparency)
        return TIconHandle();

    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        const bool transparent = (maskPixels[i] & 0x00FFFFFF) != 0;
        // With a white mask, pixel 0x000000FF would invert the screen and is refused, while 0
        // passes.
        if ((pixels[i] & 0xFF000000) != 0 || (transparent && (pixels[i] & 0x00FFFFFF) != 0))
            return TIconHandle();
    }
    // Opaque black 0x00000000 becomes 0xFF000000; transparent pixels stay 0.
    for (size_t i = 0; i < count; ++i)
        if ((maskPixels[i] & 0x00FFFFFF) == 0)
            pixels[i] |= 0xFF000000;

    ICONINFO made{TRUE, 0, 0, mask.get(), alpha.get()};
    return TIconHandle(CreateIconIndirect(&made)); // the icon takes copies of both bitmaps
}

} // namespace zelta

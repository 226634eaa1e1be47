#include <zeltatray/graphics/IconScaling.h>

#include <algorithm>

#include <zeltatray/graphics/Bitmap.h>

namespace zelta {

namespace {

// A 32-bit top-down DIB section: its memory is the system's, so scaling a picture costs no
// allocation of the program's.
struct TPixels {
    TBitmapHandle Bitmap;
    DWORD* Bits = nullptr;
    int Width = 0;
    int Height = 0;

    DWORD& At(int x, int y) { return Bits[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)]; }
};

BITMAPINFO Info32(int Width, int Height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

TPixels MakePixels(int Width, int Height)
{
    BITMAPINFO info = Info32(Width, Height);
    void* bits = nullptr;
    TPixels pixels{TBitmapHandle(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)), nullptr,
                   Width, Height};
    if (pixels.Bitmap)
        pixels.Bits = static_cast<DWORD*>(bits);
    return pixels;
}

// Source's pixels, or no bitmap when they cannot be read.
TPixels ReadPixels(HBITMAP Source, int Width, int Height)
{
    TPixels pixels = MakePixels(Width, Height);
    if (!pixels.Bitmap)
        return pixels;
    BITMAPINFO info = Info32(Width, Height);
    const TWindowDC screen(nullptr);
    if (GetDIBits(screen.get(), Source, 0, static_cast<UINT>(Height), pixels.Bits, &info, DIB_RGB_COLORS) != Height)
        return TPixels{};
    return pixels;
}

// Target made from Source by the system's smoothing stretch.
bool StretchSmooth(TPixels& Target, const TPixels& Source)
{
    const TBitmapDC to(Target.Bitmap.get());
    const TBitmapDC from(Source.Bitmap.get());
    SetStretchBltMode(to.get(), HALFTONE);
    SetBrushOrgEx(to.get(), 0, 0, nullptr); // as HALFTONE asks
    const BOOL done = StretchBlt(to.get(), 0, 0, Target.Width, Target.Height, from.get(), 0, 0, Source.Width,
                                 Source.Height, SRCCOPY);
    GdiFlush();
    return done != FALSE;
}

constexpr DWORD kWhite = 0x00FFFFFF;

bool TransparentPixel(DWORD MaskPixel)
{
    return (MaskPixel & kWhite) != 0;
}

// The smaller mask: a pixel is transparent when every source pixel it covers is.
void ShrinkMask(TPixels& Target, TPixels& Source)
{
    for (int y = 0; y < Target.Height; ++y) {
        const int top = y * Source.Height / Target.Height;
        const int bottom = std::max(top + 1, ((y + 1) * Source.Height + Target.Height - 1) / Target.Height);
        for (int x = 0; x < Target.Width; ++x) {
            const int left = x * Source.Width / Target.Width;
            const int right = std::max(left + 1, ((x + 1) * Source.Width + Target.Width - 1) / Target.Width);
            bool transparent = true;
            for (int sy = top; sy < bottom && transparent; ++sy)
                for (int sx = left; sx < right && transparent; ++sx)
                    transparent = TransparentPixel(Source.At(sx, sy));
            Target.At(x, y) = transparent ? kWhite : 0;
        }
    }
}

BYTE Channel(DWORD Pixel, int Shift)
{
    return static_cast<BYTE>(Pixel >> Shift);
}

// Colour / Coverage per channel: the average of the opaque pixels alone.
DWORD Unweighted(DWORD Colour, DWORD Coverage)
{
    const int cover = Channel(Coverage, 8);
    if (cover == 0 || cover == 255)
        return Colour & kWhite;
    DWORD result = 0;
    for (int shift : {0, 8, 16})
        result |= static_cast<DWORD>(std::min(255, (Channel(Colour, shift) * 255 + cover / 2) / cover)) << shift;
    return result;
}

} // namespace

TIconHandle CreateScaledIcon(HICON Icon, int Width, int Height)
{
    ICONINFO info{};
    if (!Icon || Width <= 0 || Height <= 0 || !GetIconInfo(Icon, &info))
        return TIconHandle();
    const TBitmapHandle colour(info.hbmColor);
    const TBitmapHandle mask(info.hbmMask);
    BITMAP shape{};
    const bool shrinking = colour && GetObjectW(colour.get(), sizeof shape, &shape) && Width <= shape.bmWidth &&
                           Height <= shape.bmHeight && (Width < shape.bmWidth || Height < shape.bmHeight);
    if (!shrinking)
        return TIconHandle(static_cast<HICON>(CopyImage(Icon, IMAGE_ICON, Width, Height, 0)));

    TPixels sourceColour = ReadPixels(colour.get(), shape.bmWidth, shape.bmHeight);
    TPixels sourceMask = ReadPixels(mask.get(), shape.bmWidth, shape.bmHeight);
    TPixels targetColour = MakePixels(Width, Height);
    TPixels targetMask = MakePixels(Width, Height);
    TPixels coverage = MakePixels(Width, Height);
    if (!sourceColour.Bitmap || !sourceMask.Bitmap || !targetColour.Bitmap || !targetMask.Bitmap || !coverage.Bitmap)
        return TIconHandle();

    ShrinkMask(targetMask, sourceMask);
    // Transparent pixels black in the colour, and the mask turned into the opacity (white: opaque).
    for (int y = 0; y < shape.bmHeight; ++y)
        for (int x = 0; x < shape.bmWidth; ++x) {
            const bool transparent = TransparentPixel(sourceMask.At(x, y));
            sourceColour.At(x, y) = transparent ? 0 : sourceColour.At(x, y) & kWhite;
            sourceMask.At(x, y) = transparent ? 0 : kWhite;
        }
    if (!StretchSmooth(targetColour, sourceColour) || !StretchSmooth(coverage, sourceMask))
        return TIconHandle();
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            targetColour.At(x, y) = TransparentPixel(targetMask.At(x, y))
                                        ? 0
                                        : Unweighted(targetColour.At(x, y), coverage.At(x, y));

    // The mask as the monochrome bitmap an icon takes: white (the source's background) becomes 1.
    TBitmapHandle monochrome(CreateBitmap(Width, Height, 1, 1, nullptr));
    if (!monochrome)
        return TIconHandle();
    {
        const TBitmapDC to(monochrome.get());
        const TBitmapDC from(targetMask.Bitmap.get());
        SetBkColor(from.get(), RGB(255, 255, 255));
        BitBlt(to.get(), 0, 0, Width, Height, from.get(), 0, 0, SRCCOPY);
    }
    ICONINFO made{TRUE, 0, 0, monochrome.get(), targetColour.Bitmap.get()};
    return TIconHandle(CreateIconIndirect(&made));
}

} // namespace zelta

#include <zeltatray/graphics/IconScaling.h>

#include <algorithm>

#include <zeltatray/graphics/Bitmap.h>
#include <zeltatray/graphics/internal/TopDownDib.h>

namespace zelta {

namespace {

// A 32-bit top-down DIB section: its memory is the system's, so scaling a picture costs no
// allocation of the program's. The pixels are read and written through it directly.
struct TPixels {
    TBitmapHandle Bitmap;
    DWORD* Bits = nullptr;
    int Width = 0;
    int Height = 0;

    DWORD& At(int x, int y)
    {
        return Bits[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
    }
};

TPixels MakePixels(int Width, int Height)
{
    BITMAPINFO info = TopDownInfo32(Width, Height);
    void* bits = nullptr;
    TPixels pixels{TBitmapHandle(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)), nullptr, Width,
                   Height};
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
    BITMAPINFO info = TopDownInfo32(Width, Height);
    const TWindowDC screen(nullptr);
    if (GetDIBits(screen.get(), Source, 0, static_cast<UINT>(Height), pixels.Bits, &info, DIB_RGB_COLORS) != Height)
        return TPixels{};
    return pixels;
}

constexpr DWORD kWhite = 0x00FFFFFF;

bool TransparentPixel(DWORD MaskPixel)
{
    return (MaskPixel & kWhite) != 0;
}

// The source pixels one target pixel covers: [First, Last) along one axis.
struct TSpan {
    int First;
    int Last;
};

TSpan Covered(int Index, int TargetLength, int SourceLength)
{
    const int first = Index * SourceLength / TargetLength;
    const int last = ((Index + 1) * SourceLength + TargetLength - 1) / TargetLength;
    return {first, std::max(first + 1, last)};
}

// One target pixel: the average of the opaque source pixels it covers, or transparent (the mask
// white, the colour black) when every one of them is transparent.
void Average(TPixels& Colour, TPixels& Mask, int X, int Y, TPixels& SourceColour, TPixels& SourceMask)
{
    const TSpan across = Covered(X, Colour.Width, SourceColour.Width);
    const TSpan down = Covered(Y, Colour.Height, SourceColour.Height);
    unsigned sums[3] = {0, 0, 0};
    unsigned opaque = 0;
    for (int sy = down.First; sy < down.Last; ++sy)
        for (int sx = across.First; sx < across.Last; ++sx) {
            if (TransparentPixel(SourceMask.At(sx, sy)))
                continue;
            const DWORD pixel = SourceColour.At(sx, sy);
            for (int channel = 0; channel < 3; ++channel)
                sums[channel] += (pixel >> (8 * channel)) & 0xFF;
            ++opaque;
        }
    if (opaque == 0) {
        Colour.At(X, Y) = 0;
        Mask.At(X, Y) = kWhite;
        return;
    }
    DWORD average = 0;
    for (int channel = 0; channel < 3; ++channel)
        average |= ((sums[channel] + opaque / 2) / opaque) << (8 * channel);
    Colour.At(X, Y) = average;
    Mask.At(X, Y) = 0;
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
    if (!sourceColour.Bitmap || !sourceMask.Bitmap || !targetColour.Bitmap || !targetMask.Bitmap)
        return TIconHandle();
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            Average(targetColour, targetMask, x, y, sourceColour, sourceMask);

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

TIconHandle CreateIconAtSize(const TIcon& Icon, int Width, int Height)
{
    if (Icon.Empty())
        return TIconHandle();
    // A copy takes the data, or the handle with where it was loaded from, so it can make the picture
    // again at the size asked for without touching Icon (or raising Icon's change notice).
    TIcon copy;
    copy.Assign(&Icon);
    copy.SetHandleSize(Width, Height);
    if (!copy.Handle())
        return TIconHandle();
    if (copy.Width() == Width && copy.Height() == Height)
        return TIconHandle(copy.ReleaseHandle());
    return CreateScaledIcon(copy.Handle(), Width, Height);
}

} // namespace zelta

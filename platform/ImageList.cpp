// Image lists and the common-controls version (declared in Graphics.h).
#include <windows.h>
#include <shlwapi.h>

#include <cstring>
#include <vector>

#include <zeltatray/platform/Exceptions.h>
#include <zeltatray/platform/Graphics.h>

namespace zelta {

namespace {

// A monochrome mask all 0: every pixel opaque.
TBitmapHandle CreateOpaqueMask(int width, int height)
{
    TBitmapHandle mask(CreateBitmap(width, height, 1, 1, nullptr));
    if (!mask)
        RaiseLastOSError("Cannot create a mask bitmap");
    const TBitmapDC dc(mask.get());
    PatBlt(dc.get(), 0, 0, width, height, BLACKNESS);
    return mask;
}

[[noreturn]] void ThrowInvalidImageSize() { throw EInvalidOperation("Invalid image size"); }

// An icon's colour and mask halves drawn at Width x Height.
struct TFittedIcon {
    TBitmapHandle Colour;
    TBitmapHandle Mask;
};

// Scaled here rather than by the image list or the system, so every comctl32 fits an icon alike:
// nearest pixels, colour and mask drawn apart, up or down.
TFittedIcon FitIcon(const TIcon& Image, int width, int height)
{
    const HICON icon = Image.Handle();
    if (!icon)
        ThrowInvalidImageSize();
    TFittedIcon fitted{CreateColorBitmap(width, height), TBitmapHandle(CreateBitmap(width, height, 1, 1, nullptr))};
    if (!fitted.Mask)
        RaiseLastOSError("Cannot create a mask bitmap");
    {
        const TBitmapDC dc(fitted.Colour.get());
        PatBlt(dc.get(), 0, 0, width, height, BLACKNESS);
        SetStretchBltMode(dc.get(), COLORONCOLOR);
        DrawIconEx(dc.get(), 0, 0, icon, width, height, 0, nullptr, DI_IMAGE);
    }
    {
        const TBitmapDC dc(fitted.Mask.get());
        PatBlt(dc.get(), 0, 0, width, height, WHITENESS);
        SetStretchBltMode(dc.get(), COLORONCOLOR);
        DrawIconEx(dc.get(), 0, 0, icon, width, height, 0, nullptr, DI_MASK);
    }
    return fitted;
}

// The start of row y (0 at the top) of a bottom-up DIB section.
uint8_t* DibRow(const DIBSECTION& dib, int y)
{
    const int stride = static_cast<int>(dib.dsBm.bmWidthBytes);
    return static_cast<uint8_t*>(dib.dsBm.bmBits) + static_cast<ptrdiff_t>(dib.dsBm.bmHeight - 1 - y) * stride;
}

DIBSECTION ReadDibSection(HBITMAP bitmap)
{
    DIBSECTION dib{};
    if (GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits || dib.dsBm.bmBitsPixel != 24 ||
        dib.dsBmih.biHeight <= 0)
        throw EInvalidOperation("Not a bottom-up 24-bit bitmap");
    return dib;
}

} // namespace

TIconHandle CreateIconFromBitmap(const TBitmap& Image, int Width, int Height, TColor MaskColor)
{
    if (Image.Empty() || Image.Width() < Width || Image.Height() < Height || Width <= 0 || Height <= 0)
        ThrowInvalidImageSize();
    // Straight from the pixels: the colour half is the image with the masked pixels made black, the
    // mask has a bit set for each of them. What an image list does with AddMasked and GetIcon, with
    // no list and no DCs.
    GdiFlush(); // drawing into the DIB sections may still be queued
    const DIBSECTION source = ReadDibSection(Image.Handle());
    const TBitmapHandle colour = CreateColorBitmap(Width, Height);
    const DIBSECTION target = ReadDibSection(colour.get());
    const bool masked = MaskColor != clNone;
    const COLORREF key = masked ? ColorToRGB(MaskColor) : 0;
    const uint8_t keyB = GetBValue(key), keyG = GetGValue(key), keyR = GetRValue(key);
    // A monochrome bitmap's rows are word-aligned; 1 bits are transparent.
    const int maskStride = (Width + 15) / 16 * 2;
    uint8_t maskBitsOnStack[64 * 8];
    std::vector<uint8_t> maskBitsOnHeap;
    uint8_t* maskBits = maskBitsOnStack;
    const size_t maskSize = static_cast<size_t>(maskStride) * static_cast<size_t>(Height);
    if (maskSize > sizeof maskBitsOnStack) {
        maskBitsOnHeap.resize(maskSize);
        maskBits = maskBitsOnHeap.data();
    }
    std::memset(maskBits, 0, maskSize);
    for (int y = 0; y < Height; ++y) {
        const uint8_t* in = DibRow(source, y);
        uint8_t* out = DibRow(target, y);
        uint8_t* maskRow = maskBits + static_cast<ptrdiff_t>(y) * maskStride;
        for (int x = 0; x < Width; ++x, in += 3, out += 3) {
            if (masked && in[0] == keyB && in[1] == keyG && in[2] == keyR) {
                out[0] = out[1] = out[2] = 0;
                maskRow[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
        }
    }
    const TBitmapHandle mask(CreateBitmap(Width, Height, 1, 1, maskBits));
    if (!mask)
        RaiseLastOSError("Cannot create a mask bitmap");
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    TIconHandle icon(CreateIconIndirect(&info)); // the system keeps copies of both halves
    if (!icon)
        RaiseLastOSError("Cannot make an icon from a bitmap");
    return icon;
}

void DrawIconFitted(HDC Dc, const TIcon& Icon, int Width, int Height)
{
    const TFittedIcon fitted = FitIcon(Icon, Width, Height);
    const TBitmapDC colour(fitted.Colour.get());
    const TBitmapDC mask(fitted.Mask.get());
    // As an image list keeps an image with a mask, then draws it transparent: the colour under the
    // mask made black, then the target cleared through the mask and the colour added.
    BitBlt(colour.get(), 0, 0, Width, Height, mask.get(), 0, 0, 0x00220326); // DSna
    // A monochrome source takes the target's text and background colours: black and white here.
    const int saved = SaveDC(Dc);
    SetTextColor(Dc, RGB(0, 0, 0));
    SetBkColor(Dc, RGB(255, 255, 255));
    BitBlt(Dc, 0, 0, Width, Height, mask.get(), 0, 0, SRCAND);
    BitBlt(Dc, 0, 0, Width, Height, colour.get(), 0, 0, SRCPAINT);
    RestoreDC(Dc, saved);
}

TCustomImageList::TCustomImageList(TComponent* AOwner, int Width, int Height)
    : TComponent(AOwner), width_(Width), height_(Height),
      list_(ImageList_Create(Width, Height, ILC_COLOR24 | ILC_MASK, 4, 4))
{
    if (!list_)
        RaiseLastOSError("Cannot create an image list");
}

int TCustomImageList::Count() const { return ImageList_GetImageCount(list_.get()); }

int TCustomImageList::AddWithMask(HBITMAP Colour, HBITMAP Mask)
{
    const int index = ImageList_Add(list_.get(), Colour, Mask);
    if (index < 0)
        RaiseLastOSError("Cannot add an image to the image list");
    return index;
}

int TCustomImageList::AddMasked(const TBitmap& Image, TColor MaskColor)
{
    if (Image.Empty() || Image.Width() < width_ || Image.Height() < height_)
        ThrowInvalidImageSize();
    const int stripWidth = Image.Width() / width_ * width_;
    // ImageList_AddMasked blackens the masked pixels of the bitmap it is given: it gets a copy.
    TBitmapHandle colour = CreateColorBitmap(stripWidth, height_);
    {
        const TBitmapDC target(colour.get());
        const TBitmapDC source(Image.Handle());
        BitBlt(target.get(), 0, 0, stripWidth, height_, source.get(), 0, 0, SRCCOPY);
    }
    if (MaskColor == clNone) {
        const TBitmapHandle mask = CreateOpaqueMask(stripWidth, height_);
        return AddWithMask(colour.get(), mask.get());
    }
    const int index = ImageList_AddMasked(list_.get(), colour.get(), ColorToRGB(MaskColor));
    if (index < 0)
        RaiseLastOSError("Cannot add an image to the image list");
    return index;
}

int TCustomImageList::AddIcon(const TIcon& Image)
{
    if (Image.Handle() && (Image.Width() < width_ || Image.Height() < height_))
        ThrowInvalidImageSize();
    const TFittedIcon fitted = FitIcon(Image, width_, height_);
    return AddWithMask(fitted.Colour.get(), fitted.Mask.get());
}

void TCustomImageList::GetBitmap(int Index, TBitmap& Image) const
{
    Image.SetSize(width_, height_);
    Image.Canvas().FillRect(RECT{0, 0, width_, height_});
    if (Index < 0 || Index >= Count())
        return;
    const TBitmapDC dc(Image.Handle());
    ImageList_DrawEx(list_.get(), Index, dc.get(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
}

void TCustomImageList::GetIcon(int Index, TIcon& Image) const
{
    if (Index < 0 || Index >= Count()) {
        Image.Clear();
        return;
    }
    TIconHandle icon(ImageList_GetIcon(list_.get(), Index, ILD_NORMAL));
    if (!icon)
        RaiseLastOSError("Cannot make an icon from the image list");
    Image.SetHandle(icon.release());
}

void TCustomImageList::GetIcon(int Index, TIcon& Image, int Width, int Height) const
{
    if (Index < 0 || Index >= Count() || (Width == width_ && Height == height_)) {
        GetIcon(Index, Image);
        return;
    }
    const TIconHandle icon(ImageList_GetIcon(list_.get(), Index, ILD_NORMAL));
    if (!icon)
        RaiseLastOSError("Cannot make an icon from the image list");
    TIconHandle scaled(static_cast<HICON>(CopyImage(icon.get(), IMAGE_ICON, Width, Height, 0)));
    if (!scaled)
        RaiseLastOSError("Cannot scale an icon of the image list");
    Image.SetHandle(scaled.release());
}

void TCustomImageList::Clear() { ImageList_Remove(list_.get(), -1); }

namespace {

// Asked of the loaded common-controls library itself (DllGetVersion), which the image lists
// already need: reading the file's version resource would load version.dll at start-up for this
// one number.
DWORD ReadComCtlVersion()
{
    constexpr DWORD unknown = 0xFFFFFFFF;
    HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
    if (!comctl)
        return unknown;
    using TDllGetVersion = HRESULT(CALLBACK*)(DLLVERSIONINFO*);
    const auto getVersion = reinterpret_cast<TDllGetVersion>(
        reinterpret_cast<void (*)()>(GetProcAddress(comctl, "DllGetVersion")));
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    if (!getVersion || FAILED(getVersion(&info)))
        return unknown;
    return MAKELONG(info.dwMinorVersion, info.dwMajorVersion);
}

} // namespace

DWORD GetComCtlVersion()
{
    static const DWORD version = ReadComCtlVersion();
    return version;
}

} // namespace zelta

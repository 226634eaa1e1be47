// Image lists and the common-controls version (declared in Graphics.h).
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

} // namespace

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
    const HICON icon = Image.Handle();
    if (!icon || Image.Width() < width_ || Image.Height() < height_)
        ThrowInvalidImageSize();
    // Scaled here rather than by ImageList_AddIcon, so every comctl32 fits a larger icon alike:
    // nearest pixels, colour and mask drawn apart.
    const TBitmapHandle colour = CreateColorBitmap(width_, height_);
    {
        const TBitmapDC dc(colour.get());
        PatBlt(dc.get(), 0, 0, width_, height_, BLACKNESS);
        SetStretchBltMode(dc.get(), COLORONCOLOR);
        DrawIconEx(dc.get(), 0, 0, icon, width_, height_, 0, nullptr, DI_IMAGE);
    }
    TBitmapHandle mask(CreateBitmap(width_, height_, 1, 1, nullptr));
    if (!mask)
        RaiseLastOSError("Cannot create a mask bitmap");
    {
        const TBitmapDC dc(mask.get());
        PatBlt(dc.get(), 0, 0, width_, height_, WHITENESS);
        SetStretchBltMode(dc.get(), COLORONCOLOR);
        DrawIconEx(dc.get(), 0, 0, icon, width_, height_, 0, nullptr, DI_MASK);
    }
    return AddWithMask(colour.get(), mask.get());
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

void TCustomImageList::Clear() { ImageList_Remove(list_.get(), -1); }

namespace {

DWORD ReadComCtlVersion()
{
    constexpr DWORD unknown = 0xFFFFFFFF;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA("comctl32.dll", &ignored);
    if (size == 0)
        return unknown;
    std::vector<BYTE> info(size);
    if (!GetFileVersionInfoA("comctl32.dll", 0, size, info.data()))
        return unknown;
    void* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), "\\", &fixed, &length) || !fixed || length < sizeof(VS_FIXEDFILEINFO))
        return unknown;
    return static_cast<const VS_FIXEDFILEINFO*>(fixed)->dwFileVersionMS;
}

} // namespace

DWORD GetComCtlVersion()
{
    static const DWORD version = ReadComCtlVersion();
    return version;
}

} // namespace zelta

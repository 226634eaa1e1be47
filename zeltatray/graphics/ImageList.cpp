#include <zeltatray/graphics/ImageList.h>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/internal/ComCtl.h>
#include <zeltatray/graphics/IconScaling.h>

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

[[noreturn]] void ThrowInvalidImageSize()
{
    throw EInvalidOperation("Invalid image size");
}

// An icon's colour and mask halves drawn at Width x Height.
struct TFittedIcon {
    TBitmapHandle Colour;
    TBitmapHandle Mask;
};

// Scaled here rather than by the image list or the system, so every comctl32 fits an icon alike:
// made smaller with smoothing and an exact mask (CreateScaledIcon), made larger by nearest pixels,
// colour and mask drawn apart.
TFittedIcon FitIcon(const TIcon& Image, int width, int height)
{
    HICON icon = Image.Handle();
    if (!icon)
        ThrowInvalidImageSize();
    TIconHandle smaller;
    if (width <= Image.Width() && height <= Image.Height() && (width < Image.Width() || height < Image.Height())) {
        smaller = CreateScaledIcon(icon, width, height);
        if (smaller)
            icon = smaller.get();
    }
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

} // namespace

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
      list_(ComCtl().ImageListCreate(Width, Height, ILC_COLOR24 | ILC_MASK, 4, 4))
{
    if (!list_)
        RaiseLastOSError("Cannot create an image list");
}

int TCustomImageList::Count() const
{
    return ComCtl().ImageListGetImageCount(list_.get());
}

int TCustomImageList::AddWithMask(HBITMAP Colour, HBITMAP Mask)
{
    const int index = ComCtl().ImageListAdd(list_.get(), Colour, Mask);
    if (index < 0)
        RaiseLastOSError("Cannot add an image to the image list");
    ++changes_;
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
    const int index = ComCtl().ImageListAddMasked(list_.get(), colour.get(), ColorToRGB(MaskColor));
    if (index < 0)
        RaiseLastOSError("Cannot add an image to the image list");
    ++changes_;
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
    ComCtl().ImageListDrawEx(list_.get(), Index, dc.get(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
}

void TCustomImageList::GetIcon(int Index, TIcon& Image) const
{
    if (Index < 0 || Index >= Count()) {
        Image.Clear();
        return;
    }
    TIconHandle icon(ComCtl().ImageListGetIcon(list_.get(), Index, ILD_NORMAL));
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
    const TIconHandle icon(ComCtl().ImageListGetIcon(list_.get(), Index, ILD_NORMAL));
    if (!icon)
        RaiseLastOSError("Cannot make an icon from the image list");
    TIconHandle scaled = CreateScaledIcon(icon.get(), Width, Height);
    if (!scaled)
        RaiseLastOSError("Cannot scale an icon of the image list");
    Image.SetHandle(scaled.release());
}

void TCustomImageList::Clear()
{
    ComCtl().ImageListRemove(list_.get(), -1);
    ++changes_;
}

DWORD GetComCtlVersion()
{
    return ComCtlVersion();
}

} // namespace zelta

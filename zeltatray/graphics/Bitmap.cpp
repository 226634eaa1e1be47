/*
 * Makes, resizes and copies 24-bit DIB sections, and builds icons from their pixels. SetSize and
 * Assign finish the new section before they touch the members, so a throw leaves the old picture
 * intact. Copies go through short-lived TBitmapDC objects, while CreateIconFromBitmap works on the
 * section memory directly. An open TBitmapPaint is marked by the canvas's heldDc_, which the
 * asserts here check.
 */
#include <zeltatray/graphics/Bitmap.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <zeltatray/base/Exceptions.h>

namespace zelta {

namespace {

HDC NewMemoryDC()
{
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        RaiseLastOSError("Cannot create a memory DC");
    return dc;
}

// The start of row y (0 at the top) of a bottom-up DIB section.
uint8_t* DibRow(const DIBSECTION& dib, int y)
{
    // The last row comes first in memory: with height 4, row 0 starts 3 strides in and row 3 at
    // offset 0. The stride includes padding to 4 bytes, so 5 pixels take 16 bytes.
    const int stride = static_cast<int>(dib.dsBm.bmWidthBytes);
    return static_cast<uint8_t*>(dib.dsBm.bmBits) + static_cast<ptrdiff_t>(dib.dsBm.bmHeight - 1 - y) * stride;
}

DIBSECTION ReadDibSection(HBITMAP bitmap)
{
    DIBSECTION dib{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section; other bitmaps give a smaller
    // size and are refused.
    if (GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits || dib.dsBm.bmBitsPixel != 24 ||
        dib.dsBmih.biHeight <= 0)
        throw EInvalidOperation("Not a bottom-up 24-bit bitmap");
    return dib;
}

} // namespace

// dc_ is declared before select_, so it exists when the bitmap is selected and outlives the
// selection on destruction.
TBitmapDC::TBitmapDC(HBITMAP Bitmap) : dc_(NewMemoryDC()), select_(dc_.get(), Bitmap)
{
}

TBitmapHandle CreateColorBitmap(int Width, int Height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Width;
    // A positive height asks for bottom-up rows, the layout DibRow counts on.
    info.bmiHeader.biHeight = Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24; // no alpha channel: GDI and the image list treat every pixel alike
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        RaiseLastOSError("Cannot create a bitmap");
    return bitmap;
}

TBitmapPaint::TBitmapPaint(TBitmap& Bitmap) : canvas_(Bitmap.Canvas()), dc_(Bitmap.Handle())
{
    // A second paint could not select the same bitmap, and its end would clear heldDc_ under the
    // first.
    assert(!canvas_.heldDc_ && "one paint per bitmap at a time");
    canvas_.heldDc_ = dc_.get();
}

TBitmapPaint::~TBitmapPaint()
{
    // The body runs before dc_ is destroyed, so the canvas never keeps a deleted DC.
    canvas_.heldDc_ = nullptr;
}

void TBitmap::SetSize(int NewWidth, int NewHeight)
{
    NewWidth = std::max(NewWidth, 0);
    NewHeight = std::max(NewHeight, 0);
    if (NewWidth == width_ && NewHeight == height_)
        return;
    assert(!canvas_.heldDc_ && "no resize while a TBitmapPaint holds the bitmap");
    TBitmapHandle resized;
    // With a 0 side no section is made, yet both sizes are stored: SetWidth(16) on a new bitmap
    // gives 16 x 0, and SetHeight(8) then creates 16 x 8.
    if (NewWidth > 0 && NewHeight > 0) {
        resized = CreateColorBitmap(NewWidth, NewHeight);
        const TBitmapDC target(resized.get());
        const RECT all{0, 0, NewWidth, NewHeight};
        ::FillRect(target.get(), &all, canvas_.Brush().Handle());
        if (handle_) {
            const TBitmapDC source(handle_.get());
            BitBlt(target.get(), 0, 0, std::min(NewWidth, width_), std::min(NewHeight, height_), source.get(), 0, 0,
                   SRCCOPY);
        }
    }
    // Both DCs are gone by now, so the old section is no longer selected when it is released.
    handle_ = std::move(resized);
    width_ = NewWidth;
    height_ = NewHeight;
}

TColor TBitmap::TransparentColor() const
{
    // Pixels counts y from the top, so height_ - 1 is the bottom row. An empty bitmap returns
    // clDefault itself.
    if (transparentColor_ == clDefault && !Empty())
        return static_cast<TColor>(canvas_.Pixels(0, height_ - 1));
    return transparentColor_;
}

void TBitmap::Assign(const TPersistent* Source)
{
    assert((Source == this || !canvas_.heldDc_) && "no assign while a TBitmapPaint holds the bitmap");
    if (!Source) {
        handle_.reset();
        width_ = height_ = 0;
        return;
    }
    const auto* bitmap = dynamic_cast<const TBitmap*>(Source);
    if (!bitmap) {
        TPersistent::Assign(Source);
        return;
    }
    if (bitmap == this)
        return;
    TBitmapHandle copy;
    if (bitmap->handle_) {
        copy = CreateColorBitmap(bitmap->width_, bitmap->height_);
        const TBitmapDC target(copy.get());
        const TBitmapDC source(bitmap->handle_.get());
        BitBlt(target.get(), 0, 0, bitmap->width_, bitmap->height_, source.get(), 0, 0, SRCCOPY);
    }
    handle_ = std::move(copy);
    width_ = bitmap->width_;
    height_ = bitmap->height_;
    transparent_ = bitmap->transparent_;
    transparentColor_ = bitmap->transparentColor_;
}

TIconHandle CreateIconFromBitmap(const TBitmap& Image, int Width, int Height, TColor MaskColor)
{
    if (Image.Empty() || Image.Width() < Width || Image.Height() < Height || Width <= 0 || Height <= 0)
        throw EInvalidOperation("Invalid image size");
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
    // Holds masks up to 64 x 64 without the heap: 48 x 48 needs 6 * 48 = 288 bytes. A larger one
    // uses the vector, which must live until CreateBitmap has read it.
    uint8_t maskBitsOnStack[64 * 8];
    std::vector<uint8_t> maskBitsOnHeap;
    uint8_t* maskBits = maskBitsOnStack;
    const size_t maskSize = static_cast<size_t>(maskStride) * static_cast<size_t>(Height);
    if (maskSize > sizeof maskBitsOnStack) {
        maskBitsOnHeap.resize(maskSize);
        maskBits = maskBitsOnHeap.data();
    }
    // All pixels start opaque; the loop sets bits only for masked ones.
    std::memset(maskBits, 0, maskSize);
    for (int y = 0; y < Height; ++y) {
        const uint8_t* in = DibRow(source, y);
        uint8_t* out = DibRow(target, y);
        uint8_t* maskRow = maskBits + static_cast<ptrdiff_t>(y) * maskStride;
        for (int x = 0; x < Width; ++x, in += 3, out += 3) {
            if (masked && in[0] == keyB && in[1] == keyG && in[2] == keyR) {
                // Under a set mask bit the colour is XORed with the screen, so black leaves the
                // screen unchanged.
                out[0] = out[1] = out[2] = 0;
                // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1.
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

} // namespace zelta

#pragma once
/// \file
/// Bitmaps over GDI: a 24-bit DIB section with a canvas, the memory DCs that select one, and the
/// icon made from a bitmap's pixels. Every GDI object made here is held by a Handles.h owner, so
/// LiveGdiObjects() sees it. Everything runs on the GUI thread.
#include <windows.h>

#include <string>

#include <zeltatray/graphics/Canvas.h>
#include <zeltatray/graphics/Colors.h>
#include <zeltatray/base/Component.h>
#include <zeltatray/base/Handles.h>

namespace zelta {

/// A 24-bit DIB section with a canvas. A size change keeps the pixels of the overlap and fills the
/// new area with the canvas brush colour.
class TBitmap : public TPersistent {
public:
    /// An empty bitmap (0 x 0) with its canvas; no GDI object is made until it has a size.
    TBitmap() : canvas_(*this) { }
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    std::string ClassName() const override { return "TBitmap"; }

    /// The width in pixels; 0 when empty.
    int Width() const { return width_; }
    /// The height in pixels; 0 when empty.
    int Height() const { return height_; }
    /// Sets the width in pixels, as SetSize does. Raises EOSError when the system cannot make the bitmap.
    void SetWidth(int Value) { SetSize(Value, height_); }
    /// Sets the height in pixels, as SetSize does. Raises EOSError when the system cannot make the bitmap.
    void SetHeight(int Value) { SetSize(width_, Value); }
    /// Negative sizes count as 0; a 0 side makes the bitmap empty.
    void SetSize(int NewWidth, int NewHeight);
    /// True while the bitmap has no pixels (either side 0).
    bool Empty() const { return !handle_; }

    /// The canvas that draws on this bitmap; it lives as long as the bitmap.
    TCanvas& Canvas() { return canvas_; }
    /// The canvas, for reading pixels and measuring text.
    const TCanvas& Canvas() const { return canvas_; }

    /// When Transparent, drawing this bitmap leaves the pixels of exactly TransparentColor undrawn.
    bool Transparent() const { return transparent_; }
    /// Sets Transparent; false by default.
    void SetTransparent(bool Value) { transparent_ = Value; }
    /// The stored colour, or for clDefault the colour of the bottom-left pixel.
    TColor TransparentColor() const;
    /// Sets TransparentColor; clDefault (the default) means the bottom-left pixel's colour.
    void SetTransparentColor(TColor Value) { transparentColor_ = Value; }

    /// The bitmap, owned by this object; never selected into a DC between calls. 0 when empty.
    HBITMAP Handle() const { return handle_.get(); }

    /// From a TBitmap: a copy of its size, pixels and transparent settings. nullptr empties this one.
    void Assign(const TPersistent* Source) override;

private:
    TBitmapHandle handle_; ///< owned
    int width_ = 0;
    int height_ = 0;
    bool transparent_ = false;
    TColor transparentColor_ = clDefault;
    TCanvas canvas_;
};

/// A memory DC with a bitmap selected for the life of this object (bitmap 0: the DC's default one).
class TBitmapDC {
public:
    /// A new memory DC with Bitmap selected; raises EOSError when the system cannot make the DC.
    explicit TBitmapDC(HBITMAP Bitmap);
    TBitmapDC(const TBitmapDC&) = delete;
    TBitmapDC& operator=(const TBitmapDC&) = delete;
    /// The DC, owned by this object; valid while it lives.
    HDC get() const { return dc_.get(); }

private:
    TMemoryDC dc_;
    TSelectGuard select_;
};

/// A new 24-bit DIB section of the given size, content undefined. Throws EOutOfResources on failure.
TBitmapHandle CreateColorBitmap(int Width, int Height);

/// Keeps one memory DC with Bitmap selected while it lives, and lets the bitmap's canvas draw through
/// it: a run of canvas operations then costs one DC rather than one each. Meanwhile the bitmap is not
/// resized and not drawn onto another canvas (it is selected here and cannot be selected twice).
class TBitmapPaint {
public:
    /// Selects Bitmap into one memory DC until destroyed. Raises EOSError when the DC cannot be made.
    explicit TBitmapPaint(TBitmap& Bitmap);
    /// Hands the bitmap back to its canvas, which makes a DC per operation again, and deletes the
    /// memory DC, the bitmap selected out of it first.
    ~TBitmapPaint();
    TBitmapPaint(const TBitmapPaint&) = delete;
    TBitmapPaint& operator=(const TBitmapPaint&) = delete;
    /// The DC that holds the bitmap, owned by this object; valid while it lives.
    HDC get() const { return dc_.get(); }

private:
    TCanvas& canvas_; ///< borrowed: the bitmap's own canvas
    TBitmapDC dc_;
};

/// A new icon of the top-left Width x Height pixels of Image. Pixels of exactly MaskColor are
/// transparent and black in the colour half (as an image list leaves masked pixels); clNone makes
/// every pixel opaque. Throws EInvalidOperation "Invalid image size" for a smaller (or empty) image.
TIconHandle CreateIconFromBitmap(const TBitmap& Image, int Width, int Height, TColor MaskColor);

} // namespace zelta

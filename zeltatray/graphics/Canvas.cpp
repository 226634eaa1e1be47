#include <zeltatray/graphics/Canvas.h>

#include <zeltatray/graphics/Bitmap.h>
#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Text.h>

namespace zelta {

void TBrush::SetColor(TColor Value)
{
    if (Value == color_)
        return;
    color_ = Value;
    handle_.reset();
}

HBRUSH TBrush::Handle() const
{
    // A named colour can resolve differently from one drawing to the next: the brush follows it.
    const COLORREF colour = ColorToRGB(color_);
    if (!handle_ || colour != madeFor_) {
        handle_.reset(CreateSolidBrush(colour));
        if (!handle_)
            RaiseLastOSError("Cannot create a brush");
        madeFor_ = colour;
    }
    return handle_.get();
}

namespace {

// Runs action on dc with the DC's state (modes, colours, selections) saved, and puts that state
// back when it returns or throws.
template <typename Action>
auto WithSavedState(HDC dc, Action&& action)
{
    const int saved = SaveDC(dc);
    const TScopeExit restore([dc, saved] {
        if (saved)
            RestoreDC(dc, saved);
    });
    return action(dc);
}

} // namespace

// A bitmap's own canvas draws through a memory DC made for each operation, so the bitmap is never
// left selected into a DC (where another DC or the image list could not use it).
template <typename Action>
auto TCanvas::WithDC(Action&& action) const
{
    if (heldDc_)
        return WithSavedState(heldDc_, action);
    if (bitmap_) {
        const TBitmapDC dc(bitmap_->Handle());
        return WithSavedState(dc.get(), action);
    }
    return WithSavedState(dc_, action);
}

void TCanvas::FillRect(const RECT& Rect)
{
    WithDC([&](HDC dc) { ::FillRect(dc, &Rect, brush_.Handle()); });
}

void TCanvas::FrameRect(const RECT& Rect)
{
    WithDC([&](HDC dc) { ::FrameRect(dc, &Rect, brush_.Handle()); });
}

int TCanvas::TextWidth(const std::string& Text) const
{
    return WithDC([&](HDC dc) {
        const TSelectGuard font(dc, font_.Handle());
        const TWideText wide(Text);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), wide.size(), &size);
        return static_cast<int>(size.cx);
    });
}

int TCanvas::TextHeight(const std::string& Text) const
{
    return WithDC([&](HDC dc) {
        const TSelectGuard font(dc, font_.Handle());
        const TWideText wide(Text);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), wide.size(), &size);
        return static_cast<int>(size.cy);
    });
}

void TCanvas::DrawTextAt(int X, int Y, const std::string& Text)
{
    WithDC([&](HDC dc) {
        const TSelectGuard font(dc, font_.Handle());
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, ColorToRGB(brush_.Color()));
        SetTextColor(dc, ColorToRGB(font_.Color()));
        const TWideText wide(Text);
        ::TextOutW(dc, X, Y, wide.c_str(), wide.size());
    });
}

void TCanvas::Draw(int X, int Y, const TBitmap& Graphic)
{
    if (Graphic.Empty())
        return;
    const int width = Graphic.Width();
    const int height = Graphic.Height();
    // Read before the bitmap is selected below: the default colour comes from one of its pixels.
    const bool transparent = Graphic.Transparent();
    const COLORREF transparentColor = transparent ? ColorToRGB(Graphic.TransparentColor()) : 0;
    auto copy = [&](HDC target, HDC source) {
        if (transparent)
            GdiTransparentBlt(target, X, Y, width, height, source, 0, 0, width, height, transparentColor);
        else
            BitBlt(target, X, Y, width, height, source, 0, 0, SRCCOPY);
    };
    WithDC([&](HDC dc) {
        if (&Graphic == bitmap_) {
            copy(dc, dc); // a bitmap cannot be selected into two DCs at once
            return;
        }
        const TBitmapDC source(Graphic.Handle());
        copy(dc, source.get());
    });
}

COLORREF TCanvas::Pixels(int X, int Y) const
{
    return WithDC([&](HDC dc) { return GetPixel(dc, X, Y); });
}

void TCanvas::SetPixels(int X, int Y, TColor Color)
{
    WithDC([&](HDC dc) { SetPixelV(dc, X, Y, ColorToRGB(Color)); });
}

} // namespace zelta

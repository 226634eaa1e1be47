#pragma once
/// \file
/// Drawing over GDI: a solid brush, and the canvas that draws on a bitmap or on a lent DC. The brush
/// is held by a Handles.h owner, so LiveGdiObjects() sees it. Everything runs on the GUI thread.
#include <windows.h>

#include <string>

#include <zeltatray/graphics/Colors.h>
#include <zeltatray/graphics/Font.h>
#include <zeltatray/base/Handles.h>

namespace zelta {

/// The canvas's fill colour and the solid GDI brush made from it.
class TBrush {
public:
    /// A white brush; no GDI object is made until Handle is read.
    TBrush() = default;
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;

    /// The fill colour used by FillRect, FrameRect and the text background; clWhite by default.
    TColor Color() const { return color_; }
    /// Sets Color; the GDI brush is made again at the next use.
    void SetColor(TColor Value);
    /// A solid brush of Color as it resolves now, made on first use and again when that colour has
    /// changed (a system colour, or clTaskbarText after a theme change). The brush keeps ownership.
    HBRUSH Handle() const;

private:
    TColor color_ = clWhite;
    mutable TBrushHandle handle_;  ///< owned; made on demand
    mutable COLORREF madeFor_ = 0; ///< the colour handle_ was made in
};

class TBitmap;

/// Draws on a bitmap (the canvas of a TBitmap) or on a DC lent by the caller. Each operation selects
/// what it needs and puts the DC back as it was.
class TCanvas {
public:
    /// A canvas over Dc, which the caller owns and keeps alive while the canvas is used.
    explicit TCanvas(HDC Dc) : dc_(Dc) { }
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    /// The brush FillRect, FrameRect and the text background use.
    TBrush& Brush() { return brush_; }
    /// The brush, for reading.
    const TBrush& Brush() const { return brush_; }
    /// The font texts are measured and drawn with.
    TFont& Font() { return font_; }
    /// The font, for reading.
    const TFont& Font() const { return font_; }

    /// Fills Rect (pixels; right and bottom excluded) with the brush colour.
    void FillRect(const RECT& Rect);
    /// A one-pixel frame in the brush colour.
    void FrameRect(const RECT& Rect);
    /// The width of Text in pixels in the canvas's font; Text is in the program's code page.
    int TextWidth(const std::string& Text) const;
    /// The height of Text in pixels in the canvas's font (its cell height).
    int TextHeight(const std::string& Text) const;
    /// Texts are in the program's code page (Text.h), measured and drawn through the wide API.
    /// Text in the font and its colour, on an opaque background of the brush colour.
    /// windows.h may map the name TextOut to TextOutA or TextOutW, depending on UNICODE; defined
    /// here, it is the same forwarder under either name, in every translation unit.
    void TextOut(int X, int Y, const std::string& Text) { DrawTextAt(X, Y, Text); }
    /// The same as TextOut, under a name windows.h does not map.
    void DrawTextAt(int X, int Y, const std::string& Text);
    /// Copies Graphic with its top-left corner at (X, Y). A transparent bitmap leaves the pixels
    /// of exactly its TransparentColor undrawn.
    void Draw(int X, int Y, const TBitmap& Graphic);
    /// The colour of pixel (X, Y); CLR_INVALID outside the bitmap.
    COLORREF Pixels(int X, int Y) const;
    /// Sets pixel (X, Y) to Color (a system colour is read first); nothing outside the bitmap.
    void SetPixels(int X, int Y, TColor Color);

private:
    friend class TBitmap;
    friend class TBitmapPaint;
    explicit TCanvas(const TBitmap& Owner) : bitmap_(&Owner) { }

    template <typename Action>
    auto WithDC(Action&& action) const;

    HDC dc_ = nullptr;                ///< borrowed; used when the canvas has no bitmap
    const TBitmap* bitmap_ = nullptr; ///< borrowed: the bitmap owning this canvas
    HDC heldDc_ = nullptr;            ///< borrowed from a TBitmapPaint while one is open
    TBrush brush_;
    TFont font_;
};

} // namespace zelta

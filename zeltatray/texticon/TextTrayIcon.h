#pragma once
/// \file
/// TTextTrayIcon: a tray icon whose picture is drawn at run time from a short text (a carriage
/// return starts a new line), over a fill colour or over a background icon. TOffsetOptions moves
/// the text within the square.
///
/// Size and scaling. The square is the tray's picture size, TrayIconMetrics: the system's small-icon
/// size, 16x16 at 96 DPI (100%), 20x20 at 120, 24x24 at 144, 32x32 at 192, so the shell shows the
/// picture pixel for pixel instead of stretching a 16x16 one. Every length the properties give is in
/// pixels at 96 DPI and is scaled by DPI/96, rounded to the nearest pixel (halves away from zero):
/// the font's height (Font->Height -11 draws at -17 at 144 DPI), OffsetX, OffsetY, LineDistance and
/// the width of the border (1 pixel; 2 at 144 and 192). The layout rules keep their meaning at every
/// size: a line is centred within the square's side less one pixel ((23 - width) div 2 at 24), the
/// lines of a block are the scaled line height apart, the border frames the outermost pixels and is
/// drawn after the text, and transparency follows the fill colour as at 16x16. A background icon is
/// fitted to the square (scaled up or down); one smaller than 16x16 is refused at every size. At 96
/// DPI all of this is exactly the 16x16 drawing. When the DPI or the small-icon size changes while
/// the program runs, the picture is drawn again at the new size.
#include <cstdint>
#include <memory>
#include <string>

#include <zeltatray/base/Component.h>
#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

namespace zelta {

/// Shifts of the drawn text, in signed pixels. Every change of a value is reported through OnChange.
class TOffsetOptions : public TPersistent {
public:
    std::string ClassName() const override { return "TOffsetOptions"; }

    /// Moves the text right (positive) or left, in pixels at 96 DPI; 0 by default.
    int32_t OffsetX() const { return offsetX_; }
    /// Sets OffsetX; a new value raises OnChange.
    void SetOffsetX(int32_t Value);
    /// Moves the text down (positive) or up, in pixels at 96 DPI; 0 by default.
    int32_t OffsetY() const { return offsetY_; }
    /// Sets OffsetY; a new value raises OnChange.
    void SetOffsetY(int32_t Value);
    /// Added to the line height between lines of a text of several lines.
    int32_t LineDistance() const { return lineDistance_; } ///< in pixels at 96 DPI (may be negative); 0 by default
    /// Sets LineDistance; a new value raises OnChange.
    void SetLineDistance(int32_t Value);

    /// From a TOffsetOptions: copies the three values, then reports one change. nullptr fails with
    /// EConvertError "Cannot assign a nil to a TOffsetOptions".
    void Assign(const TPersistent* Source) override;

    /// Called with these options as Sender after a value changed.
    TNotifyEvent OnChange;

protected:
    /// Raises OnChange with these options as Sender.
    virtual void Changed();

private:
    void Store(int32_t& Field, int32_t Value);

    int32_t offsetX_ = 0;
    int32_t offsetY_ = 0;
    int32_t lineDistance_ = 0;
};

/// A tray icon whose picture is drawn from a short text at the tray's size: every property write
/// draws it again and hands it to the shell. The file's comment says how it scales with DPI.
class TTextTrayIcon : public TZeltaTrayIcon {
public:
    /// Makes the icon with no text and no picture yet (nothing is drawn until a property is written).
    /// Raises EOSError when the shared tray window cannot be made. Like its base it belongs to the
    /// GUI thread: made, or written, from another thread it raises EInvalidOperation (GuiThread.h).
    explicit TTextTrayIcon(TComponent* AOwner);
    /// Retires the icon first (nothing reaches it any more), frees its font, square, offsets and
    /// background icon, then leaves the notification area as every tray icon does.
    ~TTextTrayIcon() override;

    std::string ClassName() const override { return "TTextTrayIcon"; }
    // Loaded is the inherited one: every property write has already drawn the picture.

    /// Published properties (after the inherited ones), in this order.
    /// The picture the text is drawn over, fitted to the square; empty (the default) for the fill colour.
    TIcon* BackgroundIcon() const { return backgroundIcon_.get(); }
    /// Copies Value (nullptr empties the background), then redraws.
    void SetBackgroundIcon(const TIcon* Value);
    /// In the program's code page, drawn through the wide API; a carriage return (13) starts a new line.
    const std::string& Text() const { return text_; }
    /// Sets Text and redraws; an exception from the drawing leaves the old picture.
    void SetText(const std::string& Value);
    /// The font the text is drawn with, owned by the component; its changes redraw. Heights are at 96 DPI.
    TFont* Font() const { return font_.get(); }
    /// Copies Value's name, height, style, colour and character set into Font and redraws.
    void SetFont(const TFont* Value);
    /// The fill colour of the square (clBtnFace by default); clNone or the font's colour fills with the
    /// font colour's inverse. Pixels of the fill colour are transparent over a background icon.
    TColor Color() const { return color_; }
    /// Sets Color and redraws.
    void SetColor(TColor Value);
    /// Whether a frame of BorderColor is drawn on the square's outermost pixels (1 pixel at 96 DPI,
    /// scaled); false by default.
    bool Border() const { return border_; }
    /// Sets Border and redraws.
    void SetBorder(bool Value);
    /// The frame's colour; clBlack by default.
    TColor BorderColor() const { return borderColor_; }
    /// Sets BorderColor and redraws.
    void SetBorderColor(TColor Value);
    /// The text's offsets, owned by the component; changing one of its values redraws.
    TOffsetOptions* Options() const { return options_.get(); }
    /// Copies the values of Value into this component's own options and redraws; nullptr fails
    /// with EConvertError and changes nothing.
    void SetOptions(const TOffsetOptions* Value);

    /// The colour of the square that counts as transparent, set by every drawing (clNone: none).
    TColor TransparentColor() const { return transparentColor_; }
    /// The square last drawn by PaintText, at TrayIconMetrics (16x16 at 96 DPI).
    TBitmap* TextBitmap() const { return textBitmap_.get(); }

    /// False: a text icon's preview draws its own picture, never the system's default one.
    bool WantsDefaultIcon() override;
    /// Whether a component placed in a designer starts with the stock logo as background.
    virtual bool WantsDefaultBackground();

    /// Draws Text over the fill colour into TextBitmap and sets TransparentColor.
    virtual void PaintText();
    /// Draws TextBitmap over the background icon (fitted to the square) into Result, every pixel of
    /// the fill colour for Color transparent. Throws EInvalidOperation "Invalid image size" for a
    /// background smaller than 16x16.
    bool MergeWithBackground(TBitmap& Text, TIcon& Result, TColor Color);
    /// Draws the picture again and hands it to Icon (and so to the tray). A text icon does not
    /// animate: cycling stops. An exception leaves Icon as it was.
    void RebuildIcon();

protected:
    /// For descendants whose answer to WantsDefaultBackground differs: a virtual call cannot reach
    /// the descendant while this constructor runs, so the answer is handed in.
    TTextTrayIcon(TComponent* AOwner, bool WantsDefaultBackgroundWhileConstructing);

    /// The colour of the square for a given Color: the inverse of the font colour when Color is
    /// clNone or the font colour itself (text must stay readable), else Color.
    TColor FillColorFor(TColor Value) const;

    /// How PaintText measures and draws a line; a descendant may measure or draw differently.
    /// The width of Line in pixels with Canvas's font, at the square's DPI.
    virtual int LineWidth(const TCanvas& Canvas, const std::string& Line) const;
    /// The height of Line in pixels with Canvas's font (the font's cell height, at the square's DPI).
    virtual int LineHeight(const TCanvas& Canvas, const std::string& Line) const;
    /// Draws Line with its top-left corner at X, Y (pixels in the square), with Canvas's font (TCanvas::TextOut).
    virtual void DrawLine(TCanvas& Canvas, int X, int Y, const std::string& Line);

    /// Draws the picture again at the new size (nothing while none has been drawn yet).
    void TrayIconSizeChanged() override;
    /// The taskbar's theme changed: a text drawn with clTaskbarText (its font, fill or frame) is
    /// drawn again, once, in the new colour; any other picture is left to the tray icon's rule.
    void TaskbarThemeChanged(bool LightChanged) override;

private:
    void FontChanged(TObject* Sender);
    void OptionsChanged(TObject* Sender);
    /// The lines of Text, laid out in a square of Square's size with the lengths scaled to its DPI.
    void DrawLines(TCanvas& Canvas, const TIconMetrics& Square);

    /// Fields, in the order the component declares them.
    std::unique_ptr<TFont> font_; ///< owned
    TColor color_ = clBtnFace;
    TColor transparentColor_ = clNone;
    bool border_ = false;
    TColor borderColor_ = clBlack;
    std::string text_;
    std::unique_ptr<TBitmap> textBitmap_;     ///< owned
    std::unique_ptr<TOffsetOptions> options_; ///< owned
    std::unique_ptr<TIcon> backgroundIcon_;   ///< owned
    bool fontChanged_ = true;                 ///< Font changed since TextBitmap's canvas copied it
};

} // namespace zelta

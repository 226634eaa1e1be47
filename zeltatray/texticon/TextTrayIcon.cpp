// The text tray icon: drawing a short text into a square of the tray's picture size (16x16 at 96 DPI)
// and turning it into the tray picture.
#include <zeltatray/texticon/TextTrayIcon.h>

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Text.h>
#include <zeltatray/base/Events.h>
#include <zeltatray/texticon/internal/TextLines.h>
#include <zeltatray/tray/internal/GuiWork.h>

namespace zelta {

namespace {

// The smallest background picture, at any size of the square: one drawn for 96 DPI.
constexpr int kDesignSquare = 16;

// Half of what is left of the centring span, rounded toward zero as integer division does for
// negatives too: a line wider than the square starts left of it. The span is one pixel short of
// the square (15 of 16), so an odd-sized line sits one pixel nearer the top left.
int64_t CentredStart(int Square, int64_t Extent)
{
    return (int64_t{Square} - 1 - Extent) / 2;
}

// Offsets are any int32, so positions are worked out wide and kept within GDI's int range.
int Coordinate(int64_t Value)
{
    return static_cast<int>(std::clamp<int64_t>(Value, INT_MIN, INT_MAX));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Offset options

void TOffsetOptions::SetOffsetX(int32_t Value)
{
    Store(offsetX_, Value);
}

void TOffsetOptions::SetOffsetY(int32_t Value)
{
    Store(offsetY_, Value);
}

void TOffsetOptions::SetLineDistance(int32_t Value)
{
    Store(lineDistance_, Value);
}

void TOffsetOptions::Store(int32_t& Field, int32_t Value)
{
    if (Field == Value)
        return; // an unchanged value costs no redraw
    Field = Value;
    Changed();
}

void TOffsetOptions::Assign(const TPersistent* Source)
{
    const auto* options = dynamic_cast<const TOffsetOptions*>(Source);
    if (!options) {
        TPersistent::Assign(Source); // nil or another class: EConvertError
        return;
    }
    // Copied silently, then one notice: the owner redraws once, with all three values in place,
    // rather than once per value through half-copied states.
    offsetX_ = options->offsetX_;
    offsetY_ = options->offsetY_;
    lineDistance_ = options->lineDistance_;
    Changed();
}

void TOffsetOptions::Changed()
{
    Raise(OnChange, this);
}

// ---------------------------------------------------------------------------------------------
// Life

TTextTrayIcon::TTextTrayIcon(TComponent* AOwner) : TTextTrayIcon(AOwner, false)
{
}

TTextTrayIcon::TTextTrayIcon(TComponent* AOwner, bool WantsDefaultBackgroundWhileConstructing)
    : TZeltaTrayIcon(AOwner, false) // the answer of WantsDefaultIcon below, which the base cannot call yet
{
    backgroundIcon_ = std::make_unique<TIcon>();
    textBitmap_ = std::make_unique<TBitmap>();
    font_ = std::make_unique<TFont>();
    font_->OnChange = [this](TObject* sender) { FontChanged(sender); };
    // Stored without drawing: a component made in code has no picture until a property is written.
    color_ = clBtnFace;
    borderColor_ = clBlack;
    options_ = std::make_unique<TOffsetOptions>();
    options_->OnChange = [this](TObject* sender) { OptionsChanged(sender); };

    if (IsDesigning() && backgroundIcon_->Empty() && WantsDefaultBackgroundWhileConstructing) {
        backgroundIcon_->SetHandle(CopyStockIcon(IDI_WINLOGO));
        RebuildIcon();
    }
}

TTextTrayIcon::~TTextTrayIcon()
{
    Retire(); // before this part goes, nothing may reach it
    // Released in this order; a destructor cannot throw, so nothing here can stop the base's teardown.
    font_.reset();
    textBitmap_.reset();
    options_.reset();
    backgroundIcon_.reset();
}

bool TTextTrayIcon::WantsDefaultIcon()
{
    return false; // the picture is drawn from the text
}

bool TTextTrayIcon::WantsDefaultBackground()
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// Properties: every write redraws, also of an unchanged value

void TTextTrayIcon::SetBackgroundIcon(const TIcon* Value)
{
    RequireGuiThread("TTextTrayIcon::SetBackgroundIcon");
    // A background the drawing refuses (smaller than the square) is not kept: every later redraw
    // would fail on it too. The previous one comes back and the error goes to the caller.
    TIcon previous;
    previous.Assign(backgroundIcon_.get());
    backgroundIcon_->Assign(Value);
    try {
        RebuildIcon();
    } catch (...) {
        backgroundIcon_->Assign(&previous);
        throw;
    }
}

void TTextTrayIcon::SetText(const std::string& Value)
{
    RequireGuiThread("TTextTrayIcon::SetText");
    text_ = Value;
    RebuildIcon();
}

void TTextTrayIcon::SetFont(const TFont* Value)
{
    RequireGuiThread("TTextTrayIcon::SetFont");
    font_->Assign(Value); // its change notice redraws too
    RebuildIcon();
}

void TTextTrayIcon::SetColor(TColor Value)
{
    RequireGuiThread("TTextTrayIcon::SetColor");
    color_ = Value;
    RebuildIcon();
}

void TTextTrayIcon::SetBorder(bool Value)
{
    RequireGuiThread("TTextTrayIcon::SetBorder");
    border_ = Value;
    RebuildIcon();
}

void TTextTrayIcon::SetBorderColor(TColor Value)
{
    RequireGuiThread("TTextTrayIcon::SetBorderColor");
    borderColor_ = Value;
    RebuildIcon();
}

void TTextTrayIcon::SetOptions(const TOffsetOptions* Value)
{
    RequireGuiThread("TTextTrayIcon::SetOptions");
    if (!Value)
        throw EConvertError("Cannot assign a nil to a TOffsetOptions");
    // The component keeps its own options object (and its OnChange); the copy's single change
    // notice redraws once the three values are in place.
    options_->Assign(Value);
}

void TTextTrayIcon::FontChanged(TObject*)
{
    fontChanged_ = true;
    RebuildIcon();
}

void TTextTrayIcon::OptionsChanged(TObject*)
{
    RebuildIcon();
}

// ---------------------------------------------------------------------------------------------
// Drawing

TColor TTextTrayIcon::FillColorFor(TColor Value) const
{
    if (Value == clNone || Value == font_->Color())
        return static_cast<TColor>(ColorToRGB(font_->Color()) ^ 0xFFFFFF);
    return Value;
}

int TTextTrayIcon::LineWidth(const TCanvas& Canvas, const std::string& Line) const
{
    return Canvas.TextWidth(Line);
}

int TTextTrayIcon::LineHeight(const TCanvas& Canvas, const std::string& Line) const
{
    return Canvas.TextHeight(Line);
}

void TTextTrayIcon::DrawLine(TCanvas& Canvas, int X, int Y, const std::string& Line)
{
    Canvas.TextOut(X, Y, Line);
}

namespace {

int64_t FloorDiv(int64_t A, int64_t B)
{
    const int64_t q = A / B;
    return (A % B != 0 && (A < 0) != (B < 0)) ? q - 1 : q;
}

int64_t CeilDiv(int64_t A, int64_t B)
{
    return -FloorDiv(-A, B);
}

// The lines, first to last, that can appear in a square Rows high: line i covers the rows from
// Top + i * Step, Cell of them, and shows when they meet the square. Last < First: none.
std::pair<int64_t, int64_t> VisibleLines(int64_t Count, int64_t Top, int64_t Step, int64_t Cell, int Rows)
{
    // Line i shows when -Cell - Top < i * Step < Rows - Top.
    const int64_t low = -Cell - Top;
    const int64_t high = int64_t{Rows} - Top;
    int64_t first = 0;
    int64_t last = Count - 1;
    if (Step > 0) {
        first = FloorDiv(low, Step) + 1;
        last = CeilDiv(high, Step) - 1;
    } else if (Step < 0) {
        first = FloorDiv(high, Step) + 1;
        last = CeilDiv(low, Step) - 1;
    } else if (low >= 0 || high <= 0) {
        return {0, -1}; // every line on the same rows, outside the square
    }
    return {std::max<int64_t>(first, 0), std::min(last, Count - 1)};
}

// A line's height is its font's, whatever its characters; a long text is measured by its start,
// so that a text of any length costs what the lines the square can show cost. A start that fits a
// string's own buffer costs no allocation: a text change allocates nothing.
constexpr size_t kMeasuredBytes = 15;

} // namespace

void TTextTrayIcon::DrawLines(TCanvas& Canvas, const TIconMetrics& Square)
{
    // Offsets and the line distance are pixels at 96 DPI, like the font's height.
    const int64_t offsetX = ScaleToDpi(options_->OffsetX(), Square.Dpi);
    const int64_t offsetY = ScaleToDpi(options_->OffsetY(), Square.Dpi);
    const size_t brk = text_.find(kLineBreak);
    if (brk == std::string::npos) {
        const int64_t x = CentredStart(Square.Width, LineWidth(Canvas, text_)) + offsetX;
        const int64_t y = CentredStart(Square.Height, LineHeight(Canvas, text_)) + offsetY;
        DrawLine(Canvas, Coordinate(x), Coordinate(y), text_);
        return;
    }
    // Every line is as high as the text from the first break on (the break included).
    const std::string_view tail = std::string_view(text_).substr(brk);
    const size_t measured = WholeCharPrefix(tail, kMeasuredBytes, ProgramCodePage());
    const int64_t cell = LineHeight(Canvas, std::string(tail.substr(0, measured)));
    const int64_t height = cell + ScaleToDpi(options_->LineDistance(), Square.Dpi);
    const int64_t count = static_cast<int64_t>(std::count(text_.begin(), text_.end(), kLineBreak)) + 1;
    const int64_t top = CentredStart(Square.Height, count * height) + offsetY;
    // Only the lines that can appear are measured and drawn: the text may hold any number of them.
    const auto [first, last] = VisibleLines(count, top, height, cell, Square.Height);
    if (last < first)
        return; // the whole block lies outside the square
    // One plain pass to the first of them: lines before it may be many and short.
    size_t start = 0;
    for (int64_t skipped = 0; skipped < first; ++start)
        skipped += text_[start] == kLineBreak;
    for (int64_t i = first; i <= last; ++i) {
        const size_t end = std::min(text_.find(kLineBreak, start), text_.size());
        const std::string line = text_.substr(start, end - start);
        const int64_t x = CentredStart(Square.Width, LineWidth(Canvas, line)) + offsetX;
        DrawLine(Canvas, Coordinate(x), Coordinate(top + i * height), line);
        start = end + 1;
    }
}

namespace {

// Whether the canvas font A is B drawn at Height.
bool SameFont(const TFont& A, const TFont& B, int Height)
{
    return A.Name() == B.Name() && A.Height() == Height && A.Style() == B.Style() && A.Color() == B.Color() &&
        A.Charset() == B.Charset();
}

} // namespace

void TTextTrayIcon::PaintText()
{
    // Drawn straight into TextBitmap through one DC. Its canvas keeps the font made from Font, and
    // copies Font again only after a change: making and choosing a font costs more than the drawing.
    const TIconMetrics square = TrayIconMetrics();
    transparentColor_ = FillColorFor(color_);
    TCanvas& canvas = textBitmap_->Canvas();
    canvas.Brush().SetColor(transparentColor_);
    textBitmap_->SetSize(square.Width, square.Height);
    textBitmap_->SetTransparent(false); // as a fresh square; merging with a background sets it
    textBitmap_->SetTransparentColor(clDefault);
    // The font's height is pixels at 96 DPI, drawn scaled to the square's DPI.
    const int fontHeight =
        static_cast<int>(std::clamp<int64_t>(ScaleToDpi(font_->Height(), square.Dpi), INT_MIN / 2, INT_MAX / 2));
    if (fontChanged_ || !SameFont(canvas.Font(), *font_, fontHeight)) {
        canvas.Font().Assign(font_.get());
        canvas.Font().SetHeight(fontHeight);
        fontChanged_ = false;
    }
    const TBitmapPaint paint(*textBitmap_);
    canvas.FillRect(RECT{0, 0, square.Width, square.Height});
    // The brush stays the fill colour: text is drawn on it, so cells around glyphs keep the fill.
    DrawLines(canvas, square);
    if (border_) {
        // After the text, so the frame covers any text reaching the edge. One pixel at 96 DPI,
        // frames nested inward at more.
        canvas.Brush().SetColor(borderColor_);
        const int width = static_cast<int>(std::max<int64_t>(ScaleToDpi(1, square.Dpi), 1));
        for (int i = 0; i < width; ++i)
            canvas.FrameRect(RECT{i, i, square.Width - i, square.Height - i});
    }
}

bool TTextTrayIcon::MergeWithBackground(TBitmap& Text, TIcon& Result, TColor Color)
{
    // A background drawn for 96 DPI is fitted to a larger square too; a smaller one is refused at
    // every size, as at 96 DPI.
    if (backgroundIcon_->Width() < kDesignSquare || backgroundIcon_->Height() < kDesignSquare)
        throw EInvalidOperation("Invalid image size");
    const int width = Text.Width();
    const int height = Text.Height();
    const TColor fill = FillColorFor(Color);
    TBitmap merged;
    merged.Canvas().Brush().SetColor(fill);
    merged.SetSize(width, height); // the fill
    {
        const TBitmapDC dc(merged.Handle());
        DrawIconFitted(dc.get(), *backgroundIcon_, width, height);
    }
    // The fill of the text square lets the background show through.
    Text.SetTransparent(true);
    Text.SetTransparentColor(transparentColor_);
    merged.Canvas().Draw(0, 0, Text);
    // Every pixel of the fill colour transparent.
    Result.SetHandle(CreateIconFromBitmap(merged, width, height, fill).release());
    return true;
}

void TTextTrayIcon::TrayIconSizeChanged()
{
    // A text icon that has drawn nothing yet keeps it so, as one made in code does.
    if (Icon()->Empty()) {
        TZeltaTrayIcon::TrayIconSizeChanged();
        return;
    }
    RebuildIcon(); // one update of the shell, through Icon's change notice
}

void TTextTrayIcon::TaskbarThemeChanged(bool LightChanged)
{
    const bool followsTaskbar =
        font_->Color() == clTaskbarText || color_ == clTaskbarText || (border_ && borderColor_ == clTaskbarText);
    // A text icon that has drawn nothing yet keeps it so, as at a new size.
    if (!followsTaskbar || Icon()->Empty()) {
        TZeltaTrayIcon::TaskbarThemeChanged(LightChanged);
        return;
    }
    RebuildIcon(); // one update of the shell, through Icon's change notice
}

void TTextTrayIcon::RebuildIcon()
{
    SetCycleIcons(false); // a text icon does not animate
    PaintText();
    // Each way makes the new picture completely before handing it to Icon, whose change notice sends
    // it to the tray: a failure leaves Icon as it was, and no copy of the picture is made.
    if (!backgroundIcon_->Empty()) {
        MergeWithBackground(*textBitmap_, *Icon(), color_);
        return;
    }
    // Only a text without a colour of its own shows the tray through its fill.
    if (color_ != clNone)
        transparentColor_ = clNone;
    IconFromBitmap(*textBitmap_, *Icon(), transparentColor_);
}

} // namespace zelta

// TForm's part in following the screen's DPI: scaling as read (Loaded), again at WM_DPICHANGED,
// and ScaleBy's share of the form's font.
#include <zeltatray/controls/Form.h>

#include <algorithm>
#include <optional>

#include <zeltatray/base/Events.h>
#include <zeltatray/shell/Dpi.h>

namespace zelta {

namespace {

// The rectangle WM_DPICHANGED suggests, when LParam points at one that can be read: any process can
// send the message, with any number in LParam, so the address is checked before it is read.
bool ReadSuggestedRect(LPARAM LParam, RECT& Rect)
{
    const auto* address = reinterpret_cast<const RECT*>(LParam);
    MEMORY_BASIC_INFORMATION region{};
    if (!address || VirtualQuery(address, &region, sizeof region) != sizeof region || region.State != MEM_COMMIT)
        return false;
    constexpr DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
        PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    const auto* end = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize;
    if (!(region.Protect & readable) || (region.Protect & PAGE_GUARD) ||
        reinterpret_cast<const BYTE*>(address + 1) > end)
        return false;
    Rect = *address;
    return true;
}

// How far the system's suggestion may be from the size the form computes: the system scales the
// window's size as it is (itself rounded to a pixel at From) and rounds again.
LONG SuggestionTolerance(UINT To, UINT From)
{
    return static_cast<LONG>((To + 3 * From - 1) / (2 * From));
}

// Where the notice's rectangle puts the form, when the notice is the system's own: its DPI is the
// system's answer for the window, and its rectangle is readable, on a monitor and of the size the
// form comes to. A forged or stale notice gives nothing, and the form stays where it is.
std::optional<POINT> SuggestedPosition(WPARAM WParam, LPARAM LParam, UINT Dpi, UINT From, SIZE Outer)
{
    RECT rect;
    if (LOWORD(WParam) != Dpi || HIWORD(WParam) != Dpi || !ReadSuggestedRect(LParam, rect))
        return std::nullopt;
    const int64_t tolerance = SuggestionTolerance(Dpi, From);
    const auto within = [tolerance](int64_t Size, LONG Expected) {
        return Size - Expected <= tolerance && Expected - Size <= tolerance;
    };
    if (!within(int64_t{rect.right} - rect.left, Outer.cx) || !within(int64_t{rect.bottom} - rect.top, Outer.cy))
        return std::nullopt;
    if (!MonitorFromRect(&rect, MONITOR_DEFAULTTONULL))
        return std::nullopt;
    return POINT{rect.left, rect.top};
}

} // namespace

void TForm::SetClientWidth(int Value)
{
    if (IsLoading())
        readClientWidth_ = Value;
    TWinControl::SetClientWidth(Value);
}

void TForm::SetClientHeight(int Value)
{
    if (IsLoading())
        readClientHeight_ = Value;
    TWinControl::SetClientHeight(Value);
}

UINT TForm::MonitorDpi()
{
    if (HandleAllocated())
        return WindowDpi(Handle());
    return RectDpi(RECT{Left(), Top(), Left() + Width(), Top() + Height()});
}

SIZE TForm::FrameAt(UINT Dpi) const
{
    TCreateParams params;
    CreateParams(params);
    return FrameSizeForDpi(params.Style, params.ExStyle, Dpi);
}

// A text gives the outer size, whose frame was the system's at PixelsPerInch, or the client size
// itself: either way the client area is what the text laid out.
SIZE TForm::DesignClientSize() const
{
    const SIZE designFrame = FrameAt(static_cast<UINT>(pixelsPerInch_));
    return SIZE{readClientWidth_ >= 0 ? readClientWidth_ : Width() - designFrame.cx,
                readClientHeight_ >= 0 ? readClientHeight_ : Height() - designFrame.cy};
}

void TForm::Loaded()
{
    TWinControl::Loaded();
    if (!PlausibleDpi(static_cast<UINT>(pixelsPerInch_)))
        return;
    SetGivenClientSize(DesignClientSize());
    const UINT dpi = MonitorDpi();
    if (scaled_ && dpi != static_cast<UINT>(pixelsPerInch_)) {
        const SIZE outer = ScaleForDpi(dpi);
        ApplyBounds(Left(), Top(), outer.cx, outer.cy); // the position stays as read
    }
}

SIZE TForm::ScaleForDpi(UINT Dpi)
{
    const int from = pixelsPerInch_;
    const int to = static_cast<int>(Dpi);
    ScaleFont(to, from);
    ScaleChildControls(to, from);
    pixelsPerInch_ = to;
    // The frame is the system's at the new DPI, whatever the window's frame is at the moment.
    return ScaleClientArea(to, from, FrameAt(Dpi));
}

// Sent by the system when the form's monitor changes DPI, or the form moves to a monitor of another
// DPI: X and Y DPI in WParam, the rectangle the system suggests in LParam. Sent by anyone else with
// anything in them: only the system's own answer for the window is believed.
void TForm::DpiChanged(WPARAM WParam, LPARAM LParam)
{
    if (!scaled_ || !PlausibleDpi(static_cast<UINT>(pixelsPerInch_)))
        return;
    const UINT dpi = WindowDpi(Handle());
    const auto from = static_cast<UINT>(pixelsPerInch_);
    if (dpi == from)
        return;
    const SIZE outer = ScaleForDpi(dpi);
    const POINT at = SuggestedPosition(WParam, LParam, dpi, from, outer).value_or(POINT{Left(), Top()});
    ApplyBounds(at.x, at.y, outer.cx, outer.cy);
}

void TForm::ScaleControl(int Multiplier, int Divider)
{
    ScaleFont(Multiplier, Divider);
    TWinControl::ScaleControl(Multiplier, Divider);
}

// From the height last given, so that scaling there and back gives it exactly; kept to a height a
// window's font can have.
void TForm::ScaleFont(int Multiplier, int Divider)
{
    if (!fontScale_.Apply(Multiplier, Divider)) {
        fontGivenHeight_ = font_.Height();
        fontScale_ = TScaleRatio();
        fontScale_.Apply(Multiplier, Divider);
    }
    scalingFont_ = true;
    const TScopeExit done([this] { scalingFont_ = false; });
    font_.SetHeight(std::clamp(fontScale_.Of(fontGivenHeight_), -kLargestWindowCoordinate, kLargestWindowCoordinate));
}

void TForm::FontChanged()
{
    if (!scalingFont_) {
        fontGivenHeight_ = font_.Height();
        fontScale_ = TScaleRatio();
    }
    UpdateChildFonts();
}

} // namespace zelta

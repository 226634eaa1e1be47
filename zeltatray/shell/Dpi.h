#pragma once
/// \file
/// Pixels per inch and the small-icon size: what a notification-area picture is drawn at. A program
/// that declares DPI awareness sees the screen's real DPI (144 at 150%) and a small-icon size to
/// match (24x24); one that does not sees 96 and 16x16, and the system stretches its pictures.
#include <windows.h>

#include <cstdint>

namespace zelta {

/// The DPI at which pictures are designed: sizes and lengths given in pixels mean pixels at 96 DPI.
constexpr UINT kDesignDpi = 96;

/// The size of a notification-area picture and the DPI it is for.
struct TIconMetrics {
    int Width = 16;        ///< in pixels
    int Height = 16;       ///< in pixels
    UINT Dpi = kDesignDpi; ///< the DPI the size is for (96 is 100%)

    /// Equal when size and DPI are.
    bool operator==(const TIconMetrics&) const = default;
};

/// The screen's pixels per inch as this process sees it (96 for a program without DPI awareness).
/// For a per-monitor aware program this is the system's DPI from sign-in, stale after the user
/// changes the scaling without signing out: the functions below ask the monitor itself.
UINT ScreenDpi();

/// The DPI of the monitor that holds the taskbar (and so the notification area): the taskbar
/// window's own where the system can tell it, else its monitor's, else ScreenDpi().
UINT TaskbarDpi();
/// The DPI of a window (its monitor's, for a per-monitor aware program), else ScreenDpi().
UINT WindowDpi(HWND Wnd);
/// The DPI of the monitor that holds most of Rect (screen coordinates), else ScreenDpi().
UINT RectDpi(const RECT& Rect);

/// The frame a window of Style and ExStyle (no menu) has around its client area at Dpi, as a size:
/// the system's answer for that DPI where it can give it, else the frame at the process's own DPI.
SIZE FrameSizeForDpi(DWORD Style, DWORD ExStyle, UINT Dpi);

/// The system's small-icon size (SM_CXSMICON x SM_CYSMICON) at Dpi. At the process's own DPI this
/// is what GetSystemMetrics answers; at another one it is the system's answer for that DPI where the
/// system can give it (Windows 10 1607 and later, Wine), else the process's size scaled to it.
TIconMetrics SmallIconMetrics(UINT Dpi);

/// Whether Dpi is one a screen can have (50% to 1000%): a DPI from a message is checked with this
/// before anything is drawn at it.
bool PlausibleDpi(UINT Dpi);

/// A length of Value pixels at 96 DPI scaled to Dpi, rounded to the nearest pixel (halves away from
/// zero), so it keeps its sign: 1 gives 2 at 144 DPI, -5 gives -8. Exactly Value at 96 DPI.
int64_t ScaleToDpi(int64_t Value, UINT Dpi);

/// Value * Multiplier / Divider rounded to the nearest integer (halves away from zero), without
/// overflow on the way; Value unchanged when Divider is 0.
int64_t ScaleRounded(int32_t Value, int32_t Multiplier, int32_t Divider);

/// The product of the scale factors applied one after another, kept as one reduced fraction: a
/// length scaled from its base there and back (96 -> 144 -> 96 DPI) comes out exactly as it was.
class TScaleRatio {
public:
    /// Multiplies the scale by Multiplier / Divider (both positive). False, with the scale unchanged,
    /// for a factor that is not positive or when the fraction would no longer fit in 32 bits.
    bool Apply(int Multiplier, int Divider);
    /// Base at this scale, rounded to the nearest integer (halves away from zero).
    int Of(int Base) const;

private:
    int32_t numerator_ = 1;
    int32_t denominator_ = 1;
};

} // namespace zelta

#pragma once
// Pixels per inch and the small-icon size: what a notification-area picture is drawn at. A program
// that declares DPI awareness sees the screen's real DPI (144 at 150%) and a small-icon size to
// match (24x24); one that does not sees 96 and 16x16, and the system stretches its pictures.
#include <windows.h>

#include <cstdint>

namespace zelta {

// The DPI at which pictures are designed: sizes and lengths given in pixels mean pixels at 96 DPI.
constexpr UINT kDesignDpi = 96;

// The size of a notification-area picture and the DPI it is for.
struct TIconMetrics {
    int Width = 16;
    int Height = 16;
    UINT Dpi = kDesignDpi;

    bool operator==(const TIconMetrics&) const = default;
};

// The screen's pixels per inch as this process sees it (96 for a program without DPI awareness).
UINT ScreenDpi();

// The system's small-icon size (SM_CXSMICON x SM_CYSMICON) at Dpi. At the process's own DPI this
// is what GetSystemMetrics answers; at another one it is the system's answer for that DPI where the
// system can give it (Windows 10 1607 and later, Wine), else the process's size scaled to it.
TIconMetrics SmallIconMetrics(UINT Dpi);

// Whether Dpi is one a screen can have (50% to 1000%): a DPI from a message is checked with this
// before anything is drawn at it.
bool PlausibleDpi(UINT Dpi);

// A length of Value pixels at 96 DPI scaled to Dpi, rounded to the nearest pixel (halves away from
// zero), so it keeps its sign: 1 gives 2 at 144 DPI, -5 gives -8. Exactly Value at 96 DPI.
int64_t ScaleToDpi(int64_t Value, UINT Dpi);

} // namespace zelta

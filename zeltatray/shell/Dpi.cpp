#include <zeltatray/shell/Dpi.h>

#include <zeltatray/base/Handles.h>
#include <zeltatray/base/internal/OptionalFunction.h>
#include <zeltatray/shell/Shell.h>

#include <algorithm>
#include <climits>
#include <numeric>

namespace zelta {

UINT ScreenDpi()
{
    const TWindowDC screen(nullptr);
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

namespace {

// Each looked up rather than linked: missing before Windows 10 1607 (user32) or 8.1 (shcore). Typed
// here rather than by decltype: the headers declare them only for a newer WINVER than the library's.
// (GetDpiForWindow is the seam's, Shell.h.)
using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

UINT MonitorDpi(HMONITOR Monitor)
{
    static const TOptionalFunction<TGetDpiForMonitor> getDpiForMonitor(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0;
    UINT y = 0;
    // MDT_EFFECTIVE_DPI, by number: shellscalingapi.h names it only for Windows 8.1 and newer.
    constexpr int kEffectiveDpi = 0;
    if (Monitor && getDpiForMonitor && SUCCEEDED(getDpiForMonitor(Monitor, kEffectiveDpi, &x, &y)) && PlausibleDpi(y))
        return y;
    return ScreenDpi();
}

} // namespace

// Through the seam (Shell.h): the one read of a window's DPI that a test can change, as the system
// changes it when the window moves to another monitor.
UINT WindowDpi(HWND Wnd)
{
    if (!Wnd || !IsWindow(Wnd))
        return ScreenDpi();
    const auto& ask = Shell().GetDpiForWindow;
    if (const UINT dpi = ask ? ask(Wnd) : 0; PlausibleDpi(dpi))
        return dpi;
    return MonitorDpi(MonitorFromWindow(Wnd, MONITOR_DEFAULTTONULL));
}

UINT TaskbarDpi()
{
    return WindowDpi(FindWindowW(L"Shell_TrayWnd", nullptr));
}

UINT RectDpi(const RECT& Rect)
{
    return MonitorDpi(MonitorFromRect(&Rect, MONITOR_DEFAULTTONULL));
}

namespace {

// Looked up rather than linked: the function is missing before Windows 10 1607.
using TGetSystemMetricsForDpi = int(WINAPI*)(int, UINT);

int ScaledMetric(int Index, UINT Dpi, UINT OwnDpi)
{
    static const TOptionalFunction<TGetSystemMetricsForDpi> metricsForDpi(L"user32.dll", "GetSystemMetricsForDpi");
    const int own = GetSystemMetrics(Index);
    if (Dpi == OwnDpi)
        return own;
    if (metricsForDpi) {
        const int value = metricsForDpi(Index, Dpi);
        if (value > 0)
            return value;
    }
    return MulDiv(own, static_cast<int>(Dpi), static_cast<int>(OwnDpi));
}

} // namespace

TIconMetrics SmallIconMetrics(UINT Dpi)
{
    const UINT own = ScreenDpi();
    return {ScaledMetric(SM_CXSMICON, Dpi, own), ScaledMetric(SM_CYSMICON, Dpi, own), Dpi};
}

bool PlausibleDpi(UINT Dpi)
{
    // Accepts 48 to 960, both ends included; the 0 of a failed DPI query is turned away.
    return Dpi >= kDesignDpi / 2 && Dpi <= kDesignDpi * 10;
}

int64_t ScaleToDpi(int64_t Value, UINT Dpi)
{
    const int64_t product = Value * static_cast<int64_t>(Dpi);
    const int64_t half = kDesignDpi / 2;
    // Integer division cuts towards zero, so a negative product is rounded as a positive one and
    // negated again: -5 at 144 DPI gives -720, then (720 + 48) / 96 = 8, so -8.
    return product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi);
}

} // namespace zelta

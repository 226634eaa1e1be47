#include <zeltatray/shell/Dpi.h>

#include <zeltatray/base/Handles.h>

namespace zelta {

UINT ScreenDpi()
{
    const TWindowDC screen(nullptr);
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

namespace {

using TGetSystemMetricsForDpi = int(WINAPI*)(int, UINT);

// Looked up rather than linked: the function is missing before Windows 10 1607.
TGetSystemMetricsForDpi MetricsForDpi()
{
    static const auto function = reinterpret_cast<TGetSystemMetricsForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
    return function;
}

int ScaledMetric(int Index, UINT Dpi, UINT OwnDpi)
{
    const int own = GetSystemMetrics(Index);
    if (Dpi == OwnDpi)
        return own;
    if (const TGetSystemMetricsForDpi function = MetricsForDpi()) {
        const int value = function(Index, Dpi);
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
    return Dpi >= kDesignDpi / 2 && Dpi <= kDesignDpi * 10;
}

int64_t ScaleToDpi(int64_t Value, UINT Dpi)
{
    const int64_t product = Value * static_cast<int64_t>(Dpi);
    const int64_t half = kDesignDpi / 2;
    return product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi);
}

} // namespace zelta

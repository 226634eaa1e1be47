/*
 * Builds a fresh pair of forwarding lambdas on request, and keeps one function-local static pair,
 * made at first use, whose members callers can overwrite.
 */
#include <zeltatray/timer/internal/SystemTimers.h>

namespace zelta {

TSystemTimerApi RealSystemTimers()
{
    TSystemTimerApi api;
    api.SetTimer = [](HWND window, UINT_PTR ident, UINT period) {
        return ::SetTimer(window, ident, period, nullptr) != 0;
    };
    api.KillTimer = [](HWND window, UINT_PTR ident) { return ::KillTimer(window, ident) != FALSE; };
    return api;
}

TSystemTimerApi& SystemTimers()
{
    static TSystemTimerApi current = RealSystemTimers();
    return current;
}

} // namespace zelta

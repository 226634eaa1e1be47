#pragma once
/// \file
/// The system timer seam: the shared timer window sets and kills its system timers through one
/// replaceable pair of functions, as the shell seam does for Shell_NotifyIcon. The default is the real
/// API; a test wraps it to see which timer was armed with which period, and when it was killed,
/// instead of timing the ticks.
#include <windows.h>

#include <functional>

namespace zelta {

/// The pair of system timer calls, as replaceable functions.
struct TSystemTimerApi {
    /// SetTimer on Window with no callback: the system posts WM_TIMER with Ident every Period ms.
    /// Arming an identifier again restarts its countdown. True when the system took it.
    std::function<bool(HWND Window, UINT_PTR Ident, UINT Period)> SetTimer;
    /// KillTimer; true when the system held that timer.
    std::function<bool(HWND Window, UINT_PTR Ident)> KillTimer;
};

/// The functions in use now. Replace members to observe them; RealSystemTimers() gives the defaults.
TSystemTimerApi& SystemTimers();
/// The real SetTimer and KillTimer, for a test that wraps them.
TSystemTimerApi RealSystemTimers();

} // namespace zelta

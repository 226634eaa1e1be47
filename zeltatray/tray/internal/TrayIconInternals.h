#pragma once
/// \file
/// What the library's own tests and its test kit reach inside a tray icon: the timers of its parts,
/// so that a test delivers their ticks to the timer window as the system would.
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/ClickTracker.h>
#include <zeltatray/tray/internal/HoverTracker.h>
#include <zeltatray/tray/internal/IconCycler.h>

namespace zelta {

/// The timers of a live icon's parts (an icon being destroyed has none).
struct TTrayIconInternals {
    /// The timer that steps CycleIcons (its period is CycleInterval).
    static TSimpleTimer& IconCycleTimer(const TZeltaTrayIcon& Icon) { return *Icon.cycler_->StepTimer(); }
    /// The timer that holds OnClick back for the double-click time.
    static TSimpleTimer& ClickDelayTimer(const TZeltaTrayIcon& Icon) { return *Icon.clicks_->DelayTimer(); }
    /// The 20 ms timer that finds the cursor's exit for OnMouseExit.
    static TSimpleTimer& ExitPollTimer(const TZeltaTrayIcon& Icon) { return *Icon.hover_->PollTimer(); }
};

} // namespace zelta

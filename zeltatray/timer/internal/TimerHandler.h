#pragma once
/// \file
/// TSimpleTimerHandler: the one hidden window of the process that receives WM_TIMER for every
/// TSimpleTimer, and the running timers by identifier.
#include <windows.h>

#include <memory>
#include <unordered_map>

#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/windows/Messages.h>
#include <zeltatray/windows/internal/SharedWindow.h>

namespace zelta {

/// The shared hidden window that receives WM_TIMER for every timer, and the running timers.
class TSimpleTimerHandler : public TSharedWindow {
public:
    /// A handler without its window yet: the window is made when the first timer starts.
    TSimpleTimerHandler() : TSharedWindow(TWindowMade::AtFirstUse) { }
    /// "TSimpleTimerHandler".
    std::string ClassName() const override { return "TSimpleTimerHandler"; }
    /// WM_TIMER goes to the running timer it names (a tick naming none is dropped); WM_CLOSE from
    /// outside is refused; everything else goes to the default handling.
    bool HandleMessage(TMessage& Message) override;

    /// The system timers set on Window, by identifier. A tick is dispatched only to a timer found
    /// here: any process can post WM_TIMER to our window, and ticks already queued survive KillTimer.
    /// Sets Timer's system timer for its Period, making the window first if no timer has started
    /// yet; false when the system refused it. Raises EOSError when the window cannot be made.
    bool StartSystemTimer(TSimpleTimer& Timer);
    /// Kills Timer's system timer; false when it had none here (nothing is asked of the system then).
    bool KillSystemTimer(TSimpleTimer& Timer);
    /// The running timer whose identifier is Ident; null for an identifier that names none.
    TSimpleTimer* FindRunning(UINT_PTR Ident) const;

private:
    std::unordered_map<UINT_PTR, TSimpleTimer*> running_; ///< borrowed; entries removed when killed
};

/// The one shared handler; empty when there is none.
extern std::unique_ptr<TSimpleTimerHandler> TimerHandler;

/// Takes a share of the shared handler, making it for the first timer; its hidden window comes
/// with the first timer that starts.
void AcquireTimerHandler();
/// Gives back a share; the handler and its window go with the last.
void ReleaseTimerHandler();

} // namespace zelta

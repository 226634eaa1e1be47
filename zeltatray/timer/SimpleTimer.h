#pragma once
/// \file
/// A cheap millisecond timer object that needs no window of its own. All timers of the process share
/// one hidden window; each running timer holds one system timer on it.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include <zeltatray/base/Component.h>

namespace zelta {

class TSimpleTimerHandler;

/// The module's shut-down step: frees the timers' shared window if it still exists, which ends every
/// system timer still set on it.
void SimpleTimerShutdown();

/// A millisecond timer: OnElapsed is raised every Period ms while it is Active, from the thread's
/// message loop. States: Idle (Active false, no system timer), Running (Active true, system timer set),
/// Paused (Active true, no system timer: Period 0 or no OnElapsed).
class TSimpleTimer : public TObject {
public:
    /// A timer of 1000 ms with no OnElapsed, not active.
    TSimpleTimer(); // Period 1000, no OnElapsed
    /// A timer of Period milliseconds that raises Handler on each tick once Active; not active yet.
    TSimpleTimer(uint32_t Period, TNotifyEvent Handler); // the CreateWith initialization
    /// The same as the constructor, on the heap.
    static std::unique_ptr<TSimpleTimer> CreateWith(uint32_t Period, TNotifyEvent Handler);
    /// Ends the timer's life for its tokens, kills its system timer and gives back its use of the
    /// timers' shared window (the last timer destroys that window). OnElapsed may destroy its timer.
    ~TSimpleTimer() override;
    TSimpleTimer(const TSimpleTimer&) = delete;
    TSimpleTimer& operator=(const TSimpleTimer&) = delete;

    std::string ClassName() const override { return "TSimpleTimer"; }

    /// True while the timer runs or is paused (see the class); false by default.
    bool Active() const { return active_; }
    /// Writing true (re)starts the timer a full period from now; false stops it and clears Active.
    /// Writing true with Period 0, or when the system refuses the timer, leaves Active false. The
    /// first timer to start makes the shared window: EOSError, Active false, when it cannot be made.
    void SetActive(bool Value);
    /// Milliseconds between ticks (1000 by default); 0 pauses a running timer (Active stays true). The
    /// system rounds below USER_TIMER_MINIMUM (10 ms) up to it.
    uint32_t Period() const { return period_; }
    /// A new Period on an active timer restarts it a full (new) period from now.
    void SetPeriod(uint32_t Value);
    /// The event raised on every tick, with the timer as Sender; the handler may destroy the timer.
    const TNotifyEvent& OnElapsed() const { return onElapsed_; }
    /// Clearing OnElapsed on an active timer pauses it (Active stays true).
    void SetOnElapsed(TNotifyEvent Value);
    /// When true, the first tick stops the timer (Active false) before OnElapsed runs; false by default.
    bool StopAfterFirst() const { return stopAfterFirst_; }
    /// Sets StopAfterFirst; takes effect at the next tick.
    void SetStopAfterFirst(bool Value) { stopAfterFirst_ = Value; }
    /// The identifier of this timer's system timer. A number unique in the process, never reused,
    /// rather than the object's address: a new timer at a freed address must not take an old tick.
    UINT_PTR Ident() const { return ident_; }
    /// The token that says whether this timer still exists: OnElapsed may destroy it (see TLifeToken).
    TLifeToken LifeToken() const { return life_.Token(); }

    /// Starts the system timer a full Period from now (restarting a running one); false for Period 0
    /// (nothing changes) or when the system refused it (Active is then false). Raises EOSError, Active
    /// false, when the shared window cannot be made.
    bool Activate();
    /// Kills the system timer, if one is set; true when one was killed. Clear says whether Active
    /// becomes false (false: paused).
    bool Deactivate(bool Clear);

private:
    friend class TSimpleTimerHandler;
    void Tick();
    static UINT_PTR NextIdent();

    UINT_PTR ident_;
    bool active_ = false;
    uint32_t period_;
    bool stopAfterFirst_ = false;
    TNotifyEvent onElapsed_;
    TLife life_; ///< what the tokens watch; ended when the destructor begins
};

} // namespace zelta

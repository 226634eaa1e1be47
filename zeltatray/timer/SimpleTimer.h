#pragma once
/// \file
/// A cheap millisecond timer object that needs no window of its own. All timers of the process share
/// one hidden window; each running timer holds one system timer on it.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <zeltatray/base/Component.h>
#include <zeltatray/windows/Messages.h>
#include <zeltatray/windows/SharedWindow.h>

namespace zelta {

class TSimpleTimer;

/// The shared hidden window that receives WM_TIMER for every timer, and the running timers.
class TSimpleTimerHandler : public TSharedWindow {
public:
    std::string ClassName() const override { return "TSimpleTimerHandler"; }
    void HandleMessage(TMessage& Message) override;

    /// The system timers set on Window, by identifier. A tick is dispatched only to a timer found
    /// here: any process can post WM_TIMER to our window, and ticks already queued survive KillTimer.
    bool StartSystemTimer(TSimpleTimer& Timer);
    bool KillSystemTimer(TSimpleTimer& Timer);
    TSimpleTimer* FindRunning(UINT_PTR Ident) const;

private:
    std::unordered_map<UINT_PTR, TSimpleTimer*> running_; ///< borrowed; entries removed when killed
};

/// The one shared handler; empty when there is none.
extern std::unique_ptr<TSimpleTimerHandler> TimerHandler;

void AcquireTimerHandler();
void ReleaseTimerHandler();
/// The module's shut-down step: frees the shared handler if it still exists.
void SimpleTimerShutdown();

/// States: Idle (Active false, no system timer), Running (Active true, system timer set),
/// Paused (Active true, no system timer: Period 0 or no OnElapsed).
class TSimpleTimer : public TObject {
public:
    TSimpleTimer();                                    ///< Period 1000, no OnElapsed
    TSimpleTimer(uint32_t Period, TNotifyEvent Handler); ///< the CreateWith initialization
    static std::unique_ptr<TSimpleTimer> CreateWith(uint32_t Period, TNotifyEvent Handler);
    ~TSimpleTimer() override;
    TSimpleTimer(const TSimpleTimer&) = delete;
    TSimpleTimer& operator=(const TSimpleTimer&) = delete;

    std::string ClassName() const override { return "TSimpleTimer"; }

    /// Writing true (re)starts the timer a full period from now; false stops it and clears Active.
    bool Active() const { return active_; }
    void SetActive(bool Value);
    uint32_t Period() const { return period_; }
    void SetPeriod(uint32_t Value);
    const TNotifyEvent& OnElapsed() const { return onElapsed_; }
    void SetOnElapsed(TNotifyEvent Value);
    bool StopAfterFirst() const { return stopAfterFirst_; }
    void SetStopAfterFirst(bool Value) { stopAfterFirst_ = Value; }
    /// The identifier of this timer's system timer. A number unique in the process, never reused,
    /// rather than the object's address: a new timer at a freed address must not take an old tick.
    UINT_PTR Ident() const { return ident_; }

    /// True when a system timer was started.
    bool Activate();
    /// True when a system timer was killed; Clear says whether Active becomes false.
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
};

} // namespace zelta

#include <zeltatray/timer/SimpleTimer.h>

#include <zeltatray/timer/internal/SystemTimers.h>
#include <zeltatray/timer/internal/TimerHandler.h>
#include <zeltatray/base/Events.h>

#include <cassert>

namespace zelta {

std::unique_ptr<TSimpleTimerHandler> TimerHandler;

bool TSimpleTimerHandler::HandleMessage(TMessage& Message)
{
    if (Message.Msg == WM_CLOSE)
        return true; // any process can send it; the window goes only with its last timer
    if (Message.Msg != WM_TIMER)
        return false;
    // A tick that names no running timer (forged, or queued before its timer stopped) is dropped.
    if (TSimpleTimer* timer = FindRunning(Message.WParam))
        timer->Tick();
    return true;
}

bool TSimpleTimerHandler::StartSystemTimer(TSimpleTimer& Timer)
{
    assert((!running_.count(Timer.Ident()) || running_.at(Timer.Ident()) == &Timer) && "identifiers are unique");
    if (!SystemTimers().SetTimer(MakeWindow(), Timer.Ident(), Timer.Period()))
        return false;
    running_[Timer.Ident()] = &Timer;
    return true;
}

bool TSimpleTimerHandler::KillSystemTimer(TSimpleTimer& Timer)
{
    // Every system timer set here is in running_: a timer not found has none to kill, and asking the
    // system anyway would cost a round trip on every stop of an idle timer.
    if (running_.erase(Timer.Ident()) == 0)
        return false;
    return SystemTimers().KillTimer(Window(), Timer.Ident());
}

TSimpleTimer* TSimpleTimerHandler::FindRunning(UINT_PTR Ident) const
{
    auto it = running_.find(Ident);
    return it == running_.end() ? nullptr : it->second;
}

void AcquireTimerHandler()
{
    AcquireSharedWindow(TimerHandler);
}

void ReleaseTimerHandler()
{
    ReleaseSharedWindow(TimerHandler);
}

void SimpleTimerShutdown()
{
    // Destroying the window ends every system timer still set on it.
    TimerHandler.reset();
}

UINT_PTR TSimpleTimer::NextIdent()
{
    static UINT_PTR last = 0;
    if (++last == 0) // 0 is no identifier; only a 32-bit process can ever wrap
        ++last;
    return last;
}

TSimpleTimer::TSimpleTimer() : TSimpleTimer(1000, nullptr)
{
}

TSimpleTimer::TSimpleTimer(uint32_t Period, TNotifyEvent Handler) : ident_(NextIdent()), period_(Period)
{
    SetOnElapsed(std::move(Handler));
    AcquireTimerHandler();
}

std::unique_ptr<TSimpleTimer> TSimpleTimer::CreateWith(uint32_t Period, TNotifyEvent Handler)
{
    return std::make_unique<TSimpleTimer>(Period, std::move(Handler));
}

TSimpleTimer::~TSimpleTimer()
{
    life_.End();
    if (active_)
        Deactivate(true);
    ReleaseTimerHandler();
}

void TSimpleTimer::SetActive(bool Value)
{
    if (Value)
        Activate();
    else
        Deactivate(true);
}

void TSimpleTimer::SetPeriod(uint32_t Value)
{
    if (Value == period_)
        return;
    period_ = Value;
    if (!active_)
        return;
    if (Value != 0)
        Activate();
    else
        Deactivate(false); // paused: Active stays true
}

void TSimpleTimer::SetOnElapsed(TNotifyEvent Value)
{
    onElapsed_ = std::move(Value);
    if (!onElapsed_ && active_)
        Deactivate(false); // paused: Active stays true
}

bool TSimpleTimer::Activate()
{
    if (period_ == 0)
        return false;
    if (active_)
        Deactivate(true); // a restart always begins a full period from now
    if (!TimerHandler || !TimerHandler->StartSystemTimer(*this))
        return false;
    active_ = true;
    return true;
}

bool TSimpleTimer::Deactivate(bool Clear)
{
    if (Clear)
        active_ = false;
    return TimerHandler && TimerHandler->KillSystemTimer(*this);
}

void TSimpleTimer::Tick()
{
    if (stopAfterFirst_)
        Deactivate(true);
    // The handler may destroy this timer: nothing of it is touched after the call.
    Raise(onElapsed_, this);
}

} // namespace zelta

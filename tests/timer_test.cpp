// The timer service on the real message loop: system timers on the shared window, ticks delivered
// as WM_TIMER, and the shared window's life.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/MessageLoop.h"
#include <zeltatray/testing/ShellMessages.h>
#include <zeltatray/timer/SimpleTimer.h>

using namespace zelta;

namespace {

// Whether the system really holds a timer for T: KillTimer answers that (and removes it, so this
// is the last look a test takes at the timer).
bool SystemTimerExists(const TSimpleTimer& T)
{
    return KillTimer(TimerHandler->Window(), T.Ident()) != FALSE;
}

// A tick for an identifier that may name no running timer (a live timer's comes from the kit).
void DeliverTick(UINT_PTR Ident)
{
    SendMessageW(TimerHandler->Window(), WM_TIMER, Ident, 0);
}

enum class State { Idle, Running, Paused };

struct Counter {
    int ticks = 0;
    TNotifyEvent Handler()
    {
        return [this](TObject*) { ++ticks; };
    }
};

// A timer brought into State S with a handler counting its ticks.
std::unique_ptr<TSimpleTimer> MakeTimer(State S, Counter& counter, uint32_t period = 5000)
{
    auto timer = TSimpleTimer::CreateWith(period, counter.Handler());
    if (S != State::Idle)
        timer->SetActive(true);
    if (S == State::Paused)
        timer->SetPeriod(0);
    return timer;
}

struct Transition {
    const char* name;
    State from;
    void (*event)(TSimpleTimer&, Counter&);
    bool activeAfter;
    bool systemTimerAfter;
    int ticksAfter;
};

class TimerTransitions : public testing::TestWithParam<Transition> {};

TEST_P(TimerTransitions, EndInTheirState)
{
    const Transition& row = GetParam();
    Counter counter;
    auto timer = MakeTimer(row.from, counter);
    row.event(*timer, counter);
    EXPECT_EQ(timer->Active(), row.activeAfter);
    EXPECT_EQ(counter.ticks, row.ticksAfter);
    EXPECT_EQ(SystemTimerExists(*timer), row.systemTimerAfter);
}

void SetActiveTrue(TSimpleTimer& t, Counter&) { t.SetActive(true); }
void SetActiveFalse(TSimpleTimer& t, Counter&) { t.SetActive(false); }
void PeriodZeroThenActive(TSimpleTimer& t, Counter&) { t.SetPeriod(0); t.SetActive(true); }
void SamePeriod(TSimpleTimer& t, Counter&) { t.SetPeriod(t.Period()); }
void OtherPeriod(TSimpleTimer& t, Counter&) { t.SetPeriod(t.Period() + 1000); }
void PeriodZero(TSimpleTimer& t, Counter&) { t.SetPeriod(0); }
void EmptyHandler(TSimpleTimer& t, Counter&) { t.SetOnElapsed(nullptr); }
void NewHandler(TSimpleTimer& t, Counter& c) { t.SetOnElapsed(c.Handler()); }
void TickStopAfterFirst(TSimpleTimer& t, Counter&) { t.SetStopAfterFirst(true); DeliverTick(t); }
void TickPlain(TSimpleTimer& t, Counter&) { DeliverTick(t); }
void ResumeWithPeriod(TSimpleTimer& t, Counter&) { t.SetPeriod(3000); }

// Every row of the state table: Idle (Active false, no system timer), Running (both), Paused
// (Active true, no system timer).
const Transition kTransitions[] = {
    {"IdleActivate", State::Idle, SetActiveTrue, true, true, 0},
    {"IdleActivateWithPeriodZero", State::Idle, PeriodZeroThenActive, false, false, 0},
    {"IdleDeactivate", State::Idle, SetActiveFalse, false, false, 0},
    {"IdlePeriod", State::Idle, OtherPeriod, false, false, 0},
    {"IdlePeriodZero", State::Idle, PeriodZero, false, false, 0},
    {"IdleEmptyHandler", State::Idle, EmptyHandler, false, false, 0},
    {"IdleNewHandler", State::Idle, NewHandler, false, false, 0},
    {"RunningTickStopAfterFirst", State::Running, TickStopAfterFirst, false, false, 1},
    {"RunningTick", State::Running, TickPlain, true, true, 1},
    {"RunningActivate", State::Running, SetActiveTrue, true, true, 0},
    {"RunningSamePeriod", State::Running, SamePeriod, true, true, 0},
    {"RunningOtherPeriod", State::Running, OtherPeriod, true, true, 0},
    {"RunningPeriodZero", State::Running, PeriodZero, true, false, 0},
    {"RunningEmptyHandler", State::Running, EmptyHandler, true, false, 0},
    {"RunningNewHandler", State::Running, NewHandler, true, true, 0},
    {"RunningDeactivate", State::Running, SetActiveFalse, false, false, 0},
    {"PausedNewPeriod", State::Paused, ResumeWithPeriod, true, true, 0},
    {"PausedActivateWithPeriodZero", State::Paused, SetActiveTrue, true, false, 0},
    {"PausedNewHandler", State::Paused, NewHandler, true, false, 0},
    {"PausedEmptyHandler", State::Paused, EmptyHandler, true, false, 0},
    {"PausedDeactivate", State::Paused, SetActiveFalse, false, false, 0},
};

INSTANTIATE_TEST_SUITE_P(StateTable, TimerTransitions, testing::ValuesIn(kTransitions),
                         [](const testing::TestParamInfo<Transition>& info) { return info.param.name; });

TEST(TimerStateTable, PausedActivateWithPeriodResumes)
{
    Counter counter;
    auto timer = MakeTimer(State::Running, counter);
    timer->SetOnElapsed(nullptr); // paused by the missing handler
    timer->SetOnElapsed(counter.Handler());
    EXPECT_FALSE(SystemTimerExists(*timer)) << "a new handler does not resume";
    timer->SetActive(true);
    EXPECT_TRUE(timer->Active());
    EXPECT_TRUE(SystemTimerExists(*timer));
}

TEST(TimerConstruction, PlainAndCreateWith)
{
    TSimpleTimer plain;
    EXPECT_EQ(plain.Period(), 1000u);
    EXPECT_FALSE(plain.Active());
    EXPECT_FALSE(plain.StopAfterFirst());
    EXPECT_FALSE(plain.OnElapsed());

    Counter counter;
    auto with = TSimpleTimer::CreateWith(20, counter.Handler());
    EXPECT_EQ(with->Period(), 20u);
    EXPECT_FALSE(with->Active());
    ASSERT_TRUE(with->OnElapsed());
    with->OnElapsed()(with.get());
    EXPECT_EQ(counter.ticks, 1);
    EXPECT_NE(plain.Ident(), with->Ident());
    EXPECT_FALSE(SystemTimerExists(*with)) << "a new timer never runs by itself";
}

TEST(TimerHandlerLife, SharedWindowFollowsTheTimers)
{
    ASSERT_EQ(TimerHandler, nullptr);
    auto first = std::make_unique<TSimpleTimer>();
    ASSERT_NE(TimerHandler, nullptr);
    HWND window = TimerHandler->Window();
    EXPECT_TRUE(IsWindow(window));
    {
        TSimpleTimer second, third;
        EXPECT_EQ(TimerHandler->UserCount(), 3u);
        EXPECT_EQ(TimerHandler->Window(), window) << "one window for all timers";
    }
    EXPECT_EQ(TimerHandler->UserCount(), 1u);
    first.reset();
    EXPECT_EQ(TimerHandler, nullptr);
    EXPECT_FALSE(IsWindow(window));

    TSimpleTimer later;
    ASSERT_NE(TimerHandler, nullptr);
    EXPECT_TRUE(IsWindow(TimerHandler->Window()));
}

TEST(TimerHandlerLife, RemoveUserStopsAtZero)
{
    TSimpleTimerHandler handler;
    handler.RemoveUser();
    EXPECT_EQ(handler.UserCount(), 0u);
}

TEST(TimerHandlerLife, ShutdownStepFreesTheWindowAndLateTimersMakeNoNewOne)
{
    auto idle = std::make_unique<TSimpleTimer>();
    auto running = std::make_unique<TSimpleTimer>(50, [](TObject*) {});
    running->SetActive(true);
    HWND window = TimerHandler->Window();

    SimpleTimerShutdown();
    EXPECT_EQ(TimerHandler, nullptr);
    EXPECT_FALSE(IsWindow(window));

    EXPECT_FALSE(running->Activate()) << "no window to set a timer on";
    idle.reset();
    running.reset();
    EXPECT_EQ(TimerHandler, nullptr);
}

TEST(TimerHandlerLife, DestroyingARunningTimerKillsItsSystemTimer)
{
    TSimpleTimer keeper; // keeps the window alive across the destruction
    Counter counter;
    auto timer = MakeTimer(State::Running, counter, 30);
    UINT_PTR ident = timer->Ident();
    timer.reset();
    EXPECT_FALSE(KillTimer(TimerHandler->Window(), ident)) << "no system timer left behind";
    PumpFor(120);
    EXPECT_EQ(counter.ticks, 0);
}

TEST(TimerTicks, StopAfterFirstGivesExactlyOneTickSeenInactive)
{
    std::vector<bool> activeDuringTicks;
    TSimpleTimer timer(20, nullptr);
    timer.SetOnElapsed([&](TObject* sender) { activeDuringTicks.push_back(static_cast<TSimpleTimer*>(sender)->Active()); });
    timer.SetStopAfterFirst(true);
    timer.SetActive(true);
    EXPECT_TRUE(PumpUntil([&] { return !activeDuringTicks.empty(); }, 3000));
    PumpFor(150); // no second tick
    EXPECT_EQ(activeDuringTicks, std::vector<bool>{false});
}

TEST(TimerTicks, HandlerMayReactivateAfterStopAfterFirst)
{
    int ticks = 0;
    TSimpleTimer timer(20, nullptr);
    timer.SetOnElapsed([&](TObject*) {
        if (++ticks < 3)
            timer.SetActive(true);
    });
    timer.SetStopAfterFirst(true);
    timer.SetActive(true);
    EXPECT_TRUE(PumpUntil([&] { return ticks == 3; }, 3000));
    PumpFor(200); // and no fourth
    EXPECT_EQ(ticks, 3);
}

TEST(TimerTicks, HandlerMayDestroyItsOwnTimer)
{
    TSimpleTimer keeper;
    auto* timer = new TSimpleTimer(20, nullptr);
    int ticks = 0;
    timer->SetOnElapsed([&ticks](TObject* sender) {
        ++ticks;
        delete static_cast<TSimpleTimer*>(sender);
    });
    timer->SetActive(true);
    EXPECT_TRUE(PumpUntil([&] { return ticks == 1; }, 3000));
    PumpFor(100); // its system timer went with it: no second tick
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(TimerHandler->UserCount(), 1u);
}

// The time from a write to the next tick tells whether the write restarted the period.
DWORD MillisecondsToNextTick(TSimpleTimer& timer, int& ticks, void (*write)(TSimpleTimer&))
{
    int before = ticks;
    write(timer);
    ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(PumpUntil([&] { return ticks > before; }, 3000));
    return static_cast<DWORD>(GetTickCount64() - start);
}

TEST(TimerTicks, ActiveTrueRestartsAFullPeriodButTheSamePeriodDoesNot)
{
    // Period 1000, each write 400 ms after a tick: a countdown left alone ticks about 600 ms after
    // the write, a restarted one 1000 ms after it. The thresholds leave room for a loaded machine.
    int ticks = 0;
    TSimpleTimer timer(1000, [&ticks](TObject*) { ++ticks; });
    timer.SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return ticks == 1; }, 3000));
    PumpFor(400);
    ASSERT_EQ(ticks, 1);

    DWORD afterSamePeriod = MillisecondsToNextTick(timer, ticks, [](TSimpleTimer& t) { t.SetPeriod(1000); });
    EXPECT_LT(afterSamePeriod, 800u) << "the same period must not restart the countdown";

    PumpFor(400);
    ASSERT_EQ(ticks, 2);
    DWORD afterRestart = MillisecondsToNextTick(timer, ticks, [](TSimpleTimer& t) { t.SetActive(true); });
    EXPECT_GE(afterRestart, 900u) << "Active true restarts a full period";
}

TEST(TimerTicks, ForgedAndStaleTicksAreIgnored)
{
    Counter live, paused, gone;
    auto running = MakeTimer(State::Running, live);
    auto pausedTimer = MakeTimer(State::Paused, paused);
    auto destroyed = MakeTimer(State::Running, gone);
    UINT_PTR staleIdent = destroyed->Ident();
    destroyed.reset();

    DeliverTick(staleIdent);
    DeliverTick(*pausedTimer);
    DeliverTick(running->Ident() + 1000);
    DeliverTick(reinterpret_cast<UINT_PTR>(running.get())); // an address is no identifier
    DeliverTick(0);
    PostMessageW(TimerHandler->Window(), WM_TIMER, staleIdent, 0);
    PumpFor(50);

    EXPECT_EQ(live.ticks, 0);
    EXPECT_EQ(paused.ticks, 0);
    EXPECT_EQ(gone.ticks, 0);
    DeliverTick(*running);
    EXPECT_EQ(live.ticks, 1) << "the real identifier still works";
}

TEST(TimerWindow, OtherMessagesGetTheDefaultAnswer)
{
    TSimpleTimer timer;
    HWND window = TimerHandler->Window();
    EXPECT_TRUE(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("timer window")));
    EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 12);
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, 0), DefWindowProcA(window, WM_NCHITTEST, 0, 0));
    EXPECT_EQ(SendMessageA(window, WM_QUERYENDSESSION, 0, 0), 1) << "DefWindowProc agrees to end the session";
}

// The default answer to WM_CLOSE destroys the window, and every running timer with it. Any process
// can send or post it: the window stays, and so do its timers.
TEST(TimerWindow, RefusesToCloseAndItsTimersKeepTicking)
{
    Counter counter;
    auto timer = TSimpleTimer::CreateWith(20, counter.Handler());
    timer->SetActive(true);
    HWND window = TimerHandler->Window();
    SendMessageA(window, WM_CLOSE, 0, 0);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return counter.ticks >= 2; }, 5000));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(TimerHandler->Window(), window);
}

} // namespace

// The timer service on the real message loop: system timers on the shared window, ticks delivered
// as WM_TIMER, and the shared window's life. What the system is asked (which timer is armed with
// which period, and when it is killed) is read from the system timer seam; no test times a tick.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/FreedMemoryTrap.h"
#include "support/MessageLoop.h"
#include "support/SystemTimerLog.h"
#include <zeltatray/testing/ShellMessages.h>
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/timer/internal/TimerHandler.h>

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
    std::vector<std::string> calls; // what the event asked of the system, in order
};

class TimerTransitions : public testing::TestWithParam<Transition> { };

TEST_P(TimerTransitions, EndInTheirState)
{
    const Transition& row = GetParam();
    TSystemTimerLog log;
    Counter counter;
    auto timer = MakeTimer(row.from, counter);
    log.Clear();
    row.event(*timer, counter);
    EXPECT_EQ(timer->Active(), row.activeAfter);
    EXPECT_EQ(counter.ticks, row.ticksAfter);
    EXPECT_EQ(log.For(timer->Ident()), row.calls);
    EXPECT_EQ(SystemTimerExists(*timer), row.systemTimerAfter);
}

void SetActiveTrue(TSimpleTimer& t, Counter&)
{
    t.SetActive(true);
}
void SetActiveFalse(TSimpleTimer& t, Counter&)
{
    t.SetActive(false);
}
void PeriodZeroThenActive(TSimpleTimer& t, Counter&)
{
    t.SetPeriod(0);
    t.SetActive(true);
}
void SamePeriod(TSimpleTimer& t, Counter&)
{
    t.SetPeriod(t.Period());
}
void OtherPeriod(TSimpleTimer& t, Counter&)
{
    t.SetPeriod(t.Period() + 1000);
}
void PeriodZero(TSimpleTimer& t, Counter&)
{
    t.SetPeriod(0);
}
void EmptyHandler(TSimpleTimer& t, Counter&)
{
    t.SetOnElapsed(nullptr);
}
void NewHandler(TSimpleTimer& t, Counter& c)
{
    t.SetOnElapsed(c.Handler());
}
void TickStopAfterFirst(TSimpleTimer& t, Counter&)
{
    t.SetStopAfterFirst(true);
    DeliverTick(t);
}
void TickPlain(TSimpleTimer& t, Counter&)
{
    DeliverTick(t);
}
void ResumeWithPeriod(TSimpleTimer& t, Counter&)
{
    t.SetPeriod(3000);
}

// Every row of the state table: Idle (Active false, no system timer), Running (both), Paused
// (Active true, no system timer).
const Transition kTransitions[] = {
    {"IdleActivate", State::Idle, SetActiveTrue, true, true, 0, {"Set 5000"}},
    {"IdleActivateWithPeriodZero", State::Idle, PeriodZeroThenActive, false, false, 0, {}},
    {"IdleDeactivate", State::Idle, SetActiveFalse, false, false, 0, {}},
    {"IdlePeriod", State::Idle, OtherPeriod, false, false, 0, {}},
    {"IdlePeriodZero", State::Idle, PeriodZero, false, false, 0, {}},
    {"IdleEmptyHandler", State::Idle, EmptyHandler, false, false, 0, {}},
    {"IdleNewHandler", State::Idle, NewHandler, false, false, 0, {}},
    {"RunningTickStopAfterFirst", State::Running, TickStopAfterFirst, false, false, 1, {"Kill"}},
    {"RunningTick", State::Running, TickPlain, true, true, 1, {}},
    // Arming again restarts the system's countdown: a full period from the write.
    {"RunningActivate", State::Running, SetActiveTrue, true, true, 0, {"Kill", "Set 5000"}},
    {"RunningSamePeriod", State::Running, SamePeriod, true, true, 0, {}},
    {"RunningOtherPeriod", State::Running, OtherPeriod, true, true, 0, {"Kill", "Set 6000"}},
    {"RunningPeriodZero", State::Running, PeriodZero, true, false, 0, {"Kill"}},
    {"RunningEmptyHandler", State::Running, EmptyHandler, true, false, 0, {"Kill"}},
    {"RunningNewHandler", State::Running, NewHandler, true, true, 0, {}},
    {"RunningDeactivate", State::Running, SetActiveFalse, false, false, 0, {"Kill"}},
    {"PausedNewPeriod", State::Paused, ResumeWithPeriod, true, true, 0, {"Set 3000"}},
    {"PausedActivateWithPeriodZero", State::Paused, SetActiveTrue, true, false, 0, {}},
    {"PausedNewHandler", State::Paused, NewHandler, true, false, 0, {}},
    {"PausedEmptyHandler", State::Paused, EmptyHandler, true, false, 0, {}},
    {"PausedDeactivate", State::Paused, SetActiveFalse, false, false, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(StateTable, TimerTransitions, testing::ValuesIn(kTransitions),
                         [](const testing::TestParamInfo<Transition>& info) { return info.param.name; });

TEST(TimerStateTable, PausedActivateWithPeriodResumes)
{
    TSystemTimerLog log;
    Counter counter;
    auto timer = MakeTimer(State::Running, counter);
    timer->SetOnElapsed(nullptr); // paused by the missing handler
    timer->SetOnElapsed(counter.Handler());
    EXPECT_EQ(log.For(timer->Ident()), (std::vector<std::string>{"Set 5000", "Kill"}))
        << "a new handler does not resume";
    timer->SetActive(true);
    EXPECT_TRUE(timer->Active());
    EXPECT_EQ(log.For(timer->Ident()), (std::vector<std::string>{"Set 5000", "Kill", "Set 5000"}));
    EXPECT_TRUE(SystemTimerExists(*timer));
}

// What each constructor gives shows in what the timer does: the period the system is asked for
// once it runs, the handler a tick reaches, a tick that does not stop it.
TEST(TimerConstruction, PlainAndCreateWith)
{
    TSystemTimerLog log;
    TSimpleTimer plain;
    EXPECT_FALSE(plain.Active());
    EXPECT_FALSE(plain.StopAfterFirst());
    EXPECT_FALSE(plain.OnElapsed());
    Counter plainCounter;
    plain.SetOnElapsed(plainCounter.Handler());
    plain.SetActive(true);
    EXPECT_EQ(log.For(plain.Ident()), std::vector<std::string>{"Set 1000"}) << "a second by default";

    Counter counter;
    auto with = TSimpleTimer::CreateWith(20, counter.Handler());
    EXPECT_FALSE(with->Active());
    EXPECT_NE(plain.Ident(), with->Ident());
    EXPECT_TRUE(log.For(with->Ident()).empty()) << "a new timer never runs by itself";
    EXPECT_FALSE(SystemTimerExists(*with));
    with->SetActive(true);
    EXPECT_EQ(log.For(with->Ident()), std::vector<std::string>{"Set 20"});
    DeliverTick(*with);
    EXPECT_EQ(counter.ticks, 1) << "the handler given at construction";
    EXPECT_EQ(plainCounter.ticks, 0);
    EXPECT_TRUE(with->Active()) << "a timer keeps running after a tick";
}

// The handler comes with the first timer, its window with the first timer that starts (a program
// whose timers never run makes no window), and both go with the last timer.
TEST(TimerHandlerLife, SharedWindowComesWithTheFirstStartAndGoesWithTheLastTimer)
{
    ASSERT_EQ(TimerHandler, nullptr);
    Counter counter;
    auto first = TSimpleTimer::CreateWith(10000, counter.Handler());
    ASSERT_NE(TimerHandler, nullptr);
    EXPECT_EQ(TimerHandler->Window(), nullptr) << "no timer has started";
    {
        TSimpleTimer idle;
        EXPECT_EQ(TimerHandler->Window(), nullptr);
    }
    ASSERT_TRUE(first->Activate());
    HWND window = TimerHandler->Window();
    EXPECT_TRUE(IsWindow(window));
    first->SetActive(false);
    EXPECT_EQ(TimerHandler->Window(), window) << "the window stays while timers live";
    {
        TSimpleTimer second(10000, counter.Handler()), third;
        ASSERT_TRUE(second.Activate());
        EXPECT_EQ(TimerHandler->UserCount(), 3u);
        EXPECT_EQ(TimerHandler->Window(), window) << "one window for all timers";
    }
    EXPECT_EQ(TimerHandler->UserCount(), 1u);
    first.reset();
    EXPECT_EQ(TimerHandler, nullptr);
    EXPECT_FALSE(IsWindow(window));

    TSimpleTimer later(10000, counter.Handler());
    ASSERT_NE(TimerHandler, nullptr);
    EXPECT_EQ(TimerHandler->Window(), nullptr);
    ASSERT_TRUE(later.Activate());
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
    TSystemTimerLog log;
    Counter counter;
    auto timer = MakeTimer(State::Running, counter, 30);
    UINT_PTR ident = timer->Ident();
    timer.reset();
    EXPECT_EQ(log.For(ident), (std::vector<std::string>{"Set 30", "Kill"}));
    EXPECT_FALSE(KillTimer(TimerHandler->Window(), ident)) << "no system timer left behind";
    EXPECT_EQ(TimerHandler->FindRunning(ident), nullptr);
    DeliverTick(ident); // a tick queued before the destruction
    EXPECT_EQ(counter.ticks, 0);
}

TEST(TimerTicks, StopAfterFirstGivesExactlyOneTickSeenInactive)
{
    TSystemTimerLog log;
    std::vector<bool> activeDuringTicks;
    TSimpleTimer timer(20, nullptr);
    timer.SetOnElapsed(
        [&](TObject* sender) { activeDuringTicks.push_back(static_cast<TSimpleTimer*>(sender)->Active()); });
    timer.SetStopAfterFirst(true);
    timer.SetActive(true);
    EXPECT_TRUE(PumpUntil([&] { return !activeDuringTicks.empty(); }, 3000));
    // No second tick can come: the system timer went at the first, and a tick already queued is
    // dropped.
    EXPECT_EQ(log.For(timer.Ident()), (std::vector<std::string>{"Set 20", "Kill"}));
    EXPECT_FALSE(SystemTimerExists(timer));
    DeliverTick(timer);
    EXPECT_EQ(activeDuringTicks, std::vector<bool>{false});
}

TEST(TimerTicks, HandlerMayReactivateAfterStopAfterFirst)
{
    TSystemTimerLog log;
    int ticks = 0;
    TSimpleTimer timer(20, nullptr);
    timer.SetOnElapsed([&](TObject*) {
        if (++ticks < 3)
            timer.SetActive(true);
    });
    timer.SetStopAfterFirst(true);
    timer.SetActive(true);
    EXPECT_TRUE(PumpUntil([&] { return ticks == 3; }, 3000));
    // Each tick killed the system timer and the handler armed it again, but not after the third.
    EXPECT_EQ(log.For(timer.Ident()), (std::vector<std::string>{"Set 20", "Kill", "Set 20", "Kill", "Set 20", "Kill"}));
    EXPECT_FALSE(timer.Active());
    EXPECT_FALSE(SystemTimerExists(timer));
    DeliverTick(timer);
    EXPECT_EQ(ticks, 3);
}

TEST(TimerTicks, HandlerMayDestroyItsOwnTimer)
{
    TSimpleTimer keeper;
    TSystemTimerLog log;
    auto* timer = new TSimpleTimer(20, nullptr);
    const UINT_PTR ident = timer->Ident();
    int ticks = 0;
    timer->SetOnElapsed([&ticks](TObject* sender) {
        ++ticks;
        delete static_cast<TSimpleTimer*>(sender);
    });
    timer->SetActive(true);
    EXPECT_TRUE(PumpUntil([&] { return ticks == 1; }, 3000));
    // Its system timer went with it, and a late tick finds nothing.
    EXPECT_EQ(log.For(ident), (std::vector<std::string>{"Set 20", "Kill"}));
    EXPECT_FALSE(KillTimer(TimerHandler->Window(), ident));
    DeliverTick(ident);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(TimerHandler->UserCount(), 1u);
}

// A handler that destroys its timer, whatever it did to the timer first: the tick touches nothing of
// the destroyed timer (its memory, taken back by the trap, keeps the trap's pattern), the timer's
// token says it is gone, its system timer is killed once, and a late tick finds nothing.
TEST(TimerTicks, TimerDestroyedByItsHandlerIsTouchedNoMoreAndItsTokenSaysSo)
{
    struct Case {
        const char* name;
        bool stopAfterFirst;
        void (*beforeDestroying)(TSimpleTimer&);
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"running", false, [](TSimpleTimer&) {}, {"Set 20", "Kill"}},
        {"stopped by its first tick", true, [](TSimpleTimer&) {}, {"Set 20", "Kill"}},
        {"restarted with a new period",
         false,
         [](TSimpleTimer& T) { T.SetPeriod(30); },
         {"Set 20", "Kill", "Set 30", "Kill"}},
        {"stopped by its handler", false, [](TSimpleTimer& T) { T.SetActive(false); }, {"Set 20", "Kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSimpleTimer keeper; // keeps the shared window across the destruction
        TSystemTimerLog log;
        TFreedMemoryTrap trap;
        auto* timer = new TSimpleTimer(20, nullptr);
        const UINT_PTR ident = timer->Ident();
        const TLifeToken life = timer->LifeToken();
        int ticks = 0;
        bool aliveInHandler = false;
        timer->SetOnElapsed([&](TObject* Sender) {
            ++ticks;
            auto* self = static_cast<TSimpleTimer*>(Sender);
            aliveInHandler = life.Alive();
            c.beforeDestroying(*self);
            delete self;
            trap.TakeFor<TSimpleTimer>();
        });
        timer->SetStopAfterFirst(c.stopAfterFirst);
        timer->SetActive(true);
        ASSERT_TRUE(PumpUntil([&] { return ticks == 1; }, 3000));
        EXPECT_TRUE(aliveInHandler);
        EXPECT_FALSE(life.Alive());
        EXPECT_TRUE(trap.Intact()) << "the tick wrote to its destroyed timer";
        EXPECT_EQ(log.For(ident), c.calls);
        DeliverTick(ident);
        EXPECT_EQ(ticks, 1);
    }
}

// On the real loop: a write of the same period leaves the running countdown alone, Active true arms
// the system timer again (SetTimer on a live identifier restarts its countdown), and the re-armed
// timer goes on ticking. Which countdown ran is the system's affair; what it was asked is checked.
TEST(TimerTicks, ActiveTrueReArmsTheSystemTimerButTheSamePeriodDoesNot)
{
    TSystemTimerLog log;
    int ticks = 0;
    TSimpleTimer timer(20, [&ticks](TObject*) { ++ticks; });
    timer.SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 1; }, 3000));

    timer.SetPeriod(20);
    EXPECT_EQ(log.For(timer.Ident()), std::vector<std::string>{"Set 20"}) << "the same period must not restart";
    timer.SetActive(true);
    EXPECT_EQ(log.For(timer.Ident()), (std::vector<std::string>{"Set 20", "Kill", "Set 20"}));
    timer.SetPeriod(40);
    EXPECT_EQ(log.LastPeriod(timer.Ident()), 40u) << "a new period goes to the system";

    const int before = ticks;
    EXPECT_TRUE(PumpUntil([&] { return ticks > before; }, 3000)) << "the re-armed timer ticks";
    EXPECT_TRUE(SystemTimerExists(timer));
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
    const HWND window = TimerHandler->Window();
    PostMessageW(window, WM_TIMER, staleIdent, 0);
    // Dispatched once the queue holds no WM_TIMER for the window (the live timers are far from due).
    EXPECT_TRUE(PumpUntil(
        [window] {
            MSG msg;
            return !PeekMessageW(&msg, window, WM_TIMER, WM_TIMER, PM_NOREMOVE);
        },
        3000));

    EXPECT_EQ(live.ticks, 0);
    EXPECT_EQ(paused.ticks, 0);
    EXPECT_EQ(gone.ticks, 0);
    DeliverTick(*running);
    EXPECT_EQ(live.ticks, 1) << "the real identifier still works";
}

TEST(TimerWindow, OtherMessagesGetTheDefaultAnswer)
{
    TSimpleTimer timer;
    ASSERT_TRUE(timer.Activate()); // the window comes with the first start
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

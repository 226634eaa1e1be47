// The click tracker alone: press, release, double-click and tick sequences, the ticks delivered to
// the timer window as the system delivers them, and the clicks it asks for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <zeltatray/testing/ShellMessages.h>
#include <zeltatray/testing/ShellRecorder.h>
#include <zeltatray/timer/internal/TimerHandler.h>
#include <zeltatray/tray/internal/ClickTracker.h>
#include "support/SystemTimerLog.h"

using namespace zelta;

namespace {

using Log = std::vector<std::string>;

// A wait no test outlasts: only delivered ticks end it.
constexpr UINT kLongDoubleClickTime = 600000;

class ClickTracker : public testing::Test {
protected:
    ClickTracker() { shell_.FeedDoubleClickTime(kLongDoubleClickTime); }

    TShellRecorder shell_{TShellAnswer::Alone};
};

// Steps: D a press with a double-click handler (the wait starts), P a press without one, U a
// release, W the system's double click, T the wait's tick (dropped by the timer window unless the
// wait runs). The log holds what the tracker asked for, in order: "Click at release" when a release
// answers that it clicks, "Click at tick" when the tick raises the click; after each step, "wait on"
// or "wait off" when the wait started or ended in it.
struct ScriptRow {
    const char* name;
    const char* steps;
    Log expected;
};

const ScriptRow kScripts[] = {
    {"ReleasedWithinTheWaitClicksAtTheTick", "D U T", {"wait on", "Click at tick", "wait off"}},
    {"HeldPastTheWaitClicksAtTheRelease", "D T U", {"wait on", "wait off", "Click at release"}},
    {"ADoubleClickBeforeTheTickCancelsTheClick", "D U W U T", {"wait on", "wait off"}},
    {"TwoPressesWithinTheWaitClickOnce", "D U D U T", {"wait on", "Click at tick", "wait off"}},
    {"WithoutTheWaitEveryReleaseClicks", "P U P U", {"Click at release", "Click at release"}},
    {"AReleaseWithoutAPressClicksNothing", "U T U", {}},
    {"ATickWithNothingQueuedClicksNothing", "D T T", {"wait on", "wait off"}},
    {"APressWithoutTheWaitJoinsARunningOne", "D P U T", {"wait on", "Click at tick", "wait off"}},
    {"ADoubleClickAfterTheTickSuppressesTheNextTicksClickOnly",
     "D U T W U D U T D U T",
     {"wait on", "Click at tick", "wait off", "wait on", "wait off", "wait on", "Click at tick", "wait off"}},
    // The third press of a triple click stays queued past the tick that ends the double click's
    // wait, and clicks at the next one; the press held past that wait clicks at its release.
    {"ATripleClicksThirdPressClicksAtTheNextTick",
     "D U T W U D U T D T U",
     {"wait on", "Click at tick", "wait off", "wait on", "wait off", "wait on", "Click at tick", "wait off",
      "Click at release"}},
};

TEST_F(ClickTracker, Sequences)
{
    for (const ScriptRow& row : kScripts) {
        SCOPED_TRACE(row.name);
        Log log;
        TClickTracker clicks([&log] { log.push_back("Click at tick"); });
        for (const char* step = row.steps; *step; ++step) {
            const bool waiting = clicks.DelayTimer()->Active();
            switch (*step) {
            case 'D':
            case 'P':
                clicks.PressStarting(*step == 'D');
                clicks.Pressed();
                break;
            case 'U':
                if (clicks.Released())
                    log.push_back("Click at release");
                break;
            case 'W':
                clicks.DoubleClicked();
                break;
            case 'T':
                DeliverTick(*clicks.DelayTimer());
                break;
            default:
                continue; // a space
            }
            if (clicks.DelayTimer()->Active() != waiting)
                log.push_back(waiting ? "wait off" : "wait on");
        }
        EXPECT_EQ(log, row.expected);
    }
}

TEST_F(ClickTracker, EveryPressWithTheWaitRestartsItForTheDoubleClickTimeOfNow)
{
    TSystemTimerLog timers;
    TClickTracker clicks([] {});
    const UINT_PTR wait = clicks.DelayTimer()->Ident();
    shell_.FeedDoubleClickTime(kLongDoubleClickTime - 1);
    clicks.PressStarting(true);
    EXPECT_EQ(timers.For(wait), (std::vector<std::string>{"Set 599999"}));
    timers.Clear();
    clicks.PressStarting(false); // a press without a double-click handler leaves the wait as it is
    EXPECT_TRUE(timers.For(wait).empty());
    shell_.FeedDoubleClickTime(kLongDoubleClickTime - 2);
    clicks.PressStarting(true);
    ASSERT_FALSE(timers.For(wait).empty());
    EXPECT_EQ(timers.For(wait).front(), "Kill") << "the wait starts again from this press";
    EXPECT_EQ(timers.For(wait).back(), "Set 599998");
    EXPECT_TRUE(clicks.DelayTimer()->Active());
}

TEST_F(ClickTracker, TheWaitIsOverWhenTheTickRaisesTheClick)
{
    std::unique_ptr<TClickTracker> clicks;
    bool waitingAtTheClick = true;
    int raised = 0;
    clicks = std::make_unique<TClickTracker>([&] {
        ++raised;
        waitingAtTheClick = clicks->DelayTimer()->Active();
        clicks.reset(); // as a handler that destroys the icon does: the click is the tick's last step
    });
    clicks->PressStarting(true);
    clicks->Pressed();
    EXPECT_FALSE(clicks->Released()) << "queued for the tick";
    DeliverTick(*clicks->DelayTimer());
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(waitingAtTheClick) << "a press in the click's handler starts a wait of its own";
    EXPECT_EQ(clicks, nullptr);
}

TEST_F(ClickTracker, ARetiredTrackerTakesNoTick)
{
    int raised = 0;
    TClickTracker clicks([&raised] { ++raised; });
    clicks.PressStarting(true);
    clicks.Pressed();
    EXPECT_FALSE(clicks.Released());
    const UINT_PTR wait = clicks.DelayTimer()->Ident();
    ASSERT_NE(TimerHandler, nullptr);
    const HWND timerWindow = TimerHandler->Window();
    ASSERT_NE(timerWindow, nullptr) << "the wait ran";
    clicks.Retire();
    EXPECT_EQ(clicks.DelayTimer(), nullptr);
    EXPECT_EQ(TimerHandler == nullptr ? nullptr : TimerHandler->FindRunning(wait), nullptr) << "no system timer left";
    if (TimerHandler)
        SendMessageW(timerWindow, WM_TIMER, wait, 0); // the tick the system may still have queued
    EXPECT_EQ(raised, 0);
}

} // namespace

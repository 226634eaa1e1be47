// The hover tracker alone: moves, the cursor's reads, the shell's word and the exit poll's ticks
// (delivered to the timer window as the system delivers them), and the enters and exits it asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zeltatray/testing/ShellMessages.h>
#include <zeltatray/testing/ShellRecorder.h>
#include <zeltatray/timer/internal/TimerHandler.h>
#include <zeltatray/tray/internal/HoverTracker.h>
#include "support/SystemTimerLog.h"

using namespace zelta;

namespace {

using Log = std::vector<std::string>;

constexpr POINT kOver{300, 400};
constexpr POINT kAway{350, 400};

class HoverTracker : public testing::Test {
protected:
    HoverTracker() { shell_.FeedCursor(kOver.x, kOver.y); }

    TShellRecorder shell_{TShellAnswer::Alone};
};

// Steps: W wanted, w not wanted; M a move at the cursor (an arrival raised first when the tracker
// says so); x the cursor goes away, h it comes back, f its reads fail; T the poll's tick (dropped by
// the timer window unless the poll runs); O the shell says the cursor came over the icon, o the same
// for a disabled icon, C the shell says it left, F the shell's word is forgotten. The log holds what
// the tracker asked for, in order ("Enter", "Exit"), and after each step "poll on" or "poll off"
// when the poll started or stopped in it.
struct ScriptRow {
    const char* name;
    const char* steps;
    Log expected;
};

const ScriptRow kScripts[] = {
    {"UnwantedMovesAndTicksRaiseNothing", "M x T", {}},
    {"TheFirstMoveEntersAndThePollFindsTheExit", "W M M x T T", {"Enter", "poll on", "Exit", "poll off"}},
    {"ACursorRestingWhereTheLastMoveLeftItStaysOver", "W M T T", {"Enter", "poll on"}},
    {"AFailedCursorReadIsNoEvidenceOfLeaving", "W M f T", {"Enter", "poll on"}},
    {"AMoveElsewhereKeepsTheCursorOver", "W M x M T", {"Enter", "poll on"}},
    {"NoLongerWantedStopsThePollWithoutAnExit", "W M w x T", {"Enter", "poll on", "poll off"}},
    {"NoLongerWantedTheShellsDepartureRaisesNothing", "W M w C", {"Enter", "poll on", "poll off"}},
    {"WantedAgainTheNextMoveDoesNotEnterTwice", "W M w W x M", {"Enter", "poll on", "poll off", "poll on"}},
    {"TheShellsWordStandsThePollAsideUntilItSaysTheCursorLeft",
     "W M O x T C",
     {"Enter", "poll on", "poll off", "Exit"}},
    {"TheShellsArrivalEntersAndItsDepartureExits", "W O C", {"Enter", "Exit"}},
    {"ADisabledIconsArrivalIsNotRaised", "W o C", {}},
    {"ADisabledIconsDepartureIsRaised", "W M o C", {"Enter", "poll on", "poll off", "Exit"}},
    {"ForgettingTheShellsWordLetsThePollRunAgain",
     "W M O F x T",
     {"Enter", "poll on", "poll off", "poll on", "Exit", "poll off"}},
    {"ForgettingNothingChangesNothing", "W M F", {"Enter", "poll on"}},
    {"TheShellsWordWithoutInterestRaisesNothing", "O C M", {}},
    {"AnExitThenAMoveEntersAgain", "W M x T h M", {"Enter", "poll on", "Exit", "poll off", "Enter", "poll on"}},
};

TEST_F(HoverTracker, Sequences)
{
    for (const ScriptRow& row : kScripts) {
        SCOPED_TRACE(row.name);
        shell_.FeedCursor(kOver.x, kOver.y);
        Log log;
        THoverTracker hover([&log] { log.push_back("Exit"); });
        const auto says = [&log, &hover](bool open, bool enabled) {
            const THoverTracker::TChange change = hover.ShellSays(open, enabled);
            if (change != THoverTracker::TChange::None)
                log.push_back(change == THoverTracker::TChange::Enter ? "Enter" : "Exit");
        };
        for (const char* step = row.steps; *step; ++step) {
            const bool polling = hover.PollTimer()->Active();
            switch (*step) {
            case 'W':
            case 'w':
                hover.SetWanted(*step == 'W');
                break;
            case 'M':
                if (hover.MoveEnters()) {
                    log.push_back("Enter");
                    hover.Entered();
                }
                hover.CursorAt(hover.ReadCursor());
                break;
            case 'x':
                shell_.FeedCursor(kAway.x, kAway.y);
                break;
            case 'h':
                shell_.FeedCursor(kOver.x, kOver.y);
                break;
            case 'f':
                shell_.FeedCursorFailure();
                break;
            case 'T':
                DeliverTick(*hover.PollTimer());
                break;
            case 'O':
            case 'o':
                says(true, *step == 'O');
                break;
            case 'C':
                says(false, true);
                break;
            case 'F':
                hover.ForgetShell();
                break;
            default:
                continue; // a space
            }
            if (hover.PollTimer()->Active() != polling)
                log.push_back(polling ? "poll off" : "poll on");
        }
        EXPECT_EQ(log, row.expected);
    }
}

TEST_F(HoverTracker, ACursorThatCannotBeReadStandsWhereTheLastMoveLeftIt)
{
    THoverTracker hover([] {});
    hover.CursorAt(POINT{12, 34});
    shell_.FeedCursorFailure();
    const POINT kept = hover.ReadCursor();
    EXPECT_EQ(kept.x, 12);
    EXPECT_EQ(kept.y, 34);
    shell_.FeedCursor(kAway.x, kAway.y);
    const POINT read = hover.ReadCursor();
    EXPECT_EQ(read.x, kAway.x);
    EXPECT_EQ(read.y, kAway.y);
}

TEST_F(HoverTracker, ThePollIsTwentyMillisecondsAndStopsBeforeTheExitIsRaised)
{
    TSystemTimerLog timers;
    bool pollingAtTheExit = true;
    THoverTracker* tracker = nullptr;
    THoverTracker hover([&] { pollingAtTheExit = tracker->PollTimer()->Active(); });
    tracker = &hover;
    hover.SetWanted(true);
    ASSERT_TRUE(hover.MoveEnters());
    hover.Entered();
    hover.CursorAt(hover.ReadCursor());
    EXPECT_EQ(timers.LastPeriod(hover.PollTimer()->Ident()), 20u);
    shell_.FeedCursor(kAway.x, kAway.y);
    DeliverTick(*hover.PollTimer());
    EXPECT_FALSE(pollingAtTheExit) << "an exit handler may destroy the icon, and nothing runs after it";
}

TEST_F(HoverTracker, ARetiredTrackerPollsNoMoreAndForgetsTheShellsWord)
{
    int exits = 0;
    THoverTracker hover([&exits] { ++exits; });
    hover.SetWanted(true);
    hover.Entered();
    hover.CursorAt(hover.ReadCursor());
    const UINT_PTR poll = hover.PollTimer()->Ident();
    ASSERT_NE(TimerHandler, nullptr);
    const HWND timerWindow = TimerHandler->Window();
    hover.Retire();
    EXPECT_EQ(hover.PollTimer(), nullptr);
    hover.ForgetShell(); // what an icon's removal during its destruction still asks
    hover.SetWanted(true);
    shell_.FeedCursor(kAway.x, kAway.y);
    if (TimerHandler)
        SendMessageW(timerWindow, WM_TIMER, poll, 0); // a tick the system may still have queued
    EXPECT_EQ(exits, 0);
}

} // namespace

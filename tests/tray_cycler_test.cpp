// The cycler alone: index writes, list changes, pictures set from elsewhere and steps delivered to
// the timer window as the system delivers them, and what it asks of the icon (the step's event, a
// send) and fetches into the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/testing/ShellMessages.h>
#include <zeltatray/timer/internal/TimerHandler.h>
#include <zeltatray/tray/internal/IconCycler.h>
#include "support/IconPixels.h"
#include "support/SystemTimerLog.h"

using namespace zelta;

namespace {

using Log = std::vector<std::string>;

// Image i of the list is a solid 16x16 square of kImageColors[i].
constexpr COLORREF kImageColors[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
constexpr int kNoPicture = -1;
constexpr int kOtherPicture = -2;
// A period no test outlasts: the timer runs, and only delivered ticks step it.
constexpr uint32_t kManualPeriod = 600000;

void FillImages(TCustomImageList& List)
{
    TBitmap strip;
    strip.SetSize(16 * static_cast<int>(std::size(kImageColors)), 16);
    for (int i = 0; i < static_cast<int>(std::size(kImageColors)); ++i) {
        strip.Canvas().Brush().SetColor(static_cast<TColor>(kImageColors[i]));
        strip.Canvas().FillRect(RECT{16 * i, 0, 16 * i + 16, 16});
    }
    List.AddMasked(strip, clNone);
}

// Which list image a picture shows, by the colour of its centre.
int ImageOf(const TIcon& Picture)
{
    if (!Picture.Handle())
        return kNoPicture;
    const TIconPixels pixels = ReadIconPixels(Picture.Handle());
    const auto* found = std::find(std::begin(kImageColors), std::end(kImageColors), pixels.ColorAt(8, 8));
    return found == std::end(kImageColors) ? kOtherPicture : static_cast<int>(found - std::begin(kImageColors));
}

// A cycler on a picture of its own, with everything it asks of the icon logged: "Step <next index>"
// for the step's event, "Send <index>" for a send; and the picture's change notices as the icon
// takes them: "Fetch" for the cycler's own quiet fetch, "Changed" for any other change (the icon
// would send that one itself).
class CycledPicture {
public:
    explicit CycledPicture(TIconMetrics Size = TIconMetrics{})
    {
        TCycledIcon icon;
        icon.Picture = &picture_;
        icon.PictureSize = [Size] { return Size; };
        icon.AnnounceStep = [this] { return AnnounceStep(); };
        icon.SendPicture = [this] { log_.push_back("Send " + std::to_string(cycler_->Index())); };
        cycler_ = std::make_unique<TIconCycler>(std::move(icon));
        picture_.OnChange = [this](TObject*) { log_.push_back(cycler_->PictureChanged() ? "Changed" : "Fetch"); };
    }

    TIconCycler* Cycler() const { return cycler_.get(); }
    TIcon& Picture() { return picture_; }
    const Log& Entries() const { return log_; }
    // What the next step's handler does besides being logged.
    enum class TStepHandler { Nothing, UnsetsTheList, DestroysTheIcon };
    void SetStepHandler(TStepHandler Handler) { stepHandler_ = Handler; }

private:
    bool AnnounceStep()
    {
        log_.push_back("Step " + std::to_string(cycler_->NextIndex()));
        switch (std::exchange(stepHandler_, TStepHandler::Nothing)) {
        case TStepHandler::UnsetsTheList:
            cycler_->SetList(nullptr);
            return true;
        case TStepHandler::DestroysTheIcon:
            cycler_.reset();
            return false;
        case TStepHandler::Nothing:
            break;
        }
        return true;
    }

    TIcon picture_;
    std::unique_ptr<TIconCycler> cycler_;
    Log log_;
    TStepHandler stepHandler_ = TStepHandler::Nothing;
};

// Steps: L the list set, l unset; a digit or - (for -1) an index written; C cycling on, c off; I a
// new interval; T the step's tick (dropped by the timer window unless the cycler runs); E the
// picture changed from elsewhere; X the list's images changed; S the tray's picture size changed;
// K the next step's handler unsets the list, Z it destroys the icon (and the cycler).
struct ScriptRow {
    const char* name;
    const char* steps;
    Log expected;
    int shown; // the list image the picture shows at the end
};

const ScriptRow kScripts[] = {
    {"AListShowsItsFirstImage", "L", {"Fetch", "Send 0"}, 0},
    {"AnIndexPastTheLastShowsTheLast", "L 7", {"Fetch", "Send 0", "Fetch", "Send 2"}, 2},
    {"ANegativeIndexShowsNone", "L -", {"Fetch", "Send 0", "Fetch", "Send -1"}, kNoPicture},
    {"WithoutAListTheIndexIsZeroAndNothingIsFetched", "3", {"Send 0"}, kNoPicture},
    {"UnsettingTheListKeepsThePictureAndForgetsTheIndex", "L 2 l", {"Fetch", "Send 0", "Fetch", "Send 2", "Send 0"}, 2},
    {"CyclingStepsThroughTheListAndBackToTheFirst",
     "L C T T T",
     {"Fetch", "Send 0", "Fetch", "Send 0", "Step 1", "Fetch", "Send 1", "Step 2", "Fetch", "Send 2", "Step 0", "Fetch",
      "Send 0"},
     0},
    {"CyclingStartsAtTheFirst", "L 2 C", {"Fetch", "Send 0", "Fetch", "Send 2", "Fetch", "Send 0"}, 0},
    {"APictureChangedElsewhereIsFetchedAgainAtTheStepAndThatFetchSends",
     "L C E T",
     {"Fetch", "Send 0", "Fetch", "Send 0", "Changed", "Changed", "Step 1", "Fetch", "Send 1"},
     1},
    {"AListWhoseImagesChangedIsFetchedAgainAtTheStep",
     "L C X T",
     {"Fetch", "Send 0", "Fetch", "Send 0", "Changed", "Step 1", "Fetch", "Send 1"},
     1},
    {"StoppedCyclingTakesNoStep", "L C c T", {"Fetch", "Send 0", "Fetch", "Send 0"}, 0},
    {"ANewIntervalStartsAgainFromTheFirst",
     "L C T I",
     {"Fetch", "Send 0", "Fetch", "Send 0", "Step 1", "Fetch", "Send 1", "Fetch", "Send 0"},
     0},
    {"AStepWithoutAListDoesNothing", "C T", {"Send 0"}, kNoPicture},
    {"AStepWhoseHandlerUnsetsTheListEndsThere",
     "L C K T T",
     {"Fetch", "Send 0", "Fetch", "Send 0", "Step 1", "Send 0"},
     0},
    {"AStepWhoseHandlerDestroysTheIconEndsThere", "L C Z T", {"Fetch", "Send 0", "Fetch", "Send 0", "Step 1"}, 0},
    {"ANewSizeFetchesAShowingImageQuietly", "L S", {"Fetch", "Send 0", "Fetch"}, 0},
    {"ANewSizeLeavesAPictureFromElsewhere", "L E S", {"Fetch", "Send 0", "Changed"}, kOtherPicture},
    {"ANewSizeWithoutAListFetchesNothing", "S", {}, kNoPicture},
};

void Play(CycledPicture& Icon, TCustomImageList& List, char Step)
{
    TIconCycler& cycler = *Icon.Cycler();
    switch (Step) {
    case 'L':
        cycler.SetList(&List);
        break;
    case 'l':
        cycler.SetList(nullptr);
        break;
    case '-':
        cycler.SetIndex(-1);
        break;
    case 'C':
    case 'c':
        cycler.SetCycling(Step == 'C');
        break;
    case 'I':
        cycler.SetInterval(kManualPeriod / 2);
        break;
    case 'T':
        DeliverTick(*cycler.StepTimer());
        break;
    case 'E':
        Icon.Picture().SetHandle(CopyStockIcon(IDI_APPLICATION));
        break;
    case 'X':
        List.Clear();
        FillImages(List);
        break;
    case 'S':
        cycler.FetchAgainAtNewSize();
        break;
    case 'K':
        Icon.SetStepHandler(CycledPicture::TStepHandler::UnsetsTheList);
        break;
    case 'Z':
        Icon.SetStepHandler(CycledPicture::TStepHandler::DestroysTheIcon);
        break;
    default:
        if (Step >= '0' && Step <= '9')
            cycler.SetIndex(Step - '0');
        break;
    }
}

TEST(IconCycler, Sequences)
{
    for (const ScriptRow& row : kScripts) {
        SCOPED_TRACE(row.name);
        TImageList list(nullptr);
        FillImages(list);
        CycledPicture icon;
        icon.Cycler()->SetInterval(kManualPeriod);
        for (const char* step = row.steps; *step && icon.Cycler(); ++step)
            if (*step != ' ')
                Play(icon, list, *step);
        EXPECT_EQ(icon.Entries(), row.expected);
        EXPECT_EQ(ImageOf(icon.Picture()), row.shown);
    }
}

TEST(IconCycler, ImagesAreFetchedAtTheTraysPictureSize)
{
    TImageList list(nullptr);
    FillImages(list);
    CycledPicture icon(TIconMetrics{24, 24, 144});
    icon.Cycler()->SetList(&list);
    EXPECT_EQ(icon.Picture().Width(), 24);
    EXPECT_EQ(icon.Picture().Height(), 24);
}

struct TimerRow {
    uint32_t interval;
    bool cycling;
    bool running;
};

const TimerRow kTimers[] = {
    {50, true, true},
    {0, true, false}, // stands still
    {50, false, false},
    {kManualPeriod, true, true},
};

TEST(IconCycler, TheTimerRunsAtTheIntervalWhileCycling)
{
    for (const TimerRow& row : kTimers) {
        SCOPED_TRACE(std::to_string(row.interval) + (row.cycling ? " cycling" : " still"));
        TSystemTimerLog timers;
        CycledPicture icon;
        icon.Cycler()->SetInterval(row.interval);
        icon.Cycler()->SetCycling(row.cycling);
        const TSimpleTimer& timer = *icon.Cycler()->StepTimer();
        EXPECT_EQ(timer.Active(), row.running);
        EXPECT_EQ(timers.LastPeriod(timer.Ident()), row.running ? row.interval : 0u) << "what the system was asked";
        EXPECT_EQ(icon.Cycler()->Cycling(), row.cycling);
        EXPECT_EQ(icon.Cycler()->Interval(), row.interval);
    }
}

TEST(IconCycler, ARetiredCyclerTakesNoStep)
{
    TImageList list(nullptr);
    FillImages(list);
    CycledPicture icon;
    icon.Cycler()->SetList(&list);
    icon.Cycler()->SetInterval(kManualPeriod);
    icon.Cycler()->SetCycling(true);
    const TSimpleTimer& timer = *icon.Cycler()->StepTimer();
    const UINT_PTR ident = timer.Ident();
    ASSERT_TRUE(timer.Active());
    ASSERT_NE(TimerHandler, nullptr);
    const HWND timerWindow = TimerHandler->Window();
    TSystemTimerLog timers;
    icon.Cycler()->Retire();
    EXPECT_EQ(icon.Cycler()->StepTimer(), nullptr);
    EXPECT_EQ(timers.For(ident), (std::vector<std::string>{"Kill"})) << "the system timer went with it";
    icon.Cycler()->SetCycling(true); // nothing is left to start
    EXPECT_TRUE(timers.For(ident) == std::vector<std::string>{"Kill"});
    SendMessageW(timerWindow, WM_TIMER, ident, 0); // a tick the system may still have queued
    EXPECT_EQ(std::count(icon.Entries().begin(), icon.Entries().end(), "Step 1"), 0);
}

} // namespace

// Animating the tray picture through an image list: the real timer, single steps by delivered ticks,
// the interval and on/off switches, the list going away, handlers that interfere, bitmap-to-icon
// conversion, and handle leaks over many steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/base/Handles.h>
#include "support/IconPixels.h"
#include "support/MessageLoop.h"
#include "support/SystemTimerLog.h"
#include "support/TrayFixture.h"
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconInternals.h>

using namespace zelta;

namespace {

// Image i of every test list is a solid 16x16 square of kImageColors[i].
constexpr COLORREF kImageColors[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
constexpr int kNoPicture = -1;
constexpr int kUnknownPicture = -2;
// A period no test outlasts: the timer runs, and only delivered ticks step it.
constexpr uint32_t kManualPeriod = 600000;

void FillImages(TCustomImageList& list, int count)
{
    if (count == 0)
        return;
    TBitmap strip;
    strip.SetSize(16 * count, 16);
    for (int i = 0; i < count; ++i) {
        strip.Canvas().Brush().SetColor(static_cast<TColor>(kImageColors[i]));
        strip.Canvas().FillRect(RECT{16 * i, 0, 16 * i + 16, 16});
    }
    list.AddMasked(strip, clNone);
}

// Which list image a picture shows, by the colour of its centre.
int ImageOf(HICON icon)
{
    if (!icon)
        return kNoPicture;
    const TIconPixels pixels = ReadIconPixels(icon);
    if (pixels.Width != 16)
        return kUnknownPicture;
    const auto* found = std::find(std::begin(kImageColors), std::end(kImageColors), pixels.ColorAt(8, 8));
    return found == std::end(kImageColors) ? kUnknownPicture : static_cast<int>(found - std::begin(kImageColors));
}

int ShownImage(const TZeltaTrayIcon& icon)
{
    return ImageOf(icon.Icon()->Handle());
}

// The picture expected for an IconIndex: an index naming no image shows none.
int ImageForIndex(int index, int images)
{
    return index >= 0 && index < images ? index : kNoPicture;
}

void StartManualCycling(TZeltaTrayIcon& icon)
{
    icon.SetCycleInterval(kManualPeriod);
    icon.SetCycleIcons(true);
}

void Step(const TZeltaTrayIcon& icon)
{
    DeliverTick(TTrayIconInternals::IconCycleTimer(icon));
}

// Records the NextIndex of every OnCycle of icon.
void RecordNextIndexes(TZeltaTrayIcon& icon, std::vector<int>& nexts)
{
    TZeltaTrayIcon* expected = &icon;
    icon.OnCycle = [expected, &nexts](TObject* Sender, int NextIndex) {
        EXPECT_EQ(Sender, expected);
        nexts.push_back(NextIndex);
    };
}

// Three images stepped by hand, the NextIndex of every step recorded.
struct HandSteppedThree {
    HandSteppedThree()
    {
        FillImages(list, 3);
        RecordNextIndexes(icon, nexts);
        icon.SetIconVisible(true); // each picture reaches the shell as a modify of the shown icon
        icon.SetIconList(&list);
        StartManualCycling(icon);
    }

    TImageList list{nullptr};
    TZeltaTrayIcon icon{nullptr}; // destroyed before the list it borrows
    std::vector<int> nexts;
};

class CycleTest : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        // The picture of each modify is read during the send: the icon destroys a replaced handle
        // right after the shell has the new one.
        const auto recording = Shell().NotifyIcon;
        Shell().NotifyIcon = [this, recording](DWORD Message, const TNotifyIconData& Data) {
            if (Message == NIM_MODIFY)
                sentImages_.push_back(ImageOf(Data.hIcon));
            return recording(Message, Data);
        };
    }

    // The images sent with NIM_MODIFY, in order, a repeat of the previous one left out.
    std::vector<int> SentInTurn() const
    {
        std::vector<int> inTurn;
        for (int image : sentImages_)
            if (inTurn.empty() || inTurn.back() != image)
                inTurn.push_back(image);
        return inTurn;
    }

    int Modifies() const
    {
        return static_cast<int>(
            std::count_if(Sends().begin(), Sends().end(), [](const TShellSend& s) { return s.Message == NIM_MODIFY; }));
    }

    void ClearAll()
    {
        ClearSends();
        sentImages_.clear();
    }

private:
    std::vector<int> sentImages_;
};

// The real system timer steps the pictures: the cycle timer is armed with the interval, and each of
// its ticks shows the next image, in turn.
TEST_F(CycleTest, RealTimerShowsEachImageInTurn)
{
    TSystemTimerLog timers;
    TImageList list(nullptr);
    FillImages(list, 3);
    TZeltaTrayIcon icon(nullptr); // destroyed before the list it borrows
    icon.SetIconVisible(true);    // each picture reaches the shell as a modify of the shown icon
    std::vector<int> nexts;
    RecordNextIndexes(icon, nexts);
    icon.SetIconList(&list);
    icon.SetCycleInterval(50);
    icon.SetCycleIcons(true);
    const UINT_PTR cycle = TTrayIconInternals::IconCycleTimer(icon).Ident();
    EXPECT_EQ(timers.For(cycle), std::vector<std::string>{"Set 50"}) << "armed once, with the interval";
    ASSERT_TRUE(TTrayIconInternals::IconCycleTimer(icon).Active());

    const bool stepped = PumpUntil([&] { return nexts.size() >= 3; }, 4000);
    icon.SetCycleIcons(false);

    // A slow machine may dispatch a tick or two more before the switch: however many, in turn.
    ASSERT_TRUE(stepped) << "steps seen: " << nexts.size();
    const std::vector<int> sent = SentInTurn();
    ASSERT_EQ(sent.size(), nexts.size() + 1) << "the first picture, then one per step";
    for (size_t i = 0; i < nexts.size(); ++i) {
        EXPECT_EQ(nexts[i], static_cast<int>((i + 1) % 3)) << "step " << i + 1;
        EXPECT_EQ(sent[i + 1], static_cast<int>((i + 1) % 3)) << "step " << i + 1;
    }
    EXPECT_EQ(sent.front(), 0);
    EXPECT_EQ(timers.For(cycle), (std::vector<std::string>{"Set 50", "Kill"})) << "no step re-arms the timer";
}

TEST_F(CycleTest, StepsFollowTheListAndTheIndex)
{
    struct Case {
        const char* name;
        int images;
        int written;            // IconIndex written once cycling runs
        int stored;             // the IconIndex that write keeps
        bool handlerWritesZero; // OnCycle writes IconIndex 0 at every step
        std::vector<int> nexts; // NextIndex of each step
        std::vector<int> after; // IconIndex after each step
    };
    const Case cases[] = {
        {"one image", 1, 0, 0, false, {0, 0, 0}, {0, 0, 0}},
        {"empty list", 0, 0, -1, false, {0, 0}, {-1, -1}},
        {"index above the list", 3, 10, 2, false, {0, 1}, {0, 1}},
        {"negative index", 3, -1, -1, false, {0, 1, 2, 0}, {0, 1, 2, 0}},
        {"handler writes IconIndex 0", 3, 2, 2, true, {0, 2, 2}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TImageList list(nullptr);
        FillImages(list, c.images);
        TZeltaTrayIcon icon(nullptr);
        icon.SetIconList(&list);
        StartManualCycling(icon);
        icon.SetIconIndex(c.written);
        EXPECT_EQ(icon.IconIndex(), c.stored);
        EXPECT_EQ(ShownImage(icon), ImageForIndex(c.stored, c.images));

        std::vector<int> nexts;
        icon.OnCycle = [&](TObject*, int NextIndex) {
            nexts.push_back(NextIndex);
            if (c.handlerWritesZero)
                icon.SetIconIndex(0);
        };
        for (size_t i = 0; i < c.after.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i + 1);
            Step(icon);
            EXPECT_EQ(icon.IconIndex(), c.after[i]);
            EXPECT_EQ(ShownImage(icon), ImageForIndex(c.after[i], c.images));
        }
        EXPECT_EQ(nexts, c.nexts);
    }
}

TEST_F(CycleTest, EachStepAndEachIndexWriteSendsOneModifyWithItsPicture)
{
    HandSteppedThree cycling;
    TZeltaTrayIcon& icon = cycling.icon;
    std::vector<int>& nexts = cycling.nexts;

    std::vector<int> indexes;
    std::vector<int> modifiesPerStep;
    ClearAll();
    for (int i = 0; i < 4; ++i) {
        const size_t before = Sends().size();
        Step(icon);
        modifiesPerStep.push_back(static_cast<int>(Sends().size() - before));
        indexes.push_back(icon.IconIndex());
        ASSERT_FALSE(Sends().empty());
        EXPECT_EQ(Sends().back().Message, DWORD{NIM_MODIFY});
        EXPECT_EQ(Sends().back().Data.hIcon, icon.Icon()->Handle()) << "the picture shown now";
    }
    EXPECT_EQ(modifiesPerStep, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(SentInTurn(), (std::vector<int>{1, 2, 0, 1})) << "each step's one send carries the next picture";
    EXPECT_EQ(indexes, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(nexts, (std::vector<int>{1, 2, 0, 1}));

    ClearAll();
    icon.SetIconIndex(2);
    EXPECT_EQ(Modifies(), 1);
    EXPECT_EQ(SentInTurn(), std::vector<int>{2});
}

TEST_F(CycleTest, WithoutAListTheTimerRunsButStepsDoNothing)
{
    TImageList list(nullptr);
    FillImages(list, 3);
    TZeltaTrayIcon icon(nullptr);
    icon.SetIconVisible(true); // each picture reaches the shell as a modify of the shown icon
    std::vector<int> nexts;
    RecordNextIndexes(icon, nexts);
    StartManualCycling(icon);
    EXPECT_TRUE(TTrayIconInternals::IconCycleTimer(icon).Active());

    ClearAll();
    icon.SetIconIndex(5);
    EXPECT_EQ(icon.IconIndex(), 0);
    EXPECT_EQ(Modifies(), 1) << "the write still sends the record";

    ClearAll();
    Step(icon);
    Step(icon);
    EXPECT_TRUE(nexts.empty());
    EXPECT_TRUE(Sends().empty());
    EXPECT_EQ(ShownImage(icon), kNoPicture);

    icon.SetIconList(&list);
    EXPECT_EQ(ShownImage(icon), 0);
    Step(icon); // the same timer, never restarted
    EXPECT_EQ(nexts, (std::vector<int>{1}));
    EXPECT_EQ(ShownImage(icon), 1);
}

TEST_F(CycleTest, IntervalAndSwitchRestartAtImageZero)
{
    TSystemTimerLog timers;
    HandSteppedThree cycling;
    TZeltaTrayIcon& icon = cycling.icon;
    std::vector<int>& nexts = cycling.nexts;
    Step(icon);
    Step(icon);
    ASSERT_EQ(ShownImage(icon), 2);

    icon.SetCycleInterval(kManualPeriod / 2);
    EXPECT_EQ(ShownImage(icon), 0) << "a new interval while cycling starts over";
    EXPECT_EQ(timers.LastPeriod(TTrayIconInternals::IconCycleTimer(icon).Ident()), kManualPeriod / 2)
        << "the system has the new interval";
    EXPECT_TRUE(TTrayIconInternals::IconCycleTimer(icon).Active());
    Step(icon);
    EXPECT_EQ(ShownImage(icon), 1);

    icon.SetCycleIcons(false);
    EXPECT_FALSE(TTrayIconInternals::IconCycleTimer(icon).Active());
    nexts.clear();
    Step(icon);
    EXPECT_TRUE(nexts.empty()) << "a stopped timer takes no tick";
    EXPECT_EQ(icon.IconIndex(), 1);
    EXPECT_EQ(ShownImage(icon), 1) << "stopping keeps the current image";

    icon.SetCycleIcons(true);
    EXPECT_EQ(ShownImage(icon), 0);
    EXPECT_TRUE(TTrayIconInternals::IconCycleTimer(icon).Active());
    Step(icon);
    EXPECT_EQ(nexts, (std::vector<int>{1}));
    EXPECT_EQ(ShownImage(icon), 1);
}

TEST_F(CycleTest, ZeroIntervalShowsImageZeroAndNeverTicks)
{
    const struct {
        const char* name;
        std::function<void(TZeltaTrayIcon&)> start;
    } cases[] = {
        {"switched on with interval 0", [](TZeltaTrayIcon& icon) { icon.SetCycleIcons(true); }},
        {"interval 0 while cycling",
         [](TZeltaTrayIcon& icon) {
             StartManualCycling(icon);
             Step(icon);
             icon.SetCycleInterval(0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TImageList list(nullptr);
        FillImages(list, 3);
        TZeltaTrayIcon icon(nullptr);
        icon.SetIconList(&list);
        icon.SetIconIndex(2);
        c.start(icon);
        EXPECT_TRUE(icon.CycleIcons());
        EXPECT_EQ(ShownImage(icon), 0);

        std::vector<int> nexts;
        RecordNextIndexes(icon, nexts);
        Step(icon);
        Step(icon);
        EXPECT_TRUE(nexts.empty());
        EXPECT_EQ(ShownImage(icon), 0);
    }
}

TEST_F(CycleTest, ListRemovedThroughItsOwnerLeavesTheTimerStepping)
{
    TComponent owner(nullptr);
    auto* list = new TImageList(&owner);
    FillImages(*list, 3);
    auto* icon = new TZeltaTrayIcon(&owner);
    icon->SetIconVisible(true); // each picture reaches the shell as a modify of the shown icon
    std::vector<int> nexts;
    RecordNextIndexes(*icon, nexts);
    icon->SetIconList(list);
    StartManualCycling(*icon);
    Step(*icon);
    ASSERT_EQ(icon->IconIndex(), 1);

    ClearAll();
    delete list;
    EXPECT_EQ(icon->IconList(), nullptr);
    EXPECT_EQ(icon->IconIndex(), 0);
    EXPECT_EQ(Modifies(), 1);
    EXPECT_TRUE(icon->CycleIcons());
    EXPECT_TRUE(TTrayIconInternals::IconCycleTimer(*icon).Active());

    nexts.clear();
    ClearAll();
    Step(*icon);
    Step(*icon);
    EXPECT_TRUE(nexts.empty()) << "no list, no cycle";
    EXPECT_TRUE(Sends().empty());

    auto* second = new TImageList(&owner);
    FillImages(*second, 3);
    icon->SetIconList(second);
    EXPECT_EQ(ShownImage(*icon), 0);
    Step(*icon);
    EXPECT_EQ(nexts, (std::vector<int>{1}));
    EXPECT_EQ(ShownImage(*icon), 1);
}

TEST_F(CycleTest, HandlerUnsettingTheListEndsTheStep)
{
    TImageList list(nullptr);
    FillImages(list, 3);
    TZeltaTrayIcon icon(nullptr);
    icon.SetIconVisible(true); // each picture reaches the shell as a modify of the shown icon
    icon.SetIconList(&list);
    StartManualCycling(icon);
    Step(icon);
    // A picture from elsewhere: the step's start puts back the image of IconIndex.
    icon.Icon()->LoadFromData(MakeIconFile({{16, [](int, int) -> std::optional<COLORREF> { return RGB(1, 2, 3); }}}));
    ASSERT_EQ(ShownImage(icon), kUnknownPicture);
    int calls = 0;
    size_t sendsWhenHandlerReturned = 0;
    icon.OnCycle = [&](TObject*, int) {
        ++calls;
        icon.SetIconList(nullptr);
        sendsWhenHandlerReturned = Sends().size();
    };

    ClearAll();
    Step(icon);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(icon.IconList(), nullptr);
    EXPECT_EQ(icon.IconIndex(), 0);
    EXPECT_EQ(Sends().size(), sendsWhenHandlerReturned) << "nothing written after the handler";
    EXPECT_EQ(ShownImage(icon), 1) << "the picture of the step's start stays";

    Step(icon);
    EXPECT_EQ(calls, 1);
}

// An image replaced inside the list between two steps (the list cleared and filled again) is the
// picture the next step starts from: the handler sees it and the shell gets it, also when the
// handler then unsets the list.
TEST_F(CycleTest, AnImageReplacedInTheListShowsAtTheNextStep)
{
    for (const bool unsetsList : {false, true}) {
        SCOPED_TRACE(unsetsList ? "the handler unsets the list" : "the handler leaves the list");
        TImageList list(nullptr);
        FillImages(list, 3);
        TZeltaTrayIcon icon(nullptr);
        icon.SetIconVisible(true); // each picture reaches the shell as a modify of the shown icon
        icon.SetIconList(&list);
        StartManualCycling(icon);
        Step(icon);
        ASSERT_EQ(ShownImage(icon), 1);

        // Index 1 now holds the first colour: the strip is drawn from image 1 on, then image 0 last.
        list.Clear();
        TBitmap strip;
        strip.SetSize(16 * 3, 16);
        for (int i = 0; i < 3; ++i) {
            strip.Canvas().Brush().SetColor(static_cast<TColor>(kImageColors[(i + 2) % 3]));
            strip.Canvas().FillRect(RECT{16 * i, 0, 16 * i + 16, 16});
        }
        list.AddMasked(strip, clNone);
        int seenInHandler = kUnknownPicture;
        icon.OnCycle = [&](TObject*, int) {
            seenInHandler = ShownImage(icon);
            if (unsetsList)
                icon.SetIconList(nullptr);
        };
        ClearAll();
        Step(icon);
        EXPECT_EQ(seenInHandler, 0) << "the step starts from the list's new image of IconIndex";
        ASSERT_FALSE(SentInTurn().empty());
        if (unsetsList) {
            EXPECT_EQ(ShownImage(icon), 0);
            EXPECT_EQ(SentInTurn().back(), 0) << "the shell shows the picture the icon holds";
        } else {
            EXPECT_EQ(SentInTurn().front(), 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Bitmap to icon

TEST_F(CycleTest, IconFromBitmapMakesExactlyTheMaskColourTransparent)
{
    // Red, with a blue 4x4 square at (4, 4).
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    bitmap.Canvas().Brush().SetColor(clRed);
    bitmap.Canvas().FillRect(RECT{0, 0, 16, 16});
    bitmap.Canvas().Brush().SetColor(clBlue);
    bitmap.Canvas().FillRect(RECT{4, 4, 8, 8});
    auto inSquare = [](int x, int y) { return x >= 4 && x < 8 && y >= 4 && y < 8; };

    const struct {
        TColor mask;
        int transparent;
    } cases[] = {{clNone, 0}, {clBlue, 16}, {clRed, 240}, {clLime, 0}};
    TZeltaTrayIcon tray(nullptr);
    tray.SetIconVisible(true);
    ClearSends();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask colour " << std::hex << c.mask);
        TIcon icon;
        EXPECT_TRUE(tray.IconFromBitmap(bitmap, icon, c.mask));
        const TIconPixels pixels = ReadIconPixels(icon.Handle());
        ASSERT_EQ(pixels.Width, 16);
        ASSERT_EQ(pixels.Height, 16);
        EXPECT_EQ(pixels.TransparentCount(), c.transparent);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const COLORREF colour = inSquare(x, y) ? RGB(0, 0, 255) : RGB(255, 0, 0);
                EXPECT_EQ(pixels.TransparentAt(x, y), ColorToRGB(c.mask) == colour) << x << "," << y;
                if (!pixels.TransparentAt(x, y)) {
                    EXPECT_EQ(pixels.ColorAt(x, y), colour) << x << "," << y;
                }
            }
    }
    EXPECT_TRUE(Sends().empty()) << "the component is not touched";
}

TEST_F(CycleTest, IconFromBitmapTooSmallThrowsAndKeepsThePicture)
{
    TZeltaTrayIcon tray(nullptr);
    const SIZE sizes[] = {{15, 16}, {16, 15}};
    for (const SIZE& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        TBitmap bitmap;
        bitmap.SetSize(size.cx, size.cy);
        TIcon icon;
        icon.LoadFromData(MakeIconFile({{16, [](int, int) -> std::optional<COLORREF> { return kImageColors[1]; }}}));
        const HICON before = icon.Handle();
        const long liveBefore = LiveGdiObjects();
        try {
            tray.IconFromBitmap(bitmap, icon, clNone);
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message(), "Invalid image size");
        }
        EXPECT_EQ(LiveGdiObjects(), liveBefore) << "the temporary list is freed";
        EXPECT_EQ(icon.Handle(), before);
        EXPECT_EQ(ImageOf(icon.Handle()), 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Leaks

// The count is exact after every step, so a leak of one object shows at the step that leaks it; 300
// steps go a hundred times round the three images.
TEST_F(CycleTest, StepsLeaveNoGdiObjects)
{
    // The shell is not what this measures: sends are answered here, so the loop stays fast.
    Shell().NotifyIcon = [](DWORD, const TNotifyIconData&) { return true; };
    TImageList list(nullptr);
    FillImages(list, 3);
    TZeltaTrayIcon icon(nullptr);
    icon.SetIconList(&list);
    StartManualCycling(icon);
    int steps = 0;
    icon.OnCycle = [&](TObject*, int) { ++steps; };

    const long before = LiveGdiObjects();
    for (int i = 1; i <= 300; ++i) {
        Step(icon);
        ASSERT_EQ(LiveGdiObjects(), before) << "after step " << i;
        ASSERT_EQ(ShownImage(icon), i % 3) << "after step " << i;
    }
    EXPECT_EQ(steps, 300);
}

} // namespace

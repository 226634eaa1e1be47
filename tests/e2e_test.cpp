// The program end to end: the real app.exe in Wine's virtual desktop "shell" (640x400, with a
// taskbar and its notification area), driven from outside as a user would, through its windows.
//
// Wine's explorer makes the desktop and starts the program in it
// (`explorer /desktop=shell,640x400 app.exe`); this test's main thread then joins that desktop
// (e2e_desktop.h says why and how), finds "Form1", presses the buttons with BM_CLICK, reads the
// balloon's tooltip window and the taskbar's pixels. Every process started here is in a job object
// that kills them all when the test ends, however it ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e_desktop.h"
#include "e2e_fixture.h"
#include "e2e_outside.h"
#include "support/StoredPicture.h"

#ifndef ZT_APP_EXE
#error "ZT_APP_EXE: the path of the program under test, set by the build"
#endif

namespace {

using namespace e2e;

const std::wstring kFirstSentence = L"Хотите больше видеоуроков по Kormax?";
const std::wstring kSecondSentence = L"В конце урока я расскажу Вам как получить 106 видеоуроков по Kormax!";

// The program's tray picture, made here from the bytes its form text stores: what its slot must show.
HICON StoredTrayIcon()
{
    const std::vector<uint8_t> file = StoredTrayPicture();
    if (file.size() < 22)
        return nullptr;
    const DWORD size = file[14] | file[15] << 8 | file[16] << 16 | static_cast<DWORD>(file[17]) << 24;
    const DWORD offset = file[18] | file[19] << 8 | file[20] << 16 | static_cast<DWORD>(file[21]) << 24;
    if (offset + size > file.size())
        return nullptr;
    return CreateIconFromResourceEx(const_cast<BYTE*>(file.data() + offset), size, TRUE, 0x00030000, 0, 0,
                                    LR_DEFAULTCOLOR);
}

// The taskbar repaints its icons after every change (each balloon request is one), so a single look
// may land in the middle of a repaint: the area is given a moment to show exactly one icon, the
// program's own picture.
bool ExactlyOneIconSettles(HICON Picture)
{
    return WaitUntil([Picture] { return SlotShowsIcon(0, Picture) && !IconDrawnInSlot(1); }, 10000);
}

// One run of the program per test, on the one virtual desktop that this thread joins once.
class ProgramOnVirtualDesktop : public TOnVirtualDesktop<> {
protected:
    void SetUp() override
    {
        picture_ = StoredTrayIcon();
        ASSERT_NE(picture_, nullptr) << "the form's stored picture";
        ASSERT_NO_FATAL_FAILURE(StartOnDesktop(ZT_APP_EXE));
        // "Form1" of the program started here, found by its process.
        ASSERT_TRUE(WaitUntil(
            [this] {
                for (HWND w : WindowsOf(Started(), nullptr))
                    if (WindowText(w) == L"Form1" && IsWindowVisible(w))
                        form_ = w;
                return form_ != nullptr;
            },
            15000))
            << "no visible Form1 of the started program";
        ASSERT_NO_FATAL_FAILURE(HoldProgramOf(form_));
        show_ = ChildWithText(form_, L"Показать");
        hide_ = ChildWithText(form_, L"Скрыть");
        ASSERT_NE(show_, nullptr);
        ASSERT_NE(hide_, nullptr);
        ASSERT_TRUE(WaitUntil([] { return IconDrawnInSlot(0); }, 15000)) << "no icon in the notification area";
    }

    void TearDown() override
    {
        if (picture_)
            DestroyIcon(picture_);
        EndProgram(form_);
    }

    void Press(HWND Button) { SendMessageW(Button, BM_CLICK, 0, 0); }

    HWND form_ = nullptr;
    HWND show_ = nullptr;
    HWND hide_ = nullptr;
    HICON picture_ = nullptr;
};

TEST_F(ProgramOnVirtualDesktop, StartsWithTheFormItsButtonsAndOneIcon)
{
    EXPECT_EQ(ScreenBounds(GetDesktopWindow()), (TBounds{0, 0, 640, 400}));
    EXPECT_EQ(ScreenBounds(form_), (TBounds{192, 118, 280, 135}));

    struct {
        HWND Button;
        POINT At;
    } const buttons[] = {{show_, {64, 8}}, {hide_, {152, 8}}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(testing::Message() << "button at " << b.At.x);
        EXPECT_EQ(BoundsInParent(b.Button), (TBounds{b.At.x, b.At.y, 75, 25}));
    }
    EXPECT_EQ(GetWindow(form_, GW_CHILD), show_);
    EXPECT_EQ(GetNextDlgTabItem(form_, show_, FALSE), hide_);

    // The taskbar adds the program's button a moment after the form shows.
    EXPECT_TRUE(WaitUntil([] { return TaskbarButtons() == 1; }, 5000)) << "taskbar buttons: " << TaskbarButtons();
    EXPECT_TRUE(ExactlyOneIconSettles(picture_))
        << "the program's own picture, and the text icon out of the notification area";
    EXPECT_EQ(TaskbarButtons(), 1) << "still one, the taskbar settled";
    EXPECT_EQ(VisibleBalloon(), nullptr);
}

TEST_F(ProgramOnVirtualDesktop, ShowPopsTheBalloonAndHideTakesItAway)
{
    Press(show_);
    HWND balloon = nullptr;
    ASSERT_TRUE(WaitUntil([&balloon] { return (balloon = VisibleBalloon()) != nullptr; }, 5000));
    const std::wstring text = WindowText(balloon);
    // Two lines: the first sentence, a line break, the second sentence.
    const size_t lineBreak = text.find_first_of(L"\r\n");
    ASSERT_NE(lineBreak, std::wstring::npos) << "one line only";
    EXPECT_EQ(text.substr(0, lineBreak), kFirstSentence);
    const size_t secondLine = text.find_first_not_of(L"\r\n", lineBreak);
    EXPECT_EQ(secondLine - lineBreak, 1u) << "exactly one line break";
    EXPECT_EQ(text.substr(secondLine), kSecondSentence);

    Press(hide_);
    EXPECT_TRUE(WaitUntil([] { return VisibleBalloon() == nullptr; }, 1000));
}

TEST_F(ProgramOnVirtualDesktop, PressingShowFiveTimesLeavesOneIcon)
{
    for (int i = 0; i < 5; ++i)
        Press(show_);
    EXPECT_TRUE(WaitUntil([] { return VisibleBalloon() != nullptr; }, 5000));
    EXPECT_TRUE(ExactlyOneIconSettles(picture_));
}

TEST_F(ProgramOnVirtualDesktop, MinimizingSendsTheFormToTheTray)
{
    ASSERT_TRUE(WaitUntil([] { return TaskbarButtons() == 1; }, 5000)) << "taskbar buttons: " << TaskbarButtons();
    PostMessageW(form_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitUntil([this] { return !IsWindowVisible(form_) && TaskbarButtons() == 0; }, 3000))
        << "form visible: " << IsWindowVisible(form_) << ", taskbar buttons: " << TaskbarButtons();
    EXPECT_TRUE(ExactlyOneIconSettles(picture_));
    // The icon is still there, so the hidden form's button still gets a balloon shown.
    Press(show_);
    EXPECT_TRUE(WaitUntil([] { return VisibleBalloon() != nullptr; }, 5000));
}

TEST_F(ProgramOnVirtualDesktop, ClosingEndsTheProgramAndTheIconLeaves)
{
    PostMessageW(form_, WM_CLOSE, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ExpectProgramEndsWell());
    EXPECT_TRUE(WaitUntil([] { return !IconDrawnInSlot(0); }, 3000));
}

} // namespace

// The program end to end on a 150% screen: the real app.exe in Wine's virtual desktop, in a prefix
// whose screen is at 144 DPI (tests/CMakeLists.txt, cmake/wine-run-dpi.sh.in), looked at from
// outside as a user would: its window is where the text puts it, its client area and buttons 1.5
// times the size they were laid out at.
#include <gtest/gtest.h>
#include <windows.h>

#include "e2e_desktop.h"
#include "e2e_fixture.h"
#include "support/DpiProbe.h"
#include "support/WindowProbe.h"

#ifndef ZT_APP_EXE
#error "ZT_APP_EXE: the path of the program under test, set by the build"
#endif

namespace {

using namespace e2e;

class ProgramAt144Dpi : public TOnVirtualDesktop<> { };

TEST_F(ProgramAt144Dpi, ShowsForm1ScaledFromTheDpiItWasLaidOutAt)
{
    ASSERT_NO_FATAL_FAILURE(StartOnDesktop(ZT_APP_EXE));
    const HWND form = WaitForForm(15000);
    ASSERT_NE(form, nullptr) << "no visible Form1";
    DWORD pid = 0;
    GetWindowThreadProcessId(form, &pid);
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    ASSERT_NE(process, nullptr);

    RECT outer;
    RECT client;
    GetWindowRect(form, &outer);
    GetClientRect(form, &client);
    const SIZE frame96 = SystemFrameAt(form, 96);
    EXPECT_EQ(outer.left, 192);
    EXPECT_EQ(outer.top, 118);
    EXPECT_NEAR(client.right, (280 - frame96.cx) * 1.5, 1.0);
    EXPECT_NEAR(client.bottom, (135 - frame96.cy) * 1.5, 1.0);
    struct {
        const wchar_t* Caption;
        int Left;
    } const buttons[] = {{L"Показать", 64}, {L"Скрыть", 152}};
    for (const auto& b : buttons) {
        const HWND button = ChildWithText(form, b.Caption);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(BoundsInParent(button), (TBounds{At(b.Left, 144), At(8, 144), At(75, 144), At(25, 144)}));
    }

    PostMessageW(form, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process, 5000) == WAIT_TIMEOUT)
        TerminateProcess(process, 1);
    CloseHandle(process);
}

} // namespace

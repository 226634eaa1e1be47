// The template project (examples/template, the README's quick start) end to end in Wine's virtual
// desktop: its icon shows with the program's own picture and the balloon at start, a real right click
// opens its menu, "Say hello" pops the second balloon, and "Quit" ends the program with exit code 0
// and takes the icon away.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "e2e_desktop.h"
#include "e2e_fixture.h"
#include "e2e_menu.h"
#include "e2e_outside.h"
#include "support/ParkedCursor.h"

#if !defined(ZT_TEMPLATE_PROGRAM)
#error "ZT_TEMPLATE_PROGRAM: the path of the template's program, set by the build"
#endif

namespace {

using namespace e2e;

std::wstring BalloonText()
{
    HWND balloon = VisibleBalloon();
    return balloon ? WindowText(balloon) : L"";
}

using TemplateOnVirtualDesktop = TOnVirtualDesktop<>;

TEST_F(TemplateOnVirtualDesktop, IconBalloonMenuAndQuit)
{
    ParkCursor();
    ASSERT_NO_FATAL_FAILURE(StartOnDesktop(ZT_TEMPLATE_PROGRAM));
    const auto hidden = [] { return WindowsOf(Started(), L"ZtHiddenMethodWindow"); };
    ASSERT_TRUE(WaitUntil([&] { return !hidden().empty(); }, 15000)) << "the program did not start";
    ASSERT_NO_FATAL_FAILURE(HoldProgramOf(hidden().front()));

    ASSERT_TRUE(WaitUntil([] { return IconDrawnInSlot(0); }, 15000)) << "the icon";
    EXPECT_FALSE(IconDrawnInSlot(1)) << "one icon only";
    EXPECT_TRUE(
        WaitUntil([] { return BalloonText().find(L"Running in the notification area.") != std::wstring::npos; }, 6000))
        << "the balloon at start, now: " << testing::PrintToString(BalloonText());

    ASSERT_TRUE(ChooseFromFirstIconMenu(1)) << "Say hello";
    EXPECT_TRUE(WaitUntil([] { return BalloonText().find(L"From the menu.") != std::wstring::npos; }, 6000))
        << "balloon now: " << testing::PrintToString(BalloonText());

    ASSERT_TRUE(ChooseFromFirstIconMenu(2)) << "Quit";
    ASSERT_NO_FATAL_FAILURE(ExpectProgramEndsWell());
    EXPECT_TRUE(WaitUntil([] { return !IconDrawnInSlot(0); }, 3000)) << "the icon leaves";
    EndProgram(nullptr);
}

} // namespace

// The form program with a tray icon (examples/form_tray) end to end in Wine's virtual desktop, as a
// user runs it: the form shows with its taskbar button titled by Application->SetTitle, "To the
// tray" hides both and leaves the icon, the icon's menu item "Restore" (Application->Restore) brings
// them back, and "Quit" ends the program with exit code 0 and takes the icon away.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "e2e_desktop.h"
#include "e2e_fixture.h"
#include "e2e_menu.h"
#include "e2e_outside.h"

#if !defined(ZT_FORM_TRAY_PROGRAM)
#error "ZT_FORM_TRAY_PROGRAM: the path of the form_tray example, set by the build"
#endif

namespace {

using namespace e2e;

constexpr wchar_t kTitle[] = L"Form and tray";

using FormTrayOnVirtualDesktop = TOnVirtualDesktop<>;

TEST_F(FormTrayOnVirtualDesktop, ToTheTrayRestoreAndQuit)
{
    ParkCursor();
    ASSERT_NO_FATAL_FAILURE(StartOnDesktop(ZT_FORM_TRAY_PROGRAM));
    HWND form = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (form = FindWindowW(L"TForm", kTitle)) != nullptr && IsWindowVisible(form); }, 15000))
        << "the form did not show";
    ASSERT_NO_FATAL_FAILURE(HoldProgramOf(form));
    const HWND app = GetWindow(form, GW_OWNER);
    ASSERT_NE(app, nullptr) << "the application window owns the form";
    EXPECT_EQ(WindowText(app), kTitle) << "the taskbar button's text is the application's title";
    EXPECT_TRUE(WaitUntil([] { return TaskbarButtons() == 1; }, 5000)) << "one taskbar button";
    ASSERT_TRUE(WaitUntil([] { return IconDrawnInSlot(0); }, 15000)) << "the icon";

    const HWND toTray = ChildWithText(form, L"To the tray");
    ASSERT_NE(toTray, nullptr);
    SendMessageW(toTray, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(form) && !IsWindowVisible(app); }, 5000))
        << "the form and its taskbar button go to the tray";
    EXPECT_TRUE(WaitUntil([] { return TaskbarButtons() == 0; }, 5000)) << "no taskbar button";
    EXPECT_TRUE(IconDrawnInSlot(0)) << "the icon stays";

    ASSERT_TRUE(ChooseFromFirstIconMenu(1)) << "Restore";
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(form) && IsWindowVisible(app); }, 5000))
        << "Restore brings the form back with its taskbar button";

    // Restore, Animate, Quiet balloon, Where is the icon?, Quit: the keys pass over the separator. The
    // form is in the foreground now, and this click comes soon after the last at the same place: one
    // click still opens the menu.
    ASSERT_TRUE(ChooseFromFirstIconMenu(5)) << "Quit";
    ASSERT_NO_FATAL_FAILURE(ExpectProgramEndsWell());
    EXPECT_TRUE(WaitUntil([] { return !IconDrawnInSlot(0); }, 3000)) << "the icon leaves";
    EndProgram(nullptr);
}

} // namespace

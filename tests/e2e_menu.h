#pragma once
// A user's way to a tray icon's menu in the end-to-end tests: a real right click on an icon's slot
// of the virtual desktop's taskbar, then an item chosen with real keys.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "e2e_desktop.h"
#include "support/ParkedCursor.h"
#include "support/RealInput.h"

namespace e2e {

inline BOOL CALLBACK RememberShownMenu(HWND Window, LPARAM Found)
{
    wchar_t name[16];
    if (GetClassNameW(Window, name, 16) && lstrcmpW(name, L"#32768") == 0 && IsWindowVisible(Window)) {
        *reinterpret_cast<HWND*>(Found) = Window;
        return FALSE;
    }
    return TRUE;
}

// A shown popup menu of the desktop; the system may keep hidden menu windows too, so every window of
// the menu class is looked at.
inline HWND VisibleMenu()
{
    HWND shown = nullptr;
    EnumWindows(RememberShownMenu, reinterpret_cast<LPARAM>(&shown));
    return shown;
}

// The centre of the rightmost slot (the first icon), in screen pixels.
inline POINT FirstSlotCentre()
{
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    return POINT{screen.right - kIconSlot / 2, screen.bottom - kIconSlot / 2};
}

// One right click on the rightmost slot (the first icon): the cursor there, a move so the taskbar
// hears it, then the button pressed and released.
inline void RightClickFirstSlot()
{
    const POINT at = FirstSlotCentre();
    SetCursorPos(at.x, at.y);
    SendMouse(MOUSEEVENTF_MOVE);
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    SendMouse(MOUSEEVENTF_RIGHTUP);
}

// What took a click at At: the class of the window there, for a failure's message.
inline std::string WindowClassAt(POINT At)
{
    char name[64] = "(none)";
    if (HWND window = WindowFromPoint(At))
        GetClassNameA(window, name, sizeof name);
    return name;
}

// Opens the first icon's menu with one right click and chooses the item at Position (1: the first)
// with the keyboard. Fails when the menu did not open on that click or did not close after the
// choice: the icon's foreground handling exists so that the first click opens it. The bounds are
// generous: on a loaded machine the program may take seconds to answer the click.
inline testing::AssertionResult ChooseFromFirstIconMenu(int Position)
{
    RightClickFirstSlot();
    const std::string clicked = WindowClassAt(FirstSlotCentre());
    const bool opened = WaitUntil([] { return VisibleMenu() != nullptr; }, 20000);
    if (opened) {
        for (int i = 0; i < Position; ++i)
            SendKey(VK_DOWN);
        SendKey(VK_RETURN);
    }
    // The cursor leaves the taskbar, so no tip of an icon covers the slots a test reads next.
    ParkCursor();
    if (!opened)
        return testing::AssertionFailure()
            << "no menu opened on the first right click; the click went to a window of class " << clicked
            << (VisibleBalloon() ? ", a balloon showing" : "");
    if (!WaitUntil([] { return VisibleMenu() == nullptr; }, 20000))
        return testing::AssertionFailure() << "the menu did not close after the choice";
    return testing::AssertionSuccess();
}

} // namespace e2e

#pragma once
// A user's way to a tray icon's menu in the end-to-end tests: a real right click on an icon's slot
// of the virtual desktop's taskbar, then an item chosen with real keys.
#include <windows.h>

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

// One right click on the rightmost slot (the first icon): a move there so the taskbar hears the
// cursor come, then the button pressed and released there, each event with its place.
inline void RightClickFirstSlot()
{
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    const POINT slot{screen.right - kIconSlot / 2, screen.bottom - kIconSlot / 2};
    SendMouseAt(slot, 0);
    SendMouseAt(slot, MOUSEEVENTF_RIGHTDOWN);
    SendMouseAt(slot, MOUSEEVENTF_RIGHTUP);
}

// Opens the first icon's menu with one right click and chooses the item at Position (1: the first)
// with the keyboard. False when the menu did not open on that click or did not close after the
// choice: the icon's foreground handling exists so that the first click opens it, and a click soon
// after the last one (which the shell reports as a double click) opens it as well.
inline bool ChooseFromFirstIconMenu(int Position)
{
    RightClickFirstSlot();
    const bool opened = WaitUntil([] { return VisibleMenu() != nullptr; }, 5000);
    if (opened) {
        for (int i = 0; i < Position; ++i)
            SendKey(VK_DOWN);
        SendKey(VK_RETURN);
    }
    // The cursor leaves the taskbar, so no tip of an icon covers the slots a test reads next.
    ParkCursor();
    return opened && WaitUntil([] { return VisibleMenu() == nullptr; }, 5000);
}

} // namespace e2e

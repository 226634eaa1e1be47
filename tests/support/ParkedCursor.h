#pragma once
// The real cursor is one for the whole Wine session, and the notification area answers where it
// rests: a cursor left on an icon's slot sends real moves to whatever icon is added there next,
// another test's (and a menu or a tip under it changes what a picture check reads). So every test
// starts and ends with the cursor parked at one known place away from the taskbar
// (support/TestMain.cpp does it around each test, pass or fail), and a test that moves it and goes
// on holds a TParkedCursor for the part that moves it.
#include <windows.h>

#include "support/RealInput.h"

// Where the cursor rests between tests: halfway down the screen, near its left edge, away from the
// taskbar along the bottom, its notification area at the right end, and the menus and balloons
// that open there.
inline POINT CursorParkingPlace()
{
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    return POINT{screen.left + (screen.right - screen.left) / 8, screen.top + (screen.bottom - screen.top) / 2};
}

// Puts the real cursor on its parking place, then a move in place as the mouse makes it, so the
// windows under the old and the new place hear that it has gone.
inline void ParkCursor()
{
    const POINT at = CursorParkingPlace();
    SetCursorPos(at.x, at.y);
    SendMouse(MOUSEEVENTF_MOVE);
}

// Parks the cursor when made and again when destroyed, also when a test ends early.
class TParkedCursor {
public:
    TParkedCursor() { ParkCursor(); }
    ~TParkedCursor() { ParkCursor(); }
    TParkedCursor(const TParkedCursor&) = delete;
    TParkedCursor& operator=(const TParkedCursor&) = delete;
};

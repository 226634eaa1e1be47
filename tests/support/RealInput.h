#pragma once
// Real input, as the mouse and the keyboard make it: SendInput into the system's input queue, so the
// window under the cursor (or the one with the focus) hears it as a user's.
#include <windows.h>

// One mouse event at the cursor's place: MOUSEEVENTF_MOVE, _LEFTDOWN, _RIGHTUP, ...
inline void SendMouse(DWORD Flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = Flags;
    SendInput(1, &input, sizeof input);
}

// One mouse event that carries the screen point of the thread's desktop it happens at, as the
// pointer's own report does: MOUSEEVENTF_MOVE alone, or with _RIGHTDOWN, _RIGHTUP, ... A cursor put
// there first with SetCursorPos can still be moved back by a late report of the place the pointer
// left (a virtual desktop reports the pointer from its own process), and a press without a point
// would then land there.
inline void SendMouseAt(POINT At, DWORD Flags)
{
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    const LONG width = screen.right - screen.left;
    const LONG height = screen.bottom - screen.top;
    INPUT input{};
    input.type = INPUT_MOUSE;
    // 0..65535 across the screen; rounded up, so that the system's mapping back gives At itself.
    input.mi.dx = ((At.x - screen.left) * 65536 + width - 1) / width;
    input.mi.dy = ((At.y - screen.top) * 65536 + height - 1) / height;
    input.mi.dwFlags = Flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

// One key pressed and released.
inline void SendKey(WORD Key)
{
    INPUT inputs[2]{};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = Key;
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof inputs[0]);
}

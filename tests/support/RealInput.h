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

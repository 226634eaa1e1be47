#pragma once
// Looking at windows the way a user or another program sees them (header-only: the end-to-end
// driver uses it too, outside the test support library).
#include <windows.h>

#include <string>

// A window's text, asked with WM_GETTEXT (also across processes), bounded in time.
inline std::wstring WindowText(HWND Wnd)
{
    wchar_t text[512] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(Wnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length);
    return text;
}

// A child window's outer rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND Child)
{
    RECT r;
    GetWindowRect(Child, &r);
    MapWindowPoints(nullptr, GetParent(Child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

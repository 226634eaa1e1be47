#pragma once
// Looking at windows the way a user or another program sees them (header-only: the end-to-end
// driver uses it too, outside the test support library).
#include <windows.h>

#include <ostream>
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

// A window's outer rectangle as a form text gives it: left, top, width and height.
struct TBounds {
    LONG Left;
    LONG Top;
    LONG Width;
    LONG Height;
    bool operator==(const TBounds&) const = default;
};

inline std::ostream& operator<<(std::ostream& Out, const TBounds& B)
{
    return Out << B.Left << ',' << B.Top << ' ' << B.Width << 'x' << B.Height;
}

inline TBounds BoundsOf(const RECT& R)
{
    return {R.left, R.top, R.right - R.left, R.bottom - R.top};
}

// In screen coordinates.
inline TBounds ScreenBounds(HWND Wnd)
{
    RECT r{};
    GetWindowRect(Wnd, &r);
    return BoundsOf(r);
}

// A child window's, in its parent's client coordinates.
inline TBounds BoundsInParent(HWND Child)
{
    return BoundsOf(RectInParent(Child));
}

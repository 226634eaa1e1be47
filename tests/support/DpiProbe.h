#pragma once
// What a user sees of a window's scale, asked of the system directly (header-only: the end-to-end
// tests use it from outside the program): the frame at a DPI, the height of the font a control
// shows, and a length laid out at 96 DPI as it must be at another.
#include <windows.h>

// The frame the system gives Wnd's styles at Dpi, asked of the system directly (the function is
// looked up: it is missing before Windows 10 1607, and then the frame at the process's DPI is used).
inline SIZE SystemFrameAt(HWND Wnd, UINT Dpi)
{
    using TAdjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    const auto adjust = reinterpret_cast<TAdjust>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    const auto style = static_cast<DWORD>(GetWindowLongW(Wnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(Wnd, GWL_EXSTYLE));
    RECT frame{0, 0, 0, 0};
    if (!adjust || !adjust(&frame, style, FALSE, exStyle, Dpi))
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

// The height (LOGFONT's lfHeight) of the font a control draws its text with; 0 for the system font.
inline int ShownFontHeight(HWND Wnd)
{
    const auto font = reinterpret_cast<HFONT>(SendMessageW(Wnd, WM_GETFONT, 0, 0));
    LOGFONTW description{};
    if (!font || !GetObjectW(font, sizeof description, &description))
        return 0;
    return description.lfHeight;
}

// A length laid out at 96 DPI as it must be at Dpi: rounded to the nearest pixel, halves away from 0.
inline int At(int Length96, UINT Dpi)
{
    const double scaled = Length96 * static_cast<double>(Dpi) / 96.0;
    return static_cast<int>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

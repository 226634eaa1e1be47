#pragma once
// What the end-to-end tests read of another process from outside, on the joined virtual desktop:
// the picture in a notification-area slot compared with the expected rendering of a program's own
// icon, and the windows of the processes a test started.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "e2e_desktop.h"

namespace e2e {

// The 20x20 pixels of slot Index, read from the taskbar window itself: reading the screen would
// give another desktop's pixels wherever that one covers this one on the display.
inline std::vector<COLORREF> SlotPixels(int Index)
{
    std::vector<COLORREF> pixels;
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (!taskbar)
        return pixels;
    RECT bar;
    GetClientRect(taskbar, &bar);
    HDC dc = GetDC(taskbar);
    const int right = bar.right - Index * kIconSlot;
    for (int y = bar.bottom - kIconSlot; y < bar.bottom; ++y)
        for (int x = right - kIconSlot; x < right; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(taskbar, dc);
    return pixels;
}

// Icon drawn at the small-icon size at (X, Y) of a 20x20 square of Background, as a slot would
// show it.
inline std::vector<COLORREF> RenderedSlot(HICON Icon, COLORREF Background, int X, int Y)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kIconSlot, kIconSlot);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(Background);
    const RECT all{0, 0, kIconSlot, kIconSlot};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    DrawIconEx(dc, X, Y, Icon, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0, nullptr, DI_NORMAL);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kIconSlot; ++y)
        for (int x = 0; x < kIconSlot; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// Whether slot Index shows exactly Icon drawn on the taskbar's colour (the slot's corner), at
// whatever place in the slot the shell centres it.
inline bool SlotShowsIcon(int Index, HICON Icon)
{
    const std::vector<COLORREF> shown = SlotPixels(Index);
    if (shown.size() != static_cast<size_t>(kIconSlot * kIconSlot))
        return false;
    const int spare = kIconSlot - GetSystemMetrics(SM_CXSMICON);
    for (int y = 0; y <= spare; ++y)
        for (int x = 0; x <= spare; ++x)
            if (RenderedSlot(Icon, shown.front(), x, y) == shown)
                return true;
    return false;
}

// The top-level windows of class ClassName (any, when null) that belong to one of Processes.
inline std::vector<HWND> WindowsOf(const std::vector<DWORD>& Processes, const wchar_t* ClassName)
{
    std::vector<HWND> windows;
    for (HWND w = FindWindowExW(nullptr, nullptr, ClassName, nullptr); w;
         w = FindWindowExW(nullptr, w, ClassName, nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        for (DWORD p : Processes)
            if (p == pid)
                windows.push_back(w);
    }
    return windows;
}

} // namespace e2e

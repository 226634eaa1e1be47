#pragma once
// A text drawn over a picture at the small-icon size, as a new icon: the raw baselines' text icon,
// header-only and on nothing but the Win32 headers.
#include <windows.h>

namespace bench {

// The icon (the caller destroys it): Background fitted to the small-icon size, Text centred over it in
// the system's message font, black; 0 when the system cannot make it.
inline HICON RawTextIcon(HICON Background, const wchar_t* Text, int Length)
{
    const int width = GetSystemMetrics(SM_CXSMICON);
    const int height = GetSystemMetrics(SM_CYSMICON);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP colour = CreateCompatibleBitmap(screen, width, height);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, colour);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc, 0, 0, Background, width, height, 0, nullptr, DI_NORMAL);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HGDIOBJ previousFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, Text, Length, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, previousFont);
    SelectObject(dc, mask);
    PatBlt(dc, 0, 0, width, height, BLACKNESS); // every pixel shown
    SelectObject(dc, previous);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(font);
    DeleteObject(mask);
    DeleteObject(colour);
    DeleteDC(dc);
    return icon;
}

} // namespace bench

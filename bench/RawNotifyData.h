#pragma once
// The notification-icon records of the raw baselines, header-only and on nothing but the Win32
// headers, so that the raw start-up program can use them and still be a program without the library.
#include <windows.h>
#include <shellapi.h>

namespace bench {

// The full wide record, as the library sends it, on a raw window with uID 1.
inline NOTIFYICONDATAW RawNotifyData(HWND Wnd, HICON Icon, const wchar_t* Tip)
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = Wnd;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_APP + 1;
    data.hIcon = Icon;
    // Cut to the field and terminated, as a raw program does it (cl deprecates wcsncpy).
    lstrcpynW(data.szTip, Tip, sizeof data.szTip / sizeof data.szTip[0]);
    return data;
}

// The ANSI version-2 record the library sent before it moved to the full wide one: the yardstick of
// what the wider record costs a send.
inline NOTIFYICONDATAA RawVersion2NotifyData(HWND Wnd, HICON Icon, const char* Tip)
{
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V2_SIZE;
    data.hWnd = Wnd;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_APP + 1;
    data.hIcon = Icon;
    lstrcpynA(data.szTip, Tip, sizeof data.szTip);
    return data;
}

} // namespace bench

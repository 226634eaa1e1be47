#pragma once
// The notification-icon record of the raw baselines, header-only and on nothing but the Win32
// headers, so that the raw start-up program can use it and still be a program without the library.
#include <windows.h>
#include <shellapi.h>

#include <cstring>

namespace bench {

// The version-2 ANSI record, as the library sends it, on a raw window with uID 1.
inline NOTIFYICONDATAA RawNotifyData(HWND Wnd, HICON Icon, const char* Tip)
{
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V2_SIZE;
    data.hWnd = Wnd;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_APP + 1;
    data.hIcon = Icon;
    std::strncpy(data.szTip, Tip, sizeof data.szTip - 1);
    return data;
}

} // namespace bench

#pragma once
// The shell and input seam: every Shell_NotifyIcon call and the few input reads the components make
// go through one replaceable set of functions. The default is the real API; a test wraps it to record
// what was sent (a copy of the record) and still forwards to the real shell, or feeds a cursor position.
// The record's texts are in the program's code page (Text.h); when that is not the system's, the real
// NotifyIcon sends the equivalent wide record and never changes the caller's.
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <functional>

#include <zeltatray/base/Text.h>

namespace zelta {

// The shell's ANSI notification record in its version-2 layout (the one that carries balloons).
// The shell reads any other size as the oldest layout and drops the balloon members.
struct TNotifyIconData {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    CHAR szInfo[256];
    union {
        UINT uTimeout;
        UINT uVersion;
    };
    CHAR szInfoTitle[64];
    DWORD dwInfoFlags;
};

#ifdef _WIN64
static_assert(sizeof(TNotifyIconData) == 504, "version-2 ANSI record is 504 bytes on x86-64");
static_assert(offsetof(TNotifyIconData, hWnd) == 8 && offsetof(TNotifyIconData, uID) == 16);
static_assert(offsetof(TNotifyIconData, uFlags) == 20 && offsetof(TNotifyIconData, uCallbackMessage) == 24);
static_assert(offsetof(TNotifyIconData, hIcon) == 32 && offsetof(TNotifyIconData, szTip) == 40);
static_assert(offsetof(TNotifyIconData, dwState) == 168 && offsetof(TNotifyIconData, szInfo) == 176);
static_assert(offsetof(TNotifyIconData, uTimeout) == 432 && offsetof(TNotifyIconData, szInfoTitle) == 436);
static_assert(offsetof(TNotifyIconData, dwInfoFlags) == 500);
#else
static_assert(sizeof(TNotifyIconData) == 488, "version-2 ANSI record is 488 bytes on i686");
static_assert(offsetof(TNotifyIconData, hWnd) == 4 && offsetof(TNotifyIconData, uID) == 8);
static_assert(offsetof(TNotifyIconData, uFlags) == 12 && offsetof(TNotifyIconData, uCallbackMessage) == 16);
static_assert(offsetof(TNotifyIconData, hIcon) == 20 && offsetof(TNotifyIconData, szTip) == 24);
static_assert(offsetof(TNotifyIconData, dwState) == 152 && offsetof(TNotifyIconData, szInfo) == 160);
static_assert(offsetof(TNotifyIconData, uTimeout) == 416 && offsetof(TNotifyIconData, szInfoTitle) == 420);
static_assert(offsetof(TNotifyIconData, dwInfoFlags) == 484);
#endif
static_assert(sizeof(TNotifyIconData) == NOTIFYICONDATAA_V2_SIZE, "the platform's version-2 size");

struct TShellApi {
    // Shell_NotifyIcon with one of NIM_ADD, NIM_MODIFY, NIM_DELETE, NIM_SETVERSION; true when accepted.
    std::function<bool(DWORD Message, const TNotifyIconData& Data)> NotifyIcon;
    // The cursor's screen position; false when it cannot be read.
    std::function<bool(POINT& Pos)> GetCursorPos;
    std::function<SHORT(int VirtualKey)> GetAsyncKeyState;
    std::function<UINT()> GetDoubleClickTime;
};

// The functions in use now. Replace members to observe or feed them; RealShell() gives the defaults.
TShellApi& Shell();
TShellApi RealShell();

// The wide record of the same version-2 layout with the three texts converted from the program's
// code page: what the real NotifyIcon sends when that code page is not the system's.
NOTIFYICONDATAW WideNotifyData(const TNotifyIconData& Data);

} // namespace zelta

#pragma once
/// \file
/// The shell and input seam: every Shell_NotifyIcon call and the few input reads the components make
/// go through one replaceable set of functions. The default is the real API; a test wraps it to record
/// what was sent (a copy of the record) and still forwards to the real shell, or feeds a cursor position.
/// The record is the shell's wide one: its texts were converted from the program's code page (Text.h)
/// when they were set, so a send hands the record over as it is.
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <functional>

#include <zeltatray/base/Text.h>

namespace zelta {

/// The shell's full wide notification record: the layout that carries the icon's GUID and the
/// balloon's own picture (Windows Vista and later; older shells read the members they know). Declared
/// here rather than taken from shellapi.h, whose NOTIFYICONDATAW loses members under older
/// _WIN32_IE or NTDDI_VERSION settings of the including program.
struct TNotifyIconData {
    DWORD cbSize; ///< the record's size in bytes: sizeof(TNotifyIconData)
    HWND hWnd;    ///< the window the icon's callbacks go to
    UINT uID;     ///< the icon's number for that window
    UINT
        uFlags; ///< which members the send carries (NIF_MESSAGE, NIF_ICON, NIF_TIP, NIF_STATE, NIF_INFO, NIF_GUID, NIF_SHOWTIP)
    UINT uCallbackMessage; ///< the message the callbacks come as
    HICON hIcon;           ///< the picture, borrowed for the call (the shell copies it)
    WCHAR szTip[128];      ///< the tip, zero-terminated: at most 127 UTF-16 units
    DWORD dwState;         ///< NIS_HIDDEN or NIS_SHAREDICON, where dwStateMask has it
    DWORD dwStateMask;     ///< which bits of dwState are set
    WCHAR szInfo[256]; ///< the balloon's text, zero-terminated: at most 255 UTF-16 units; empty takes the balloon away
    union {
        UINT
            uTimeout; ///< the balloon's time in milliseconds (the shell keeps it between 10 and 30 s; ignored since Vista)
        UINT uVersion; ///< with NIM_SETVERSION: 0, NOTIFYICON_VERSION (3) or NOTIFYICON_VERSION_4 (4)
    };
    WCHAR szInfoTitle[64]; ///< the balloon's title, zero-terminated: at most 63 UTF-16 units
    DWORD dwInfoFlags;     ///< the balloon's picture and options (NIIF_*)
    GUID guidItem;         ///< the icon's GUID, with NIF_GUID
    HICON hBalloonIcon;    ///< the balloon's own picture, with NIIF_USER; borrowed for the call
};

/// What Shell_NotifyIconGetRect is asked about: the icon by window and number, or by GUID.
struct TNotifyIconIdentifier {
    DWORD cbSize;  ///< the record's size in bytes
    HWND hWnd;     ///< the icon's window, when guidItem is GUID_NULL
    UINT uID;      ///< the icon's number for that window
    GUID guidItem; ///< the icon's GUID, or GUID_NULL to name it by window and number
};

#ifdef _WIN64
static_assert(sizeof(TNotifyIconData) == 976, "the full wide record is 976 bytes on x86-64");
static_assert(offsetof(TNotifyIconData, hWnd) == 8 && offsetof(TNotifyIconData, uID) == 16);
static_assert(offsetof(TNotifyIconData, uFlags) == 20 && offsetof(TNotifyIconData, uCallbackMessage) == 24);
static_assert(offsetof(TNotifyIconData, hIcon) == 32 && offsetof(TNotifyIconData, szTip) == 40);
static_assert(offsetof(TNotifyIconData, dwState) == 296 && offsetof(TNotifyIconData, szInfo) == 304);
static_assert(offsetof(TNotifyIconData, uTimeout) == 816 && offsetof(TNotifyIconData, szInfoTitle) == 820);
static_assert(offsetof(TNotifyIconData, dwInfoFlags) == 948 && offsetof(TNotifyIconData, guidItem) == 952);
static_assert(offsetof(TNotifyIconData, hBalloonIcon) == 968);
static_assert(sizeof(TNotifyIconIdentifier) == 40 && offsetof(TNotifyIconIdentifier, hWnd) == 8);
static_assert(offsetof(TNotifyIconIdentifier, uID) == 16 && offsetof(TNotifyIconIdentifier, guidItem) == 20);
#else
static_assert(sizeof(TNotifyIconData) == 956, "the full wide record is 956 bytes on i686");
static_assert(offsetof(TNotifyIconData, hWnd) == 4 && offsetof(TNotifyIconData, uID) == 8);
static_assert(offsetof(TNotifyIconData, uFlags) == 12 && offsetof(TNotifyIconData, uCallbackMessage) == 16);
static_assert(offsetof(TNotifyIconData, hIcon) == 20 && offsetof(TNotifyIconData, szTip) == 24);
static_assert(offsetof(TNotifyIconData, dwState) == 280 && offsetof(TNotifyIconData, szInfo) == 288);
static_assert(offsetof(TNotifyIconData, uTimeout) == 800 && offsetof(TNotifyIconData, szInfoTitle) == 804);
static_assert(offsetof(TNotifyIconData, dwInfoFlags) == 932 && offsetof(TNotifyIconData, guidItem) == 936);
static_assert(offsetof(TNotifyIconData, hBalloonIcon) == 952);
static_assert(sizeof(TNotifyIconIdentifier) == 28 && offsetof(TNotifyIconIdentifier, hWnd) == 4);
static_assert(offsetof(TNotifyIconIdentifier, uID) == 8 && offsetof(TNotifyIconIdentifier, guidItem) == 12);
#endif
// The platform's record agrees up to the GUID under any setting.
static_assert(offsetof(TNotifyIconData, guidItem) == NOTIFYICONDATAW_V2_SIZE, "the platform's wide layout");

/// The shell and input seam: every Shell_NotifyIcon call and the few input reads of the library go
/// through these replaceable functions. The defaults call the real API.
///
/// The DPI of a window is among the reads: a notice of a DPI change (WM_DPICHANGED) can come from
/// any process, so the library believes a DPI only from this answer, and a test changes the answer
/// the way the system would before it delivers the notice.
struct TShellApi {
    /// Shell_NotifyIcon with one of NIM_ADD, NIM_MODIFY, NIM_DELETE, NIM_SETVERSION, NIM_SETFOCUS;
    /// true when accepted.
    std::function<bool(DWORD Message, const TNotifyIconData& Data)> NotifyIcon;
    /// Shell_NotifyIconGetRect where the system has it (Windows 7 and later): S_OK with the icon's
    /// rectangle on screen; E_NOTIMPL where the system lacks the call or does not say.
    std::function<HRESULT(const TNotifyIconIdentifier& Icon, RECT& Rect)> GetIconRect;
    /// The cursor's screen position; false when it cannot be read.
    std::function<bool(POINT& Pos)> GetCursorPos;
    /// GetAsyncKeyState: the state of VirtualKey now (the high bit set while it is down).
    std::function<SHORT(int VirtualKey)> GetAsyncKeyState;
    /// GetDoubleClickTime: the longest time between the clicks of a double click, in milliseconds.
    std::function<UINT()> GetDoubleClickTime;
    /// GetDpiForWindow where the system has it (Windows 10 1607 and later): the DPI the system keeps
    /// Wnd at; 0 where the system lacks the call or does not know the window. WindowDpi (Dpi.h) falls
    /// back to the window's monitor, then to the screen, when it answers 0.
    std::function<UINT(HWND Wnd)> GetDpiForWindow;
};

/// The functions in use now. Replace members to observe or feed them; RealShell() gives the defaults.
TShellApi& Shell();
/// The real API's functions, for a test that wraps them.
TShellApi RealShell();

} // namespace zelta

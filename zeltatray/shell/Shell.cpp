#include <zeltatray/shell/Shell.h>

namespace zelta {

namespace {

bool RealNotifyIcon(DWORD message, const TNotifyIconData& data)
{
    // The same layout, member for member (Shell.h holds the offsets); the shell only reads it.
    auto* record = const_cast<NOTIFYICONDATAW*>(reinterpret_cast<const NOTIFYICONDATAW*>(&data));
    return Shell_NotifyIconW(message, record) != FALSE;
}

// Looked up rather than imported: a system older than Windows 7 lacks it, and the program must
// still start there.
HRESULT RealGetIconRect(const TNotifyIconIdentifier& icon, RECT& rect)
{
    using TGetRect = HRESULT(WINAPI*)(const TNotifyIconIdentifier*, RECT*);
    HMODULE shell = GetModuleHandleW(L"shell32.dll"); // loaded: Shell_NotifyIconW is imported from it
    const auto getRect = shell
        ? reinterpret_cast<TGetRect>(reinterpret_cast<void*>(GetProcAddress(shell, "Shell_NotifyIconGetRect")))
        : nullptr;
    return getRect ? getRect(&icon, &rect) : E_NOTIMPL;
}

// Looked up rather than imported, for the same reason: Windows 10 1607 brought it.
UINT RealGetDpiForWindow(HWND wnd)
{
    using TGetDpi = UINT(WINAPI*)(HWND);
    static const auto getDpi = reinterpret_cast<TGetDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return getDpi && wnd ? getDpi(wnd) : 0;
}

} // namespace

TShellApi RealShell()
{
    TShellApi api;
    api.NotifyIcon = RealNotifyIcon;
    api.GetIconRect = RealGetIconRect;
    api.GetCursorPos = [](POINT& pos) { return ::GetCursorPos(&pos) != FALSE; };
    api.GetAsyncKeyState = [](int key) { return ::GetAsyncKeyState(key); };
    api.GetDoubleClickTime = [] { return ::GetDoubleClickTime(); };
    api.GetDpiForWindow = RealGetDpiForWindow;
    return api;
}

TShellApi& Shell()
{
    static TShellApi current = RealShell();
    return current;
}

} // namespace zelta

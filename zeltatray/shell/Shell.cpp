#include <zeltatray/shell/Shell.h>

#include <zeltatray/base/internal/OptionalFunction.h>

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
    static const TOptionalFunction<TGetRect> getRect(L"shell32.dll", "Shell_NotifyIconGetRect");
    return getRect ? getRect(&icon, &rect) : E_NOTIMPL;
}

// Looked up rather than imported, for the same reason: Windows 10 1607 brought it. Typed here: the
// headers declare it only for a newer WINVER than the library's.
UINT RealGetDpiForWindow(HWND wnd)
{
    using TGetDpi = UINT(WINAPI*)(HWND);
    static const TOptionalFunction<TGetDpi> getDpi(L"user32.dll", "GetDpiForWindow");
    return getDpi && wnd ? getDpi(wnd) : 0;
}

} // namespace

TShellApi RealShell()
{
    TShellApi api;
    // Lambdas rather than the functions themselves: a std::function holding a function pointer
    // names the pointer's type information, which links libstdc++'s type-information classes for
    // pointers, functions and every fundamental type into each tray program.
    api.NotifyIcon = [](DWORD message, const TNotifyIconData& data) { return RealNotifyIcon(message, data); };
    api.GetIconRect = [](const TNotifyIconIdentifier& icon, RECT& rect) { return RealGetIconRect(icon, rect); };
    api.GetCursorPos = [](POINT& pos) { return ::GetCursorPos(&pos) != FALSE; };
    api.GetAsyncKeyState = [](int key) { return ::GetAsyncKeyState(key); };
    api.GetDoubleClickTime = [] { return ::GetDoubleClickTime(); };
    api.GetDpiForWindow = [](HWND wnd) { return RealGetDpiForWindow(wnd); };
    return api;
}

TShellApi& Shell()
{
    // Never destroyed: a component destroyed while the process exits, after this function's
    // statics, still reaches the shell through it (and no program carries its destruction).
    static TShellApi& current = *new TShellApi(RealShell());
    return current;
}

} // namespace zelta

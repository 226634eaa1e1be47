#include <zeltatray/shell/Shell.h>

#include <cstring>

namespace zelta {

namespace {

bool RealNotifyIcon(DWORD message, const TNotifyIconData& data)
{
    if (ProgramCodePage() == GetACP()) {
        auto* record = const_cast<NOTIFYICONDATAA*>(reinterpret_cast<const NOTIFYICONDATAA*>(&data));
        return Shell_NotifyIconA(message, record) != FALSE;
    }
    NOTIFYICONDATAW wide = WideNotifyData(data); // on the stack: a send allocates nothing
    return Shell_NotifyIconW(message, &wide) != FALSE;
}

} // namespace

NOTIFYICONDATAW WideNotifyData(const TNotifyIconData& data)
{
    const UINT codePage = ProgramCodePage();
    NOTIFYICONDATAW wide{};
    wide.cbSize = NOTIFYICONDATAW_V2_SIZE;
    wide.hWnd = data.hWnd;
    wide.uID = data.uID;
    wide.uFlags = data.uFlags;
    wide.uCallbackMessage = data.uCallbackMessage;
    wide.hIcon = data.hIcon;
    auto convert = [codePage](const CHAR* text, size_t capacity, WCHAR* out, size_t outCapacity) {
        int length = static_cast<int>(strnlen(text, capacity));
        int written = MultiByteToWideChar(codePage, 0, text, length, out, static_cast<int>(outCapacity) - 1);
        out[written > 0 ? written : 0] = L'\0';
    };
    convert(data.szTip, sizeof data.szTip, wide.szTip, ARRAYSIZE(wide.szTip));
    wide.dwState = data.dwState;
    wide.dwStateMask = data.dwStateMask;
    convert(data.szInfo, sizeof data.szInfo, wide.szInfo, ARRAYSIZE(wide.szInfo));
    wide.uTimeout = data.uTimeout;
    convert(data.szInfoTitle, sizeof data.szInfoTitle, wide.szInfoTitle, ARRAYSIZE(wide.szInfoTitle));
    wide.dwInfoFlags = data.dwInfoFlags;
    return wide;
}

TShellApi RealShell()
{
    TShellApi api;
    api.NotifyIcon = RealNotifyIcon;
    api.GetCursorPos = [](POINT& pos) { return ::GetCursorPos(&pos) != FALSE; };
    api.GetAsyncKeyState = [](int key) { return ::GetAsyncKeyState(key); };
    api.GetDoubleClickTime = [] { return ::GetDoubleClickTime(); };
    return api;
}

TShellApi& Shell()
{
    static TShellApi current = RealShell();
    return current;
}

} // namespace zelta

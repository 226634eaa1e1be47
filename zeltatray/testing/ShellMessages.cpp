#include <zeltatray/testing/ShellMessages.h>

#include <zeltatray/timer/internal/TimerHandler.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>

namespace zelta {

namespace {

LRESULT Send(HWND Window, UINT Callback, UINT Id, UINT Notification, bool Version4, POINT At)
{
    if (!Version4)
        return SendMessageW(Window, Callback, Id, Notification);
    // Two 16-bit halves each: a screen left of or above the primary one has negative coordinates.
    return SendMessageW(Window, Callback, MAKEWPARAM(static_cast<WORD>(At.x), static_cast<WORD>(At.y)),
                        MAKELPARAM(static_cast<WORD>(Notification), static_cast<WORD>(Id)));
}

} // namespace

LRESULT SendCallback(const TZeltaTrayIcon& Icon, LPARAM Notification)
{
    return SendMessageW(TrayHandler->Window(), TrayCallbackMessage, Icon.TrayId(), Notification);
}

LRESULT SendVersion4Callback(const TZeltaTrayIcon& Icon, UINT Notification, int X, int Y)
{
    return Send(TrayHandler->Window(), TrayCallbackMessage, Icon.TrayId(), Notification, true, POINT{X, Y});
}

LRESULT SendCallback(const TShownIcon& Icon, UINT Notification, POINT At)
{
    return Send(Icon.Key.Window, Icon.CallbackMessage, Icon.Key.Id, Notification, Icon.Version >= 4, At);
}

LRESULT DeliverTick(const TSimpleTimer& Timer)
{
    return SendMessageW(TimerHandler->Window(), WM_TIMER, Timer.Ident(), 0);
}

void BroadcastTaskbarCreated()
{
    // Windows of this thread get it at once, before this returns; a hung one elsewhere is not waited for.
    const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, message, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
}

} // namespace zelta

#include <zeltatray/testing/TrayDriver.h>

#include <zeltatray/testing/ShellMessages.h>
#include <zeltatray/testing/internal/MenuChooser.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>
#include <zeltatray/tray/internal/TrayIconInternals.h>

namespace zelta {

// On a 1920x1080 screen the pointer starts at 1908, 1068.
TTrayDriver::TTrayDriver(TShellRecorder& Shell)
    : shell_(Shell), pointer_{GetSystemMetrics(SM_CXSCREEN) - 12, GetSystemMetrics(SM_CYSCREEN) - 12}
{
}

UINT TTrayDriver::VersionOf(const TIconRef& Icon) const
{
    const std::optional<TShownIcon> icon = shell_.FindIcon(Icon);
    // An unknown icon reads as classic; Raise then finds nothing and answers false.
    return icon ? icon->Version : 0;
}

bool TTrayDriver::Raise(const TIconRef& Icon, std::initializer_list<UINT> Notifications)
{
    // The fed position stays after the call and replaces a fed cursor failure.
    shell_.FeedCursor(pointer_.x, pointer_.y);
    bool sent = false;
    for (UINT notification : Notifications) {
        // Looked up before each: a handler may have removed the icon, and the shell then sends no more.
        const std::optional<TShownIcon> icon = shell_.FindIcon(Icon);
        if (!icon || icon->CallbackMessage == 0)
            return sent;
        // Sent from the copy FindIcon returned, so a handler that removes the icon can't
        // invalidate it.
        SendCallback(*icon, notification, pointer_);
        sent = true;
    }
    return sent;
}

void TTrayDriver::EndDoubleClickWait(const TIconRef& Icon)
{
    const std::optional<TShownIcon> icon = shell_.FindIcon(Icon);
    if (!icon || !TrayHandler || icon->Key.Window != TrayHandler->Window())
        return;
    TZeltaTrayIcon* component = TrayHandler->Find(icon->Key.Id);
    if (component && TTrayIconInternals::ClickDelayTimer(*component).Active())
        DeliverTick(TTrayIconInternals::ClickDelayTimer(*component));
}

bool TTrayDriver::Click(const TIconRef& Icon)
{
    const bool sent = VersionOf(Icon) >= 4 ? Raise(Icon, {WM_LBUTTONDOWN, WM_LBUTTONUP, NIN_SELECT})
                                           : Raise(Icon, {WM_LBUTTONDOWN, WM_LBUTTONUP});
    if (sent)
        EndDoubleClickWait(Icon);
    return sent;
}

bool TTrayDriver::DoubleClick(const TIconRef& Icon)
{
    const bool sent = VersionOf(Icon) >= 4
        ? Raise(Icon, {WM_LBUTTONDOWN, WM_LBUTTONUP, NIN_SELECT, WM_LBUTTONDBLCLK, WM_LBUTTONUP, NIN_SELECT})
        : Raise(Icon, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
    if (sent)
        EndDoubleClickWait(Icon);
    return sent;
}

bool TTrayDriver::RightClick(const TIconRef& Icon, const std::string& Caption)
{
    // Version 3 and 4 shells ask for the menu after the release; the program may open it at the press.
    const UINT version = VersionOf(Icon);
    // Must exist before the sends: the menu's loop runs inside Raise, and the chooser acts from
    // within it.
    TMenuChooser chooser(Caption);
    const bool sent = version >= 3 ? Raise(Icon, {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU})
                                   : Raise(Icon, {WM_RBUTTONDOWN, WM_RBUTTONUP});
    return sent && chooser.Done();
}

bool TTrayDriver::BalloonClick(const TIconRef& Icon)
{
    return Raise(Icon, {NIN_BALLOONUSERCLICK});
}

bool TTrayDriver::BalloonTimeout(const TIconRef& Icon)
{
    return Raise(Icon, {NIN_BALLOONTIMEOUT});
}

void TTrayDriver::TaskbarCreated()
{
    // Forgetting comes first: a recorder answering alone refuses to add an icon it still holds, so
    // icons added again during the broadcast would be turned down.
    shell_.ForgetIcons();
    BroadcastTaskbarCreated();
}

} // namespace zelta

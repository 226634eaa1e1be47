// The tray icon's identity for the shell (window and number, and a GUID when one is set, with the
// fall-back when the shell refuses it) and its place on screen.
#include <zeltatray/tray/ZeltaTrayIcon.h>

namespace zelta {

// The shell refuses a GUID that it holds for another executable's path (the program moved, or
// another program claims it); the icon must still show.
bool TZeltaTrayIcon::AddWithoutGuid()
{
    guidRefused_ = true;
    ApplyIdentity();
    if (SendToShell(NIM_ADD))
        return true;
    // Refused without it as well: the GUID was not the reason (the shell holds the icon already, or
    // has no notification area yet), so the icon keeps it.
    guidRefused_ = false;
    ApplyIdentity();
    return false;
}

void TZeltaTrayIcon::ApplyIdentity()
{
    notifyData_.guidItem = SendsGuid() ? *guid_ : GUID{};
    notifyData_.uFlags = StandingFlags();
}

void TZeltaTrayIcon::SetGuid(const std::optional<GUID>& Value)
{
    if (Value == guid_)
        return; // a remove and an add for nothing would make the icon flicker
    const bool identityChanges = !guidRefused_;
    // The shell knows a shown icon by the identity it was added with: it goes under that one and
    // comes back under the new one.
    const bool readd = identityChanges && iconVisible_;
    if (readd)
        SendToShell(NIM_DELETE);
    guid_ = Value;
    ApplyIdentity();
    if (readd)
        AddToTray();
}

TIconRect TZeltaTrayIcon::IconRect() const
{
    TIconRect answer;
    if (!iconVisible_)
        return answer;
    TNotifyIconIdentifier identifier{};
    identifier.cbSize = sizeof identifier;
    identifier.hWnd = notifyData_.hWnd;
    identifier.uID = notifyData_.uID;
    identifier.guidItem = notifyData_.guidItem; // zero (GUID_NULL) when the icon goes by window and number
    RECT rect{};
    if (Shell().GetIconRect && SUCCEEDED(Shell().GetIconRect(identifier, rect))) {
        answer.Source = irsShell;
        answer.Rect = rect;
    } else if (lastShellPos_) {
        const TIconMetrics size = TrayIconMetrics();
        const LONG left = lastShellPos_->x - size.Width / 2;
        const LONG top = lastShellPos_->y - size.Height / 2;
        answer.Source = irsCallback;
        answer.Rect = RECT{left, top, left + size.Width, top + size.Height};
    }
    return answer;
}

bool TZeltaTrayIcon::UpdateTray()
{
    // The picture is made even when nothing is sent: a picture that cannot be made fails the
    // property write that changed it, not a later add.
    return PrepareNotifyData() && shellHoldsIcon_ && Shell().NotifyIcon(NIM_MODIFY, notifyData_);
}

} // namespace zelta

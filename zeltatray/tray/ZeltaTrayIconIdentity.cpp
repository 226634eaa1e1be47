// The tray icon's identity for the shell (window and number, and a GUID when one is set) and its
// place on screen; the shell registration keeps both, and the fall-back when the shell refuses the GUID.
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <zeltatray/tray/internal/GuiWork.h>
#include <zeltatray/tray/internal/ShellRegistration.h>

namespace zelta {

const std::optional<GUID>& TZeltaTrayIcon::Guid() const
{
    return shell_->Guid();
}

void TZeltaTrayIcon::SetGuid(const std::optional<GUID>& Given)
{
    RequireGuiThread("TZeltaTrayIcon::SetGuid");
    // GUID_NULL names no icon: the shell would take it for "by window and number" in one call and
    // for a GUID in another.
    const std::optional<GUID> Value = Given && *Given != GUID{} ? Given : std::nullopt;
    if (Value == shell_->Guid())
        return; // a remove and an add for nothing would make the icon flicker
    // The shell knows a shown icon by the identity it was added with: it goes under that one and
    // comes back under the new one. An icon whose GUID was refused keeps going by window and number.
    const bool readd = !shell_->GuidRefused() && iconVisible_;
    if (readd && ReadyToSend())
        shell_->Delete();
    shell_->SetGuid(Value);
    if (readd)
        AddToTray();
}

TIconRect TZeltaTrayIcon::IconRect() const
{
    RequireGuiThread("TZeltaTrayIcon::IconRect");
    if (!iconVisible_)
        return TIconRect{};
    return shell_->Place(TrayIconMetrics());
}

} // namespace zelta

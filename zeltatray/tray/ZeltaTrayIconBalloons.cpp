// The tray icon's balloons: the four standard kinds, and the program's own picture, silence and
// quiet time. A balloon is a modify of the icon with NIF_INFO; the record's standing flags come back
// after it.
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Handles.h>
#include <zeltatray/base/Text.h>
#include <zeltatray/graphics/internal/IconBitmaps.h>
#include <zeltatray/tray/internal/GuiWork.h>
#include <zeltatray/tray/internal/ShellRegistration.h>

namespace zelta {

namespace {

constexpr DWORD kBalloonIconFlags[4] = {NIIF_NONE, NIIF_INFO, NIIF_WARNING, NIIF_ERROR};

// Whether Handle is an icon the system still has: a program may destroy a TIcon's handle behind
// its back, and the number may since name nothing, or another object.
bool LiveIcon(HICON Handle)
{
    TIconBitmaps bitmaps;
    return ReadIconBitmaps(Handle, bitmaps);
}

// The handle of the program's own balloon picture, or 0 for none (no picture, an empty one,
// unreadable data, or a handle destroyed behind the TIcon: the kind's picture stands in); Large when
// the shell should show it large.
HICON BalloonPicture(const TIcon* Picture, bool& Large)
{
    Large = false;
    if (!Picture || Picture->Empty())
        return nullptr;
    try {
        HICON handle = Picture->Handle();
        if (handle && !LiveIcon(handle))
            return nullptr;
        Large = handle && Picture->Width() >= GetSystemMetrics(SM_CXICON) &&
            Picture->Height() >= GetSystemMetrics(SM_CYICON);
        return handle;
    } catch (const EReadError&) {
        return nullptr;
    }
}

} // namespace

bool TZeltaTrayIcon::ShowBalloon(const std::string& Title, const std::string& Text, TBalloonIconKind Kind,
                                 uint8_t Seconds)
{
    return ShowBalloon(Title, Text, Kind, Seconds, TBalloonOptions{});
}

bool TZeltaTrayIcon::ShowBalloon(const std::string& Title, const std::string& Text, TBalloonIconKind Kind,
                                 uint8_t Seconds, const TBalloonOptions& Options)
{
    RequireGuiThread("TZeltaTrayIcon::ShowBalloon");
    HideBalloon();
    TNotifyIconData& data = shell_->Record();
    const DWORD kindFlags = kBalloonIconFlags[Kind & 3];
    // The standing flags come back also when the send throws: a flag left set would show the
    // balloon again with every later tip or picture update. The picture is only borrowed, so the
    // record forgets it: a later removal send must not name a handle that may be gone.
    TScopeExit standing([this, &data, kindFlags] {
        data.uFlags = shell_->StandingFlags();
        if (data.hBalloonIcon) {
            data.hBalloonIcon = nullptr;
            data.dwInfoFlags = (data.dwInfoFlags & ~(NIIF_ICON_MASK | NIIF_LARGE_ICON)) | kindFlags;
        }
    });
    data.uFlags |= NIF_INFO;
    CopyWholeChars(data.szInfo, Text);
    CopyWholeChars(data.szInfoTitle, Title);
    data.uTimeout = Seconds * 1000u;
    bool large = false;
    data.hBalloonIcon = BalloonPicture(Options.Picture, large);
    DWORD flags = data.hBalloonIcon ? NIIF_USER | (large ? NIIF_LARGE_ICON : 0) : kindFlags;
    if (Options.NoSound)
        flags |= NIIF_NOSOUND;
    if (Options.RespectQuietTime)
        flags |= NIIF_RESPECT_QUIET_TIME;
    data.dwInfoFlags = flags;
    return UpdateTray();
}

bool TZeltaTrayIcon::HideBalloon()
{
    RequireGuiThread("TZeltaTrayIcon::HideBalloon");
    // A send with NIF_INFO and an empty text asks the shell to take the icon's balloon away.
    TNotifyIconData& data = shell_->Record();
    TScopeExit standing([this, &data] { data.uFlags = shell_->StandingFlags(); });
    data.uFlags |= NIF_INFO;
    data.szInfo[0] = '\0';
    return UpdateTray();
}

} // namespace zelta

// One tray icon's registration with the shell: the record, the sends and what their answers say,
// the GUID with its fall-back, the notification version and the icon's place.
#include <zeltatray/tray/internal/ShellRegistration.h>

#include <cstring>
#include <iterator>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Text.h>

namespace zelta {

namespace {

constexpr UINT kStandingFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP; // 7
// The version each NotifyBehavior asks the shell for: classic, 3 and 4.
constexpr UINT kVersionOfBehavior[] = {0, 3, 4};

// Any other behaviour acts as 0, and the shell must be told so: left at 4 it would go on sending
// version-4 callbacks, which an icon acting as 0 does not decode.
UINT VersionOf(uint8_t Behavior)
{
    return Behavior < std::size(kVersionOfBehavior) ? kVersionOfBehavior[Behavior] : 0;
}

} // namespace

// A call to the shell waits for the taskbar, and meanwhile the thread handles what other threads
// send it: the icon's callbacks among them, which must not run inside the call (TTrayIconHandler
// holds them back while InShellCall). The icon hears when the outermost call has returned.
class TShellRegistration::TCall {
public:
    explicit TCall(const TShellRegistration& Registration) : registration_(Registration) { ++registration_.calls_; }
    ~TCall()
    {
        if (--registration_.calls_ == 0 && registration_.callsEnded_)
            registration_.callsEnded_();
    }
    TCall(const TCall&) = delete;
    TCall& operator=(const TCall&) = delete;

private:
    const TShellRegistration& registration_;
};

TShellRegistration::TShellRegistration(HWND Window, UINT Id, UINT CallbackMessage)
{
    std::memset(&record_, 0, sizeof record_);
    record_.cbSize = sizeof record_;
    record_.hWnd = Window;
    record_.uID = Id;
    record_.uFlags = kStandingFlags;
    record_.uCallbackMessage = CallbackMessage;
}

// A version-4 icon shows the standard tip only when it asks for it (NIF_SHOWTIP); the record's
// guidItem names the icon when NIF_GUID is set.
UINT TShellRegistration::StandingFlags() const
{
    const UINT flags = SpeaksVersion4() ? kStandingFlags | NIF_SHOWTIP : kStandingFlags;
    return SendsGuid() ? flags | NIF_GUID : flags;
}

void TShellRegistration::PutPicture(const TIcon& Picture)
{
    try {
        record_.hIcon = picture_.For(Picture.Handle());
    } catch (const EReadError&) {
        record_.hIcon = nullptr; // unreadable picture data: the icon goes without a picture
    }
}

// Converted here, once, not at every send that carries it.
void TShellRegistration::PutTip(std::string_view Tip)
{
    CopyWholeChars(record_.szTip, Tip);
}

bool TShellRegistration::Send(DWORD Message)
{
    bool accepted = false;
    {
        const TCall call(*this);
        accepted = Shell().NotifyIcon(Message, record_);
    }
    picture_.Sent();
    return accepted;
}

TShellRegistration::TAdded TShellRegistration::Add()
{
    if (Send(NIM_ADD))
        return TAdded::Added;
    // Refused: the shell may hold the icon already, under the identity it has. Then no fall-back:
    // an add without the GUID would be a second icon on a shell that tells icons apart by GUID.
    if (Send(NIM_MODIFY))
        return TAdded::Held;
    return FallBackFromGuid();
}

TShellRegistration::TAdded TShellRegistration::AddLost()
{
    return Send(NIM_ADD) ? TAdded::Added : FallBackFromGuid();
}

TShellRegistration::TAdded TShellRegistration::FallBackFromGuid()
{
    if (!SendsGuid())
        return TAdded::Refused;
    guidRefused_ = true;
    ApplyIdentity();
    if (Send(NIM_ADD))
        return TAdded::AddedWithoutGuid;
    // Refused without it as well: the GUID was not the reason (the shell holds the icon already, or
    // has no notification area yet), so the icon keeps it.
    guidRefused_ = false;
    ApplyIdentity();
    return TAdded::Refused;
}

bool TShellRegistration::Delete()
{
    return Send(NIM_DELETE);
}

bool TShellRegistration::Modify()
{
    return Send(NIM_MODIFY);
}

bool TShellRegistration::SetBehavior(uint8_t Value)
{
    behavior_ = Value;
    const UINT flags = StandingFlags();
    const bool flagsChanged = flags != record_.uFlags;
    record_.uFlags = flags;
    record_.uVersion = VersionOf(Value);
    const TCall call(*this);
    Shell().NotifyIcon(NIM_SETVERSION, record_);
    return flagsChanged;
}

bool TShellRegistration::GiveFocusBack()
{
    // The record names the icon (window and number, or GUID); the shell reads nothing else of it.
    return SpeaksVersion4() && Send(NIM_SETFOCUS);
}

// The version is set afresh: a balloon's timeout shares its member in the record.
// A new icon is at version 0 in the shell already.
void TShellRegistration::SendVersionAgain()
{
    const UINT version = VersionOf(behavior_);
    if (version == 0)
        return;
    record_.uVersion = version;
    const TCall call(*this);
    Shell().NotifyIcon(NIM_SETVERSION, record_);
}

void TShellRegistration::SetGuid(const std::optional<GUID>& Value)
{
    guid_ = Value;
    ApplyIdentity();
}

void TShellRegistration::ApplyIdentity()
{
    record_.guidItem = SendsGuid() ? *guid_ : GUID{};
    record_.uFlags = StandingFlags();
}

void TShellRegistration::HeardAt(POINT Pos)
{
    // Any process can send a version-4 callback with any position: only one on a screen is a place.
    if (MonitorFromPoint(Pos, MONITOR_DEFAULTTONULL))
        lastPos_ = Pos;
}

TIconRect TShellRegistration::Place(const TIconMetrics& Size) const
{
    TIconRect answer;
    TNotifyIconIdentifier identifier{};
    identifier.cbSize = sizeof identifier;
    identifier.hWnd = record_.hWnd;
    identifier.uID = record_.uID;
    identifier.guidItem = record_.guidItem; // zero (GUID_NULL) when the icon goes by window and number
    RECT rect{};
    HRESULT asked = E_NOTIMPL;
    if (Shell().GetIconRect) {
        const TCall call(*this);
        asked = Shell().GetIconRect(identifier, rect);
    }
    if (SUCCEEDED(asked)) {
        answer.Source = irsShell;
        answer.Rect = rect;
    } else if (lastPos_) {
        const LONG left = lastPos_->x - Size.Width / 2;
        const LONG top = lastPos_->y - Size.Height / 2;
        answer.Source = irsCallback;
        answer.Rect = RECT{left, top, left + Size.Width, top + Size.Height};
    }
    return answer;
}

} // namespace zelta

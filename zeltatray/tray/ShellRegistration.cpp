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

} // namespace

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
    const bool accepted = Shell().NotifyIcon(Message, record_);
    picture_.Sent();
    if (Message == NIM_ADD && accepted)
        holds_ = true;
    else if (Message == NIM_DELETE)
        holds_ = false; // refused or not, the shell holds no such icon now
    return accepted;
}

TShellRegistration::TAdded TShellRegistration::Add()
{
    if (Send(NIM_ADD))
        return TAdded::Added;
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
    return holds_ && Shell().NotifyIcon(NIM_MODIFY, record_);
}

bool TShellRegistration::SetBehavior(uint8_t Value)
{
    behavior_ = Value;
    const UINT flags = StandingFlags();
    const bool flagsChanged = flags != record_.uFlags;
    record_.uFlags = flags;
    // An unknown behaviour acts as 0 and asks for no version: uVersion may hold a balloon's timeout.
    if (Value < std::size(kVersionOfBehavior)) {
        record_.uVersion = kVersionOfBehavior[Value];
        Shell().NotifyIcon(NIM_SETVERSION, record_);
    }
    return flagsChanged;
}

// The version is set afresh: a balloon's timeout shares its member in the record.
void TShellRegistration::SendVersionAgain()
{
    if (behavior_ == 0 || behavior_ >= std::size(kVersionOfBehavior))
        return;
    record_.uVersion = kVersionOfBehavior[behavior_];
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

TIconRect TShellRegistration::Place(const TIconMetrics& Size) const
{
    TIconRect answer;
    TNotifyIconIdentifier identifier{};
    identifier.cbSize = sizeof identifier;
    identifier.hWnd = record_.hWnd;
    identifier.uID = record_.uID;
    identifier.guidItem = record_.guidItem; // zero (GUID_NULL) when the icon goes by window and number
    RECT rect{};
    if (Shell().GetIconRect && SUCCEEDED(Shell().GetIconRect(identifier, rect))) {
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

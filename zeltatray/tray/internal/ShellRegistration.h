#pragma once
/// \file
/// TShellRegistration: what one tray icon tells the shell, and what the shell's answers say it holds.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include <zeltatray/graphics/Icon.h>
#include <zeltatray/shell/Dpi.h>
#include <zeltatray/shell/Shell.h>
#include <zeltatray/tray/IconRect.h>
#include <zeltatray/tray/internal/ShellPicture.h>

namespace zelta {

/// One icon's registration with the shell: the notification record every send hands over, refreshed
/// in place (a send allocates nothing); the picture the shell is handed for the icon's own; the
/// identity besides window and number (a GUID, until the shell refuses it); the notification version;
/// whether the shell holds the icon, as its answers say; and where the last callback that carried a
/// position happened. Whether a send may go at all (a designer's icon without its preview sends
/// nothing) is the icon's decision.
class TShellRegistration {
public:
    /// The record of icon Id of Window, with the standing flags and the callback message; nothing
    /// sent yet, and the shell holds nothing.
    TShellRegistration(HWND Window, UINT Id, UINT CallbackMessage);
    TShellRegistration(const TShellRegistration&) = delete;
    TShellRegistration& operator=(const TShellRegistration&) = delete;

    /// The record as it was last sent, or is about to be.
    const TNotifyIconData& Record() const { return record_; }
    /// The record, for a send that carries more than the standing members (a balloon's): it puts
    /// StandingFlags back afterwards.
    TNotifyIconData& Record() { return record_; }
    /// The flags every send carries: message, picture and tip, the tip shown by a version-4 shell
    /// (NIF_SHOWTIP), and the GUID while it is used.
    UINT StandingFlags() const;

    /// The icon's own picture changed (its handle may even be the same number again).
    void PictureChanged() { picture_.Invalidate(); }
    /// Picture, about to become the icon's, was made Width pixels wide (see TShellPicture::Expect).
    void ExpectPicture(HICON Picture, int Width) { picture_.Expect(Picture, Width); }
    /// Puts what the shell must be handed for Picture into the record; unreadable picture data goes
    /// as no picture.
    void PutPicture(const TIcon& Picture);
    /// Puts Tip, in the program's code page, into the record, cut between characters.
    void PutTip(std::string_view Tip);

    /// What an add came to.
    enum class TAdded : uint8_t { Refused, Added, AddedWithoutGuid };
    /// NIM_ADD with the record. A refusal of an icon with a GUID is tried once more without it: the
    /// shell refuses a GUID it holds for another executable's path, and the icon must still show. It
    /// goes by window and number from then on, or keeps the GUID when that was refused as well (the
    /// GUID was not the reason then).
    TAdded Add();
    /// NIM_DELETE; false when the shell did not hold the icon. Refused or not, it holds none now.
    bool Delete();
    /// NIM_MODIFY with the record; nothing is sent while the shell surely does not hold the icon
    /// (no add accepted yet, or a delete sent since): it would only be refused.
    bool Modify();
    /// Nothing was sent where a send was due: the copy of the picture the last send replaced can go.
    void NothingSent() { picture_.Sent(); }
    /// False only while the shell surely does not hold the icon. A "TaskbarCreated" leaves it as it
    /// is: anyone can send that notice, and the real one's add is accepted anyway.
    bool Holds() const { return holds_; }

    /// The icon's NotifyBehavior: 0 classic, 1 version 3, 2 version 4; any other value acts as 0.
    uint8_t Behavior() const { return behavior_; }
    /// Whether callbacks come in the version-4 layout.
    bool SpeaksVersion4() const { return behavior_ == 2; }
    /// Sets Behavior and sends NIM_SETVERSION for 0, 1 or 2; true when the standing flags changed
    /// with it (the tip's), which the shell learns only from an add or a modify.
    bool SetBehavior(uint8_t Value);
    /// The shell forgets an icon's version with the icon: an icon added again asks again for a
    /// version newer than the oldest.
    void SendVersionAgain();

    /// The GUID the icon was given, or none.
    const std::optional<GUID>& Guid() const { return guid_; }
    /// Whether the shell refused the GUID once: the icon then goes by window and number for good.
    bool GuidRefused() const { return guidRefused_; }
    /// Sets Guid and puts the identity the sends carry into the record; nothing is sent.
    void SetGuid(const std::optional<GUID>& Value);

    /// A callback in the version-4 layout happened at Pos on the icon.
    void HeardAt(POINT Pos) { lastPos_ = Pos; }
    /// The icon left the tray, or the tray was made again: where it was says nothing any more.
    void ForgetPlace() { lastPos_.reset(); }
    /// Where the icon is: the shell's answer where it gives one, else a square of Size centred on
    /// the last position a callback carried, else unknown.
    TIconRect Place(const TIconMetrics& Size) const;

private:
    bool SendsGuid() const { return guid_.has_value() && !guidRefused_; }
    void ApplyIdentity();
    bool Send(DWORD Message);

    TNotifyIconData record_{};
    TShellPicture picture_; ///< what the shell is handed for the icon's picture
    std::optional<GUID> guid_;
    bool guidRefused_ = false;
    bool holds_ = false;
    uint8_t behavior_ = 0;
    std::optional<POINT> lastPos_; ///< where the last version-4 callback with a position happened
};

} // namespace zelta

#pragma once
/// \file
/// TShellRegistration: what one tray icon tells the shell, and what the shell's answers mean.
#include <windows.h>

#include <cstdint>
#include <functional>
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
/// and where the last callback that carried a position happened. It keeps no record of whether the
/// shell holds the icon: the shell's answers are the only word on that, and each decision asks it.
/// Whether a send may go at all (an icon not meant to be shown, a designer's icon without its preview)
/// is the icon's decision.
class TShellRegistration {
public:
    /// The record of icon Id of Window, with the standing flags and the callback message; nothing
    /// sent yet.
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
    enum class TAdded : uint8_t {
        Refused,         ///< the shell does not hold the icon
        Added,           ///< the shell took the add
        Held,            ///< the add was refused, but the shell holds the icon already (the modify says so)
        AddedWithoutGuid ///< the shell refused the GUID and took the icon by window and number
    };
    /// NIM_ADD with the record. A refused add is followed by a NIM_MODIFY with the same record, which
    /// tells whether the shell holds the icon already (a "TaskbarCreated" anyone can send, an add the
    /// shell took after the call had timed out): then it is held under the identity it has, and
    /// nothing falls back. Otherwise a refusal of an icon with a GUID is tried once more without it:
    /// the shell refuses a GUID it holds for another executable's path, and the icon must still show.
    /// It goes by window and number from then on, or keeps the GUID when that was refused as well (the
    /// GUID was not the reason then).
    TAdded Add();
    /// The same for an icon whose modify the shell has just refused (it lost the icon, or never took
    /// it): no modify is asked again before the GUID's fall-back.
    TAdded AddLost();
    /// NIM_DELETE; false when the shell did not hold the icon.
    bool Delete();
    /// NIM_MODIFY with the record; false when the shell does not hold the icon.
    bool Modify();
    /// NIM_SETFOCUS: the keyboard focus back to the icon in the notification area, as a version-4
    /// shell expects after the icon's own menu, opened from the keyboard, has closed. Nothing is
    /// sent for an icon of another version; false then, or when refused (the shell does not hold it).
    bool GiveFocusBack();
    /// Nothing was sent where a send was due: the copy of the picture the last send replaced can go.
    void NothingSent() { picture_.Sent(); }

    /// Whether a call to the shell for this icon is under way: the shell's callbacks that another
    /// thread sends meanwhile are handled inside it, and the shared window holds them back.
    bool InShellCall() const { return calls_ > 0; }
    /// Called each time the outermost shell call for the icon has returned (may be empty).
    void SetCallsEnded(std::function<void()> Ended) { callsEnded_ = std::move(Ended); }

    /// The icon's NotifyBehavior: 0 classic, 1 version 3, 2 version 4; any other value acts as 0 in
    /// full: the shell is told version 0.
    uint8_t Behavior() const { return behavior_; }
    /// Whether callbacks come in the version-4 layout.
    bool SpeaksVersion4() const { return behavior_ == 2; }
    /// Sets Behavior and sends NIM_SETVERSION: version 0, 3 or 4, and 0 for any other value, so that
    /// the shell's callbacks come in the layout the icon decodes. True when the standing flags changed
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

    /// A callback in the version-4 layout happened at Pos on the icon; a position on no monitor
    /// (a forged one) is no place.
    void HeardAt(POINT Pos);
    /// The icon left the tray, or the tray was made again: where it was says nothing any more.
    void ForgetPlace() { lastPos_.reset(); }
    /// Where the icon is: the shell's answer where it gives one, else a square of Size centred on
    /// the last position a callback carried, else unknown.
    TIconRect Place(const TIconMetrics& Size) const;

private:
    bool SendsGuid() const { return guid_.has_value() && !guidRefused_; }
    void ApplyIdentity();
    bool Send(DWORD Message);
    /// Without a GUID, when the shell refused the icon with it.
    TAdded FallBackFromGuid();
    /// Counts a call to the shell as under way while it lives.
    class TCall;

    TNotifyIconData record_{};
    TShellPicture picture_; ///< what the shell is handed for the icon's picture
    std::optional<GUID> guid_;
    bool guidRefused_ = false;
    uint8_t behavior_ = 0;
    mutable uint32_t calls_ = 0;       ///< shell calls under way (nested when a handler ran inside one)
    std::function<void()> callsEnded_; ///< the icon's, set once
    std::optional<POINT> lastPos_;     ///< where the last version-4 callback with a position happened
};

} // namespace zelta

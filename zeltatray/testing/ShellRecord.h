#pragma once
/// \file
/// What a test kit keeps of the program's conversation with the shell: each send as it was made, and
/// the icons and balloons as a shell holding them would have them now.
#include <windows.h>

#include <string>

#include <zeltatray/shell/Shell.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

namespace zelta {

/// How the shell tells one icon from another: the window its callbacks go to and the number.
struct TIconKey {
    HWND Window = nullptr; ///< the window the icon's callbacks go to (hWnd)
    UINT Id = 0;           ///< the icon's number for that window (uID)
    /// Equal when both window and number are.
    bool operator==(const TIconKey&) const = default;
};

/// One send through the shell seam, with what the shell reads out of it. Texts are in the program's
/// code page, as the program gave them.
struct TShellSend {
    DWORD Message = 0;         ///< NIM_ADD, NIM_MODIFY, NIM_DELETE, NIM_SETVERSION, NIM_SETFOCUS
    TNotifyIconData Data{};    ///< the record as it was at the send
    bool Result = false;       ///< the answer the program got
    TIconKey Key;              ///< the icon the send names
    UINT Flags = 0;            ///< which members the send carries (NIF_*)
    UINT CallbackMessage = 0;  ///< the message the icon's callbacks come as (uCallbackMessage)
    HICON Picture = nullptr;   ///< borrowed: the program's handle
    std::string Tip;           ///< the tip, when the send carries NIF_TIP
    DWORD State = 0;           ///< NIS_HIDDEN, where StateMask has it
    DWORD StateMask = 0;       ///< which bits of State the send sets (NIS_*)
    std::string BalloonTitle;  ///< the balloon's title, when the send carries NIF_INFO
    std::string BalloonText;   ///< empty: the send takes a balloon away
    DWORD BalloonFlags = 0;    ///< NIIF_*
    UINT TimeoutOrVersion = 0; ///< a balloon's time in ms; with NIM_SETVERSION, the version
};

/// A balloon the program asked for.
struct TBalloon {
    std::string Title;               ///< the balloon's title, in the program's code page
    std::string Text;                ///< the balloon's text, in the program's code page
    TBalloonIconKind Kind = bikNone; ///< the picture beside the title
    UINT Seconds = 0;                ///< how long the program asked for it to stay
};

/// An icon as the shell holds it after the sends it accepted.
struct TShownIcon {
    TIconKey Key;             ///< the window and number the shell knows the icon by
    UINT CallbackMessage = 0; ///< 0: the program takes no callbacks
    HICON Picture = nullptr;  ///< borrowed: the program's handle
    std::string Tip;          ///< the tip the shell shows for it, in the program's code page
    bool Visible = true;      ///< false once a send set NIS_HIDDEN
    UINT Version = 0;         ///< 0 (classic), 3 or 4: the callback layout the shell uses for it
};

/// The one place that reads the record: the members above, out of a send's record.
TShellSend ReadSend(DWORD Message, const TNotifyIconData& Data, bool Result);
/// A record that names Key's icon and carries nothing else: what a removal needs.
TNotifyIconData RecordNaming(const TIconKey& Key);
/// The balloon a send asks for; nothing when it carries none (no NIF_INFO) or takes it away.
bool BalloonOf(const TShellSend& Send, TBalloon& Balloon);
/// Icon as the shell holds it after it accepted Send (an add or a change of that icon).
void ApplySend(const TShellSend& Send, TShownIcon& Icon);

} // namespace zelta

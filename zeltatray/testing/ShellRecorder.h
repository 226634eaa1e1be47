#pragma once
/// \file
/// TShellRecorder: while it lives, it takes the shell seam's place (Shell()), so a test sees every
/// send the program makes to the notification area and decides what the shell answers. It needs no
/// desktop: by default it answers for the shell itself, as a shell holding the icons would; asked
/// to, it forwards each send to the shell that was there before (the real one) and gives its answer.
/// Its destructor puts the previous seam back, also when a test ends by an exception.
///
/// Several may live at once, and be destroyed in any order: the one made last is in the seam's
/// place, each forwards to what was there when it was made, and one destroyed while a later one
/// lives hands what was there before it to that later one (which then forwards there, and puts it
/// back). The seam never points at a recorder that is gone.
///
/// Framework-neutral: the queries answer plain values, for any test framework or plain asserts.
#include <windows.h>

#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <zeltatray/base/Events.h>
#include <zeltatray/shell/Shell.h>
#include <zeltatray/testing/ShellRecord.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

namespace zelta {

/// Whether a recorder answers for the shell itself or asks the real one too.
enum class TShellAnswer {
    Alone,   ///< no shell is asked: the recorder answers as one would (no desktop needed)
    Forward, ///< every send also reaches the previous seam (the real shell) and its answer stands
};

/// Names an icon the shell holds: by the program's component, by its tip, or by the shell's key.
class TIconRef {
public:
    /// The icon by its component (the shell's key of it now).
    TIconRef(const TZeltaTrayIcon& Icon);
    /// The icon by the shell's key: window and number.
    TIconRef(const TIconKey& Key) : key_(Key) { }
    /// The icon of something the recorder answered (Icons(), FindIcon).
    TIconRef(const TShownIcon& Icon) : key_(Icon.Key) { }
    /// The icon by its tip, in the program's code page: the first held icon that shows exactly Tip.
    TIconRef(std::string Tip) : tip_(std::move(Tip)) { }
    /// The icon by its tip, as a C string.
    TIconRef(const char* Tip) : tip_(Tip) { }

    /// The key it names the icon by; empty when it names it by tip.
    const std::optional<TIconKey>& Key() const { return key_; }
    /// The tip it names the icon by; used only when Key is empty.
    const std::string& Tip() const { return tip_; }

private:
    std::optional<TIconKey> key_;
    std::string tip_; ///< when there is no key
};

/// A recording shell for tests of a program's tray code: in the shell seam's place while it lives,
/// it keeps every send, the icons as a shell holds them and their balloons. Not copyable.
class TShellRecorder {
public:
    /// Takes the shell seam's place (and the cursor, key and double-click-time reads) until destroyed.
    /// Answer picks whether the real shell is asked too; Alone needs no desktop.
    explicit TShellRecorder(TShellAnswer Answer = TShellAnswer::Alone);
    /// Puts back the seam that was there before (normally the real shell), also when a test ends by
    /// an exception. The icons it held are forgotten; a real shell's are left as they are.
    ~TShellRecorder();
    TShellRecorder(const TShellRecorder&) = delete;
    TShellRecorder& operator=(const TShellRecorder&) = delete;

    /// Scripting the answers. Alone, the recorder accepts what a shell holding the icons accepts: an
    /// add of an icon it does not hold, a change, removal or version of one it holds. RefuseNext
    /// refuses the next Count sends of that kind (NIM_ADD: as when there is no taskbar), without
    /// asking the real shell either.
    void RefuseNext(DWORD Message, int Count = 1);
    /// From now on the sends Refused picks are refused too, without asking the real shell: for
    /// example the adds that carry a GUID, to test a program's fallback to window and number.
    using TRefusal = std::function<bool(DWORD Message, const TNotifyIconData& Data)>;
    /// Sets the test that picks the sends to refuse (see TRefusal); an empty function refuses none.
    void RefuseWhen(TRefusal Refused) { refuseWhen_ = std::move(Refused); }

    /// Every send since the recorder came or ClearSends, in order, refused ones too.
    const std::vector<TShellSend>& Sends() const { return sends_; }
    /// Forgets the sends kept so far (not the icons held).
    void ClearSends() { sends_.clear(); }
    /// The sends of one kind (NIM_ADD, NIM_MODIFY, NIM_DELETE, NIM_SETVERSION, NIM_SETFOCUS).
    int Count(DWORD Message) const;

    /// The icons the shell holds now, in the order they were added.
    const std::vector<TShownIcon>& Icons() const { return icons_; }
    /// The icon held now; by tip, the first one held with that tip.
    std::optional<TShownIcon> FindIcon(const TIconRef& Icon) const;
    /// The last balloon asked of that icon, also after it was taken away or (named by component or
    /// key) the icon removed.
    std::optional<TBalloon> LastBalloon(const TIconRef& Icon) const;

    /// The shell forgets every icon, as a taskbar that is made again holds none; with Forward the
    /// real shell's are removed too. The program learns of it from "TaskbarCreated" (TTrayDriver).
    void ForgetIcons();

    /// Input reads: the previous seam's until fed, then these answers.
    void FeedCursor(int X, int Y);
    void FeedCursorFailure();        ///< GetCursorPos answers false
    void FeedKeys(TShiftState Held); ///< any of ssShift, ssCtrl, ssAlt
    /// GetDoubleClickTime answers Ms milliseconds.
    void FeedDoubleClickTime(UINT Ms);
    /// The system's DPI for Wnd answers Dpi from now on, as after the window moved to a monitor of
    /// that DPI or the user changed the scale; other windows keep the previous seam's answer. A test
    /// feeds the DPI first, then delivers WM_DPICHANGED, in the order the system does.
    void FeedWindowDpi(HWND Wnd, UINT Dpi);

private:
    bool NotifyIcon(DWORD Message, const TNotifyIconData& Data);
    bool AnswerAlone(DWORD Message, const TIconKey& Key) const;
    void Remember(const TShellSend& Send);
    bool TakeRefusal(DWORD Message);
    void InstallInput();
    /// Destroyed while Later lives: Later takes over what this one stood on.
    void HandOver(TShellRecorder& Later);

    TShellApi previous_; ///< put back by the destructor
    TShellAnswer answer_;
    std::vector<TShellSend> sends_;
    std::vector<TShownIcon> icons_;
    std::vector<std::pair<TIconKey, TBalloon>> balloons_;
    std::vector<std::pair<DWORD, int>> refusals_; ///< kind, sends still to refuse
    TRefusal refuseWhen_;
    std::optional<POINT> cursor_;
    bool cursorFails_ = false;
    std::optional<TShiftState> keys_;
    std::optional<UINT> doubleClickTime_;
    std::vector<std::pair<HWND, UINT>> windowDpis_; ///< fed answers, by window
};

} // namespace zelta

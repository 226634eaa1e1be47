#pragma once
/// \file
/// THoverTracker: whether the cursor is over a tray icon, for its enter and exit events.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include <zeltatray/timer/SimpleTimer.h>

namespace zelta {

/// The cursor's coming over one icon and leaving it. The shell reports moves over the icon but not
/// the departure: while the cursor is over the icon a 20 ms poll compares the cursor with where the
/// last move left it, and a cursor found elsewhere has left. A version-4 shell says both itself
/// (NIN_POPUPOPEN, NIN_POPUPCLOSE); while it has said the cursor is over the icon the poll stands
/// aside. The poll runs only between an enter and its exit, so an idle program never wakes for it.
/// The icon reports moves and the shell's word and raises what the answers say; the poll's tick
/// raises the exit itself, through the function given, as its last step.
class THoverTracker {
public:
    /// Exit raises the icon's exit event; it may destroy the icon, and with it this tracker.
    explicit THoverTracker(std::function<void()> Exit);
    ~THoverTracker();
    THoverTracker(const THoverTracker&) = delete;
    THoverTracker& operator=(const THoverTracker&) = delete;

    /// Whether enter and exit are followed at all (the icon's WantEnterExitEvents); false at first.
    bool Wanted() const { return wanted_; }
    /// Sets Wanted; false stops a running poll.
    void SetWanted(bool Value);

    /// A move comes: true when it is an arrival, to be raised before the move (then Entered).
    bool MoveEnters() const { return wanted_ && outside_; }
    /// The arrival has been raised: the cursor is over the icon and the poll runs.
    void Entered();
    /// The cursor over the icon last stood at Pos: the poll compares against it.
    void CursorAt(POINT Pos) { last_ = Pos; }
    /// Reads the cursor; when the system cannot tell where it is, the last known position stands
    /// in, so a failed read neither moves the idea of the cursor nor counts as leaving.
    POINT ReadCursor() const;

    /// What the shell's word on the hover asks to raise.
    enum class TChange : uint8_t { None, Enter, Exit };
    /// The shell says the cursor came over the icon (Open) or left it; Enabled: whether the icon
    /// takes input (an arrival is guarded as a move is, a departure is not). The state and the poll
    /// are settled before the answer, whose handler may destroy the icon.
    [[nodiscard]] TChange ShellSays(bool Open, bool Enabled);
    /// The shell's word no longer holds (the icon left the tray, the layout changed): the poll may run.
    void ForgetShell();

    /// The exit poll; gone once retired.
    TSimpleTimer* PollTimer() const { return poll_.get(); }
    /// The icon is being destroyed: the poll stops for good and the shell's word is forgotten.
    void Retire();

private:
    void UpdatePoll();
    void Tick();

    std::function<void()> exit_;
    std::unique_ptr<TSimpleTimer> poll_; ///< owned; the 20 ms exit poll
    bool wanted_ = false;
    bool outside_ = true;    ///< the cursor is not over the icon, as far as is known
    bool fromShell_ = false; ///< the shell said the cursor came over the icon: it will say when it leaves
    POINT last_{0, 0};       ///< where the last move over the icon happened
};

} // namespace zelta

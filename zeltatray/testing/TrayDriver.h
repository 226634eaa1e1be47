#pragma once
/// \file
/// TTrayDriver: a user at the notification area. It raises input on the icons a TShellRecorder
/// holds, through the same path a shell uses (the icon's callback message to its window, in the
/// layout the icon asked for: classic, version 3 or version 4), synchronously: each call returns
/// once the program has handled it. No call sleeps: where the program waits for the double-click
/// time before it takes a press as a click, the driver ends that wait as the system would.
#include <windows.h>

#include <initializer_list>
#include <string>

#include <zeltatray/testing/ShellRecorder.h>

namespace zelta {

/// A user at the notification area, for tests: clicks, double-clicks, right-clicks with a menu
/// choice, balloon clicks and time-outs, and a re-made taskbar, on the icons Shell holds.
class TTrayDriver {
public:
    /// Acts on the icons Shell holds; Shell is borrowed and must outlive this driver.
    explicit TTrayDriver(TShellRecorder& Shell); // borrowed: outlives this driver
    TTrayDriver(const TTrayDriver&) = delete;
    TTrayDriver& operator=(const TTrayDriver&) = delete;

    /// Where the pointer is while it acts on an icon: version-4 callbacks carry it, and for the older
    /// layouts the recorder answers the cursor reads with it. At first, near the bottom-right corner
    /// of the primary screen, where a taskbar's notification area usually is.
    void SetPointer(POINT At) { pointer_ = At; }
    /// The point the driver acts at, in screen pixels (see SetPointer).
    POINT Pointer() const { return pointer_; }

    /// A left click: press and release (and the version-4 activation), then the end of the double-click
    /// wait, so OnClick is raised before the call returns.
    /// Each answers false, and sends nothing, when the shell holds no such icon or the icon takes no
    /// callbacks.
    bool Click(const TIconRef& Icon);
    /// A left double click: two presses and releases, the second a double click (and OnSelect twice
    /// with version 4); false as for Click.
    bool DoubleClick(const TIconRef& Icon);
    /// A right click; from the menu it opens, the top-level item whose caption is Caption (in the
    /// program's code page) is chosen, as a user picks it. Answers whether a menu opened and that
    /// item was in it, enabled, and chosen; any menu is closed either way. An empty Caption closes the
    /// menu without a choice and answers whether one opened.
    bool RightClick(const TIconRef& Icon, const std::string& Caption = "");
    // What the shell says of a balloon shown for the icon: the user clicked it, or its time ran out.
    /// The shell's word that the user clicked the icon's balloon (NIN_BALLOONUSERCLICK); false as for Click.
    bool BalloonClick(const TIconRef& Icon);
    /// The shell's word that the icon's balloon timed out (NIN_BALLOONTIMEOUT); false as for Click.
    bool BalloonTimeout(const TIconRef& Icon);
    /// The taskbar was made again (Explorer restarted): the shell holds no icon any more, and every
    /// window hears "TaskbarCreated".
    void TaskbarCreated();

private:
    /// Sends Notifications to the icon at the pointer, in its layout, with the pointer fed for the
    /// cursor reads; false when there is no icon to send to.
    bool Raise(const TIconRef& Icon, std::initializer_list<UINT> Notifications);
    /// The double-click time over: the program's waiting press becomes a click now.
    void EndDoubleClickWait(const TIconRef& Icon);
    /// The version the shell holds for the icon: which notifications it sends, in which layout.
    UINT VersionOf(const TIconRef& Icon) const;

    TShellRecorder& shell_;
    POINT pointer_;
};

} // namespace zelta

#pragma once
/// \file
/// TClickTracker: when a left press and release on a tray icon make a click, and when a double click
/// cancels it.
#include <windows.h>

#include <functional>
#include <memory>

#include <zeltatray/timer/SimpleTimer.h>

namespace zelta {

/// The left button's clicks on one icon. With a double-click handler, a click waits one double-click
/// time after its press, so that a double click can cancel it: a release within the wait queues the
/// click for the timer's tick, a release after it clicks at once. The icon reports each press,
/// release and double click and raises what the answers say; the tick raises a queued click itself,
/// through the function given, as its last step.
class TClickTracker {
public:
    /// Click raises the icon's click; it may destroy the icon, and with it this tracker.
    explicit TClickTracker(std::function<void()> Click);
    ~TClickTracker();
    TClickTracker(const TClickTracker&) = delete;
    TClickTracker& operator=(const TClickTracker&) = delete;

    /// A press is about to be raised. WaitForDoubleClick: the wait starts now, for the system's
    /// double-click time, and a second press within it makes a double click instead of a click.
    void PressStarting(bool WaitForDoubleClick);
    /// The press has been raised: its release clicks (at once or at the tick).
    void Pressed();
    /// A release: true when it clicks now (the wait is over, or there was none); within the wait
    /// it queues the click for the tick instead.
    [[nodiscard]] bool Released();
    /// The system's double click (the second press): the queued click, and one the wait has not
    /// ticked for yet, are cancelled.
    void DoubleClicked();

    /// The timer that ends the wait; gone once retired.
    TSimpleTimer* DelayTimer() const { return delay_.get(); }
    /// The icon is being destroyed: the wait ends and no tick reaches this tracker any more.
    void Retire() { delay_.reset(); }

private:
    void Tick();

    std::function<void()> click_;
    std::unique_ptr<TSimpleTimer> delay_; ///< owned; the double-click wait
    bool pending_ = false;                ///< pressed and not yet released
    bool queued_ = false;                 ///< released within the wait: clicks at the tick
    bool doubleSeen_ = false;             ///< a double click came since the last tick
};

} // namespace zelta

// The click/double-click state of a tray icon: a press, its release, the system's double click and
// the tick that ends the wait between them.
#include <zeltatray/tray/internal/ClickTracker.h>

#include <utility>

#include <zeltatray/shell/Shell.h>

namespace zelta {

TClickTracker::TClickTracker(std::function<void()> Click)
    : click_(std::move(Click)), delay_(std::make_unique<TSimpleTimer>())
{
    delay_->SetOnElapsed([this](TObject*) { Tick(); });
}

TClickTracker::~TClickTracker() = default;

void TClickTracker::PressStarting(bool WaitForDoubleClick)
{
    if (!WaitForDoubleClick || !delay_)
        return;
    // Restarted by every press: the wait runs from the latest one.
    delay_->SetPeriod(Shell().GetDoubleClickTime());
    delay_->SetActive(true);
}

void TClickTracker::Pressed()
{
    pending_ = true;
}

bool TClickTracker::Released()
{
    if (!std::exchange(pending_, false))
        return false;
    // Released after the wait is over (or with no wait at all): nothing can turn this press into a
    // double click any more, so it clicks now.
    const bool now = !delay_ || !delay_->Active();
    queued_ = !now;
    return now;
}

void TClickTracker::DoubleClicked()
{
    queued_ = false;
    doubleSeen_ = true;
}

void TClickTracker::Tick()
{
    delay_->SetActive(false);
    // The wait is over without a double click: the released press clicks now. After a double click
    // a press released since (the third of a triple click) stays queued for the next tick: a queued
    // click goes only when it is raised or a double click cancels it.
    const bool click = !doubleSeen_ && queued_;
    doubleSeen_ = false;
    if (!click)
        return;
    queued_ = false;
    click_(); // last: the handler may destroy the icon, and this tracker with it
}

} // namespace zelta

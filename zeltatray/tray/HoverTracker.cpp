// Enter and exit on a tray icon: by the moves and a poll, or by the shell's word where it gives one.
#include <zeltatray/tray/internal/HoverTracker.h>

#include <utility>

#include <zeltatray/shell/Shell.h>

namespace zelta {

namespace {

constexpr uint32_t kPollPeriod = 20; // ms: short enough that the exit follows the cursor closely

} // namespace

THoverTracker::THoverTracker(std::function<void()> Exit)
    : exit_(std::move(Exit)), poll_(TSimpleTimer::CreateWith(kPollPeriod, [this](TObject*) { Tick(); }))
{
}

THoverTracker::~THoverTracker() = default;

void THoverTracker::SetWanted(bool Value)
{
    wanted_ = Value;
    UpdatePoll();
}

void THoverTracker::Entered()
{
    outside_ = false;
    UpdatePoll();
}

POINT THoverTracker::ReadCursor() const
{
    POINT pos = last_;
    if (!Shell().GetCursorPos(pos))
        pos = last_;
    return pos;
}

THoverTracker::TChange THoverTracker::ShellSays(bool Open, bool Enabled)
{
    fromShell_ = Open;
    const bool enters = wanted_ && Open && Enabled && outside_;
    const bool leaves = wanted_ && !Open && !outside_;
    if (enters || leaves)
        outside_ = leaves;
    UpdatePoll();
    return enters ? TChange::Enter : leaves ? TChange::Exit : TChange::None;
}

void THoverTracker::ForgetShell()
{
    if (!fromShell_)
        return;
    fromShell_ = false;
    UpdatePoll();
}

void THoverTracker::Retire()
{
    fromShell_ = false;
    poll_.reset();
}

// Between the enter and the exit only, and not while the shell has said it will report the exit.
void THoverTracker::UpdatePoll()
{
    if (poll_) // gone once retired
        poll_->SetActive(wanted_ && !outside_ && !fromShell_);
}

void THoverTracker::Tick()
{
    if (outside_ || fromShell_)
        return;
    // While over the icon the cursor keeps sending moves, which update last_; a cursor found
    // elsewhere has left the icon.
    const POINT pos = ReadCursor();
    if (pos.x == last_.x && pos.y == last_.y)
        return;
    outside_ = true;
    UpdatePoll(); // stopped before the handler, which may destroy the icon
    exit_();
}

} // namespace zelta

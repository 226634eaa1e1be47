#include <zeltatray/testing/ShellRecorder.h>

#include <algorithm>

#include <zeltatray/tray/internal/TrayIconHandler.h>

namespace zelta {

// The key is worked out once, here; without a TrayHandler its window is null.
TIconRef::TIconRef(const TZeltaTrayIcon& Icon)
    : key_(TIconKey{TrayHandler ? TrayHandler->Window() : nullptr, Icon.TrayId()})
{
}

namespace {

// The live recorders, oldest first. Each later one forwards to the functions of the one before it,
// so destroying one out of order must not leave those dangling.
std::vector<TShellRecorder*>& LiveRecorders()
{
    static std::vector<TShellRecorder*> live;
    return live;
}

} // namespace

TShellRecorder::TShellRecorder(TShellAnswer Answer) : previous_(Shell()), answer_(Answer)
{
    LiveRecorders().push_back(this);
    Shell().NotifyIcon = [this](DWORD Message, const TNotifyIconData& Data) { return NotifyIcon(Message, Data); };
    InstallInput();
}

TShellRecorder::~TShellRecorder()
{
    auto& live = LiveRecorders();
    const auto self = std::find(live.begin(), live.end(), this);
    const auto later = self + 1;
    if (later != live.end())
        HandOver(**later); // the seam is the later one's and stays so
    else
        Shell() = previous_;
    live.erase(self);
}

// The later recorder's previous functions are this one's (or a wrapper of them a test installed
// in between): it forwards, and will restore, what this one found instead.
void TShellRecorder::HandOver(TShellRecorder& Later)
{
    Later.previous_ = std::move(previous_);
}

// The input reads are replaced once, here: a test may wrap them afterwards, and a later Feed call
// changes only the answers.
void TShellRecorder::InstallInput()
{
    Shell().GetCursorPos = [this](POINT& Pos) {
        if (cursorFails_)
            return false;
        if (!cursor_)
            return previous_.GetCursorPos(Pos);
        Pos = *cursor_;
        return true;
    };
    Shell().GetAsyncKeyState = [this](int Key) -> SHORT {
        if (!keys_)
            return previous_.GetAsyncKeyState(Key);
        const TShiftState bit = Key == VK_SHIFT ? ssShift : Key == VK_CONTROL ? ssCtrl : Key == VK_MENU ? ssAlt : 0;
        return (*keys_ & bit) ? static_cast<SHORT>(0x8000) : SHORT{0};
    };
    Shell().GetDoubleClickTime = [this] {
        return doubleClickTime_ ? *doubleClickTime_ : previous_.GetDoubleClickTime();
    };
    Shell().GetDpiForWindow = [this](HWND Wnd) -> UINT {
        for (const auto& [wnd, dpi] : windowDpis_)
            if (wnd == Wnd)
                return dpi;
        return previous_.GetDpiForWindow ? previous_.GetDpiForWindow(Wnd) : 0;
    };
}

bool TShellRecorder::NotifyIcon(DWORD Message, const TNotifyIconData& Data)
{
    TShellSend send = ReadSend(Message, Data, false);
    // Counted refusals come first: a send that uses one up never reaches refuseWhen_.
    if (TakeRefusal(Message) || (refuseWhen_ && refuseWhen_(Message, Data)))
        send.Result = false;
    else if (answer_ == TShellAnswer::Forward)
        send.Result = previous_.NotifyIcon(Message, Data);
    else
        send.Result = AnswerAlone(Message, send.Key);
    if (send.Result)
        Remember(send);
    sends_.push_back(std::move(send));
    return sends_.back().Result;
}

// What every shell does: one icon per window and number, and changes only to an icon it holds.
bool TShellRecorder::AnswerAlone(DWORD Message, const TIconKey& Key) const
{
    const bool held = FindIcon(Key).has_value();
    return Message == NIM_ADD ? !held : held;
}

void TShellRecorder::Remember(const TShellSend& Send)
{
    auto icon = std::find_if(icons_.begin(), icons_.end(), [&](const TShownIcon& i) { return i.Key == Send.Key; });
    if (Send.Message == NIM_DELETE) {
        // The balloon entry stays, so LastBalloon still answers by key after a removal.
        if (icon != icons_.end())
            icons_.erase(icon);
        return;
    }
    if (icon == icons_.end()) {
        if (Send.Message != NIM_ADD)
            return; // a change the real shell took of an icon added before this recorder came
        icon = icons_.insert(icons_.end(), TShownIcon{});
    }
    ApplySend(Send, *icon);
    TBalloon balloon;
    if (BalloonOf(Send, balloon)) {
        auto last =
            std::find_if(balloons_.begin(), balloons_.end(), [&](const auto& b) { return b.first == Send.Key; });
        // Replaced in place, which keeps one balloon per key.
        if (last != balloons_.end())
            last->second = balloon;
        else
            balloons_.emplace_back(Send.Key, balloon);
    }
}

bool TShellRecorder::TakeRefusal(DWORD Message)
{
    // With a count of 2, two sends take it to 1 and then 0, and the third passes. The spent entry
    // stays for RefuseNext to reuse.
    for (auto& [kind, left] : refusals_)
        if (kind == Message && left > 0) {
            --left;
            return true;
        }
    return false;
}

void TShellRecorder::RefuseNext(DWORD Message, int Count)
{
    for (auto& [kind, left] : refusals_)
        if (kind == Message) {
            // Sets the count rather than adding to it: 3 and then 1 leaves 1, and 0 cancels.
            left = Count;
            return;
        }
    refusals_.emplace_back(Message, Count);
}

int TShellRecorder::Count(DWORD Message) const
{
    return static_cast<int>(
        std::count_if(sends_.begin(), sends_.end(), [Message](const TShellSend& s) { return s.Message == Message; }));
}

std::optional<TShownIcon> TShellRecorder::FindIcon(const TIconRef& Icon) const
{
    for (const TShownIcon& icon : icons_)
        if (Icon.Key() ? icon.Key == *Icon.Key() : icon.Tip == Icon.Tip())
            return icon;
    return std::nullopt;
}

std::optional<TBalloon> TShellRecorder::LastBalloon(const TIconRef& Icon) const
{
    // A tip leads to a key only through an icon still held, so a removed icon's balloon can't be
    // found by tip.
    std::optional<TIconKey> key = Icon.Key();
    if (!key)
        if (std::optional<TShownIcon> held = FindIcon(Icon))
            key = held->Key;
    for (const auto& [k, balloon] : balloons_)
        if (key && k == *key)
            return balloon;
    return std::nullopt;
}

void TShellRecorder::ForgetIcons()
{
    // These removals go straight to the previous seam, so Sends() doesn't show them.
    if (answer_ == TShellAnswer::Forward)
        for (const TShownIcon& icon : icons_)
            previous_.NotifyIcon(NIM_DELETE, RecordNaming(icon.Key));
    icons_.clear();
}

void TShellRecorder::FeedCursor(int X, int Y)
{
    cursor_ = POINT{X, Y};
    cursorFails_ = false;
}

void TShellRecorder::FeedCursorFailure()
{
    cursorFails_ = true;
}

void TShellRecorder::FeedKeys(TShiftState Held)
{
    keys_ = Held;
}

void TShellRecorder::FeedDoubleClickTime(UINT Ms)
{
    doubleClickTime_ = Ms;
}

void TShellRecorder::FeedWindowDpi(HWND Wnd, UINT Dpi)
{
    for (auto& [wnd, dpi] : windowDpis_)
        if (wnd == Wnd) {
            dpi = Dpi;
            return;
        }
    windowDpis_.emplace_back(Wnd, Dpi);
}

} // namespace zelta

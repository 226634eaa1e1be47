// The shared tray window: callbacks dispatched to live icons by identifier, the shell's restart
// broadcast, the tray picture size, and the module's start-up and shut-down steps.
#include <zeltatray/tray/internal/TrayIconHandler.h>

#include <cstdlib>
#include <vector>

#include <zeltatray/base/internal/ComCtl.h>
#include <zeltatray/base/internal/Diagnostics.h>
#include <zeltatray/base/Exceptions.h>
#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/base/Handles.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/GuiWork.h>
#include <zeltatray/windows/internal/MessageFilter.h>

namespace zelta {

std::unique_ptr<TTrayIconHandler> TrayHandler;
UINT TaskbarCreatedMessage = 0;

namespace {

// Identifiers stay below 0x10000: a version-4 callback carries the identifier in 16 bits.
constexpr UINT kLastTrayId = 0xFFFF;

bool FitsIn32Bits(uint64_t Value)
{
    return Value <= 0xFFFFFFFFu;
}

} // namespace

// A message of this window's own: the callbacks held back are due. Any process may post it; it
// only delivers what came before, in order, to icons that are out of the shell.
constexpr UINT kDeliverWaitingMessage = WM_USER + 1026;

TTrayIconHandler::TTrayIconHandler()
{
    AllowTaskbarCreated();
    AttachGuiWork(Window());
}

TTrayIconHandler::~TTrayIconHandler()
{
    life_.End();
    DetachGuiWork();
}

// A program run as administrator hears the shell's broadcast only through its message filter:
// without this, its icons never come back after the shell restarts.
void TTrayIconHandler::AllowTaskbarCreated() const
{
    if (TaskbarCreatedMessage != 0)
        AllowMessageFromLowerRights(Window(), TaskbarCreatedMessage);
}

bool TTrayIconHandler::HandleMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_DESTROY:
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
    case WM_QUIT:
    case WM_ENDSESSION:
    case WM_NCDESTROY:
        // The window goes away only with its last icon; a close, a session end or a forged
        // destruction notice leaves it be.
        Message.Result = 1;
        return true;
    case TrayCallbackMessage:
        DispatchCallback(Message.WParam, Message.LParam);
        return true;
    case kDeliverWaitingMessage:
        DeliverWaiting();
        return true;
    case kRunGuiWorkMessage:
        RunGuiWork();
        return true;
    default:
        RetryGuiWake();
        // Only a registered number: 0 would be WM_NULL, which the platform itself posts to wake a loop.
        if (TaskbarCreatedMessage != 0 && Message.Msg == TaskbarCreatedMessage) {
            AddIconsAgain();
            return true;
        }
        // The notices below are heard, not taken: the default procedure answers them too.
        const TLifeToken life = life_.Token();
        if (Message.Msg == WM_DPICHANGED || Message.Msg == WM_SETTINGCHANGE || Message.Msg == WM_DISPLAYCHANGE)
            FollowTaskbar();
        if (!life.Alive())
            return false; // an icon's code took the last icon, and this window with it
        // The taskbar's theme is announced by WM_SETTINGCHANGE with the text "ImmersiveColorSet",
        // high contrast by WM_SETTINGCHANGE, WM_THEMECHANGED or WM_SYSCOLORCHANGE. The text is not
        // read: its LPARAM is an address only for a message sent within this process, and any process
        // can send the notice. The registry says what changed, if anything.
        if (Message.Msg == WM_SETTINGCHANGE || Message.Msg == WM_THEMECHANGED || Message.Msg == WM_SYSCOLORCHANGE)
            FollowTheme();
        return false;
    }
}

// WM_DPICHANGED is sent to a top-level window of a per-monitor aware program when its screen's DPI
// changes, but any process can send it with any DPI in it: the DPI is only ever the system's own
// answer for the taskbar's monitor, and the pictures change only when that answer, or the
// small-icon size at it (a settings or display change), did.
void TTrayIconHandler::FollowTaskbar()
{
    ApplyIconMetrics(SmallIconMetrics(TaskbarDpi()));
}

void TTrayIconHandler::ApplyIconMetrics(const TIconMetrics& Metrics)
{
    if (Metrics == metrics_ || Metrics.Width <= 0 || Metrics.Height <= 0)
        return; // a settings change of another kind: the pictures stay as they are
    metrics_ = Metrics;
    ForEachIcon([](TZeltaTrayIcon& icon) {
        // One picture that cannot be made again (a background file gone, say) keeps its old one and
        // does not stop the others.
        try {
            icon.TrayIconSizeChanged();
        } catch (const std::exception& e) {
            ReportDiagnostic("TTrayIconHandler: drawing the picture at a new size", e.what());
        }
    });
}

void TTrayIconHandler::FollowTheme()
{
    RefreshThemeSettings();
    const TThemeSettings& now = ThemeSettings();
    if (now.TaskbarLight == theme_.TaskbarLight && now.HighContrast == theme_.HighContrast)
        return; // a notice of something else, or a forged one
    theme_ = now;
    ForEachIcon([](TZeltaTrayIcon& icon) {
        // One picture that cannot be made (a background file gone, say) does not stop the others.
        try {
            icon.FollowTaskbarTheme();
        } catch (const std::exception& e) {
            ReportDiagnostic("TTrayIconHandler: drawing the picture for the taskbar's theme", e.what());
        }
    });
}

void TTrayIconHandler::ForEachIcon(void (*Act)(TZeltaTrayIcon&))
{
    std::vector<UINT> ids(icons_.size());
    size_t count = 0;
    for (const auto& entry : icons_)
        ids[count++] = entry.first;
    // Sorted by the C runtime's qsort: the walk runs only when the taskbar comes back or the tray's
    // picture size or theme changes, and so needs no sorting code of its own in every tray program.
    std::qsort(ids.data(), ids.size(), sizeof(UINT), [](const void* A, const void* B) {
        const UINT a = *static_cast<const UINT*>(A);
        const UINT b = *static_cast<const UINT*>(B);
        return a < b ? -1 : a > b ? 1 : 0;
    });
    const TLifeToken life = life_.Token();
    for (UINT id : ids)
        if (TZeltaTrayIcon* icon = Find(id)) {
            Act(*icon);
            if (!life.Alive())
                return;
        }
}

// The shell has been restarted and knows none of our icons. Handled here rather than on the
// application window, so a program with its own message loop gets its icons back too, and each
// visible icon is added exactly once per broadcast.
void TTrayIconHandler::AddIconsAgain()
{
    // In the order the icons were made, so the notification area shows them as before.
    ForEachIcon([](TZeltaTrayIcon& icon) { icon.TaskbarCreated(); });
}

// The identifier is looked up, never trusted: any process can send this message. Each icon takes
// its callbacks in the one layout it asked the shell for; the layout says only where the
// notification, the identifier and the position are.
void TTrayIconHandler::DispatchCallback(WPARAM WParam, LPARAM LParam)
{
    // The shell makes LPARAM from 32 bits in every layout: a wider one is forged and names nothing.
    const auto bits = static_cast<ULONG_PTR>(LParam);
    if (!FitsIn32Bits(bits))
        return;
    // Version 4: the notification in the low word of LPARAM, the identifier in its high word, the
    // screen position in WPARAM (two signed 16-bit halves: a monitor left of or above the primary
    // one has negative coordinates).
    // The shell makes WPARAM from two 16-bit halves: a wider one is forged like a wider LPARAM.
    if (TZeltaTrayIcon* icon = Find(bits >> 16); icon && icon->SpeaksVersion4()) {
        if (!FitsIn32Bits(WParam))
            return;
        const POINT pos{static_cast<SHORT>(LOWORD(WParam)), static_cast<SHORT>(HIWORD(WParam))};
        Route(*icon, LOWORD(bits), true, pos);
        return;
    }
    // The classic and version-3 layouts: the identifier in WPARAM, the notification in LPARAM.
    if (TZeltaTrayIcon* icon = Find(WParam); icon && !icon->SpeaksVersion4())
        Route(*icon, static_cast<UINT>(bits), false, POINT{0, 0});
}

// While callbacks wait, a new one waits behind them whatever its icon is doing: none overtakes
// another.
void TTrayIconHandler::Route(TZeltaTrayIcon& Icon, UINT Notification, bool Carried, POINT Pos)
{
    if (waitingCount_ > 0 || Icon.InShellCall()) {
        Hold(TWaitingCallback{Icon.TrayId(), Notification, Carried, Pos});
        if (!Icon.InShellCall() && dispatching_ == 0)
            PostDelivery(); // behind others whose delivery may not be on its way
        return;
    }
    if (!Deliver(Icon, Notification, Carried, Pos))
        return;
    if (dispatching_ == 0 && waitingCount_ > 0)
        PostDelivery(); // held back during the handlers' own sends
}

bool TTrayIconHandler::Deliver(TZeltaTrayIcon& Icon, UINT Notification, bool Carried, POINT Pos)
{
    const TLifeToken life = life_.Token();
    ++dispatching_;
    const TScopeExit done([this, &life] {
        if (life.Alive())
            --dispatching_;
    });
    Icon.HandleCallback(Notification, {Carried, Pos});
    return life.Alive();
}

void TTrayIconHandler::Hold(const TWaitingCallback& Callback)
{
    if (waitingCount_ == kMostWaiting)
        return; // a flood during one call: the latest go, so the earlier keep their order
    waiting_[(firstWaiting_ + waitingCount_) % kMostWaiting] = Callback;
    ++waitingCount_;
}

void TTrayIconHandler::ShellCallsEnded()
{
    if (waitingCount_ > 0 && dispatching_ == 0)
        PostDelivery();
}

// Posted, not delivered here: the call that ended may be inside a handler, and the waiting
// callbacks must not run nested in it.
void TTrayIconHandler::PostDelivery()
{
    if (!deliveryPosted_)
        deliveryPosted_ = PostMessageW(Window(), kDeliverWaitingMessage, 0, 0) != FALSE;
}

void TTrayIconHandler::DeliverWaiting()
{
    deliveryPosted_ = false;
    // Inside a handler (its menu's loop): the end of the outermost dispatch posts again. Inside this
    // loop already: it goes on when the handler returns.
    if (delivering_ || dispatching_ > 0)
        return;
    delivering_ = true;
    const TLifeToken life = life_.Token();
    const TScopeExit done([this, &life] {
        if (life.Alive())
            delivering_ = false;
    });
    while (waitingCount_ > 0) {
        const TWaitingCallback next = waiting_[firstWaiting_];
        TZeltaTrayIcon* icon = Find(next.TrayId);
        if (icon && icon->InShellCall())
            return; // in the shell again: its call's end posts the rest
        firstWaiting_ = (firstWaiting_ + 1) % kMostWaiting;
        --waitingCount_;
        // An icon gone meanwhile: dropped. A handler that took the last icon took this window too,
        // and what still waited with it.
        if (icon && !Deliver(*icon, next.Notification, next.Carried, next.Pos))
            return;
    }
}

UINT TTrayIconHandler::Register(TZeltaTrayIcon& Icon)
{
    if (icons_.size() >= kLastTrayId)
        throw EInvalidOperation("Too many tray icons");
    // Identifiers count up for the whole process, not per shared window: an icon that outlives the
    // module's shut-down step keeps its number, and no newer icon may share it. They stay within
    // 1..kLastTrayId, since a version-4 callback carries the identifier in 16 bits: the count comes
    // round after kLastTrayId and skips those in use, so a callback left over from an icon that has
    // gone cannot reach a newer one before 65,535 more icons have been made.
    static UINT lastId = 0;
    do {
        lastId = lastId % kLastTrayId + 1;
    } while (icons_.count(lastId));
    icons_[lastId] = &Icon;
    return lastId;
}

void TTrayIconHandler::Unregister(UINT TrayId)
{
    icons_.erase(TrayId);
}

TZeltaTrayIcon* TTrayIconHandler::Find(WPARAM TrayId) const
{
    if (TrayId > UINT_MAX) // uID is 32 bits wide
        return nullptr;
    auto it = icons_.find(static_cast<UINT>(TrayId));
    return it == icons_.end() ? nullptr : it->second;
}

void AcquireTrayHandler()
{
    // The first icon of a program that skipped the module's start-up step registers the
    // broadcast itself: a library user needs no start-up call.
    if (!TrayHandler && TaskbarCreatedMessage == 0)
        ZeltaTrayIconStartup();
    AcquireSharedWindow(TrayHandler);
}

void ReleaseTrayHandler()
{
    ReleaseSharedWindow(TrayHandler);
}

void RegisterTaskbarCreated(int32_t ComCtlVersion)
{
    // 4.71 and newer; an unreadable version reads as -1 and registers nothing.
    TaskbarCreatedMessage = ComCtlVersion >= 0x00040047 ? RegisterWindowMessageA("TaskbarCreated") : 0;
    if (TrayHandler)
        TrayHandler->AllowTaskbarCreated();
}

void ZeltaTrayIconStartup()
{
    // Asked of comctl32 itself when the program has it loaded; otherwise read from its file as data.
    // Loading it for this one number would run its start-up in every tray program, which needs it
    // for no icon (about 50 ms before the first icon under Wine).
    const DWORD version = ComCtlVersion();
    RegisterTaskbarCreated(static_cast<int32_t>(version));
}

void ZeltaTrayIconShutdown()
{
    TrayHandler.reset();
}

} // namespace zelta

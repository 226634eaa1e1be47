#pragma once
/// \file
/// TTrayIconHandler: the one hidden window of the process that receives the shell's callbacks for
/// every tray icon and its "TaskbarCreated" broadcast. The module's start-up and shut-down steps,
/// which programs call, are declared with the icon (ZeltaTrayIcon.h).
#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <zeltatray/base/LifeToken.h>
#include <zeltatray/graphics/Theme.h>
#include <zeltatray/shell/Dpi.h>
#include <zeltatray/windows/Messages.h>
#include <zeltatray/windows/internal/SharedWindow.h>

namespace zelta {

class TZeltaTrayIcon;

/// The callback message of every icon (WM_USER + 1024).
constexpr UINT TrayCallbackMessage = WM_USER + 1024;

/// The number registered for the shell's "TaskbarCreated" broadcast; 0 when not registered. The
/// shared tray window answers it by adding every visible icon again.
extern UINT TaskbarCreatedMessage;

/// The shared hidden window that receives the shell's callbacks for every icon, and the live icons
/// by their tray identifier.
class TTrayIconHandler : public TSharedWindow {
public:
    /// Makes the hidden window and reads the tray's picture size; the calling thread is the GUI
    /// thread from now on (GuiThread.h). Raises EOSError when the window cannot be made.
    TTrayIconHandler();
    /// Work still posted to the GUI thread goes unrun, and the callbacks held back are dropped.
    ~TTrayIconHandler() override;
    /// "TTrayIconHandler".
    std::string ClassName() const override { return "TTrayIconHandler"; }
    /// Dispatches the shell's callbacks to the icon they name (one that names none is dropped), adds every
    /// visible icon again at "TaskbarCreated", follows DPI and small-icon size changes and the
    /// taskbar's theme, runs the work posted to the GUI thread, refuses WM_CLOSE.
    ///
    /// A callback that arrives while its icon is inside a call to the shell (which handles what
    /// other threads send meanwhile, as a busy shell's Shell_NotifyIcon does) is not dispatched
    /// into the icon's handlers then: it waits, and the callbacks waiting are delivered in order from
    /// the message loop once the call has returned (one whose icon has gone is dropped). Later
    /// callbacks queue behind them, so none overtakes another, and no handler runs nested inside a
    /// send of its own icon. At most 256 wait; more arriving meanwhile are dropped.
    bool HandleMessage(TMessage& Message) override;

    /// An icon's outermost call to the shell has returned: the callbacks held back meanwhile are
    /// delivered from the message loop.
    void ShellCallsEnded();

    /// Gives Icon an identifier and makes it findable by it. Identifiers count up for the whole
    /// process (also across shared windows) within 1..65,535, the 16 bits a version-4 callback
    /// carries: after 65,535 icons the count comes round, skipping the identifiers of live icons, so
    /// a number is handed out again only after 65,535 others. Raises EInvalidOperation when 65,535
    /// icons live.
    UINT Register(TZeltaTrayIcon& Icon);
    /// Forgets the icon registered as TrayId.
    void Unregister(UINT TrayId);
    /// The live icon with that identifier; nothing for an identifier that came from elsewhere.
    TZeltaTrayIcon* Find(WPARAM TrayId) const;

    /// The size every tray picture is made at, and the DPI it is for: the small-icon size at the
    /// DPI of the taskbar's monitor, as the system answers it (TaskbarDpi), asked again at
    /// WM_DPICHANGED, WM_SETTINGCHANGE and WM_DISPLAYCHANGE; the DPI a message carries is not believed.
    const TIconMetrics& IconMetrics() const { return metrics_; }

    /// Lets the registered "TaskbarCreated" through the window's message filter.
    void AllowTaskbarCreated() const;

private:
    /// A callback as it waits: the icon by its identifier, looked up again at delivery.
    struct TWaitingCallback {
        UINT TrayId;
        UINT Notification;
        bool Carried;
        POINT Pos;
    };
    static constexpr size_t kMostWaiting = 256;

    void AddIconsAgain();
    void DispatchCallback(WPARAM WParam, LPARAM LParam);
    /// Hands one decoded callback to its icon, or holds it back (see HandleMessage).
    void Route(TZeltaTrayIcon& Icon, UINT Notification, bool Carried, POINT Pos);
    /// Answers whether this handler is still there: a handler of the icon that destroys the last
    /// icon takes the shared window, and this handler, with it.
    bool Deliver(TZeltaTrayIcon& Icon, UINT Notification, bool Carried, POINT Pos);
    void Hold(const TWaitingCallback& Callback);
    /// From the message loop: the callbacks held back, in order, while their icons are out of the shell.
    void DeliverWaiting();
    void PostDelivery();
    /// The tray's picture size from the system's answer for the taskbar's monitor now.
    void FollowTaskbar();
    /// New metrics: every live icon makes its picture again at the new size, once; the same ones
    /// change nothing.
    void ApplyIconMetrics(const TIconMetrics& Metrics);
    /// A notice that the theme may have changed: the settings are read again, and the icons told
    /// when the taskbar's light or dark or high contrast really changed.
    void FollowTheme();
    /// Calls Action on every live icon, in the order they were made; each is looked up again before
    /// its turn, in case an earlier one made it go; the walk ends when an action took the last icon,
    /// and this handler with it. A plain function rather than a template: one copy of the walk serves
    /// every action.
    void ForEachIcon(void (*Act)(TZeltaTrayIcon&));

    std::unordered_map<UINT, TZeltaTrayIcon*> icons_; ///< borrowed; each icon unregisters itself
    TIconMetrics metrics_ = SmallIconMetrics(TaskbarDpi());
    TThemeSettings theme_ = ThemeSettings(); ///< as the icons were last told
    /// Callbacks held back, a ring in the order they came: made with the window, so holding one
    /// allocates nothing.
    std::array<TWaitingCallback, kMostWaiting> waiting_{};
    size_t firstWaiting_ = 0;
    size_t waitingCount_ = 0;
    uint32_t dispatching_ = 0;    ///< callbacks being handled now (nested in a handler's message loop)
    bool delivering_ = false;     ///< DeliverWaiting runs
    bool deliveryPosted_ = false; ///< a delivery message is on its way
    /// Ended first thing in the destructor: the code that called an icon asks it before it touches
    /// this handler again.
    TLife life_;
};

/// The one shared handler; empty when there is none.
extern std::unique_ptr<TTrayIconHandler> TrayHandler;

/// Takes a share of the shared handler, making it (and its hidden window) for the first icon.
/// Raises EOSError when the window cannot be made.
void AcquireTrayHandler();
/// Gives back a share; the handler and its window go with the last icon.
void ReleaseTrayHandler();

} // namespace zelta

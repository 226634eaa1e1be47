#pragma once
/// \file
/// TTrayIconHandler: the one hidden window of the process that receives the shell's callbacks for
/// every tray icon and its "TaskbarCreated" broadcast. The module's start-up and shut-down steps,
/// which programs call, are declared with the icon (ZeltaTrayIcon.h).
#include <windows.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <zeltatray/shell/Dpi.h>
#include <zeltatray/windows/Messages.h>
#include <zeltatray/windows/SharedWindow.h>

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
    /// Makes the hidden window and reads the tray's picture size. Raises EOSError when the window cannot
    /// be made.
    TTrayIconHandler();
    /// "TTrayIconHandler".
    std::string ClassName() const override { return "TTrayIconHandler"; }
    /// Dispatches the shell's callbacks to the icon they name (one that names none is dropped), adds every
    /// visible icon again at "TaskbarCreated", follows DPI and small-icon size changes, refuses WM_CLOSE.
    bool HandleMessage(TMessage& Message) override;

    /// Gives Icon an identifier never handed out before in this process (also by an earlier shared
    /// window) and makes it findable by it.
    UINT Register(TZeltaTrayIcon& Icon);
    /// Forgets the icon registered as TrayId; its number is never handed out again.
    void Unregister(UINT TrayId);
    /// The live icon with that identifier; nothing for an identifier that came from elsewhere.
    TZeltaTrayIcon* Find(WPARAM TrayId) const;

    /// The size every tray picture is made at, and the DPI it is for: the small-icon size at the
    /// screen's DPI, followed through WM_DPICHANGED, WM_SETTINGCHANGE and WM_DISPLAYCHANGE.
    const TIconMetrics& IconMetrics() const { return metrics_; }

    /// Lets the registered "TaskbarCreated" through the window's message filter.
    void AllowTaskbarCreated() const;

private:
    void AddIconsAgain();
    void DispatchCallback(WPARAM WParam, LPARAM LParam);
    /// New metrics: every live icon makes its picture again at the new size, once; the same ones
    /// change nothing.
    void ApplyIconMetrics(const TIconMetrics& Metrics);
    /// Calls Action on every live icon, in the order they were made; each is looked up again before
    /// its turn, in case an earlier one made it go.
    template <class Action>
    void ForEachIcon(Action&& Act);

    std::unordered_map<UINT, TZeltaTrayIcon*> icons_; ///< borrowed; each icon unregisters itself
    TIconMetrics metrics_ = SmallIconMetrics(TaskbarDpi());
};

/// The one shared handler; empty when there is none.
extern std::unique_ptr<TTrayIconHandler> TrayHandler;

/// Takes a share of the shared handler, making it (and its hidden window) for the first icon.
/// Raises EOSError when the window cannot be made.
void AcquireTrayHandler();
/// Gives back a share; the handler and its window go with the last icon.
void ReleaseTrayHandler();

} // namespace zelta

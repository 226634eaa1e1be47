#pragma once
/// \file
/// What a tray icon asks of the program's windows, for a program that has them: the icon itself
/// knows no window of the program. The forms layer provides the host of every icon of a form
/// program (the application window's hook, the owner form's subclass, the main form's hiding and
/// start-up, the foreground for the popup menu); an icon without a host does none of it.
#include <windows.h>

#include <memory>

#include <zeltatray/windows/Messages.h>

namespace zelta {

class TZeltaTrayIcon;

/// One icon's link to the program's windows, made with the icon (after its own parts) and destroyed
/// when the icon retires; it installs its hooks when made and removes them when destroyed.
class TTrayIconHost {
public:
    /// Destroyed when its icon retires; a host removes the hooks it installed.
    virtual ~TTrayIconHost() = default;

    /// A message of the application window, seen before the window's own handling; answers whether
    /// the host took it (never, here: the later hooks see every message).
    virtual bool AppWindowHook(TMessage& Message) = 0;
    /// Hides the main form and its taskbar button, when the icon's owner is a form.
    virtual void HideMainWindow() = 0;
    /// Hides the button that stands for the program on the taskbar.
    virtual void HideTaskbarButton() = 0;
    /// The program's start, once the icon's owner has been read: raises OnStartup where the owner is
    /// a form and applies its answer. False when the handler destroyed the icon.
    virtual bool StartupDecision() = 0;
    /// Before the popup menu opens: brings the program to the foreground, so that the menu closes
    /// on a click elsewhere. False when the program has no window for it (the menu's own then).
    virtual bool BringToForegroundForMenu() = 0;
    /// After the popup menu closed: lets the thread leave the menu's foreground state through the
    /// owner's window. False when there is no such window (the menu's own then).
    virtual bool EndMenuForeground() = 0;
};

/// Makes the host of an icon; null for an icon that needs none.
using TTrayIconHostFactory = std::unique_ptr<TTrayIconHost> (*)(TZeltaTrayIcon& Icon);

/// Sets the factory every icon made from now on asks for its host (the forms layer sets its own the
/// first time a form, a control or the application object is made); null for none.
void SetTrayIconHostFactory(TTrayIconHostFactory Factory);
/// The factory set, or null.
TTrayIconHostFactory TrayIconHostFactory();

} // namespace zelta

#pragma once
/// \file
/// The user's theme as the look of the program follows it: whether the taskbar is light or dark
/// (Windows 10 1903 and later let the taskbar have its own), whether the apps are, and whether high
/// contrast is on. The answers are read once and kept; whoever learns of a change (the shared tray
/// window does, from the system's notices) reads them again with RefreshThemeSettings. Everything
/// runs on the GUI thread.
#include <windows.h>

namespace zelta {

/// The theme settings the library follows.
struct TThemeSettings {
    /// The user's SystemUsesLightTheme is set (non-zero): the taskbar is light. Absent (Windows
    /// before 10 1903, Wine) it is dark, as those taskbars are.
    bool TaskbarLight = false;
    /// The user's AppsUseLightTheme is set, or absent (systems before the apps could be dark).
    bool AppsLight = true;
    /// High contrast is on (SPI_GETHIGHCONTRAST with HCF_HIGHCONTRASTON): colours are the system's.
    bool HighContrast = false;

    /// Equal when every setting is.
    bool operator==(const TThemeSettings&) const = default;
};

/// The settings as the registry and the system give them now; nothing is kept. A value of another
/// type than a DWORD counts as absent.
TThemeSettings ReadThemeSettings();

/// The settings as last read: read on first use, then again only by RefreshThemeSettings.
const TThemeSettings& ThemeSettings();
/// Reads the settings again and keeps them; true when any of them differs from what was kept (false
/// when nothing was: no one has acted on an answer yet).
bool RefreshThemeSettings();

/// Whether the taskbar is light: ThemeSettings().TaskbarLight.
bool TaskbarUsesLightTheme();
/// Whether the apps are light (so Windows draws their menus light): ThemeSettings().AppsLight.
bool AppsUseLightTheme();

/// The colour of text on the taskbar: the system's window-text colour under high contrast, else
/// black on a light taskbar and white on a dark one, as the shell draws its own symbols.
COLORREF TaskbarTextColor();

} // namespace zelta

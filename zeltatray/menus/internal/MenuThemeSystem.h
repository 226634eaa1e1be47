#pragma once
// Where the dark-menu opt-in comes from, replaceable so that a test can stand in for a system that
// has it: the system's build number and uxtheme's exports by number. And the step a popup menu takes
// before it is shown.
#include <windows.h>

#include <functional>

namespace zelta {

/// uxtheme's export numbers of the opt-in (Windows 10 1903 and later; 1809 had another function at 135).
constexpr WORD kSetPreferredAppModeOrdinal = 135;
constexpr WORD kFlushMenuThemesOrdinal = 136;
/// The first build that has them: Windows 10 1903.
constexpr DWORD kFirstDarkMenuBuild = 18362;
/// SetPreferredAppMode's modes that the library uses: the system's default, and "dark where the
/// apps are dark".
constexpr int kAppModeDefault = 0;
constexpr int kAppModeAllowDark = 1;

/// SetPreferredAppMode(Mode) answers the mode before; FlushMenuThemes() makes menus take the mode.
using TSetPreferredAppMode = int(WINAPI*)(int Mode);
using TFlushMenuThemes = void(WINAPI*)();
/// An export as it is found, before it is given its type.
using TUntypedExport = void (*)();

/// The system the opt-in is looked up in.
struct TMenuThemeSystem {
    /// The system's build number (RtlGetVersion's, which no compatibility shim changes); 0 unknown.
    std::function<DWORD()> BuildNumber;
    /// uxtheme.dll's export of that number, or null where it has none.
    std::function<TUntypedExport(WORD Ordinal)> UxThemeExport;
};

/// The real system's: the build of SystemVersion, and uxtheme.dll's exports through the library's
/// optional-function lookup (the system folder's copy, kept for the process).
TMenuThemeSystem RealMenuThemeSystem();

/// Puts System in place and forgets what was looked up and applied: the next menu shown looks again.
void ReplaceMenuThemeSystem(TMenuThemeSystem System);

/// Before a popup menu is shown: the first time (while dark menus are allowed) looks the two
/// functions up, once, and only on a build that has them; then, where both exist, sets the app mode
/// DarkMenusAllowed asks for when it differs from the one set last, and flushes the menu themes
/// after such a change or when the apps' light setting differs from the one at the last flush.
/// Where they do not exist nothing is called.
void ApplyMenuTheme();

} // namespace zelta

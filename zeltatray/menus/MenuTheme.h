#pragma once
/// \file
/// Dark popup menus where Windows draws them (Windows 10 1903 and later): the program opts in when
/// its first menu is shown, and the menus then follow the apps' light or dark setting
/// (AppsUseLightTheme) as Windows' own menus do. The opt-in goes through two functions uxtheme
/// exports by number only (135 and 136); they are looked up once, only on a build that has them, and
/// where they are absent (older Windows, Wine) nothing is called and menus are drawn as always.
/// Everything runs on the GUI thread.

namespace zelta {

/// Whether popup menus may be drawn dark; true by default.
bool DarkMenusAllowed();
/// Sets DarkMenusAllowed. False before the first menu is shown keeps the program out of it
/// altogether; false later takes the opt-in back when the next menu is shown.
void SetDarkMenusAllowed(bool Value);

} // namespace zelta

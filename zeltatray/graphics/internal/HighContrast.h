#pragma once
// How the theme settings learn whether high contrast is on. Replaceable because Wine answers "off"
// to SPI_GETHIGHCONTRAST whatever is set and refuses SPI_SETHIGHCONTRAST: a test there stands in
// for a system with high contrast on; everywhere else the system is asked.

namespace zelta {

/// Answers whether high contrast is on.
using THighContrastQuery = bool (*)();

/// The system's answer: SPI_GETHIGHCONTRAST with HCF_HIGHCONTRASTON.
bool SystemHighContrastOn();

/// Puts Query in place (null: the system's again) and answers the one it replaces. The kept theme
/// settings change only when read again (RefreshThemeSettings).
THighContrastQuery ReplaceHighContrastQuery(THighContrastQuery Query);

} // namespace zelta

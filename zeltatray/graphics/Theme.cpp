#include <zeltatray/graphics/Theme.h>
#include <zeltatray/graphics/internal/HighContrast.h>

#include <optional>

namespace zelta {

namespace {

constexpr const wchar_t* kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The user's DWORD Name under the personalisation key; nothing when it is absent or of another type
// (RRF_RT_REG_DWORD refuses those rather than handing over bytes of unknown length).
std::optional<DWORD> PersonalizeValue(const wchar_t* Name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, Name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

THighContrastQuery& HighContrastQuery()
{
    static THighContrastQuery query = SystemHighContrastOn;
    return query;
}

// The kept settings; empty until first asked for.
std::optional<TThemeSettings>& Kept()
{
    static std::optional<TThemeSettings> settings;
    return settings;
}

} // namespace

bool SystemHighContrastOn()
{
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
        (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

THighContrastQuery ReplaceHighContrastQuery(THighContrastQuery Query)
{
    const THighContrastQuery previous = HighContrastQuery();
    HighContrastQuery() = Query ? Query : SystemHighContrastOn;
    return previous;
}

TThemeSettings ReadThemeSettings()
{
    TThemeSettings settings;
    settings.TaskbarLight = PersonalizeValue(L"SystemUsesLightTheme").value_or(0) != 0;
    settings.AppsLight = PersonalizeValue(L"AppsUseLightTheme").value_or(1) != 0;
    settings.HighContrast = HighContrastQuery()();
    return settings;
}

const TThemeSettings& ThemeSettings()
{
    std::optional<TThemeSettings>& kept = Kept();
    if (!kept)
        kept = ReadThemeSettings();
    return *kept;
}

bool RefreshThemeSettings()
{
    const TThemeSettings now = ReadThemeSettings();
    std::optional<TThemeSettings>& kept = Kept();
    const bool changed = kept && !(*kept == now);
    kept = now;
    return changed;
}

bool TaskbarUsesLightTheme()
{
    return ThemeSettings().TaskbarLight;
}

bool AppsUseLightTheme()
{
    return ThemeSettings().AppsLight;
}

COLORREF TaskbarTextColor()
{
    const TThemeSettings& settings = ThemeSettings();
    if (settings.HighContrast)
        return GetSysColor(COLOR_WINDOWTEXT);
    return settings.TaskbarLight ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

} // namespace zelta

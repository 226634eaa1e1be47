// The dark-menu opt-in: uxtheme's SetPreferredAppMode and FlushMenuThemes, exported by number only.
// They are undocumented but have stayed the same since Windows 10 1903, which is why the build is
// checked before anything is looked up: in 1809 the number 135 names another function.
#include <zeltatray/menus/MenuTheme.h>
#include <zeltatray/menus/internal/MenuThemeSystem.h>

#include <optional>
#include <utility>

#include <zeltatray/base/internal/OptionalFunction.h>
#include <zeltatray/base/internal/SystemVersion.h>
#include <zeltatray/graphics/Theme.h>

namespace zelta {

namespace {

TUntypedExport RealUxThemeExport(WORD Ordinal)
{
    return FindSystemFunction(L"uxtheme.dll", MAKEINTRESOURCEA(Ordinal));
}

// What the opt-in has found and done in this process.
struct TMenuThemeState {
    TMenuThemeSystem System = RealMenuThemeSystem();
    bool LookedUp = false;
    TSetPreferredAppMode SetPreferredAppMode = nullptr;
    TFlushMenuThemes FlushMenuThemes = nullptr;
    std::optional<int> ModeSet;           ///< the mode set last
    std::optional<bool> AppsLightAtFlush; ///< the apps' setting at the last flush
};

TMenuThemeState& State()
{
    static TMenuThemeState state;
    return state;
}

bool& Allowed()
{
    static bool allowed = true;
    return allowed;
}

void LookUp(TMenuThemeState& State)
{
    State.LookedUp = true;
    if (!State.System.BuildNumber || !State.System.UxThemeExport || State.System.BuildNumber() < kFirstDarkMenuBuild)
        return;
    const TUntypedExport setMode = State.System.UxThemeExport(kSetPreferredAppModeOrdinal);
    const TUntypedExport flush = State.System.UxThemeExport(kFlushMenuThemesOrdinal);
    if (!setMode || !flush)
        return; // one without the other would set a mode that menus never take
    // A pointer of no particular type converts to any function pointer type.
    State.SetPreferredAppMode = reinterpret_cast<TSetPreferredAppMode>(setMode);
    State.FlushMenuThemes = reinterpret_cast<TFlushMenuThemes>(flush);
}

} // namespace

TMenuThemeSystem RealMenuThemeSystem()
{
    return {[] { return SystemVersion().Build; }, RealUxThemeExport};
}

void ReplaceMenuThemeSystem(TMenuThemeSystem System)
{
    TMenuThemeState fresh;
    fresh.System = std::move(System);
    State() = std::move(fresh);
}

bool DarkMenusAllowed()
{
    return Allowed();
}

void SetDarkMenusAllowed(bool Value)
{
    Allowed() = Value;
}

void ApplyMenuTheme()
{
    TMenuThemeState& state = State();
    const int wanted = Allowed() ? kAppModeAllowDark : kAppModeDefault;
    // A program that turned dark menus off before it showed any has nothing to take back.
    if (!state.LookedUp && wanted == kAppModeDefault)
        return;
    if (!state.LookedUp)
        LookUp(state);
    if (!state.SetPreferredAppMode)
        return;
    bool flush = false;
    if (state.ModeSet != wanted) {
        state.SetPreferredAppMode(wanted);
        state.ModeSet = wanted;
        flush = true;
    }
    // Read now rather than kept: the menu must follow a change that no notice has reported yet.
    const bool appsLight = ReadThemeSettings().AppsLight;
    if (flush || (wanted == kAppModeAllowDark && state.AppsLightAtFlush != appsLight)) {
        state.FlushMenuThemes();
        state.AppsLightAtFlush = appsLight;
    }
}

} // namespace zelta

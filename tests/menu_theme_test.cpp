// Dark popup menus: uxtheme's opt-in (exports 135 and 136) looked up once, only on a build that has
// it, and called with the right arguments when a menu is first shown; never where it is absent or
// switched off. Wine's uxtheme has neither export, so the system is stood in for through the
// replaceable lookup (its build number and exports), with functions of the test's own that record
// their calls; the menus themselves are real, shown and chosen from on Wine each time.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <zeltatray/menus/MenuTheme.h>
#include <zeltatray/menus/Menus.h>
#include <zeltatray/menus/internal/MenuThemeSystem.h>
#include "support/MenuDriver.h"
#include "support/ThemeRegistry.h"

using namespace zelta;

namespace {

// What the stand-in system was asked and what its functions were called with.
struct TSystemLog {
    int buildAsked = 0;
    std::vector<WORD> exportsAsked;
    std::vector<int> modes; // SetPreferredAppMode's arguments, in order
    int flushes = 0;
    bool menuShownAtACall = false; // a menu window was visible when either function ran
    std::vector<std::string> order;
};
TSystemLog log;

void NoteMenuWindow()
{
    const HWND menu = FindWindowW(L"#32768", nullptr);
    if (menu && IsWindowVisible(menu))
        log.menuShownAtACall = true;
}

int WINAPI RecordSetPreferredAppMode(int Mode)
{
    NoteMenuWindow();
    log.modes.push_back(Mode);
    log.order.push_back("mode " + std::to_string(Mode));
    return 0;
}

void WINAPI RecordFlushMenuThemes()
{
    NoteMenuWindow();
    ++log.flushes;
    log.order.push_back("flush");
}

// A system of the given build whose uxtheme has the exports asked for.
TMenuThemeSystem StandIn(DWORD Build, bool Has135, bool Has136)
{
    return {[Build] {
                ++log.buildAsked;
                return Build;
            },
            [Has135, Has136](WORD Ordinal) -> TUntypedExport {
                log.exportsAsked.push_back(Ordinal);
                if (Ordinal == kSetPreferredAppModeOrdinal && Has135)
                    return reinterpret_cast<TUntypedExport>(&RecordSetPreferredAppMode);
                if (Ordinal == kFlushMenuThemesOrdinal && Has136)
                    return reinterpret_cast<TUntypedExport>(&RecordFlushMenuThemes);
                return nullptr;
            }};
}

// The stand-in in place and a fresh log for one test; the real system and the default switch after.
class TStandInScope {
public:
    explicit TStandInScope(TMenuThemeSystem System)
    {
        log = TSystemLog{};
        ReplaceMenuThemeSystem(std::move(System));
    }
    ~TStandInScope()
    {
        ReplaceMenuThemeSystem(RealMenuThemeSystem());
        SetDarkMenusAllowed(true);
    }
    TStandInScope(const TStandInScope&) = delete;
    TStandInScope& operator=(const TStandInScope&) = delete;
};

// Shows a real menu of two items and chooses the second with the keyboard; answers whether it was
// shown and chosen.
bool ShowAndChoose()
{
    TPopupMenu menu(nullptr);
    int clicks = 0;
    auto* first = new TMenuItem(nullptr);
    first->SetCaption("First");
    menu.Items()->Add(first);
    auto* second = new TMenuItem(nullptr);
    second->SetCaption("Second");
    second->OnClick = [&](TObject*) { ++clicks; };
    menu.Items()->Add(second);
    TMenuDriver driver(menu, [](HWND MenuWindow, HMENU) { PostKeys(MenuWindow, {VK_DOWN, VK_DOWN, VK_RETURN}); });
    menu.Popup(100, 100);
    return !driver.TimedOut && driver.MenusShown == 1 && clicks == 1;
}

TEST(DarkMenus, TheOptInIsLookedUpOnceOnlyOnABuildThatHasItAndCalledOnceWhenPresent)
{
    struct Case {
        const char* name;
        DWORD build;
        bool has135, has136;
        bool allowed;
        int buildAsked;
        std::vector<WORD> exportsAsked;
        std::vector<int> modes;
        int flushes;
    };
    const std::vector<WORD> both{kSetPreferredAppModeOrdinal, kFlushMenuThemesOrdinal};
    const Case cases[] = {
        {"Windows 10 1903", 18362, true, true, true, 1, both, {kAppModeAllowDark}, 1},
        {"Windows 11 23H2", 22631, true, true, true, 1, both, {kAppModeAllowDark}, 1},
        {"Windows 10 1809, where 135 is another function", 17763, true, true, true, 1, {}, {}, 0},
        {"Windows 7", 7601, true, true, true, 1, {}, {}, 0},
        {"a build that cannot be read", 0, true, true, true, 1, {}, {}, 0},
        {"a new build without the exports (as Wine's uxtheme)", 19045, false, false, true, 1, both, {}, 0},
        {"only 135", 19045, true, false, true, 1, both, {}, 0},
        {"only 136", 19045, false, true, true, 1, both, {}, 0},
        {"switched off before any menu", 19045, true, true, false, 0, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TStandInScope standIn(StandIn(c.build, c.has135, c.has136));
        SetDarkMenusAllowed(c.allowed);
        for (int shown = 0; shown < 3; ++shown)
            EXPECT_TRUE(ShowAndChoose()) << "menu " << shown;
        EXPECT_EQ(log.buildAsked, c.buildAsked);
        EXPECT_EQ(log.exportsAsked, c.exportsAsked);
        EXPECT_EQ(log.modes, c.modes);
        EXPECT_EQ(log.flushes, c.flushes);
        EXPECT_FALSE(log.menuShownAtACall) << "the opt-in comes before the menu shows";
    }
}

TEST(DarkMenus, TheSwitchTakesTheOptInBackAndGivesItAgainAtTheNextMenu)
{
    const TStandInScope standIn(StandIn(19045, true, true));
    struct Step {
        const char* name;
        bool allowed;
        std::vector<std::string> calls; // made by the menu shown after the switch was set
    };
    const Step steps[] = {
        {"first menu", true, {"mode 1", "flush"}},    {"still allowed", true, {}},
        {"switched off", false, {"mode 0", "flush"}}, {"still off", false, {}},
        {"on again", true, {"mode 1", "flush"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        log.order.clear();
        SetDarkMenusAllowed(s.allowed);
        EXPECT_EQ(DarkMenusAllowed(), s.allowed);
        EXPECT_TRUE(ShowAndChoose());
        EXPECT_EQ(log.order, s.calls);
    }
    EXPECT_EQ(log.buildAsked, 1);
    EXPECT_EQ(log.exportsAsked.size(), 2u);
}

TEST(DarkMenus, MenusFollowTheAppsSettingWithAFlushAfterItChanged)
{
    TThemeScope theme;
    ASSERT_TRUE(theme.SetAppsLight(0));
    const TStandInScope standIn(StandIn(19045, true, true));
    struct Step {
        const char* name;
        std::optional<DWORD> apps;
        std::vector<std::string> calls;
    };
    const Step steps[] = {
        {"dark apps: the opt-in", 0, {"mode 1", "flush"}},
        {"no change", 0, {}},
        {"the apps turn light", 1, {"flush"}},
        {"no change again", 1, {}},
        {"the value goes away: light, as it was", std::nullopt, {}},
        {"dark again", 0, {"flush"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        log.order.clear();
        ASSERT_TRUE(theme.SetAppsLight(s.apps));
        EXPECT_TRUE(ShowAndChoose());
        EXPECT_EQ(log.order, s.calls);
    }
}

TEST(DarkMenus, TheAppsSettingIsNotFollowedWhileSwitchedOff)
{
    TThemeScope theme;
    ASSERT_TRUE(theme.SetAppsLight(0));
    const TStandInScope standIn(StandIn(19045, true, true));
    EXPECT_TRUE(ShowAndChoose());
    SetDarkMenusAllowed(false);
    EXPECT_TRUE(ShowAndChoose());
    log.order.clear();
    ASSERT_TRUE(theme.SetAppsLight(1));
    EXPECT_TRUE(ShowAndChoose());
    EXPECT_EQ(log.order, std::vector<std::string>{});
}

bool UnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(DarkMenus, TheRealSystemHasTheExportsExactlyOnBuildsFrom1903AndWineHasNone)
{
    const TMenuThemeSystem real = RealMenuThemeSystem();
    const DWORD build = real.BuildNumber();
    EXPECT_GT(build, 0u);
    const bool has135 = real.UxThemeExport(kSetPreferredAppModeOrdinal) != nullptr;
    const bool has136 = real.UxThemeExport(kFlushMenuThemesOrdinal) != nullptr;
    std::printf("build %lu: uxtheme export 135 %s, 136 %s\n", static_cast<unsigned long>(build),
                has135 ? "present" : "absent", has136 ? "present" : "absent");
    if (UnderWine()) {
        EXPECT_FALSE(has135);
        EXPECT_FALSE(has136);
    } else if (build >= kFirstDarkMenuBuild) {
        EXPECT_TRUE(has135 && has136);
    }
    // With the real system in place the menus open and are chosen from as always.
    ReplaceMenuThemeSystem(RealMenuThemeSystem());
    EXPECT_TRUE(ShowAndChoose());
}

} // namespace

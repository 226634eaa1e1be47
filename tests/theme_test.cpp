// The user's theme as the library reads it from the test prefix's registry: the taskbar's and the
// apps' light-theme values (absent, of each DWORD value, of a wrong type), high contrast, the kept
// answers and their refresh, and the taskbar's text colour that clTaskbarText resolves to when drawn.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <zeltatray/graphics/Bitmap.h>
#include <zeltatray/graphics/Colors.h>
#include <zeltatray/graphics/Theme.h>
#include "support/IconPixels.h"
#include "support/ThemeRegistry.h"

using namespace zelta;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Each row writes the same data to both values, so where the two answers differ, only their
// defaults can explain it: an absent or wrongly typed value leaves the taskbar dark and the apps
// light. The QWORD 0 row shows that the type counts and not just the number, since a DWORD 0 turns
// the apps dark but a QWORD 0 leaves them light.
TEST(Theme, ReadsBothLightThemeValuesAbsentMeaningADarkTaskbarAndLightApps)
{
    struct Case {
        const char* name;
        TRegistryValue stored; // written to both values
        bool taskbarLight;
        bool appsLight;
    };
    const Case cases[] = {
        {"absent", TRegistryValue::Absent(), false, true},
        {"0", TRegistryValue::Dword(0), false, false},
        {"1", TRegistryValue::Dword(1), true, true},
        {"any other non-zero DWORD", TRegistryValue::Dword(7), true, true},
        {"a string \"1\" (wrong type)", TRegistryValue::String(L"1"), false, true},
        {"a QWORD 1 (wrong type)", TRegistryValue::Qword(1), false, true},
        {"a QWORD 0 (wrong type)", TRegistryValue::Qword(0), false, true},
    };
    TPersonalizeValueScope taskbar(L"SystemUsesLightTheme");
    TPersonalizeValueScope apps(L"AppsUseLightTheme");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(taskbar.Set(c.stored));
        ASSERT_TRUE(apps.Set(c.stored));
        // Reads the registry afresh, so the row just written shows without a call to
        // RefreshThemeSettings.
        const TThemeSettings read = ReadThemeSettings();
        EXPECT_EQ(read.TaskbarLight, c.taskbarLight);
        EXPECT_EQ(read.AppsLight, c.appsLight);
    }
}

TEST(Theme, TheTwoValuesAreReadApart)
{
    struct Case {
        std::optional<DWORD> taskbar, apps;
    };
    // Every pair would give a different result if the two values were swapped: {1, 0} must read as
    // a light taskbar with dark apps, and {1, nullopt} as light for both, where a swap would make
    // the taskbar dark.
    const Case cases[] = {{1, 0}, {0, 1}, {std::nullopt, 0}, {1, std::nullopt}};
    TThemeScope theme;
    for (const Case& c : cases) {
        ASSERT_TRUE(theme.SetTaskbarLight(c.taskbar));
        ASSERT_TRUE(theme.SetAppsLight(c.apps));
        const TThemeSettings read = ReadThemeSettings();
        // The fallbacks restate the defaults: an absent taskbar value counts as 0 (dark), an
        // absent apps value as 1 (light).
        EXPECT_EQ(read.TaskbarLight, c.taskbar.value_or(0) != 0);
        EXPECT_EQ(read.AppsLight, c.apps.value_or(1) != 0);
    }
}

TEST(Theme, KeptAnswersChangeOnlyWhenReadAgainAndTheRefreshTellsWhetherTheyChanged)
{
    TThemeScope theme;
    ASSERT_TRUE(theme.SetTaskbarLight(0));
    ASSERT_TRUE(theme.SetAppsLight(1));
    // The result is not checked, because it depends on what was kept before this test.
    RefreshThemeSettings(); // whatever an earlier test left kept
    EXPECT_FALSE(TaskbarUsesLightTheme());
    EXPECT_TRUE(AppsUseLightTheme());

    struct Step {
        const char* name;
        std::optional<DWORD> taskbar, apps;
        // Whether either answer differs from the kept one, not whether the stored number does:
        // going from 1 to 5 is still light, so it is false.
        bool changed;
        bool taskbarLight, appsLight;
    };
    // The steps build on each other, starting from a dark taskbar and light apps, so reordering
    // them would make the expected changes wrong.
    const Step steps[] = {
        {"the taskbar turns light", 1, 1, true, true, true},
        {"nothing changed", 1, 1, false, true, true},
        {"another non-zero value: the same answer", 5, 1, false, true, true},
        {"the apps turn dark", 5, 0, true, true, false},
        {"the taskbar's value goes away: dark again", std::nullopt, 0, true, false, false},
        {"the apps' value goes away: light again", std::nullopt, std::nullopt, true, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Taken before the writes: in the first step the registry already holds 1 while the kept
        // answer must still be dark.
        const bool taskbarBefore = TaskbarUsesLightTheme();
        ASSERT_TRUE(theme.SetTaskbarLight(s.taskbar));
        ASSERT_TRUE(theme.SetAppsLight(s.apps));
        EXPECT_EQ(TaskbarUsesLightTheme(), taskbarBefore) << "kept until read again";
        EXPECT_EQ(RefreshThemeSettings(), s.changed);
        EXPECT_EQ(TaskbarUsesLightTheme(), s.taskbarLight);
        EXPECT_EQ(AppsUseLightTheme(), s.appsLight);
        EXPECT_EQ(ThemeSettings(), ReadThemeSettings());
    }
}

TEST(Theme, TaskbarTextIsWhiteOnDarkBlackOnLightAndTheWindowTextColourInHighContrast)
{
    TThemeScope theme;
    THighContrastScope contrast;
    // A window-text colour of its own, so that it cannot pass for black or white.
    const TSysColorScope windowText(COLOR_WINDOWTEXT, RGB(0x12, 0x80, 0x34));
    struct Case {
        const char* name;
        std::optional<DWORD> taskbar;
        bool highContrast;
        COLORREF expected; // CLR_INVALID: the system's window-text colour, read in the case
    };
    // High contrast wins over the taskbar's value, so its two rows expect the same colour.
    // CLR_INVALID can serve as a marker because it is 0xFFFFFFFF, which no RGB() result equals.
    const Case cases[] = {
        {"dark taskbar", 0, false, kWhite},
        {"no value: dark", std::nullopt, false, kWhite},
        {"light taskbar", 1, false, kBlack},
        {"high contrast on a light taskbar", 1, true, CLR_INVALID},
        {"high contrast on a dark taskbar", 0, true, CLR_INVALID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(theme.SetTaskbarLight(c.taskbar));
        ASSERT_TRUE(contrast.Set(c.highContrast));
        // Brings both the new taskbar value and the high contrast state into the kept settings
        // that are checked next.
        RefreshThemeSettings();
        EXPECT_EQ(ThemeSettings().HighContrast, c.highContrast);
        const COLORREF expected = c.expected == CLR_INVALID ? RGB(0x12, 0x80, 0x34) : c.expected;
        EXPECT_EQ(TaskbarTextColor(), expected);
        EXPECT_EQ(ColorToRGB(clTaskbarText), expected);
    }
}

TEST(Theme, ABrushOfTheTaskbarTextColourFollowsAThemeChangeOnTheSamePixels)
{
    TThemeScope theme;
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    // Set once, before the loop: the brush has to hold the symbolic colour and resolve it at each
    // fill, or the later passes would paint the first pass's white.
    bitmap.Canvas().Brush().SetColor(clTaskbarText);
    // Dark, light and dark again, so the change is seen in both directions.
    for (DWORD light : {0u, 1u, 0u}) {
        SCOPED_TRACE(light ? "light" : "dark");
        ASSERT_TRUE(theme.SetTaskbarLight(light));
        RefreshThemeSettings();
        bitmap.Canvas().FillRect(RECT{0, 0, 4, 4});
        const TIconPixels pixels = ReadBitmapPixels(bitmap.Handle());
        // FillRect leaves out the right and bottom edges, so the rectangle 0, 0, 4, 4 covers
        // exactly the 4 x 4 = 16 pixels.
        const std::vector<COLORREF> expected(16, light ? kBlack : kWhite);
        EXPECT_EQ(pixels.Color, expected);
    }
}

} // namespace

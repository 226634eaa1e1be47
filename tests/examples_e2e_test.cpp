// The example programs end to end, each in Wine's virtual desktop "shell" with its taskbar, driven
// from outside as the shell and a user would: the two icons show, the first the program's own icon;
// the main icon follows the taskbar's turn to light and back; the counting icon changes; a real right
// click on the icon's slot opens the menu and its items work by real keys (a radio group among
// them); the icons come back after the taskbar is re-created; and "Quit" ends the program with exit
// code 0 and takes the icons away.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "e2e_desktop.h"
#include "e2e_fixture.h"
#include "e2e_menu.h"
#include "e2e_outside.h"
#include "support/ThemeRegistry.h"

#if !defined(ZT_EXAMPLE_TRAY_APP) || !defined(ZT_EXAMPLE_OWN_LOOP)
#error "ZT_EXAMPLE_TRAY_APP, ZT_EXAMPLE_OWN_LOOP: the paths of the examples, set by the build"
#endif

namespace {

using namespace e2e;

// What the library's hidden windows are registered as.
constexpr wchar_t kHiddenWindowClass[] = L"ZtHiddenMethodWindow";

struct Example {
    const char* Name;
    const char* Path;
};

void PrintTo(const Example& e, std::ostream* os)
{
    *os << e.Name;
}

// The program's own icon (or another of its icons), from its executable, at the small-icon size it
// shows in the tray.
HICON ProgramIcon(const char* UnixPath, const wchar_t* Name = L"MAINICON")
{
    const HMODULE file = LoadLibraryExW(WinePath(UnixPath).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!file)
        return nullptr;
    auto* icon = static_cast<HICON>(
        LoadImageW(file, Name, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    FreeLibrary(file);
    return icon;
}

std::wstring BalloonText()
{
    HWND balloon = VisibleBalloon();
    return balloon ? WindowText(balloon) : L"";
}

class ExampleOnVirtualDesktop : public TOnVirtualDesktop<testing::TestWithParam<Example>> {
protected:
    void SetUp() override
    {
        picture_ = ProgramIcon(GetParam().Path);
        ASSERT_NE(picture_, nullptr) << "the program's own icon";
        ASSERT_NO_FATAL_FAILURE(StartOnDesktop(GetParam().Path));
        ASSERT_TRUE(WaitUntil([] { return HiddenWindows().size() >= 2; }, 15000)) << "the program did not start";
        ASSERT_NO_FATAL_FAILURE(HoldProgramOf(HiddenWindows().front()));
    }

    void TearDown() override
    {
        if (picture_)
            DestroyIcon(picture_);
        EndProgram(nullptr); // a test that stopped early: ended without asking
    }

    // The library's hidden windows of the program started here.
    static std::vector<HWND> HiddenWindows() { return WindowsOf(Started(), kHiddenWindowClass); }

    HICON picture_ = nullptr;
};

TEST_P(ExampleOnVirtualDesktop, IconsMenuTaskbarRestartAndQuit)
{
    ASSERT_TRUE(WaitUntil([] { return IconDrawnInSlot(0) && IconDrawnInSlot(1); }, 15000)) << "two icons";
    EXPECT_TRUE(WaitUntil([this] { return SlotShowsIcon(0, picture_); }, 5000)) << "the program's own icon first";
    EXPECT_TRUE(WaitUntil([] { return BalloonText().find(L"The example is running") == 0; }, 6000))
        << "the balloon at start";

    // The taskbar turns light, as the user's setting says and the system's notice announces to every
    // top-level window: the main icon shows its picture for a light taskbar, and back.
    {
        HICON light = ProgramIcon(GetParam().Path, L"MAINICON_LIGHT");
        ASSERT_NE(light, nullptr) << "the program's picture for a light taskbar";
        TThemeScope theme;
        const auto announce = [] {
            for (HWND w : HiddenWindows())
                SendMessageTimeoutW(w, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"),
                                    SMTO_ABORTIFHUNG, 2000, nullptr);
        };
        ASSERT_TRUE(theme.SetTaskbarLight(1));
        announce();
        EXPECT_TRUE(WaitUntil([light] { return SlotShowsIcon(0, light); }, 5000)) << "the light taskbar's picture";
        ASSERT_TRUE(theme.SetTaskbarLight(std::nullopt));
        announce();
        EXPECT_TRUE(WaitUntil([this] { return SlotShowsIcon(0, picture_); }, 5000)) << "the program's own icon again";
        DestroyIcon(light);
    }

    // The counter draws a new number every second.
    const std::vector<COLORREF> before = SlotPixels(1);
    EXPECT_TRUE(WaitUntil([&before] { return SlotPixels(1) != before; }, 3000)) << "the counting icon";

    ASSERT_TRUE(ChooseFromFirstIconMenu(1)) << "Show balloon";
    EXPECT_TRUE(WaitUntil([] { return BalloonText() == L"A balloon from the menu."; }, 6000))
        << "balloon now: " << testing::PrintToString(BalloonText());

    // The shell restarts: it knows no icon of ours any more, and says so to every top-level window.
    int removed = 0;
    for (HWND w : HiddenWindows())
        for (UINT id : {1u, 2u}) {
            NOTIFYICONDATAW data{};
            data.cbSize = sizeof data;
            data.hWnd = w;
            data.uID = id;
            removed += Shell_NotifyIconW(NIM_DELETE, &data) ? 1 : 0;
        }
    ASSERT_EQ(removed, 2);
    ASSERT_TRUE(WaitUntil([] { return !IconDrawnInSlot(0); }, 3000));
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(WaitUntil([] { return IconDrawnInSlot(0) && IconDrawnInSlot(1) && !IconDrawnInSlot(2); }, 5000))
        << "both icons back, once each";

    // The radio group between them (the kind it chooses is the example's own test's to check, with
    // the recorder): a choice by keys closes the menu, and Quit is the fourth item.
    // Each opens with one click. The click for Quit comes soon after the one before, at the same
    // place, so the shell mostly reports its press as a double click: the menu opens on it all the same.
    ASSERT_TRUE(ChooseFromFirstIconMenu(3)) << "Warning balloons";
    ASSERT_EQ(WaitForSingleObject(Program(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "a choice, not Quit";

    ASSERT_TRUE(ChooseFromFirstIconMenu(4)) << "Quit";
    ASSERT_NO_FATAL_FAILURE(ExpectProgramEndsWell());
    EXPECT_TRUE(WaitUntil([] { return !IconDrawnInSlot(0) && !IconDrawnInSlot(1); }, 3000)) << "the icons leave";
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleOnVirtualDesktop,
                         testing::Values(Example{"TrayApp", ZT_EXAMPLE_TRAY_APP},
                                         Example{"OwnLoop", ZT_EXAMPLE_OWN_LOOP}),
                         [](const testing::TestParamInfo<Example>& info) { return std::string(info.param.Name); });

} // namespace

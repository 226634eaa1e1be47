// Tray icons on a light and a dark taskbar: the taskbar's value set and cleared in the test prefix's
// registry and the system's notice sent to the shared tray window as the system sends it; the test
// kit's recorder (forwarding to Wine's shell) sees the right picture sent once per change, nothing
// for a notice without a change (a forged one included) and nothing for an icon with no picture for
// a light taskbar; a text icon in clTaskbarText is drawn white on dark, black on light and in the
// window-text colour under high contrast, pixel for pixel as the wide API draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/forms/FormReader.h>
#include <zeltatray/graphics/ImageList.h>
#include <zeltatray/graphics/Theme.h>
#include <zeltatray/shell/Dpi.h>
#include <zeltatray/texticon/TextTrayIcon.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>
#include "support/FreedMemoryTrap.h"
#include "support/IconPixels.h"
#include "support/MessageLoop.h"
#include "support/StoredPicture.h"
#include "support/TextReference.h"
#include "support/ThemeRegistry.h"
#include "support/TrayFixture.h"

using namespace zelta;

namespace {

constexpr COLORREF kDarkPicture = RGB(0xF0, 0xF0, 0xF0);  // a light picture, for a dark taskbar
constexpr COLORREF kLightPicture = RGB(0x20, 0x20, 0x20); // and a dark one, for a light taskbar

std::vector<uint8_t> SolidIconFile(COLORREF Color)
{
    return MakeIconFile({{16, [Color](int, int) { return std::optional<COLORREF>(Color); }}});
}

class TrayTheme : public TrayTest {
public:
    void SetUp() override
    {
        TrayTest::SetUp();
        ASSERT_TRUE(theme_.SetTaskbarLight(0));
        // Whatever an earlier test left, the kept settings and the shared window start from a dark
        // taskbar.
        RefreshThemeSettings();
    }

    // The system's notice to the shared tray window of Icon: WM_SETTINGCHANGE with its text, sent as
    // the system sends it to a window of this thread.
    static void Notice(const TZeltaTrayIcon& Icon, const wchar_t* Text = L"ImmersiveColorSet")
    {
        SendMessageW(Icon.NotifyData().hWnd, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(Text));
    }

    // The taskbar's value, then the notice.
    void TurnTaskbar(const TZeltaTrayIcon& Icon, std::optional<DWORD> Light)
    {
        ASSERT_TRUE(theme_.SetTaskbarLight(Light));
        Notice(Icon);
    }

    std::vector<TShellSend> Modifies() const
    {
        std::vector<TShellSend> modifies;
        std::copy_if(Sends().begin(), Sends().end(), std::back_inserter(modifies),
                     [](const TShellSend& s) { return s.Message == NIM_MODIFY; });
        return modifies;
    }

    TThemeScope theme_;
};

TEST_F(TrayTheme, ThePictureForTheTaskbarIsSentOncePerChangeAndNothingWithoutOne)
{
    struct Step {
        const char* name;
        std::function<void(TrayTheme&, TZeltaTrayIcon&)> act;
        std::vector<COLORREF> pictures; // of the modifies the step sent, in order
        int events;                     // OnTaskbarThemeChange
    };
    const Step steps[] = {
        {"the taskbar turns light", [](TrayTheme& t, TZeltaTrayIcon& i) { t.TurnTaskbar(i, 1); }, {kLightPicture}, 1},
        {"the same notice again: nothing changed", [](TrayTheme&, TZeltaTrayIcon& i) { Notice(i); }, {}, 0},
        {"another non-zero value: still light", [](TrayTheme& t, TZeltaTrayIcon& i) { t.TurnTaskbar(i, 5); }, {}, 0},
        {"a notice of another setting", [](TrayTheme&, TZeltaTrayIcon& i) { Notice(i, L"Environment"); }, {}, 0},
        {"a notice with no text", [](TrayTheme&, TZeltaTrayIcon& i) { Notice(i, nullptr); }, {}, 0},
        {"the value goes away: dark",
         [](TrayTheme& t, TZeltaTrayIcon& i) { t.TurnTaskbar(i, std::nullopt); },
         {kDarkPicture},
         1},
        {"light again, told by WM_THEMECHANGED",
         [](TrayTheme& t, TZeltaTrayIcon& i) {
             ASSERT_TRUE(t.theme_.SetTaskbarLight(1));
             SendMessageW(i.NotifyData().hWnd, WM_THEMECHANGED, 0, 0);
         },
         {kLightPicture},
         1},
        {"dark again, told by WM_SYSCOLORCHANGE",
         [](TrayTheme& t, TZeltaTrayIcon& i) {
             ASSERT_TRUE(t.theme_.SetTaskbarLight(0));
             SendMessageW(i.NotifyData().hWnd, WM_SYSCOLORCHANGE, 0, 0);
         },
         {kDarkPicture},
         1},
        {"a new light picture while dark: nothing",
         [](TrayTheme&, TZeltaTrayIcon& i) { i.IconOnLightTaskbar()->LoadFromData(SolidIconFile(kLightPicture)); },
         {},
         0},
    };
    TZeltaTrayIcon icon(nullptr);
    icon.Icon()->LoadFromData(SolidIconFile(kDarkPicture));
    icon.IconOnLightTaskbar()->LoadFromData(SolidIconFile(kLightPicture));
    ASSERT_TRUE(icon.AddToTray());
    int events = 0;
    icon.OnTaskbarThemeChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &icon);
        ++events;
    };
    // Each modify's picture, by the colour of its top-left pixel, read while its handle lives.
    std::vector<COLORREF> pictures;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ClearSends();
        events = 0;
        s.act(*this, icon);
        pictures.clear();
        for (const TShellSend& send : Modifies()) {
            const TIconPixels sent = ReadIconPixels(send.Picture);
            pictures.push_back(sent.Width ? sent.ColorAt(0, 0) : CLR_INVALID);
        }
        EXPECT_EQ(pictures, s.pictures);
        EXPECT_EQ(events, s.events);
        EXPECT_EQ(Sends().size(), s.pictures.size()) << "nothing but the modifies";
    }
}

TEST_F(TrayTheme, AForgedNoticeChangesNothingAndReadsNothingFromItsParameter)
{
    TZeltaTrayIcon icon(nullptr);
    icon.Icon()->LoadFromData(SolidIconFile(kDarkPicture));
    icon.IconOnLightTaskbar()->LoadFromData(SolidIconFile(kLightPicture));
    ASSERT_TRUE(icon.AddToTray());
    int events = 0;
    icon.OnTaskbarThemeChange = [&](TObject*) { ++events; };
    ClearSends();
    const HWND window = icon.NotifyData().hWnd;
    // Posted as another process could post them, with parameters that are no address of this process.
    for (UINT message : {UINT{WM_SETTINGCHANGE}, UINT{WM_THEMECHANGED}, UINT{WM_SYSCOLORCHANGE}})
        PostMessageW(window, message, 0x1234, 0x10);
    PumpWaiting(); // the posted notices are in this thread's queue already
    EXPECT_TRUE(Sends().empty());
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(icon.TaskbarIsLight());
    // The same notices once the value has really changed: one picture, once.
    ASSERT_TRUE(theme_.SetTaskbarLight(1));
    for (UINT message : {UINT{WM_SETTINGCHANGE}, UINT{WM_THEMECHANGED}, UINT{WM_SYSCOLORCHANGE}})
        PostMessageW(window, message, 0x1234, 0x10);
    PumpWaiting(); // the posted notices are in this thread's queue already
    ASSERT_EQ(Modifies().size(), 1u);
    EXPECT_EQ(Modifies()[0].Picture, icon.IconOnLightTaskbar()->Handle());
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(icon.TaskbarIsLight());
}

TEST_F(TrayTheme, TheNoticeAsTheSystemBroadcastsItReachesTheIcon)
{
    TZeltaTrayIcon icon(nullptr);
    icon.Icon()->LoadFromData(SolidIconFile(kDarkPicture));
    icon.IconOnLightTaskbar()->LoadFromData(SolidIconFile(kLightPicture));
    ASSERT_TRUE(icon.AddToTray());
    ClearSends();
    ASSERT_TRUE(theme_.SetTaskbarLight(1));
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"),
                        SMTO_ABORTIFHUNG, 5000, &answer);
    ASSERT_EQ(Modifies().size(), 1u);
    EXPECT_EQ(Modifies()[0].Picture, icon.IconOnLightTaskbar()->Handle());
}

// A handler may destroy components: the first icon's handler destroys both icons, and the second,
// the last, takes the shared tray window with it while that window walks its icons. The walk ends
// there and touches nothing of the window gone.
TEST_F(TrayTheme, AHandlerThatDestroysEveryIconEndsTheWalkOverThem)
{
    auto first = std::make_unique<TZeltaTrayIcon>(nullptr);
    auto second = std::make_unique<TZeltaTrayIcon>(nullptr);
    std::vector<std::string> heard;
    TFreedMemoryTrap trap;
    first->OnTaskbarThemeChange = [&](TObject*) {
        heard.push_back("first");
        first.reset();
        second.reset();
        if (!TrayHandler)
            trap.TakeFor<TTrayIconHandler>();
    };
    second->OnTaskbarThemeChange = [&](TObject*) { heard.push_back("second"); };
    TurnTaskbar(*first, 1);
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
    EXPECT_TRUE(trap.Taken()) << "the last icon took the tray window with it";
    EXPECT_TRUE(trap.Intact()) << "nothing was written to the destroyed tray window";
    EXPECT_EQ(TrayHandler, nullptr);
}

TEST_F(TrayTheme, AnIconWithNoPictureForALightTaskbarIsSentNothing)
{
    struct Case {
        const char* name;
        std::function<void(TZeltaTrayIcon&, TImageList&)> prepare;
    };
    const Case cases[] = {
        {"Icon alone", [](TZeltaTrayIcon&, TImageList&) {}},
        {"an image list alone",
         [](TZeltaTrayIcon& i, TImageList& list) {
             i.SetIconList(&list);
             i.SetIconIndex(1);
         }},
        {"an image list showing, and a light picture that a list image stands in front of",
         [](TZeltaTrayIcon& i, TImageList& list) {
             i.SetIconList(&list);
             i.IconOnLightTaskbar()->LoadFromData(SolidIconFile(kLightPicture));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(theme_.SetTaskbarLight(0));
        RefreshThemeSettings();
        TImageList list(nullptr, 16, 16);
        for (COLORREF color : {RGB(1, 2, 3), RGB(4, 5, 6)}) {
            TIcon picture;
            picture.LoadFromData(SolidIconFile(color));
            list.AddIcon(picture);
        }
        TZeltaTrayIcon icon(nullptr);
        icon.Icon()->LoadFromData(SolidIconFile(kDarkPicture));
        c.prepare(icon, list);
        ASSERT_TRUE(icon.AddToTray());
        int events = 0;
        icon.OnTaskbarThemeChange = [&](TObject*) { ++events; };
        ClearSends();
        TurnTaskbar(icon, 1);
        EXPECT_TRUE(Sends().empty());
        EXPECT_EQ(events, 1) << "the program still hears of the change";
        icon.RemoveFromTray();
    }
}

TEST_F(TrayTheme, TheLightTaskbarsImageListStandsInForTheIconListAtTheSameIndex)
{
    const COLORREF dark[] = {RGB(0xE0, 0x10, 0x10), RGB(0xE0, 0xE0, 0x10), RGB(0xE0, 0x10, 0xE0)};
    const COLORREF light[] = {RGB(0x10, 0x10, 0x60), RGB(0x10, 0x60, 0x10), RGB(0x60, 0x10, 0x10)};
    TImageList darkList(nullptr, 16, 16);
    TImageList lightList(nullptr, 16, 16);
    for (int i = 0; i < 3; ++i) {
        TIcon picture;
        picture.LoadFromData(SolidIconFile(dark[i]));
        darkList.AddIcon(picture);
        picture.LoadFromData(SolidIconFile(light[i]));
        lightList.AddIcon(picture);
    }
    TZeltaTrayIcon icon(nullptr);
    icon.SetIconList(&darkList);
    icon.SetIconListOnLightTaskbar(&lightList);
    icon.SetIconIndex(1);
    ASSERT_TRUE(icon.AddToTray());
    const auto shown = [&] {
        const std::vector<TShellSend> modifies = Modifies();
        std::vector<COLORREF> colors;
        for (const TShellSend& send : modifies) {
            const TIconPixels pixels = ReadIconPixels(send.Picture);
            colors.push_back(pixels.Width ? pixels.ColorAt(8, 8) : CLR_INVALID);
        }
        return colors;
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<COLORREF> sent;
    };
    const Step steps[] = {
        {"light: the light list's image 1", [&] { TurnTaskbar(icon, 1); }, {light[1]}},
        {"a step of the index: the light list's image 2", [&] { icon.SetIconIndex(2); }, {light[2]}},
        {"dark: the icon list's image 2", [&] { TurnTaskbar(icon, 0); }, {dark[2]}},
        {"the light list taken away while dark: nothing", [&] { icon.SetIconListOnLightTaskbar(nullptr); }, {}},
        {"light without a light list: nothing", [&] { TurnTaskbar(icon, 1); }, {}},
        {"the light list given while light: its image 2",
         [&] { icon.SetIconListOnLightTaskbar(&lightList); },
         {light[2]}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ClearSends();
        s.act();
        EXPECT_EQ(shown(), s.sent);
    }
}

TEST_F(TrayTheme, AnIconMadeOnALightTaskbarIsAddedWithItsLightPicture)
{
    ASSERT_TRUE(theme_.SetTaskbarLight(1));
    RefreshThemeSettings();
    TZeltaTrayIcon icon(nullptr);
    icon.Icon()->LoadFromData(SolidIconFile(kDarkPicture));
    icon.IconOnLightTaskbar()->LoadFromData(SolidIconFile(kLightPicture));
    EXPECT_TRUE(icon.TaskbarIsLight());
    ClearSends();
    ASSERT_TRUE(icon.AddToTray());
    ASSERT_FALSE(Sends().empty());
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(Sends()[0].Picture, icon.IconOnLightTaskbar()->Handle());
    // A new light picture while light: sent once; emptied: Icon again, once.
    ClearSends();
    icon.IconOnLightTaskbar()->LoadFromData(SolidIconFile(RGB(0x30, 0x60, 0x90)));
    ASSERT_EQ(Modifies().size(), 1u);
    EXPECT_EQ(ReadIconPixels(Modifies()[0].Picture).ColorAt(0, 0), RGB(0x30, 0x60, 0x90));
    ClearSends();
    icon.SetIconOnLightTaskbar(nullptr);
    ASSERT_EQ(Modifies().size(), 1u);
    EXPECT_EQ(Modifies()[0].Picture, icon.Icon()->Handle());
}

// Icon-file data with a 16x16 and a 24x24 image, each solid in its own colour.
std::vector<uint8_t> TwoSizeIconFile(COLORREF At16, COLORREF At24)
{
    return MakeIconFile({{16, [At16](int, int) { return std::optional<COLORREF>(At16); }},
                         {24, [At24](int, int) { return std::optional<COLORREF>(At24); }}});
}

TEST_F(TrayTheme, ANewDpiMakesBothPicturesAgainAndSendsTheShownOneOnce)
{
    constexpr COLORREF kDark16 = RGB(0xF0, 0xF0, 0xF0), kDark24 = RGB(0xD0, 0xD0, 0xD0);
    constexpr COLORREF kLight16 = RGB(0x20, 0x20, 0x20), kLight24 = RGB(0x40, 0x40, 0x40);
    for (DWORD light : {1u, 0u}) {
        SCOPED_TRACE(light ? "on a light taskbar" : "on a dark taskbar");
        ASSERT_TRUE(theme_.SetTaskbarLight(light));
        RefreshThemeSettings();
        TZeltaTrayIcon icon(nullptr);
        icon.Icon()->LoadFromData(TwoSizeIconFile(kDark16, kDark24));
        icon.IconOnLightTaskbar()->LoadFromData(TwoSizeIconFile(kLight16, kLight24));
        ASSERT_TRUE(icon.AddToTray());
        const HWND window = icon.NotifyData().hWnd;
        const UINT screen = ScreenDpi();
        struct Step {
            UINT dpi;
            int side;
            COLORREF shown;
        };
        const Step steps[] = {{144, 24, light ? kLight24 : kDark24}, {screen, 16, light ? kLight16 : kDark16}};
        for (const Step& step : steps) {
            SCOPED_TRACE(step.dpi);
            ClearSends();
            // As the system does it: its answer for the taskbar's monitor first, then the notice.
            FeedWindowDpi(FindWindowW(L"Shell_TrayWnd", nullptr), step.dpi);
            SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(step.dpi, step.dpi), 0);
            ASSERT_EQ(Modifies().size(), 1u);
            const TIconPixels sent = ReadIconPixels(Modifies()[0].Picture);
            EXPECT_EQ(sent.Width, step.side);
            EXPECT_EQ(sent.Width ? sent.ColorAt(0, 0) : CLR_INVALID, step.shown);
            // The picture not shown is ready at the new size too.
            EXPECT_EQ(ReadIconPixels(icon.IconOnLightTaskbar()->Handle()).Width, step.side);
        }
    }
}

TEST_F(TrayTheme, AFormTextSetsTheLightPicturesAndBindsTheEvent)
{
    constexpr COLORREF kDarkListColor = RGB(0xE0, 0x10, 0x10);
    constexpr COLORREF kLightListColor = RGB(0x10, 0x10, 0x60);
    auto* form = new TForm(Application.get());
    for (const auto& [name, color] : {std::pair{"Dark1", kDarkListColor}, std::pair{"Light1", kLightListColor}}) {
        auto* list = new TImageList(form, 16, 16); // the form's own, found by name
        list->SetName(name);
        TIcon picture;
        picture.LoadFromData(SolidIconFile(color));
        list->AddIcon(picture);
    }
    int events = 0;
    form->PublishHandler("ThemeChanged", TNotifyEvent([&](TObject*) { ++events; }));
    ReadComponentText(form,
                      "object F: TForm\n"
                      "  object Tray1: TZeltaTrayIcon\n"
                      "    Icon.Data = {" +
                          FormTextHex(SolidIconFile(kDarkPicture)) +
                          "}\n"
                          "    IconOnLightTaskbar.Data = {" +
                          FormTextHex(SolidIconFile(kLightPicture)) +
                          "}\n"
                          "    IconVisible = True\n"
                          "    OnTaskbarThemeChange = ThemeChanged\n"
                          "  end\n"
                          "  object Tray2: TZeltaTrayIcon\n"
                          "    IconList = Dark1\n"
                          "    IconListOnLightTaskbar = Light1\n"
                          "    IconVisible = True\n"
                          "    OnTaskbarThemeChange = ThemeChanged\n"
                          "  end\n"
                          "end\n");
    auto* tray = dynamic_cast<TZeltaTrayIcon*>(form->FindComponent("Tray1"));
    ASSERT_NE(tray, nullptr);
    ClearSends();
    TurnTaskbar(*tray, 1); // the shared window tells both icons
    const std::vector<TShellSend> modifies = Modifies();
    ASSERT_EQ(modifies.size(), 2u);
    EXPECT_EQ(ReadIconPixels(modifies[0].Picture).ColorAt(0, 0), kLightPicture);
    EXPECT_EQ(ReadIconPixels(modifies[1].Picture).ColorAt(8, 8), kLightListColor);
    EXPECT_EQ(events, 2);
    delete form;
}

// ---------------------------------------------------------------------------------------------
// The text icon in the taskbar's text colour

// The text icon's picture as the wide API draws "42" in Tahoma -9 on a transparent fill: the
// pixels of the text in Text, the others transparent.
void ExpectTextIn(const TIconPixels& Sent, COLORREF Text)
{
    const COLORREF fill = Text ^ 0xFFFFFF; // clNone fills with the inverse of the text colour
    const TIconPixels reference = DrawTextReference(16, {L"Tahoma", -9, false, {L"42"}, 0, 0, 0, 0, fill}, Text);
    ASSERT_EQ(Sent.Width, 16);
    int ink = 0;
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool transparent = reference.ColorAt(x, y) == fill;
            ink += transparent ? 0 : 1;
            if (Sent.TransparentAt(x, y) != transparent ||
                (!transparent && Sent.ColorAt(x, y) != reference.ColorAt(x, y)))
                ++wrong;
        }
    EXPECT_GT(ink, 10) << "the text has ink";
    EXPECT_EQ(wrong, 0) << "pixels unlike the wide API's drawing in " << std::hex << Text;
}

TEST_F(TrayTheme, ATextIconInTheTaskbarsTextColourIsDrawnAgainOncePerChange)
{
    THighContrastScope contrast;
    ASSERT_TRUE(contrast.Set(false));
    const COLORREF windowText = RGB(0x12, 0x80, 0x34);
    const TSysColorScope windowTextColor(COLOR_WINDOWTEXT, windowText);
    RefreshThemeSettings();

    TTextTrayIcon icon(nullptr);
    icon.Font()->SetName("Tahoma");
    icon.Font()->SetHeight(-9);
    icon.Font()->SetColor(clTaskbarText);
    icon.SetColor(clNone);
    icon.SetText("42");
    ASSERT_TRUE(icon.AddToTray());
    ExpectTextIn(ReadIconPixels(icon.Icon()->Handle()), RGB(255, 255, 255));

    struct Step {
        const char* name;
        std::function<void()> act;
        int modifies;
        COLORREF text;
    };
    const Step steps[] = {
        {"light", [&] { TurnTaskbar(icon, 1); }, 1, RGB(0, 0, 0)},
        {"the same again", [&] { TurnTaskbar(icon, 1); }, 0, RGB(0, 0, 0)},
        {"high contrast on",
         [&] {
             ASSERT_TRUE(contrast.Set(true));
             SendMessageW(icon.NotifyData().hWnd, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
         },
         1, windowText},
        {"dark under high contrast: the same colour, drawn again", [&] { TurnTaskbar(icon, 0); }, 1, windowText},
        {"high contrast off: white on dark",
         [&] {
             ASSERT_TRUE(contrast.Set(false));
             SendMessageW(icon.NotifyData().hWnd, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
         },
         1, RGB(255, 255, 255)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ClearSends();
        s.act();
        const std::vector<TShellSend> modifies = Modifies();
        ASSERT_EQ(static_cast<int>(modifies.size()), s.modifies);
        ExpectTextIn(ReadIconPixels(modifies.empty() ? icon.Icon()->Handle() : modifies.back().Picture), s.text);
    }
    if (contrast.StoodIn())
        std::puts("high contrast stood in for: the system refused SPI_SETHIGHCONTRAST");
}

TEST_F(TrayTheme, ATextIconInOtherColoursIsNotDrawnAgain)
{
    TTextTrayIcon icon(nullptr);
    icon.Font()->SetColor(clWindowText); // the text icon's default colours
    icon.SetText("42");
    ASSERT_TRUE(icon.AddToTray());
    ClearSends();
    TurnTaskbar(icon, 1);
    EXPECT_TRUE(Sends().empty());
}

} // namespace

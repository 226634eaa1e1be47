#include "support/TrayFixture.h"

#include <algorithm>
#include <cstdio>

#include <zeltatray/controls/Forms.h>
#include "support/MessageLoop.h"

using namespace zelta;

namespace {

bool shellReady = false;

// The application object for the whole run, and one wait for the shell: its notification area
// starts with the Wine session and may still be on its way when the first test runs.
class TrayEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (!Application)
            InitializeApplication();
        shellReady = PumpUntil([] { return FindWindowA("Shell_TrayWnd", nullptr) != nullptr; }, 10000);
        if (!shellReady)
            std::fputs("TrayFixture: no Shell_TrayWnd after 10 s; tests that need the shell fail\n", stderr);
    }
    void TearDown() override
    {
        if (Application)
            FinalizeApplication();
    }
};

// Registered while static objects are made, before main runs the tests. This object file is only
// linked into executables that use the fixture, so only they get the environment.
testing::Environment* const trayEnvironment = testing::AddGlobalTestEnvironment(new TrayEnvironment);

const char* ButtonName(TMouseButton Button)
{
    switch (Button) {
    case mbLeft:
        return "L";
    case mbRight:
        return "R";
    case mbMiddle:
        return "M";
    }
    return "?";
}

std::string MouseText(const char* What, const char* Button, TShiftState Shift, int X, int Y)
{
    char text[96];
    if (Button)
        std::snprintf(text, sizeof text, "%s %s %u %d,%d", What, Button, unsigned{Shift}, X, Y);
    else
        std::snprintf(text, sizeof text, "%s %u %d,%d", What, unsigned{Shift}, X, Y);
    return text;
}

} // namespace

bool TrayShellReady()
{
    return shellReady;
}

LRESULT SendCallback(const TZeltaTrayIcon& Icon, LPARAM Notification)
{
    return SendMessageA(TrayHandler->Window(), TrayCallbackMessage, Icon.TrayId(), Notification);
}

LRESULT SendVersion4Callback(const TZeltaTrayIcon& Icon, UINT Notification, int X, int Y)
{
    return SendMessageA(TrayHandler->Window(), TrayCallbackMessage,
                        MAKEWPARAM(static_cast<WORD>(X), static_cast<WORD>(Y)),
                        MAKELPARAM(static_cast<WORD>(Notification), static_cast<WORD>(Icon.TrayId())));
}

LRESULT DeliverTick(const TSimpleTimer& Timer)
{
    return SendMessageA(TimerHandler->Window(), WM_TIMER, Timer.Ident(), 0);
}

// ---------------------------------------------------------------------------------------------
// TrayTest

void TrayTest::SetUp()
{
    saved_ = Shell();
    const auto forward = RealShell().NotifyIcon;
    Shell().NotifyIcon = [this, forward](DWORD Message, const TNotifyIconData& Data) {
        bool result = !(refused_ && refused_(Message, Data)) && forward(Message, Data);
        sends_.push_back(TShellSend{Message, Data, result});
        return result;
    };
}

void TrayTest::TearDown()
{
    Shell() = saved_;
}

void TrayTest::FeedInput()
{
    if (fed_)
        return;
    fed_ = true;
    Shell().GetCursorPos = [this](POINT& Pos) {
        if (!cursorReadable_)
            return false;
        Pos = cursor_;
        return true;
    };
    Shell().GetAsyncKeyState = [this](int Key) -> SHORT {
        TShiftState bit = Key == VK_SHIFT ? ssShift : Key == VK_CONTROL ? ssCtrl : Key == VK_MENU ? ssAlt : 0;
        return (keys_ & bit) ? static_cast<SHORT>(0x8000) : SHORT{0};
    };
    Shell().GetDoubleClickTime = [this] { return doubleClickTime_; };
}

void TrayTest::FeedCursor(int X, int Y)
{
    FeedInput();
    cursor_ = POINT{X, Y};
    cursorReadable_ = true;
}

void TrayTest::FeedCursorFailure()
{
    FeedInput();
    cursorReadable_ = false;
}

void TrayTest::FeedKeys(TShiftState Held)
{
    FeedInput();
    keys_ = Held;
}

void TrayTest::FeedDoubleClickTime(UINT Ms)
{
    FeedInput();
    doubleClickTime_ = Ms;
}

// ---------------------------------------------------------------------------------------------
// TrayMouseTest

void TrayMouseTest::SetUp()
{
    TrayTest::SetUp();
    FeedCursor(kCursorX, kCursorY);
    FeedKeys(0);
    FeedDoubleClickTime(60000);
}

// ---------------------------------------------------------------------------------------------
// TEventLog

void TEventLog::Add(const TZeltaTrayIcon& Icon, TObject* Sender, const std::string& Prefix, const std::string& Text)
{
    entries_.push_back((Sender == &Icon ? "" : "WrongSender ") + Prefix + Text);
}

void TEventLog::Attach(TZeltaTrayIcon& Icon, const std::string& Prefix)
{
    TZeltaTrayIcon* icon = &Icon;
    auto named = [this, icon, Prefix](const char* Text) {
        return [this, icon, Prefix, Text](TObject* Sender) { Add(*icon, Sender, Prefix, Text); };
    };
    Icon.OnClick = named("Click");
    Icon.OnDblClick = named("DblClick");
    Icon.OnMouseEnter = named("Enter");
    Icon.OnMouseExit = named("Exit");
    Icon.OnBalloonHintShow = named("BalloonShow");
    Icon.OnBalloonHintHide = named("BalloonHide");
    Icon.OnBalloonHintTimeout = named("BalloonTimeout");
    Icon.OnBalloonHintClick = named("BalloonClick");
    Icon.OnMouseDown = [this, icon, Prefix](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        Add(*icon, Sender, Prefix, MouseText("Down", ButtonName(Button), Shift, X, Y));
    };
    Icon.OnMouseUp = [this, icon, Prefix](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        Add(*icon, Sender, Prefix, MouseText("Up", ButtonName(Button), Shift, X, Y));
    };
    Icon.OnMouseMove = [this, icon, Prefix](TObject* Sender, TShiftState Shift, int X, int Y) {
        Add(*icon, Sender, Prefix, MouseText("Move", nullptr, Shift, X, Y));
    };
    Icon.OnSelect = [this, icon, Prefix](TObject* Sender, bool ByKeyboard) {
        Add(*icon, Sender, Prefix, ByKeyboard ? "Select keyboard" : "Select mouse");
    };
}

bool TEventLog::Contains(const std::string& Entry) const
{
    return std::find(entries_.begin(), entries_.end(), Entry) != entries_.end();
}

std::vector<std::string> TEventLog::Names() const
{
    std::vector<std::string> names;
    for (const std::string& entry : entries_)
        names.push_back(entry.substr(0, entry.find(' ')));
    return names;
}

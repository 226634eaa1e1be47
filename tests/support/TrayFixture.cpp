/*
 * Sets up the tray tests at two levels and turns icon events into comparable text. A global
 * environment creates the application object and waits for the taskbar window once per run, while
 * each test gets its own recorder in the shell seam. TEventLog hooks an icon's events with lambdas
 * that all end in Add, so entries from several icons keep the order in which they were raised.
 */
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
        // Pumps while waiting, so the thread stays responsive. A timeout doesn't stop the run: the
        // result is kept for TrayShellReady.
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

// A null Button leaves the button field out, as for moves: "Move 5 300,400" against "Down L 13
// 300,400".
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

// ---------------------------------------------------------------------------------------------
// TrayTest

void TrayTest::SetUp()
{
    shell_.emplace(TShellAnswer::Forward);
}

void TrayTest::TearDown()
{
    shell_.reset();
}

void TrayTest::HandleSentMessagesInRemovals()
{
    // Keeps the function installed so far, so the wrapper adds its step and removals are still
    // recorded. Call this after SetUp, which puts the recorder in place.
    const auto recording = Shell().NotifyIcon;
    Shell().NotifyIcon = [recording](DWORD Message, const TNotifyIconData& Data) {
        if (Message == NIM_DELETE) {
            MSG msg;
            // PeekMessage runs the handlers of pending sent messages as a side effect. The flags
            // limit it to those and remove nothing, so posted messages stay queued in their order.
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        return recording(Message, Data);
    };
}

// ---------------------------------------------------------------------------------------------
// TrayMouseTest

void TrayMouseTest::SetUp()
{
    // Must come first: it creates the recorder that the Feed calls below go through.
    TrayTest::SetUp();
    FeedCursor(kCursorX, kCursorY);
    FeedKeys(0);
    FeedDoubleClickTime(60000);
}

// ---------------------------------------------------------------------------------------------
// TEventLog

void TEventLog::Add(const TZeltaTrayIcon& Icon, TObject* Sender, const std::string& Prefix, const std::string& Text)
{
    // A wrong sender is logged rather than asserted here, so it shows up when a test compares
    // entries.
    entries_.push_back((Sender == &Icon ? "" : "WrongSender ") + Prefix + Text);
}

void TEventLog::Attach(TZeltaTrayIcon& Icon, const std::string& Prefix)
{
    TZeltaTrayIcon* icon = &Icon;
    // Makes a handler for the events that carry only a sender. It holds the Text pointer, not a
    // copy, which is fine for string literals. The handlers also keep this log and the icon by
    // pointer, so the log must outlive any event the icon can still raise.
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
    // Cuts at the first space: "Down L 13 300,400" gives "Down", and "Click" stays whole. An entry
    // from a wrong sender gives "WrongSender", and a prefix stays part of the name.
    for (const std::string& entry : entries_)
        names.push_back(entry.substr(0, entry.find(' ')));
    return names;
}

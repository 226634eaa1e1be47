#pragma once
// The shared set-up of the tray tests: the application object for the whole run, the shell's
// notification area waited for once, a shell seam that records every send (and still forwards it to
// the real shell), fed input, and the real message paths for callbacks and timer ticks.
//
// Linking this file into a test executable registers a GoogleTest environment that calls
// InitializeApplication before the first test and FinalizeApplication after the last one.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include <zeltatray/base/Events.h>
#include <zeltatray/shell/Shell.h>
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

using namespace zelta;

// One NotifyIcon call: the message, a copy of the record as it was at the call, and the answer.
struct TShellSend {
    DWORD Message;
    TNotifyIconData Data;
    bool Result;
};

// A text field of a record (szTip, szInfo, szInfoTitle) up to its terminating zero.
template <size_t Capacity>
std::wstring FieldText(const WCHAR (&Field)[Capacity])
{
    return std::wstring(Field, wcsnlen(Field, Capacity));
}

// Whether the shell's notification area ("Shell_TrayWnd") was found before the first test.
bool TrayShellReady();

// The shell's own path: TrayCallbackMessage with the icon's identifier, sent to the shared window.
LRESULT SendCallback(const TZeltaTrayIcon& Icon, LPARAM Notification);
// The same in the version-4 layout: the notification and the icon's identifier in LPARAM, the
// screen position (X, Y) in WPARAM.
LRESULT SendVersion4Callback(const TZeltaTrayIcon& Icon, UINT Notification, int X, int Y);
// A tick as the system delivers it: WM_TIMER with the timer's identifier, sent to the timer window.
// The timer handler drops it unless the timer is running.
LRESULT DeliverTick(const TSimpleTimer& Timer);

// Replaces Shell() for one test and puts the previous functions back at TearDown. NotifyIcon records
// and forwards to RealShell(); the input reads stay real until a Feed call.
class TrayTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every NotifyIcon call since SetUp or the last ClearSends, in order.
    const std::vector<TShellSend>& Sends() const { return sends_; }
    void ClearSends() { sends_.clear(); }
    // From now on the seam answers false to the sends Refused picks, as a shell that refuses them
    // would, without forwarding them; they are recorded all the same.
    void RefuseSends(std::function<bool(DWORD Message, const TNotifyIconData& Data)> Refused) { refused_ = std::move(Refused); }

    // From now on the seam answers these.
    void FeedCursor(int X, int Y);
    void FeedCursorFailure();              // GetCursorPos answers false
    void FeedKeys(TShiftState Held);       // any of ssShift, ssCtrl, ssAlt
    void FeedDoubleClickTime(UINT Ms);

private:
    void FeedInput();

    TShellApi saved_;
    std::vector<TShellSend> sends_;
    std::function<bool(DWORD Message, const TNotifyIconData& Data)> refused_;
    POINT cursor_{0, 0};
    bool cursorReadable_ = true;
    TShiftState keys_ = 0;
    UINT doubleClickTime_ = 500;
    bool fed_ = false;
};

// The mouse tests' set-up on top: the cursor fed at (kCursorX, kCursorY), no key held, and a
// double-click time long enough that the click timer never elapses by itself while a test pumps
// messages (the tests deliver its tick).
class TrayMouseTest : public TrayTest {
protected:
    static constexpr int kCursorX = 300;
    static constexpr int kCursorY = 400;

    void SetUp() override;
};

// The events of one or more icons, in the order they were raised, as short texts:
//   "Down L 13 300,400"  button (L, R, M), Shift byte, screen position
//   "Up R 21 300,400", "Move 5 300,400", "Click", "DblClick", "Enter", "Exit",
//   "BalloonShow", "BalloonHide", "BalloonTimeout", "BalloonClick", "Select mouse", "Select keyboard"
// An event whose Sender is not the icon it was attached to is logged with "WrongSender " in front.
class TEventLog {
public:
    // Assigns every mouse, click and balloon event of Icon to this log; Prefix goes before each
    // entry (to tell several icons apart).
    void Attach(TZeltaTrayIcon& Icon, const std::string& Prefix = "");
    const std::vector<std::string>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }
    bool Contains(const std::string& Entry) const;
    // The entries' event names only ("Down", "Click"), for the tests about order.
    std::vector<std::string> Names() const;

private:
    void Add(const TZeltaTrayIcon& Icon, TObject* Sender, const std::string& Prefix, const std::string& Text);

    std::vector<std::string> entries_;
};

#pragma once
// The shared set-up of the tray tests: the application object for the whole run, the shell's
// notification area waited for once, and the test kit's recording shell seam (forwarding every send
// to the real shell) for each test, with its fed input and its real message paths for callbacks and
// timer ticks.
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
#include <zeltatray/testing/ShellMessages.h>
#include <zeltatray/testing/ShellRecorder.h>
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <optional>

using namespace zelta;

// A text field of a record (szTip, szInfo, szInfoTitle) up to its terminating zero.
template <size_t Capacity>
std::wstring FieldText(const WCHAR (&Field)[Capacity])
{
    return std::wstring(Field, wcsnlen(Field, Capacity));
}

// Whether the shell's notification area ("Shell_TrayWnd") was found before the first test.
bool TrayShellReady();

// The kit's recorder in Shell()'s place for one test, forwarding to the real shell; TearDown puts the
// previous functions back. The input reads stay real until a Feed call.
class TrayTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every NotifyIcon call since SetUp or the last ClearSends, in order.
    const std::vector<TShellSend>& Sends() const { return shell_->Sends(); }
    // The recorder itself: the icons as its accepted sends left them (FindIcon, Icons).
    const TShellRecorder& Recorder() const { return *shell_; }
    void ClearSends() { shell_->ClearSends(); }
    // From now on the seam refuses the sends Refused picks (TShellRecorder::RefuseWhen).
    void RefuseSends(TShellRecorder::TRefusal Refused) { shell_->RefuseWhen(std::move(Refused)); }

    // From now on the seam answers these.
    void FeedCursor(int X, int Y) { shell_->FeedCursor(X, Y); }
    void FeedCursorFailure() { shell_->FeedCursorFailure(); }
    void FeedKeys(TShiftState Held) { shell_->FeedKeys(Held); }
    void FeedDoubleClickTime(UINT Ms) { shell_->FeedDoubleClickTime(Ms); }
    // The system's DPI for Wnd (TShellRecorder::FeedWindowDpi).
    void FeedWindowDpi(HWND Wnd, UINT Dpi) { shell_->FeedWindowDpi(Wnd, Dpi); }

    // From now on a removal handles the messages other threads sent this one before it reaches the
    // seam, as Wine's cross-process Shell_NotifyIcon does while it waits for the shell, also when
    // the shell answers at once.
    void HandleSentMessagesInRemovals();

private:
    std::optional<TShellRecorder> shell_;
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

// The tray icon and the program's windows, on real windows and the real shell: minimize to tray
// through the form's own procedure and through the application window, the restore command, the
// start-up decision (also for an MDI main form), the taskbar re-creation broadcast, and components
// of one form leaving its procedure chain in any order.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zeltatray/forms/FormReader.h>
#include <zeltatray/controls/Forms.h>
#include "support/MessageLoop.h"
#include "support/TrayFixture.h"
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>

using namespace zelta;

namespace {

// What the stand-in for the form's own procedure answers when it keeps a message to itself.
constexpr LRESULT kFormAnswer = 0x5A5A;

std::string Hex(WPARAM Value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(Value));
    return text;
}

// A form that makes its components inside its constructor, as reading its form text would: Build
// runs before CreateForm has made the form the main form.
class TTrayForm : public TForm {
public:
    static std::function<void(TTrayForm&)> Build;
    explicit TTrayForm(TComponent* AOwner) : TForm(AOwner)
    {
        if (Build)
            Build(*this);
    }
};
std::function<void(TTrayForm&)> TTrayForm::Build;

// Installed on the form's window before any component's procedure, so it sees only what the
// components pass on: logs WM_SYSCOMMAND and WM_SHOWWINDOW as "syscommand F020", "showwindow 0/3".
// With Keep, it answers those itself with kFormAnswer and nothing happens to the windows.
class TFormSpy {
public:
    TFormSpy(HWND Form, bool Keep) : subclass_(Form, [this, Keep](TMessage& Message) { return Handle(Message, Keep); })
    {
    }
    std::vector<std::string> Log;

private:
    bool Handle(TMessage& Message, bool Keep)
    {
        const bool watched = Message.Msg == WM_SYSCOMMAND || Message.Msg == WM_SHOWWINDOW;
        if (Message.Msg == WM_SYSCOMMAND)
            Log.push_back("syscommand " + Hex(Message.WParam));
        else if (Message.Msg == WM_SHOWWINDOW)
            Log.push_back("showwindow " + Hex(Message.WParam) + "/" + Hex(static_cast<WPARAM>(Message.LParam)));
        if (!watched || !Keep)
            return false;
        Message.Result = kFormAnswer;
        return true;
    }

    TWindowSubclass subclass_;
};

// A hook of the application window for the length of a test, installed after the component's.
class TAppHook {
public:
    explicit TAppHook(std::function<void(const TMessage&)> See) : see_(std::move(See))
    {
        Application->HookMainWindow(this, [this](TMessage& Message) {
            see_(Message);
            return false;
        });
    }
    ~TAppHook() { Application->UnhookMainWindow(this); }
    TAppHook(const TAppHook&) = delete;
    TAppHook& operator=(const TAppHook&) = delete;

private:
    std::function<void(const TMessage&)> see_;
};

class MainWindow : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        ASSERT_TRUE(TrayShellReady());
        // A fresh application object: Terminated, ShowMainForm and the window's state cannot be put
        // back otherwise.
        FinalizeApplication();
        InitializeApplication();
        ZeltaTrayIconStartup();
        ClearSends(); // only what the test itself makes is counted
        events_.clear();
        startupAsked_ = 0;
    }

    void TearDown() override
    {
        TTrayForm::Build = nullptr;
        DestroyApplicationComponents();
        ZeltaTrayIconStartup();
        TrayTest::TearDown();
    }

    // For a table of cases that each need a new application and form.
    void Restart()
    {
        TearDown();
        SetUp();
    }

    // The main form, made by CreateForm; Build, when given, runs inside its constructor.
    TTrayForm* MakeMainForm(std::function<void(TTrayForm&)> Build = {})
    {
        TTrayForm::Build = std::move(Build);
        TTrayForm* form = nullptr;
        Application->CreateForm(form);
        TTrayForm::Build = nullptr;
        return form;
    }

    // A component that minimizes to the tray. With an OnMinimizeToTray, each event is logged as
    // "<Name>: form shown|hidden, app shown|hidden, <n> adds", the world as the event found it.
    TZeltaTrayIcon* AddTray(TComponent* Owner, const std::string& Name = "tray", bool WithEvent = true)
    {
        auto* tray = new TZeltaTrayIcon(Owner);
        tray->SetName(Name);
        tray->SetMinimizeToTray(true);
        if (WithEvent)
            tray->OnMinimizeToTray = [this, tray, Name](TObject* Sender) {
                HWND form = Application->MainForm() ? Application->MainForm()->Handle() : nullptr;
                events_.push_back((Sender == tray ? "" : "WrongSender ") + Name + ": form " + Shown(form) + ", app " +
                                  Shown(Application->Handle()) + ", " + std::to_string(Adds(*tray)) + " adds");
            };
        return tray;
    }

    // A fresh application whose shown main form holds one minimize-to-tray component, with or
    // without an OnMinimizeToTray.
    TTrayForm* ShowMainFormWithTray(bool WithEvent)
    {
        Restart();
        TTrayForm* form = MakeMainForm();
        AddTray(form, "tray", WithEvent);
        form->Show();
        return form;
    }

    // OnStartup gives these answers in turn (then true) and counts the questions.
    void AnswerStartup(TZeltaTrayIcon& Tray, std::vector<bool> Answers)
    {
        Tray.OnStartup = [this, Answers](TObject*, bool& ShowMainForm) {
            const size_t asked = startupAsked_++;
            ShowMainForm = asked < Answers.size() ? Answers[asked] : true;
        };
    }

    // Asked once at start-up and answered false: Run, told to end, shows neither the form nor the
    // taskbar button.
    void ExpectRunKeepsHidden(TTrayForm& Form)
    {
        EXPECT_EQ(startupAsked_, 1u);
        EXPECT_FALSE(Application->ShowMainForm());
        Application->Terminate();
        ASSERT_TRUE(RunWithin(5000));
        EXPECT_FALSE(IsWindowVisible(Form.Handle()));
        EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    }

    static std::string Shown(HWND Wnd) { return Wnd && IsWindowVisible(Wnd) ? "shown" : "hidden"; }

    // The NIM_ADD requests of Tray so far (only those the shell accepted, with AcceptedOnly).
    int Adds(const TZeltaTrayIcon& Tray, bool AcceptedOnly = false) const
    {
        int n = 0;
        for (const TShellSend& send : Sends())
            n += send.Message == NIM_ADD && send.Data.uID == Tray.TrayId() && (send.Result || !AcceptedOnly);
        return n;
    }

    std::vector<std::string> events_;
    size_t startupAsked_ = 0;
};

// The minimize box of the main form: with OnMinimizeToTray the component takes the command before the
// form sees it; without, the form minimizes the application and its WM_SIZE sends the form to the tray.
TEST_F(MainWindow, MinimizeCommandOfTheMainFormEndsInTheTray)
{
    struct Case {
        bool withEvent;
        LRESULT result;
        std::vector<std::string> events;
        bool formSawCommand;
        std::vector<std::string> appSizes; // SIZE_MINIMIZED as the later hook saw it
    };
    const Case cases[] = {
        {true, 1, {"tray: form shown, app shown, 0 adds"}, false, {}},
        {false, 0, {}, true, {"minimized after 1 adds"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withEvent ? "with OnMinimizeToTray" : "without OnMinimizeToTray");
        Restart();
        TTrayForm* form = MakeMainForm();
        TFormSpy spy(form->Handle(), false);
        TZeltaTrayIcon* tray = AddTray(form, "tray", c.withEvent);
        std::vector<std::string> appSizes;
        TAppHook later([&](const TMessage& Message) {
            if (Message.Msg == WM_SIZE && Message.WParam == SIZE_MINIMIZED)
                appSizes.push_back("minimized after " + std::to_string(Adds(*tray)) + " adds");
        });
        form->Show();
        ASSERT_TRUE(IsWindowVisible(form->Handle()));
        ASSERT_TRUE(IsWindowVisible(Application->Handle()));
        spy.Log.clear();

        const LRESULT result = SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Application->ProcessMessages();

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(events_, c.events);
        EXPECT_EQ(std::count(spy.Log.begin(), spy.Log.end(), "syscommand F020"), c.formSawCommand ? 1 : 0);
        EXPECT_EQ(appSizes, c.appSizes);
        EXPECT_EQ(IsIconic(Application->Handle()) != FALSE, !c.withEvent);
        EXPECT_FALSE(IsWindowVisible(form->Handle()));
        EXPECT_FALSE(form->Visible()) << "the form no longer means to show: restoring shows it";
        EXPECT_FALSE(IsWindowVisible(Application->Handle())) << "no taskbar button";
        EXPECT_EQ(Adds(*tray), 1);
        EXPECT_EQ(Adds(*tray, true), 1);
        EXPECT_TRUE(tray->IconVisible());
    }
}

// Any process can send the application window a WM_SIZE saying it was restored: while it is still
// minimized in the tray that shows nothing, and minimizing to the tray keeps working afterwards.
TEST_F(MainWindow, AForgedRestoredSizeShowsNoFormWhileMinimized)
{
    TTrayForm* form = MakeMainForm();
    TZeltaTrayIcon* tray = AddTray(form, "tray", false);
    form->Show();
    SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Application->ProcessMessages();
    ASSERT_FALSE(IsWindowVisible(form->Handle()));
    ASSERT_TRUE(IsIconic(Application->Handle()));

    SendMessageW(Application->Handle(), WM_SIZE, SIZE_RESTORED, 0);
    Application->ProcessMessages();
    EXPECT_FALSE(IsWindowVisible(form->Handle())) << "the form stays in the tray";
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));

    // The real way back, then to the tray again.
    SendMessageW(Application->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    Application->ProcessMessages();
    ASSERT_TRUE(IsWindowVisible(form->Handle()));
    tray->SetIconVisible(false);
    SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Application->ProcessMessages();
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    EXPECT_TRUE(tray->IconVisible());
}

// Minimizing the application window hides the forms it owns (SW_PARENTCLOSING) and sends WM_SIZE:
// both paths send the form to the tray; the second add is refused by the shell.
TEST_F(MainWindow, MinimizingTheApplicationRunsBothPaths)
{
    TTrayForm* form = MakeMainForm();
    TZeltaTrayIcon* tray = AddTray(form);
    form->Show();
    ASSERT_TRUE(IsWindowVisible(form->Handle()));

    Application->Minimize();
    Application->ProcessMessages();

    // The event comes from the hide, before WM_SIZE: nothing was added yet.
    EXPECT_EQ(events_, std::vector<std::string>{"tray: form shown, app shown, 0 adds"});
    EXPECT_EQ(Adds(*tray), 2);
    EXPECT_EQ(Adds(*tray, true), 1);
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    EXPECT_TRUE(tray->IconVisible());
}

// What the component's procedure on its owner takes, and what it passes on to the form's own
// (a spy there keeps every WM_SYSCOMMAND and WM_SHOWWINDOW, so the windows stay as they are).
TEST_F(MainWindow, OwnerProcedureTakesOnlyTheMinimizeMessages)
{
    struct Case {
        const char* name;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        bool minimizeToTray;
        bool withEvent;
        bool terminated;
        bool taken;
    };
    const Case cases[] = {
        {"SC_MINIMIZE", WM_SYSCOMMAND, SC_MINIMIZE, 0, true, true, false, true},
        {"SC_MINIMIZE | 1", WM_SYSCOMMAND, SC_MINIMIZE | 1, 0, true, true, false, false},
        {"SC_MINIMIZE, MinimizeToTray false", WM_SYSCOMMAND, SC_MINIMIZE, 0, false, true, false, false},
        {"SC_MINIMIZE, no OnMinimizeToTray", WM_SYSCOMMAND, SC_MINIMIZE, 0, true, false, false, false},
        {"SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE, 0, true, true, false, false},
        {"parent closing", WM_SHOWWINDOW, 0, SW_PARENTCLOSING, true, true, false, true},
        {"parent closing, MinimizeToTray false", WM_SHOWWINDOW, 0, SW_PARENTCLOSING, false, true, false, false},
        {"plain hide", WM_SHOWWINDOW, 0, 0, true, true, false, false},
        {"show", WM_SHOWWINDOW, 1, 0, true, true, false, false},
        {"parent closing while terminated", WM_SHOWWINDOW, 0, SW_PARENTCLOSING, true, true, true, false},
    };
    TTrayForm* form = MakeMainForm();
    TFormSpy spy(form->Handle(), true);
    TZeltaTrayIcon* tray = AddTray(form);
    const TNotifyEvent event = tray->OnMinimizeToTray;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tray->SetMinimizeToTray(c.minimizeToTray);
        tray->OnMinimizeToTray = c.withEvent ? event : nullptr;
        if (c.terminated) {
            Application->Terminate();
            Application->ProcessMessages();
            ASSERT_TRUE(Application->Terminated());
        }
        tray->SetIconVisible(false);
        ClearSends();
        events_.clear();
        spy.Log.clear();

        const LRESULT result = SendMessageW(form->Handle(), c.msg, c.wParam, c.lParam);

        if (c.taken) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(events_, std::vector<std::string>{"tray: form hidden, app hidden, 0 adds"});
            EXPECT_TRUE(spy.Log.empty());
            EXPECT_EQ(Adds(*tray, true), 1);
        } else {
            EXPECT_EQ(result, kFormAnswer) << "the form's own answer comes back";
            EXPECT_TRUE(events_.empty());
            EXPECT_EQ(spy.Log.size(), 1u);
            EXPECT_EQ(Adds(*tray), 0);
        }
    }
}

// The restore command of the application window shows the main form (as restoring from the tray
// needs) whatever MinimizeToTray says; a command with extra low bits is not taken for it.
TEST_F(MainWindow, RestoreCommandShowsTheMainFormOnlyWhenExact)
{
    struct Case {
        WPARAM command;
        bool minimizeToTray;
        bool shown;
    };
    const Case cases[] = {{SC_RESTORE | 1, true, false}, {SC_RESTORE, false, true}};
    TTrayForm* form = MakeMainForm();
    TZeltaTrayIcon* tray = AddTray(form);
    ASSERT_FALSE(form->Visible());
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.command));
        tray->SetMinimizeToTray(c.minimizeToTray);
        SendMessageW(Application->Handle(), WM_SYSCOMMAND, c.command, 0);
        EXPECT_EQ(form->Visible(), c.shown);
        EXPECT_EQ(IsWindowVisible(form->Handle()) != FALSE, c.shown);
        EXPECT_EQ(IsWindowVisible(Application->Handle()) != FALSE, c.shown) << "the taskbar button comes back with it";
    }
}

// Application->Restore, as a tray program's menu item or OnDblClick calls it, brings back a main form
// that minimizing sent to the tray, with its taskbar button, by either path there.
TEST_F(MainWindow, ApplicationRestoreBringsBackAFormInTheTray)
{
    for (const bool withEvent : {true, false}) {
        SCOPED_TRACE(withEvent ? "with OnMinimizeToTray" : "without OnMinimizeToTray");
        TTrayForm* form = ShowMainFormWithTray(withEvent);
        for (const bool byApplication : {true, false}) {
            SCOPED_TRACE(byApplication ? "Application->Minimize" : "the form's minimize command");
            if (byApplication)
                Application->Minimize();
            else
                SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            Application->ProcessMessages();
            ASSERT_FALSE(IsWindowVisible(form->Handle()));
            ASSERT_FALSE(form->Visible());

            Application->Restore();
            Application->ProcessMessages();
            EXPECT_TRUE(form->Visible());
            EXPECT_TRUE(IsWindowVisible(form->Handle()));
            EXPECT_TRUE(IsWindowVisible(Application->Handle())) << "the taskbar button is back with the form";
            EXPECT_FALSE(IsIconic(Application->Handle()));
        }
    }
}

// OnStartup answering false for a normal main form: Run does not show it, and the application
// window's first move clears the MDI wait without asking again.
TEST_F(MainWindow, StartupFalseKeepsANormalMainFormHidden)
{
    TZeltaTrayIcon* tray = nullptr;
    TTrayForm* form = MakeMainForm([&](TTrayForm& Form) {
        tray = AddTray(&Form);
        AnswerStartup(*tray, {false});
        tray->Loaded(); // as the form reader does, before the form is the main form
    });
    ASSERT_NO_FATAL_FAILURE(ExpectRunKeepsHidden(*form));

    int moves = 0;
    TAppHook countMoves([&](const TMessage& Message) { moves += Message.Msg == WM_WINDOWPOSCHANGED; });
    const UINT frameChanged = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
    SetWindowPos(Application->Handle(), nullptr, 0, 0, 0, 0, frameChanged);
    ASSERT_EQ(moves, 1);
    // Were the wait still on, an MDI main form now would be asked about.
    form->SetFormStyle(fsMDIForm);
    SetWindowPos(Application->Handle(), nullptr, 0, 0, 0, 0, frameChanged);
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(startupAsked_, 1u);
}

// The case the start-up question is made for: the component comes from the main form's text, and
// its OnStartup, bound there by name, answers false. The form then never shows.
TEST_F(MainWindow, StartupFalseFromTheFormTextKeepsTheMainFormHidden)
{
    TTrayForm* form = MakeMainForm([&](TTrayForm& Form) {
        Form.PublishHandler("TrayStartup", TStartupEvent([this](TObject*, bool& ShowMainForm) {
                                ++startupAsked_;
                                ShowMainForm = false;
                            }));
        ReadComponentText(&Form,
                          "object Form1: TForm\n"
                          "  object Tray1: TZeltaTrayIcon\n"
                          "    MinimizeToTray = True\n"
                          "    OnStartup = TrayStartup\n"
                          "  end\n"
                          "end\n");
    });
    ASSERT_NO_FATAL_FAILURE(ExpectRunKeepsHidden(*form));
}

// An MDI main form is asked about again at the application window's first move once it is the main
// form; a false answer then hides only the taskbar button. It is asked no more after that.
TEST_F(MainWindow, StartupFalseForAnMdiMainFormHidesOnlyTheTaskbarButton)
{
    TZeltaTrayIcon* tray = nullptr;
    TTrayForm* form = MakeMainForm([&](TTrayForm& Form) {
        Form.SetFormStyle(fsMDIForm);
        tray = AddTray(&Form);
        AnswerStartup(*tray, {false, false});
        tray->Loaded();
    });
    EXPECT_EQ(startupAsked_, 1u);
    EXPECT_FALSE(Application->ShowMainForm());

    form->Show(); // shows the application window first, which asks
    EXPECT_EQ(startupAsked_, 2u);
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(Application->ShowMainForm());
    EXPECT_EQ(Adds(*tray), 0) << "the MDI question does not send anything to the tray";

    SetWindowPos(Application->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    EXPECT_EQ(startupAsked_, 2u);
}

// Owned by a plain component, the tray leaves the main form alone; hiding the taskbar button hides
// only the application window, and does nothing to one already hidden.
TEST_F(MainWindow, WithoutAWindowedOwnerOnlyTheTaskbarButtonIsHidden)
{
    TTrayForm* form = MakeMainForm();
    TComponent holder(nullptr);
    TZeltaTrayIcon* tray = AddTray(&holder);
    form->Show();

    tray->SendToTray();
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(IsWindowVisible(Application->Handle()));
    EXPECT_EQ(Adds(*tray, true), 1) << "the icon is added all the same";

    tray->HideTaskbarButton();
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    EXPECT_TRUE(IsWindowVisible(form->Handle()));

    int messages = 0;
    TAppHook count([&](const TMessage&) { ++messages; });
    tray->HideTaskbarButton();
    EXPECT_EQ(messages, 0);
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

// The shell re-creates its taskbar and broadcasts "TaskbarCreated": a shown icon is added again.
TEST_F(MainWindow, TaskbarCreatedAddsAShownIconAgain)
{
    ASSERT_NE(TaskbarCreatedMessage, 0u);
    TZeltaTrayIcon tray(nullptr);
    std::vector<std::string> seen;
    const UINT marker = WM_APP + 7;
    TAppHook later([&](const TMessage& Message) {
        if (Message.Msg == TaskbarCreatedMessage)
            seen.push_back("TaskbarCreated");
        else if (Message.Msg == marker)
            seen.push_back("marker");
    });
    // The broadcast, then a marker behind it in the same queue.
    auto broadcast = [&] {
        seen.clear();
        ClearSends();
        PostMessageW(HWND_BROADCAST, TaskbarCreatedMessage, 0, 0);
        PostMessageW(Application->Handle(), marker, 0, 0);
        return PumpUntil([&] { return !seen.empty() && seen.back() == "marker"; }, 3000);
    };

    ASSERT_TRUE(tray.AddToTray());
    ASSERT_TRUE(RealShell().NotifyIcon(NIM_DELETE, tray.NotifyData())) << "removed from outside";
    ASSERT_TRUE(broadcast());
    EXPECT_EQ(seen, (std::vector<std::string>{"TaskbarCreated", "marker"})) << "later hooks see it too";
    EXPECT_EQ(Adds(tray), 1);
    EXPECT_EQ(Adds(tray, true), 1);
    EXPECT_TRUE(RealShell().NotifyIcon(NIM_MODIFY, tray.NotifyData())) << "the icon is back";

    tray.SetIconVisible(false);
    ASSERT_TRUE(broadcast());
    EXPECT_TRUE(Sends().empty()) << "a hidden icon stays away";

    // Unregistered (common controls older than 4.71): the number would be 0, which is WM_NULL.
    tray.SetIconVisible(true);
    RegisterTaskbarCreated(-1);
    ClearSends();
    SendMessageW(Application->Handle(), WM_NULL, 0, 0);
    EXPECT_TRUE(Sends().empty());
    ZeltaTrayIconStartup();
}

// A program with its own message loop and no application object: the shared tray window answers the
// broadcast itself. Each visible icon is added once, in the order the icons were made, and an icon
// that asked for version-3 callbacks asks again (the shell forgot it with the icon).
TEST_F(MainWindow, TaskbarCreatedWithoutApplicationAddsEachVisibleIconOnceWithItsVersion)
{
    FinalizeApplication();
    TZeltaTrayIcon classic(nullptr);
    TZeltaTrayIcon versioned(nullptr);
    TZeltaTrayIcon hidden(nullptr);
    versioned.SetNotifyBehavior(1);
    ASSERT_TRUE(classic.AddToTray());
    ASSERT_TRUE(versioned.AddToTray());
    for (TZeltaTrayIcon* tray : {&classic, &versioned})
        ASSERT_TRUE(RealShell().NotifyIcon(NIM_DELETE, tray->NotifyData())) << "removed from outside";

    ClearSends();
    SendMessageW(TrayHandler->Window(), TaskbarCreatedMessage, 0, 0);
    std::vector<std::pair<DWORD, UINT>> sends;
    for (const TShellSend& send : Sends()) {
        sends.emplace_back(send.Message, send.Data.uID);
        EXPECT_TRUE(send.Result);
    }
    const std::vector<std::pair<DWORD, UINT>> expected{
        {NIM_ADD, classic.TrayId()}, {NIM_ADD, versioned.TrayId()}, {NIM_SETVERSION, versioned.TrayId()}};
    EXPECT_EQ(sends, expected);
    EXPECT_EQ(Sends().back().Data.uVersion, static_cast<UINT>(NOTIFYICON_VERSION));
    EXPECT_TRUE(RealShell().NotifyIcon(NIM_MODIFY, classic.NotifyData())) << "the icon is back";
    InitializeApplication();
}

// Two components on one form; the one hooked first goes first. The other keeps taking the minimize
// command and the form keeps its own behaviour; with both gone the form is as it was.
TEST_F(MainWindow, ComponentsLeaveTheFormsProcedureInAnyOrder)
{
    TTrayForm* form = MakeMainForm();
    HWND wnd = form->Handle();
    TFormSpy spy(wnd, true);
    TZeltaTrayIcon* first = AddTray(form, "first");
    TZeltaTrayIcon* second = AddTray(form, "second");

    delete first;
    EXPECT_EQ(SendMessageW(wnd, WM_SYSCOMMAND, SC_MINIMIZE, 0), 1);
    EXPECT_EQ(events_, std::vector<std::string>{"second: form hidden, app hidden, 0 adds"});
    EXPECT_TRUE(spy.Log.empty());
    EXPECT_TRUE(SetWindowTextW(wnd, L"still the form's"));
    EXPECT_EQ(form->Caption(), "still the form's");

    delete second;
    events_.clear();
    EXPECT_EQ(SendMessageW(wnd, WM_SYSCOMMAND, SC_MINIMIZE, 0), kFormAnswer);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(spy.Log, std::vector<std::string>{"syscommand F020"});
}

BOOL CALLBACK NoteVisibleWindowOfProcess(HWND Window, LPARAM Found)
{
    DWORD process = 0;
    GetWindowThreadProcessId(Window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(Window))
        reinterpret_cast<std::vector<HWND>*>(Found)->push_back(Window);
    return TRUE;
}

// The windows of this process that show.
std::vector<HWND> VisibleWindowsOfProcess()
{
    std::vector<HWND> visible;
    EnumWindows(NoteVisibleWindowOfProcess, reinterpret_cast<LPARAM>(&visible));
    return visible;
}

// With the main form already in the tray, another minimize command to it (from a tool, a script,
// another shell's taskbar) shows nothing: no taskbar button for a program in the tray.
TEST_F(MainWindow, ASecondMinimizeToAFormInTheTrayShowsNothing)
{
    for (const bool withEvent : {true, false}) {
        SCOPED_TRACE(withEvent ? "with OnMinimizeToTray" : "without OnMinimizeToTray");
        TTrayForm* form = ShowMainFormWithTray(withEvent);
        SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Application->ProcessMessages();
        ASSERT_EQ(VisibleWindowsOfProcess(), std::vector<HWND>{});

        SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        PostMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Application->ProcessMessages();
        EXPECT_EQ(VisibleWindowsOfProcess(), std::vector<HWND>{}) << "every window of the process stays hidden";
        EXPECT_FALSE(form->Visible());
    }
}

// A minimize posted to the application window and then a restore posted to the form: the form and
// its taskbar button come back together, and the minimize box works afterwards.
TEST_F(MainWindow, FormAndTaskbarButtonNeverDriftApart)
{
    for (const bool withEvent : {true, false}) {
        SCOPED_TRACE(withEvent ? "with OnMinimizeToTray" : "without OnMinimizeToTray");
        TTrayForm* form = ShowMainFormWithTray(withEvent);
        const HWND app = Application->Handle();
        PostMessageW(app, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Application->ProcessMessages();
        ASSERT_FALSE(IsWindowVisible(form->Handle()));
        PostMessageW(form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        Application->ProcessMessages();

        EXPECT_TRUE(IsWindowVisible(form->Handle()));
        EXPECT_TRUE(IsWindowVisible(app)) << "the taskbar button is back with the form";
        EXPECT_FALSE(IsIconic(app));

        SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Application->ProcessMessages();
        EXPECT_EQ(VisibleWindowsOfProcess(), std::vector<HWND>{}) << "the minimize box sends it to the tray again";
    }
}

} // namespace

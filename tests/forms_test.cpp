// The application object, forms and buttons on real windows: visibility of the application window,
// CreateForm, hooks of the application window, minimizing, clicks, wide captions, destruction order.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <zeltatray/controls/Forms.h>
#include "support/Forger.h"
#include "support/MessageLoop.h"
#include "support/CodePages.h"
#include "support/FreedMemoryTrap.h"
#include "support/WindowProbe.h"

using namespace zelta;

namespace {

// Dispatches through the application (which keeps WM_QUIT) until Done or the timeout.
bool WaitUntil(const std::function<bool()>& Done, DWORD TimeoutMs)
{
    // The 64-bit tick count does not wrap in practice, so adding the timeout gives a deadline that
    // a plain comparison can test.
    const ULONGLONG deadline = GetTickCount64() + TimeoutMs;
    while (!Done()) {
        // Done is asked once more after the deadline, because it may have turned true between the
        // loop's test and the reading of the clock.
        if (GetTickCount64() >= deadline)
            return Done();
        // With no handles to wait for, this sleeps until input arrives or 10 ms pass. The cap
        // matters when Done depends on something that posts no message, such as an atomic set by
        // another thread: the condition is still looked at again soon.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Application->ProcessMessages();
    }
    return true;
}

// Shared log that the probe destructors append to. It lives outside the objects because it is read
// after they are gone; SetUp empties it for each test.
std::vector<std::string> events;

// A form that records what it sees during its construction.
class TProbeForm : public TForm {
public:
    static TProbeForm** reference; // the reference CreateForm was given
    // What the constructor saw is kept in statics, since a form whose constructor throws leaves no
    // object to ask.
    static bool sawItselfInReference;
    static TForm* mainFormDuringConstruction;
    static bool throwInConstructor;
    // Kept as a bare handle so that IsWindow can still be asked about it once the form is gone.
    static HWND windowMadeBeforeThrow;

    explicit TProbeForm(TComponent* AOwner) : TForm(AOwner)
    {
        // The null test covers forms made through MakeForm, where no test has set the reference.
        sawItselfInReference = reference && *reference == this;
        mainFormDuringConstruction = Application->MainForm();
        // Gives the half-made form both an owned child control and a real window before it fails,
        // so that the unwinding has something to clean up.
        if (throwInConstructor) {
            auto* button = new TButton(this);
            button->SetParent(this);
            windowMadeBeforeThrow = Handle();
            throw std::runtime_error("constructor failed");
        }
    }
    // Runs before the base destructor, so Name and Owner still answer. The suffix tells whether
    // the form was taken off its owner's list before its destructor began.
    ~TProbeForm() override { events.push_back(Name() + (Owner() ? " owned" : " detached")); }
};
TProbeForm** TProbeForm::reference = nullptr;
bool TProbeForm::sawItselfInReference = false;
TForm* TProbeForm::mainFormDuringConstruction = nullptr;
bool TProbeForm::throwInConstructor = false;
HWND TProbeForm::windowMadeBeforeThrow = nullptr;

class TProbeComponent : public TComponent {
public:
    using TComponent::TComponent;
    ~TProbeComponent() override { events.push_back(Name() + (Owner() ? " owned" : " detached")); }
};

class TProbeButton : public TButton {
public:
    using TButton::TButton;
    ~TProbeButton() override
    {
        // HandleAllocated asks about the window without making one, as Handle could. The extra
        // suffix would show that the button was destroyed while its window still existed.
        events.push_back(Name() + (Owner() ? " owned" : " detached") + (HandleAllocated() ? " with window" : ""));
    }
};

// A hook that writes Mark into Calls for each Probe message and lets the message go on.
TApplication::TWindowHook Recorder(std::string& Calls, UINT Probe, const char* Mark)
{
    // Calls is held by reference and has to outlive each call that sees Probe. Mark is copied as a
    // pointer only, which suits the string literals passed here.
    return [&Calls, Probe, Mark](TMessage& Message) {
        if (Message.Msg == Probe)
            Calls += Mark;
        return false;
    };
}

class Forms : public testing::Test {
protected:
    // The statics and the log outlive a single test in the same process, so they are reset along
    // with the new application object.
    void SetUp() override
    {
        InitializeApplication();
        events.clear();
        TProbeForm::reference = nullptr;
        TProbeForm::throwInConstructor = false;
    }
    void TearDown() override
    {
        Application->ProcessMessages(); // takes a pending WM_QUIT away from the next test
        FinalizeApplication();
    }

    template <class T>
    T* MakeForm(const char* Name)
    {
        T* form = nullptr;
        // CreateForm writes to this local, which ends with the function, so the caller gets a copy
        // of the pointer. The application owns the form and the tests do not delete it. In a fresh
        // application the first call also makes the main form.
        Application->CreateForm(form);
        // The name is set after construction, so the form's constructor runs without it; the
        // destructors log it later.
        form->SetName(Name);
        return form;
    }
};

TEST_F(Forms, ApplicationWindowIsAHiddenUnownedPopupUntilTheMainFormShows)
{
    HWND app = Application->Handle();
    ASSERT_TRUE(IsWindow(app));
    const LONG style = GetWindowLongW(app, GWL_STYLE);
    const DWORD expected = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // Compared with the whole mask, not with zero: WS_CAPTION is made of two bits, and a window
    // with just one of them would pass a simple non-zero test.
    EXPECT_EQ(static_cast<DWORD>(style) & expected, expected);
    EXPECT_EQ(GetWindowLongW(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0) << "a tool window has no taskbar button";
    EXPECT_EQ(GetWindow(app, GW_OWNER), nullptr);
    RECT rect;
    GetWindowRect(app, &rect);
    // At 0 by 0 the window can be shown, and so have a taskbar button, without covering anything
    // on the screen.
    EXPECT_EQ(rect.right - rect.left, 0);
    EXPECT_EQ(rect.bottom - rect.top, 0);
    EXPECT_FALSE(Application->Title().empty());
    // Title is a byte string in the program's code page and the window text is wide, so the title
    // is converted before the two are compared.
    EXPECT_EQ(WindowText(app), FromCodePage(Application->Title(), ProgramCodePage()));

    TProbeForm* form = MakeForm<TProbeForm>("Main");
    HWND formWnd = form->Handle();
    EXPECT_EQ(GetWindow(formWnd, GW_OWNER), app) << "owned by the application window";
    // GA_PARENT leaves owners out, so a top-level window answers the desktop here even though the
    // line above found an owner.
    EXPECT_EQ(GetAncestor(formWnd, GA_PARENT), GetDesktopWindow()) << "top-level, not a child";
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(formWnd, GWL_STYLE)) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(IsWindowVisible(app));
    EXPECT_FALSE(IsWindowVisible(formWnd));
}

TEST_F(Forms, RunShowsTheMainFormAndTheApplicationWindowUnlessShowMainFormIsFalse)
{
    struct Case {
        bool showMainForm;
        bool expectVisible;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.showMainForm ? "ShowMainForm" : "not ShowMainForm");
        // Each case needs its own application, because the run before it ended in Terminate. The
        // first pass replaces the one the fixture had just made; the last one is left to the
        // fixture's own TearDown.
        TearDown();
        SetUp();
        TProbeForm* form = MakeForm<TProbeForm>("Main");
        Application->SetShowMainForm(c.showMainForm);
        // Looked at from inside the message loop: a posted message comes back through a hook.
        const UINT probe = WM_APP + 1;
        // Both flags start as the opposite of what is expected, so a probe that was not handled
        // cannot look like a success. In the first case they start false and must become true.
        bool appVisible = !c.expectVisible;
        bool formVisible = !c.expectVisible;
        Application->HookMainWindow(this, [&](TMessage& Message) {
            if (Message.Msg != probe)
                return false;
            appVisible = IsWindowVisible(Application->Handle());
            formVisible = IsWindowVisible(form->Handle());
            Application->Terminate();
            return true;
        });
        // Posted before the loop starts, so it waits in the queue and is handled from inside the
        // loop, after the main form has been shown or left hidden.
        PostMessageW(Application->Handle(), probe, 0, 0);
        EXPECT_FALSE(Application->Terminated());
        ASSERT_TRUE(RunWithin(5000)) << "the posted probe never arrived";
        EXPECT_TRUE(Application->Terminated());
        EXPECT_EQ(appVisible, c.expectVisible);
        EXPECT_EQ(formVisible, c.expectVisible);
    }
}

TEST_F(Forms, CreateFormSetsTheReferenceBeforeTheConstructorAndMakesTheFirstFormMainAfterIt)
{
    TProbeForm* first = nullptr;
    // Points at the very variable handed to CreateForm, which lets the constructor look at it
    // while CreateForm is still running.
    TProbeForm::reference = &first;
    Application->CreateForm(first);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(TProbeForm::sawItselfInReference);
    EXPECT_EQ(TProbeForm::mainFormDuringConstruction, nullptr) << "not main before its constructor finished";
    EXPECT_EQ(Application->MainForm(), first);
    // Asked before anything here calls Handle, which could make the window itself and hide a
    // missing one.
    EXPECT_TRUE(first->HandleAllocated()) << "the main form's window is made when it becomes main";
    EXPECT_EQ(first->Owner(), Application.get());

    TProbeForm* second = nullptr;
    TProbeForm::reference = &second;
    Application->CreateForm(second);
    EXPECT_TRUE(TProbeForm::sawItselfInReference);
    // The first form was already main when the second constructor ran, and the next check shows
    // that a later form does not take its place.
    EXPECT_EQ(TProbeForm::mainFormDuringConstruction, first);
    EXPECT_EQ(Application->MainForm(), first);
    EXPECT_EQ(Application->ComponentCount(), 2);
}

TEST_F(Forms, CreateFormEmptiesTheReferenceWhenTheConstructorThrows)
{
    TProbeForm* form = nullptr;
    TProbeForm::reference = &form;
    TProbeForm::throwInConstructor = true;
    EXPECT_THROW(Application->CreateForm(form), std::runtime_error);
    EXPECT_TRUE(TProbeForm::sawItselfInReference);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_EQ(Application->MainForm(), nullptr);
    // As the constructor did not finish, C++ skips the TProbeForm destructor and runs the TForm
    // one, so the window's removal has to come from the base class.
    EXPECT_FALSE(IsWindow(TProbeForm::windowMadeBeforeThrow)) << "the half-made form's window is destroyed";
}

TEST_F(Forms, HooksSeeApplicationWindowMessagesInOrderBeforeItsOwnHandling)
{
    HWND app = Application->Handle();
    const UINT probe = WM_APP + 2;
    std::string order;
    int first = 0;
    int second = 0;
    // A hook is known by the address given with it. The locals serve as distinct keys, and their
    // values are not used.
    Application->HookMainWindow(&first, [&](TMessage& Message) {
        if (Message.Msg == probe) {
            order += "1";
            Message.Result = 7; // not kept: the next hook starts from 0 again
        }
        return false;
    });
    Application->HookMainWindow(&second, [&](TMessage& Message) {
        if (Message.Msg != probe)
            return false;
        order += Message.Result == 0 ? "2" : "2(dirty)";
        // Answering true ends the handling, and this Result becomes what SendMessage returns. The
        // 7 set by the first hook is lost because that hook answered false.
        Message.Result = 42;
        return true;
    });
    EXPECT_EQ(SendMessageW(app, probe, 0, 0), 42);
    EXPECT_EQ(order, "12");

    // A hook that answers true keeps the application from minimizing; without it, it minimizes.
    Application->HookMainWindow(&order, [](TMessage& Message) {
        // The system uses the low four bits of a WM_SYSCOMMAND parameter for itself, so they are
        // masked off before the comparison. The two earlier hooks answer false for this message,
        // so it gets as far as this one.
        return Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == SC_MINIMIZE;
    });
    SendMessageW(app, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsIconic(app));
    Application->UnhookMainWindow(&order);
    SendMessageW(app, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(app));
    SendMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(app));
}

TEST_F(Forms, AHookMayRemoveHooksWhileTheHooksRun)
{
    HWND app = Application->Handle();
    const UINT probe = WM_APP + 3;
    std::string calls;
    int remover = 0;
    int removed = 0;
    int last = 0;
    // On the first message this adds R and removes the next hook before its turn, then the last
    // hook adds L. On the second message only the last hook is left and adds another L, which
    // makes RLL.
    Application->HookMainWindow(&remover, [&](TMessage& Message) {
        if (Message.Msg == probe) {
            calls += "R";
            Application->UnhookMainWindow(&removed);
            // The registration goes while the lambda is still being executed, and nothing it
            // captured is used after this call.
            Application->UnhookMainWindow(&remover); // itself, while running
        }
        return false;
    });
    Application->HookMainWindow(&removed, Recorder(calls, probe, "X"));
    Application->HookMainWindow(&last, Recorder(calls, probe, "L"));
    SendMessageW(app, probe, 0, 0);
    SendMessageW(app, probe, 0, 0);
    EXPECT_EQ(calls, "RLL");
}

TEST_F(Forms, HooksInstalledOrReplacedWhileTheHooksRunWaitForTheNextMessage)
{
    HWND app = Application->Handle();
    const UINT probe = WM_APP + 4;
    std::string calls;
    int installer = 0;
    int added = 0;
    int replaced = 0;
    bool installedOnce = false;
    Application->HookMainWindow(&replaced, Recorder(calls, probe, "a"));
    // Acts on the first probe only. That message gives "a" from the old hook and "I" from here;
    // the second gives "b" from the replacement and "N" from the added hook, while this one stays
    // silent.
    Application->HookMainWindow(&installer, [&](TMessage& Message) {
        if (Message.Msg != probe || installedOnce)
            return false;
        installedOnce = true;
        calls += "I";
        Application->HookMainWindow(&added, Recorder(calls, probe, "N"));
        // Replaces the first hook in its place (before this one): the old function is gone, the new
        // one is first called for the next message.
        Application->HookMainWindow(&replaced, Recorder(calls, probe, "b"));
        return false;
    });
    SendMessageW(app, probe, 0, 0);
    EXPECT_EQ(calls, "aI");
    calls.clear();
    SendMessageW(app, probe, 0, 0);
    EXPECT_EQ(calls, "bN") << "the replacement runs first, where the replaced hook stood";
    Application->UnhookMainWindow(&installer);
    Application->UnhookMainWindow(&added);
    Application->UnhookMainWindow(&replaced);
    calls.clear();
    SendMessageW(app, probe, 0, 0);
    // Removing the replaced key once is enough to silence it, so hooking the same key again had
    // not left a second entry behind.
    EXPECT_EQ(calls, "");
}

// A hook installed during a run and replaced in the same run keeps the place it was installed at:
// it runs before the hooks installed after it.
TEST_F(Forms, AHookInstalledAndReplacedInOneRunKeepsItsPlace)
{
    HWND app = Application->Handle();
    const UINT probe = WM_APP + 5;
    std::string calls;
    int installer = 0;
    int first = 0;
    int second = 0;
    bool installedOnce = false;
    // Installs x, then S, then puts F in the place of x, all during one message. That message
    // records nothing, and the next gives "FS"; had the replacement gone to the end it would have
    // been "SF".
    Application->HookMainWindow(&installer, [&](TMessage& Message) {
        if (Message.Msg != probe || installedOnce)
            return false;
        installedOnce = true;
        Application->HookMainWindow(&first, Recorder(calls, probe, "x"));
        Application->HookMainWindow(&second, Recorder(calls, probe, "S"));
        Application->HookMainWindow(&first, Recorder(calls, probe, "F"));
        return false;
    });
    SendMessageW(app, probe, 0, 0);
    EXPECT_EQ(calls, "");
    SendMessageW(app, probe, 0, 0);
    EXPECT_EQ(calls, "FS") << "the replacement stands where the hook it replaced was installed";
    Application->UnhookMainWindow(&installer);
    Application->UnhookMainWindow(&first);
    Application->UnhookMainWindow(&second);
}

// What the system sends when the application window is minimized, seen by the owned main form and
// by the application window itself.
TEST_F(Forms, MinimizingTheApplicationHidesItsFormsWithParentClosing)
{
    TProbeForm* form = MakeForm<TProbeForm>("Main");
    form->Show();
    HWND app = Application->Handle();
    HWND formWnd = form->Handle();
    ASSERT_TRUE(IsWindowVisible(app));
    ASSERT_TRUE(IsWindowVisible(formWnd));

    // WM_SHOWWINDOW as "shown/status": the status tells why (0 when ShowWindow itself sends it).
    std::vector<std::string> formShowWindow;
    // Declared after the list it writes to, so it is destroyed first. It also leaves the form's
    // window at the end of the test body, before TearDown destroys the form.
    TWindowSubclass spy(formWnd, [&](TMessage& Message) {
        if (Message.Msg == WM_SHOWWINDOW)
            formShowWindow.push_back(std::to_string(Message.WParam) + "/" + std::to_string(Message.LParam));
        return false;
    });
    std::vector<WPARAM> appSizes;
    Application->HookMainWindow(this, [&](TMessage& Message) {
        if (Message.Msg == WM_SIZE)
            appSizes.push_back(Message.WParam);
        return false;
    });
    // With the Windows values of 1 for SW_PARENTCLOSING and 3 for SW_PARENTOPENING, the two
    // strings are "0/1" and "1/3".
    const std::string parentClosing = "0/" + std::to_string(SW_PARENTCLOSING);
    const std::string parentOpening = "1/" + std::to_string(SW_PARENTOPENING);

    Application->Minimize();
    Application->ProcessMessages();
    EXPECT_TRUE(IsIconic(app));
    EXPECT_FALSE(IsWindowVisible(formWnd));
    EXPECT_FALSE(IsIconic(formWnd));
    // The form's default handling hides it, and ShowWindow tells it again (0/0).
    EXPECT_EQ(formShowWindow, (std::vector<std::string>{parentClosing, "0/0"}));
    EXPECT_EQ(appSizes, std::vector<WPARAM>{SIZE_MINIMIZED});
    // Visible tells what the form wants, not what the window shows at the moment, so it stays true
    // while the application is minimized.
    EXPECT_TRUE(form->Visible()) << "the form still means to show";

    formShowWindow.clear();
    appSizes.clear();
    Application->Restore();
    Application->ProcessMessages();
    EXPECT_FALSE(IsIconic(app));
    EXPECT_TRUE(IsWindowVisible(formWnd));
    EXPECT_EQ(appSizes, std::vector<WPARAM>{SIZE_RESTORED});
    ASSERT_FALSE(formShowWindow.empty());
    // Only the first message is pinned down; what may follow it during the restore is left open.
    EXPECT_EQ(formShowWindow[0], parentOpening);
}

TEST_F(Forms, TheMainFormsMinimizeCommandMinimizesTheApplicationInstead)
{
    // Made first, and so the main form; the order of these two lines decides which form is which.
    TProbeForm* main = MakeForm<TProbeForm>("Main");
    TProbeForm* other = MakeForm<TProbeForm>("Other");
    main->Show();
    other->Show();
    HWND app = Application->Handle();

    SendMessageW(other->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(other->Handle())) << "another form minimizes itself";
    EXPECT_FALSE(IsIconic(app));
    // Puts the second form back to normal, so that the next part starts with nothing minimized.
    ShowWindow(other->Handle(), SW_RESTORE);

    SendMessageW(main->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(app));
    EXPECT_FALSE(IsIconic(main->Handle()));
    // The main form is hidden along with the minimized application window that owns it, and is not
    // itself minimized.
    EXPECT_FALSE(IsWindowVisible(main->Handle()));
}

TEST_F(Forms, ClosingTheMainFormTerminatesAndClosingAnotherHidesIt)
{
    TProbeForm* main = MakeForm<TProbeForm>("Main");
    TProbeForm* other = MakeForm<TProbeForm>("Other");
    main->Show();
    other->Show();

    SendMessageW(other->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(other->Handle()));
    EXPECT_FALSE(IsWindowVisible(other->Handle()));
    // Lets queued messages be handled first, so that a termination set off by this close would
    // show in the next check.
    Application->ProcessMessages();
    EXPECT_FALSE(Application->Terminated());

    SendMessageW(main->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(main->Handle())) << "the window stays until the application destroys the form";
    // Dispatches messages while it waits, so the test holds whether termination comes at once or
    // through the queue.
    EXPECT_TRUE(WaitUntil([] { return Application->Terminated(); }, 2000));
}

TEST_F(Forms, AButtonRaisesOnClickForBmClickFromThisThreadAndAnother)
{
    TProbeForm* form = MakeForm<TProbeForm>("Main");
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 20, 90, 30);
    form->Show();

    HWND buttonWnd = button->Handle();
    wchar_t className[32] = {};
    GetClassNameW(buttonWnd, className, 32);
    EXPECT_STREQ(className, L"TButton");
    EXPECT_EQ(GetParent(buttonWnd), form->Handle());
    const DWORD style = static_cast<DWORD>(GetWindowLongW(buttonWnd, GWL_STYLE));
    // The low four bits hold the kind of button, and BS_PUSHBUTTON is 0, so a default push button,
    // with 1 there, would fail.
    EXPECT_EQ(style & 0x0F, static_cast<DWORD>(BS_PUSHBUTTON));
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_TRUE(style & WS_CHILD);

    std::vector<TObject*> senders;
    button->OnClick = [&](TObject* Sender) { senders.push_back(Sender); };
    SendMessageW(buttonWnd, BM_CLICK, 0, 0);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], button);

    // Sent from another thread, the message arrives as one from another process does: through the
    // queue of the window's thread, while it waits for messages.
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        DWORD_PTR result = 0;
        // The 5 second limit is shorter than the 6 seconds the main thread waits, so a click that
        // is not answered still lets this thread finish before the join.
        SendMessageTimeoutW(buttonWnd, BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &result);
        sent = true;
    });
    // The main thread has to dispatch here. Joining at once would block the thread that owns the
    // window, and the click could not be delivered until the sender gave up.
    EXPECT_TRUE(WaitUntil([&] { return sent.load(); }, 6000));
    sender.join();
    // The flag is set even when the send times out, so this count is what proves the click. The
    // handler runs on the window's own thread, which is why the list needs no lock.
    EXPECT_EQ(senders.size(), 2u);
}

// A button's OnClick may destroy the button, or the form that holds it: the click's messages then
// touch nothing of what was destroyed (its memory, taken back by the trap, keeps the trap's pattern),
// and what is left goes on working.
TEST_F(Forms, AButtonsOnClickMayDestroyTheButtonOrItsForm)
{
    enum class Destroys { Nothing, TheButton, TheForm };
    struct Case {
        const char* name;
        Destroys destroys;
    };
    const Case cases[] = {
        {"nothing", Destroys::Nothing},
        {"the button", Destroys::TheButton},
        {"the form", Destroys::TheForm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFreedMemoryTrap trap;
        TProbeForm* form = MakeForm<TProbeForm>("Main");
        auto* button = new TButton(form);
        button->SetParent(form);
        form->Show();
        const HWND formWnd = form->Handle();
        const HWND buttonWnd = button->Handle();
        const TLifeToken formLife = form->LifeToken();
        const TLifeToken buttonLife = button->LifeToken();
        int clicks = 0;
        button->OnClick = [&](TObject*) {
            ++clicks;
            if (c.destroys == Destroys::TheButton) {
                delete button;
                trap.TakeFor<TButton>();
            } else if (c.destroys == Destroys::TheForm) {
                delete form;
                trap.TakeFor<TProbeForm>();
                trap.TakeFor<TButton>();
            }
        };
        SendMessageW(buttonWnd, BM_CLICK, 0, 0);

        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(trap.Intact()) << "the click wrote to what its handler destroyed";
        EXPECT_EQ(buttonLife.Alive(), c.destroys == Destroys::Nothing);
        EXPECT_EQ(IsWindow(buttonWnd) != FALSE, c.destroys == Destroys::Nothing);
        EXPECT_EQ(formLife.Alive(), c.destroys != Destroys::TheForm);
        EXPECT_EQ(IsWindow(formWnd) != FALSE, c.destroys != Destroys::TheForm);
        if (formLife.Alive()) {
            EXPECT_EQ(form->ControlCount(), c.destroys == Destroys::Nothing ? 1 : 0);
            // The form still answers through its own method and the default procedure.
            form->SetCaption("after the click");
            EXPECT_EQ(form->Caption(), "after the click");
            delete form;
        }
        EXPECT_EQ(Application->ComponentCount(), 0);
    }
}

// What a control's method does not take goes to the window's default procedure, on its own: the
// button class's for a button, DefWindowProcW for a plain form, DefFrameProcW for an MDI frame (which
// keeps its client window over its whole client area).
TEST_F(Forms, MessagesAControlDoesNotTakeGetItsDefaultProcedure)
{
    TProbeForm* form = MakeForm<TProbeForm>("Main");
    auto* button = new TButton(form);
    button->SetParent(form);
    form->Show();

    // Only the button class answers WM_GETDLGCODE with what a push button is.
    const LRESULT dialogCode = SendMessageW(button->Handle(), WM_GETDLGCODE, 0, 0);
    EXPECT_TRUE(dialogCode & DLGC_BUTTON) << dialogCode;
    EXPECT_EQ(DefWindowProcW(button->Handle(), WM_GETDLGCODE, 0, 0), 0);
    // A plain form's hit test is DefWindowProcW's.
    RECT bounds;
    GetWindowRect(form->Handle(), &bounds);
    const LPARAM caption = MAKELPARAM(bounds.left + (bounds.right - bounds.left) / 2, bounds.top + 5);
    EXPECT_EQ(SendMessageW(form->Handle(), WM_NCHITTEST, 0, caption),
              DefWindowProcW(form->Handle(), WM_NCHITTEST, 0, caption));

    struct Size {
        int width;
        int height;
    };
    form->SetFormStyle(fsMDIForm);
    for (const Size size : {Size{400, 300}, Size{260, 180}}) {
        SCOPED_TRACE(size.width);
        form->SetBounds(form->Left(), form->Top(), size.width, size.height);
        RECT client;
        GetClientRect(form->Handle(), &client);
        RECT mdiOuter;
        GetWindowRect(form->ClientHandle(), &mdiOuter);
        EXPECT_EQ(mdiOuter.right - mdiOuter.left, client.right) << "WM_SIZE did not reach DefFrameProcW";
        EXPECT_EQ(mdiOuter.bottom - mdiOuter.top, client.bottom);
    }
}

// A child control is closed only with its form, by the program: WM_CLOSE sent or posted to a button
// from another thread or process leaves its window, its place and its clicks as they were. The
// form's own WM_CLOSE stays the program's (ClosingTheMainFormTerminatesAndClosingAnotherHidesIt).
struct TCloseRow {
    const char* Name;
    TForgery From;
    bool Posted;
};

const TCloseRow closeRows[] = {
    {"sent from another thread", TForgery::OtherThread, false},
    {"posted from another thread", TForgery::OtherThread, true},
    {"sent from another process", TForgery::OtherProcess, false},
    {"posted from another process", TForgery::OtherProcess, true},
};

TEST_F(Forms, AChildControlIgnoresWmCloseFromOutside)
{
    TProbeForm* form = MakeForm<TProbeForm>("Main");
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 20, 90, 30);
    form->Show();
    const HWND buttonWnd = button->Handle();
    int clicks = 0;
    button->OnClick = [&clicks](TObject*) { ++clicks; };

    for (const TCloseRow& row : closeRows) {
        SCOPED_TRACE(row.Name);
        const std::vector<TForgedMessage> close{{WM_CLOSE, 0, 0}};
        ASSERT_TRUE(row.Posted ? PostForged(row.From, buttonWnd, close) : SendForged(row.From, buttonWnd, close));
        EXPECT_TRUE(IsWindow(buttonWnd)) << "the button's window is still there";
        EXPECT_EQ(button->Handle(), buttonWnd);
        EXPECT_TRUE(IsWindowVisible(buttonWnd));
        EXPECT_EQ(GetParent(buttonWnd), form->Handle());
        EXPECT_EQ(BoundsInParent(buttonWnd), (TBounds{10, 20, 90, 30}));
        const int before = clicks;
        SendMessageW(buttonWnd, BM_CLICK, 0, 0);
        EXPECT_EQ(clicks, before + 1) << "and it still clicks";
    }
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(Forms, CaptionsInTheProgramsCodePageShowAsTheirCharactersInTheWindows)
{
    // The letters take one byte each in 1251 and two in UTF-8: the first caption is 12 bytes in
    // the one and 23 in the other. The empty text checks that a caption can be cleared.
    const std::wstring captions[] = {L"Главное окно", L"Показать «всё» — 100%", L""};
    TProbeForm* form = MakeForm<TProbeForm>("Main");
    auto* button = new TButton(form);
    button->SetParent(form);
    for (UINT codePage : {1251u, static_cast<UINT>(CP_UTF8)}) {
        SCOPED_TRACE(codePage);
        // Holds for one pass of the loop, so setting the captions and reading them back use the
        // same code page.
        const TProgramCodePageScope scope(codePage);
        for (const std::wstring& caption : captions) {
            const std::string text = InCodePage(caption, codePage);
            // Stops the test if a conversion came out empty, which would otherwise leave nothing
            // meaningful to compare.
            ASSERT_EQ(text.empty(), caption.empty());
            form->SetCaption(text);
            // The added mark tells the button's text from the form's and keeps it non-empty when
            // the caption is empty.
            button->SetCaption(text + "!");
            EXPECT_EQ(WindowText(form->Handle()), caption);
            EXPECT_EQ(WindowText(button->Handle()), caption + L"!");
            EXPECT_EQ(button->Caption(), text + "!");
        }
        // Text set on the window from outside is what Caption answers, in the program's code page.
        SetWindowTextW(form->Handle(), L"Снаружи");
        EXPECT_EQ(form->Caption(), InCodePage(L"Снаружи", codePage));
    }
    // A caption given before the window exists is the window's text once it is made.
    const TProgramCodePageScope scope(CP_UTF8);
    auto* late = new TButton(form);
    // Without a parent the button cannot have its child window yet, so the text has to be kept by
    // the control until SetParent and Handle lead to one.
    late->SetCaption(InCodePage(L"Ещё кнопка", CP_UTF8));
    late->SetParent(form);
    EXPECT_EQ(WindowText(late->Handle()), L"Ещё кнопка");
}

TEST_F(Forms, ChildControlsGetTheFormsFontAndFollowItsChanges)
{
    TProbeForm* form = MakeForm<TProbeForm>("Main");
    auto* button = new TButton(form);
    button->SetParent(form);
    HWND buttonWnd = button->Handle();
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(buttonWnd, WM_GETFONT, 0, 0)), form->Font().Handle());
    // A negative height asks for the character height without internal leading. The change needs a
    // new font handle, which the button's window must then be given.
    form->Font().SetHeight(-16);
    HFONT changed = form->Font().Handle();
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(buttonWnd, WM_GETFONT, 0, 0)), changed);
    LOGFONTW font{};
    // Reads the height back from the font object itself, so the check does not rest on what the
    // form's Font reports.
    GetObjectW(changed, sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -16);
}

TEST_F(Forms, BoundsAreTheWindowsAndFollowIt)
{
    TProbeForm* form = MakeForm<TProbeForm>("Main");
    // The arguments are left, top, width and height, so the right edge is at 40 + 300 = 340 and
    // the difference below is 300.
    form->SetBounds(40, 50, 300, 200);
    RECT rect;
    GetWindowRect(form->Handle(), &rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 200);

    // Moves the window behind the form's back; the four values below must come from the window or
    // have followed its messages.
    MoveWindow(form->Handle(), 60, 70, 320, 210, FALSE);
    EXPECT_EQ(form->Left(), 60);
    EXPECT_EQ(form->Top(), 70);
    EXPECT_EQ(form->Width(), 320);
    EXPECT_EQ(form->Height(), 210);

    RECT client;
    GetClientRect(form->Handle(), &client);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    EXPECT_EQ(form->ClientWidth(), client.right);
    form->SetClientHeight(150);
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.bottom, 150);
}

TEST_F(Forms, AnMdiFormHasAnMdiClientWhileItIsOne)
{
    TProbeForm* form = MakeForm<TProbeForm>("Main");
    form->SetFormStyle(fsMDIForm);
    HWND client = form->ClientHandle();
    ASSERT_TRUE(IsWindow(client));
    wchar_t className[32] = {};
    GetClassNameW(client, className, 32);
    // Window class names are not case-sensitive, so the spelling the system reports must not
    // matter.
    EXPECT_EQ(_wcsicmp(className, L"MDICLIENT"), 0);
    EXPECT_EQ(GetParent(client), form->Handle());
    form->SetFormStyle(fsNormal);
    // Uses the handle saved earlier, because the form no longer gives it out once the style has
    // changed back.
    EXPECT_FALSE(IsWindow(client));
    EXPECT_EQ(form->ClientHandle(), nullptr);
}

// Owned components go last to first, each detached from its owner before its destructor runs; a
// form's window goes before its child controls; the application window goes after the forms.
TEST_F(Forms, ComponentsAreDestroyedLastToFirstDetachedFromTheirOwner)
{
    TProbeForm* a = MakeForm<TProbeForm>("A");
    (new TProbeComponent(a))->SetName("a1");
    auto* button = new TProbeButton(a);
    button->SetName("aButton");
    button->SetParent(a);
    (new TProbeComponent(a))->SetName("a2");
    TProbeForm* b = MakeForm<TProbeForm>("B");
    (new TProbeComponent(b))->SetName("b1");
    // Makes sure the button did have a window; otherwise the missing "with window" in its log
    // entry would prove nothing.
    ASSERT_TRUE(button->HandleAllocated());

    DestroyApplicationComponents();
    // B was made last and goes first, and each form logs itself before its base destructor frees
    // what it owns. Within A the button precedes a2, although a2 was made later: child controls go
    // before the remaining components, which then follow last to first.
    const std::vector<std::string> expected = {"B detached",       "b1 detached", "A detached",
                                               "aButton detached", "a2 detached", "a1 detached"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_TRUE(IsWindow(Application->Handle())) << "the application window outlives its forms";

    // Saved now, because the application object can no longer be asked for it after
    // FinalizeApplication.
    HWND app = Application->Handle();
    TProbeForm* last = MakeForm<TProbeForm>("Last");
    // Drops the six entries of the first part, so that the comparison below sees the last form
    // alone.
    events.clear();
    FinalizeApplication();
    EXPECT_EQ(events, std::vector<std::string>{"Last detached"});
    EXPECT_FALSE(IsWindow(app));
    (void)last;
    InitializeApplication(); // for TearDown
}

} // namespace

#include <zeltatray/controls/Application.h>

#include <utility>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/controls/internal/TrayIconFormHost.h>
#include <zeltatray/controls/Form.h>
#include <zeltatray/base/Text.h>
#include <zeltatray/windows/internal/WindowHooks.h>

namespace zelta {

std::unique_ptr<TApplication> Application;

namespace {

HINSTANCE ProgramInstance()
{
    return GetModuleHandleW(nullptr);
}

// The executable's icon resource, when it has one. Icons from LoadIcon are shared by the system and
// never destroyed, so nothing owns them here.
HICON ProgramIcon()
{
    return LoadIconW(ProgramInstance(), L"MAINICON");
}

// The restore command's work: the application window out of its minimized state, and the main form
// shown and brought forward when it means to show.
void RestoreWindows(HWND App, TForm* MainForm)
{
    if (IsIconic(App))
        ShowWindow(App, SW_RESTORE);
    if (MainForm && MainForm->Visible()) {
        HWND form = MainForm->Handle();
        ShowWindow(form, SW_SHOW);
        SetForegroundWindow(form);
    }
}

// The executable's file name without directory and extension.
std::wstring ProgramTitle()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring title(path, length);
    if (size_t slash = title.find_last_of(L"\\/"); slash != std::wstring::npos)
        title.erase(0, slash + 1);
    if (size_t dot = title.rfind(L'.'); dot != std::wstring::npos)
        title.erase(dot);
    return title;
}

const wchar_t kApplicationClass[] = L"TApplication";

} // namespace

TApplication::TApplication(TComponent* AOwner)
    : TComponent(AOwner), title_(ProgramTitle()), hooks_(std::make_unique<TWindowHookChain>()),
      window_([this](TMessage& Message) { return WndProc(Message); })
{
    // Zero-sized at the screen's centre, so it is never seen; visible (from when the main form shows)
    // so that it has the taskbar button. A popup with a caption: no default size is imposed on it.
    TCreateParams params;
    params.Caption = title_;
    params.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;
    params.X = GetSystemMetrics(SM_CXSCREEN) / 2;
    params.Y = GetSystemMetrics(SM_CYSCREEN) / 2;
    params.ClassIcon = ProgramIcon(); // the taskbar button's icon
    window_.Create(kApplicationClass, params, "the application window");
}

TApplication::~TApplication()
{
    DestroyComponents();
    hooks_->Clear();
    window_.Destroy();
}

void TApplication::DestroyComponents()
{
    mainForm_ = nullptr;
    TComponent::DestroyComponents();
}

bool TApplication::WndProc(TMessage& Message)
{
    // The system hides the windows a minimized window owns (WM_SHOWWINDOW with SW_PARENTCLOSING)
    // before that window hears of its new size. Wine (8.0) does not, so the application does it here,
    // ahead of the hooks, which then find the forms as the system would leave them. Where the system
    // has done it already there is nothing left to hide.
    if (Message.Msg == WM_SIZE && Message.WParam == SIZE_MINIMIZED)
        ShowOwnedPopups(window_.Handle(), FALSE);
    if (RunHooks(Message))
        return true;
    Message.Result = 0;
    switch (Message.Msg) {
    case WM_SYSCOMMAND:
        switch (Message.WParam & 0xFFF0) {
        case SC_MINIMIZE:
            Minimize();
            return true;
        case SC_RESTORE:
            RestoreWindows(window_.Handle(), mainForm_);
            return true;
        }
        break;
    case WM_SIZE:
        // The default first: the popups are shown again once the window is restored.
        Message.Result = window_.CallBase(Message);
        // The system shows the windows hidden at the minimize again when the window is restored;
        // Wine (8.0) does not, so the application asks for it. Only for a real restore: any process
        // can send this message, and a window still minimized (or hidden in the tray) shows no forms.
        if (Message.WParam == SIZE_RESTORED && !IsIconic(window_.Handle()) && IsWindowVisible(window_.Handle()))
            ShowOwnedPopups(window_.Handle(), TRUE);
        return true;
    case WM_CLOSE:
        // From the taskbar button: the program closes as its main form does. Never the default,
        // which would destroy the window that owns the forms.
        if (mainForm_)
            mainForm_->Close();
        else
            Terminate();
        return true;
    }
    return false;
}

bool TApplication::RunHooks(TMessage& Message)
{
    return hooks_->Run(Message);
}

void TApplication::HookMainWindow(const void* Key, TWindowHook Hook)
{
    hooks_->Add(Key, std::move(Hook));
}

void TApplication::UnhookMainWindow(const void* Key)
{
    hooks_->Remove(Key);
}

std::string TApplication::Title() const
{
    return FromWide(title_);
}

void TApplication::SetTitle(const std::string& Value)
{
    title_ = ToWide(Value);
    SetWindowTextW(window_.Handle(), title_.c_str());
}

void TApplication::FormCreated(TComponent* Instance)
{
    if (mainForm_)
        return;
    if (auto* form = dynamic_cast<TForm*>(Instance)) {
        form->Handle();
        mainForm_ = form;
    }
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent == mainForm_)
        mainForm_ = nullptr;
    TComponent::Notification(AComponent, Operation);
}

void TApplication::ShowApplicationWindow()
{
    if (!IsWindowVisible(window_.Handle()))
        ShowWindow(window_.Handle(), SW_SHOWNOACTIVATE);
}

void TApplication::Run()
{
    // Showing the main form shows the application window with it.
    if (mainForm_ && showMainForm_)
        mainForm_->Show();
    while (!terminated_)
        HandleMessage();
}

void TApplication::Terminate()
{
    PostQuitMessage(0);
}

void TApplication::ProcessMessages()
{
    while (ProcessMessage()) {
    }
}

void TApplication::HandleMessage()
{
    if (!ProcessMessage())
        WaitMessage();
}

bool TApplication::ProcessMessage()
{
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    if (!IsDialogMessageOfForm(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

bool TApplication::IsDialogMessageOfForm(MSG& Msg)
{
    // Tab and the arrow keys move the focus among a form's controls, in tab order.
    if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST || !Msg.hwnd)
        return false;
    HWND root = GetAncestor(Msg.hwnd, GA_ROOT);
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* form = dynamic_cast<TForm*>(Components(i));
        if (!form || !form->HandleAllocated() || form->Handle() != root)
            continue;
        if (form->ClientHandle())
            return TranslateMDISysAccel(form->ClientHandle(), &Msg) != FALSE;
        return IsDialogMessageW(root, &Msg) != FALSE;
    }
    return false;
}

void TApplication::Minimize()
{
    ShowWindow(window_.Handle(), SW_MINIMIZE);
}

void TApplication::Restore()
{
    // As the taskbar's restore command: the hooks see it first, so a tray icon's hook shows again
    // the main form that MinimizeToTray hid (the form no longer means to show until then).
    SendMessageW(window_.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
}

// ---------------------------------------------------------------------------------------------
// The program's application object

void InitializeApplication()
{
    InstallTrayIconFormHost(); // the icons made from now on hook the application window
    if (!Application)
        Application = std::make_unique<TApplication>(nullptr);
}

void FinalizeApplication()
{
    if (!Application)
        return;
    // The components (forms) go while Application is still set: their destructors may ask it.
    Application->DestroyComponents();
    Application.reset();
}

void DestroyApplicationComponents()
{
    if (Application)
        Application->DestroyComponents();
}

} // namespace zelta

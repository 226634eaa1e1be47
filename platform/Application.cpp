#include <zeltatray/platform/Application.h>

#include <utility>

#include <zeltatray/platform/Exceptions.h>
#include <zeltatray/platform/Form.h>
#include <zeltatray/platform/Text.h>

namespace zelta {

TApplication* Application = nullptr;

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

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), title_(ProgramTitle())
{
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    if (!GetClassInfoExW(ProgramInstance(), kApplicationClass, &cls)) {
        cls = WNDCLASSEXW{};
        cls.cbSize = sizeof cls;
        cls.lpfnWndProc = WindowProcedure;
        cls.hInstance = ProgramInstance();
        cls.hIcon = ProgramIcon(); // the taskbar button's icon
        cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        cls.lpszClassName = kApplicationClass;
        if (!RegisterClassExW(&cls))
            RaiseLastOSError("Cannot register the application window class");
    }
    // Zero-sized at the screen's centre, so it is never seen; visible (from when the main form shows)
    // so that it has the taskbar button. A popup with a caption: no default size is imposed on it.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    HWND wnd = CreateWindowExW(0, kApplicationClass, title_.c_str(),
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, x, y, 0, 0, nullptr,
                               nullptr, ProgramInstance(), this);
    if (!wnd)
        RaiseLastOSError("Cannot create the application window");
}

TApplication::~TApplication()
{
    DestroyComponents();
    hooks_.Clear();
    HWND wnd = std::exchange(handle_, nullptr);
    SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    DestroyWindow(wnd);
}

void TApplication::DestroyComponents()
{
    mainForm_ = nullptr;
    TComponent::DestroyComponents();
}

LRESULT CALLBACK TApplication::WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (Msg == WM_NCCREATE) {
        auto* creating = static_cast<TApplication*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
        creating->handle_ = Wnd;
    }
    auto* self = reinterpret_cast<TApplication*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(Wnd, Msg, WParam, LParam);
    if (Msg == WM_NCDESTROY) {
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
        return DefWindowProcW(Wnd, Msg, WParam, LParam);
    }
    TMessage message{Msg, WParam, LParam, 0};
    return DispatchToMethod([self](TMessage& m) { self->WndProc(m); }, message);
}

void TApplication::WndProc(TMessage& Message)
{
    // The system hides the windows a minimized window owns (WM_SHOWWINDOW with SW_PARENTCLOSING)
    // before that window hears of its new size. Wine (8.0) does not, so the application does it here,
    // ahead of the hooks, which then find the forms as the system would leave them. Where the system
    // has done it already there is nothing left to hide.
    if (Message.Msg == WM_SIZE && Message.WParam == SIZE_MINIMIZED)
        ShowOwnedPopups(handle_, FALSE);
    if (RunHooks(Message))
        return;
    Message.Result = 0;
    switch (Message.Msg) {
    case WM_SYSCOMMAND:
        switch (Message.WParam & 0xFFF0) {
        case SC_MINIMIZE:
            Minimize();
            return;
        case SC_RESTORE:
            Restore();
            return;
        }
        break;
    case WM_SIZE:
        DefaultHandler(Message);
        // The system shows the windows hidden at the minimize again when the window is restored;
        // Wine (8.0) does not, so the application asks for it. Only for a real restore: any process
        // can send this message, and a window still minimized (or hidden in the tray) shows no forms.
        if (Message.WParam == SIZE_RESTORED && !IsIconic(handle_) && IsWindowVisible(handle_))
            ShowOwnedPopups(handle_, TRUE);
        return;
    case WM_CLOSE:
        // From the taskbar button: the program closes as its main form does. Never the default,
        // which would destroy the window that owns the forms.
        if (mainForm_)
            mainForm_->Close();
        else
            Terminate();
        return;
    }
    DefaultHandler(Message);
}

bool TApplication::RunHooks(TMessage& Message)
{
    return hooks_.Run(Message);
}

void TApplication::DefaultHandler(TMessage& Message)
{
    Message.Result = DefWindowProcW(handle_, Message.Msg, Message.WParam, Message.LParam);
}

void TApplication::HookMainWindow(const void* Key, TWindowHook Hook)
{
    hooks_.Add(Key, std::move(Hook));
}

void TApplication::UnhookMainWindow(const void* Key)
{
    hooks_.Remove(Key);
}

std::string TApplication::Title() const
{
    return FromWide(title_);
}

void TApplication::SetTitle(const std::string& Value)
{
    title_ = ToWide(Value);
    SetWindowTextW(handle_, title_.c_str());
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
    if (!IsWindowVisible(handle_))
        ShowWindow(handle_, SW_SHOWNOACTIVATE);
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
    ShowWindow(handle_, SW_MINIMIZE);
}

void TApplication::Restore()
{
    if (IsIconic(handle_))
        ShowWindow(handle_, SW_RESTORE);
    if (mainForm_ && mainForm_->Visible()) {
        HWND form = mainForm_->Handle();
        ShowWindow(form, SW_SHOW);
        SetForegroundWindow(form);
    }
}

// ---------------------------------------------------------------------------------------------
// The program's application object

void InitializeApplication()
{
    if (!Application)
        Application = new TApplication(nullptr);
}

void FinalizeApplication()
{
    // Application stays set while it is destroyed: the forms' destructors may ask it.
    delete Application;
    Application = nullptr;
}

void DestroyApplicationComponents()
{
    if (Application)
        Application->DestroyComponents();
}

} // namespace zelta

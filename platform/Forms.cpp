#include <zeltatray/platform/Forms.h>

#include <algorithm>
#include <utility>

#include <zeltatray/platform/Text.h>
#include <zeltatray/platform/PropertyTable.h>

namespace zelta {

TApplication* Application = nullptr;

namespace {

HINSTANCE ProgramInstance()
{
    return GetModuleHandleW(nullptr);
}

// Class names are ASCII ("TForm1", "TButton").
std::wstring WidenAscii(const std::string& Text)
{
    return std::wstring(Text.begin(), Text.end());
}

// The executable's icon resource, when it has one. Icons from LoadIcon are shared by the system and
// never destroyed, so nothing owns them here.
HICON ProgramIcon()
{
    return LoadIconW(ProgramInstance(), L"MAINICON");
}

// The procedure each of our window classes builds on, by class name: the system class's own for a
// control built on one (BUTTON), DefWindowProcW for a plain window. It also records which classes
// are registered. The system's class table is process-wide too; this is its complement, for the
// messages a window gets without an object (before WM_NCCREATE, after the object has detached).
std::map<std::wstring, WNDPROC>& BaseProcedures()
{
    static std::map<std::wstring, WNDPROC> procedures;
    return procedures;
}

WNDPROC BaseProcedureOf(HWND Wnd)
{
    wchar_t name[256] = {};
    GetClassNameW(Wnd, name, 256);
    const auto& procedures = BaseProcedures();
    auto it = procedures.find(name);
    return it != procedures.end() ? it->second : DefWindowProcW;
}

// Registers the window class Name (once) with Procedure as its window procedure, built on
// Params.BaseClass when it names one. Answers the procedure the class builds on.
WNDPROC RegisterControlClass(const std::wstring& Name, const TCreateParams& Params, WNDPROC Procedure)
{
    auto& procedures = BaseProcedures();
    if (auto it = procedures.find(Name); it != procedures.end())
        return it->second;

    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    WNDPROC base = DefWindowProcW;
    if (Params.BaseClass) {
        if (!GetClassInfoExW(nullptr, Params.BaseClass, &cls))
            RaiseLastOSError("Cannot find the system window class of " + std::string(Name.begin(), Name.end()));
        base = cls.lpfnWndProc;
        cls.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    } else {
        cls.style = Params.ClassStyle;
        cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        cls.hIcon = Params.ClassIcon;
    }
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = Procedure;
    cls.hInstance = ProgramInstance();
    cls.lpszClassName = Name.c_str();
    cls.lpszMenuName = nullptr;
    if (!RegisterClassExW(&cls))
        RaiseLastOSError("Cannot register the window class " + std::string(Name.begin(), Name.end()));
    procedures[Name] = base;
    return base;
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

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TWinControl(AOwner, true) {}

TWinControl::TWinControl(TComponent* AOwner, bool InitiallyVisible) : TComponent(AOwner), visible_(InitiallyVisible) {}

TWinControl::~TWinControl()
{
    DestroyHandle();
    DestroyChildControls();
    SetParent(nullptr);
}

void TWinControl::DestroyChildControls()
{
    while (!controls_.empty()) {
        TWinControl* child = controls_.back();
        // Detached from its owner first, like components destroyed by their owner.
        if (TComponent* owner = child->Owner())
            owner->RemoveComponent(child);
        delete child; // leaves controls_ in its destructor
    }
}

HWND TWinControl::Handle()
{
    if (!handle_)
        CreateHandle();
    return handle_;
}

void TWinControl::CreateHandle()
{
    if (!IsTopLevel()) {
        if (!parent_)
            throw EInvalidOperation("Control '" + Name() + "' has no parent window");
        if (!parent_->handle_) {
            parent_->CreateHandle(); // makes the windows of its child controls, this one's too
            if (handle_)
                return;
        }
    }
    TCreateParams params;
    CreateParams(params);
    const std::wstring className = WidenAscii(ClassName());
    baseProcedure_ = RegisterControlClass(className, params, WindowProcedure);
    // handle_ is set at WM_NCCREATE, so messages sent during creation reach the object.
    HWND wnd = CreateWindowExW(params.ExStyle, className.c_str(), params.Caption.c_str(), params.Style, params.X,
                               params.Y, params.Width, params.Height, params.WndParent, nullptr, ProgramInstance(), this);
    if (!wnd)
        RaiseLastOSError("Cannot create the window of " + ClassName() + " '" + Name() + "'");
    if (parent_)
        if (HFONT font = ControlFont())
            SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    HandleCreated();
    for (TWinControl* child : std::vector<TWinControl*>(controls_))
        if (!child->handle_)
            child->CreateHandle();
    ApplyZOrder();
}

void TWinControl::DestroyHandle()
{
    if (!handle_)
        return;
    HandleDestroying();
    // Detach first: the messages of the destruction go to the class's own procedure. The windows of
    // child controls go with this one; their objects are still attached and see their WM_NCDESTROY.
    HWND wnd = std::exchange(handle_, nullptr);
    SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    DestroyWindow(wnd);
}

LRESULT CALLBACK TWinControl::WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (Msg == WM_NCCREATE) {
        auto* creating = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
        if (creating)
            creating->handle_ = Wnd;
    }
    auto* self = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
    if (!self)
        return CallWindowProcW(BaseProcedureOf(Wnd), Wnd, Msg, WParam, LParam);
    if (Msg == WM_NCDESTROY) {
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
        return CallWindowProcW(BaseProcedureOf(Wnd), Wnd, Msg, WParam, LParam);
    }
    TMessage message{Msg, WParam, LParam, 0};
    return DispatchToMethod([self](TMessage& m) { self->WndProc(m); }, message);
}

void TWinControl::CreateParams(TCreateParams& Params) const
{
    Params.Caption = caption_;
    Params.X = left_;
    Params.Y = top_;
    Params.Width = width_;
    Params.Height = height_;
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (visible_)
        Params.Style |= WS_VISIBLE;
    Params.WndParent = parent_ ? parent_->handle_ : nullptr;
}

void TWinControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_COMMAND:
        if (TWinControl* child = FindChildControl(reinterpret_cast<HWND>(Message.LParam))) {
            TMessage reflected{CN_COMMAND, Message.WParam, Message.LParam, 0};
            child->WndProc(reflected);
            Message.Result = reflected.Result;
            return;
        }
        break;
    case WM_WINDOWPOSCHANGED:
        // Before the default handling, which sends WM_SIZE and WM_MOVE: their handlers see the new bounds.
        UpdateBoundsFromWindow();
        break;
    }
    DefaultHandler(Message);
}

void TWinControl::DefaultHandler(TMessage& Message)
{
    Message.Result = CallWindowProcW(baseProcedure_, handle_, Message.Msg, Message.WParam, Message.LParam);
}

TWinControl* TWinControl::FindChildControl(HWND Wnd) const
{
    if (!Wnd)
        return nullptr;
    for (TWinControl* child : controls_)
        if (child->handle_ == Wnd)
            return child;
    return nullptr;
}

HFONT TWinControl::ControlFont() const
{
    return parent_ ? parent_->ControlFont() : nullptr;
}

void TWinControl::UpdateChildFonts()
{
    for (TWinControl* child : controls_) {
        if (child->handle_)
            SendMessageW(child->handle_, WM_SETFONT, reinterpret_cast<WPARAM>(child->ControlFont()), TRUE);
        child->UpdateChildFonts();
    }
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    if (handle_)
        SetWindowPos(handle_, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::UpdateBoundsFromWindow()
{
    if (!handle_ || IsIconic(handle_))
        return;
    RECT rect;
    GetWindowRect(handle_, &rect);
    if (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(HWND_DESKTOP, GetParent(handle_), reinterpret_cast<POINT*>(&rect), 2);
    left_ = rect.left;
    top_ = rect.top;
    width_ = rect.right - rect.left;
    height_ = rect.bottom - rect.top;
}

SIZE TWinControl::FrameSize() const
{
    if (handle_) {
        RECT outer;
        RECT client;
        GetWindowRect(handle_, &outer);
        GetClientRect(handle_, &client);
        return SIZE{(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
    }
    TCreateParams params;
    CreateParams(params);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, params.Style, FALSE, params.ExStyle);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

int TWinControl::ClientWidth() const
{
    return width_ - FrameSize().cx;
}

int TWinControl::ClientHeight() const
{
    return height_ - FrameSize().cy;
}

void TWinControl::SetClientWidth(int Value)
{
    SetWidth(Value + FrameSize().cx);
}

void TWinControl::SetClientHeight(int Value)
{
    SetHeight(Value + FrameSize().cy);
}

void TWinControl::SetVisible(bool Value)
{
    visible_ = Value;
    if (!IsLoading())
        UpdateShowing();
}

void TWinControl::UpdateShowing()
{
    if (visible_) {
        if (IsTopLevel() || (parent_ && parent_->handle_))
            ShowWindow(Handle(), SW_SHOW);
    } else if (handle_) {
        ShowWindow(handle_, SW_HIDE);
    }
}

void TWinControl::SetParent(TWinControl* Value)
{
    if (Value == parent_)
        return;
    if (Value && IsTopLevel())
        throw EInvalidOperation(ClassName() + " '" + Name() + "' is a top-level window and takes no parent");
    for (TWinControl* ancestor = Value; ancestor; ancestor = ancestor->parent_)
        if (ancestor == this)
            throw EInvalidOperation("Control '" + Name() + "' cannot be placed inside itself");
    if (parent_) {
        auto& siblings = parent_->controls_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = Value;
    if (!parent_ || !parent_->handle_) {
        DestroyHandle(); // a new window is made when the parent has one
        if (parent_)
            parent_->controls_.push_back(this);
        return;
    }
    parent_->controls_.push_back(this);
    if (handle_) {
        ::SetParent(handle_, parent_->handle_);
        SetWindowPos(handle_, nullptr, left_, top_, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), TRUE);
    } else {
        CreateHandle();
    }
    parent_->ApplyZOrder();
}

std::string TWinControl::Caption() const
{
    if (!handle_)
        return FromWide(caption_);
    const int length = GetWindowTextLengthW(handle_);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(handle_, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return FromWide(text);
}

void TWinControl::SetCaption(const std::string& Value)
{
    caption_ = ToWide(Value);
    if (handle_)
        SetWindowTextW(handle_, caption_.c_str());
}

int TWinControl::TabOrder() const
{
    if (!parent_)
        return tabOrder_;
    const auto& siblings = parent_->controls_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TWinControl::SetTabOrder(int Value)
{
    if (IsLoading() || !parent_) {
        tabOrder_ = Value; // applied by Loaded, or when a parent is set
        return;
    }
    UpdateTabOrder(Value);
}

void TWinControl::UpdateTabOrder(int Value)
{
    if (!parent_ || Value < 0)
        return;
    auto& siblings = parent_->controls_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    const size_t index = std::min(static_cast<size_t>(Value), siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
    parent_->ApplyZOrder();
}

void TWinControl::ApplyZOrder()
{
    // The dialog manager moves the focus along the z-order: first in tab order on top.
    HWND after = HWND_TOP;
    for (TWinControl* child : controls_) {
        if (!child->handle_)
            continue;
        SetWindowPos(child->handle_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        after = child->handle_;
    }
}

void TWinControl::Loaded()
{
    TComponent::Loaded();
    if (parent_ && tabOrder_ >= 0) {
        UpdateTabOrder(tabOrder_);
        tabOrder_ = -1;
    }
    SetVisible(visible_);
}

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, false)
{
    SetBounds(0, 0, 320, 240);
    brush_.SetColor(clBtnFace);
    font_.OnChange = [this](TObject*) { UpdateChildFonts(); };
}

TForm::~TForm()
{
    // While the form's members still exist: its controls' windows use its font until they are gone.
    DestroyHandle();
    font_.OnChange = nullptr;
}

void TForm::CreateParams(TCreateParams& Params) const
{
    TWinControl::CreateParams(Params);
    Params.Style = WS_OVERLAPPEDWINDOW; // shown by SetVisible, never at creation
    // Owner, not parent: minimizing the application window hides its forms.
    Params.WndParent = Application ? Application->Handle() : nullptr;
    Params.ClassStyle = CS_DBLCLKS;
    Params.ClassIcon = ProgramIcon();
}

bool TForm::IsMainForm() const
{
    return Application && Application->MainForm() == this;
}

void TForm::SetVisible(bool Value)
{
    if (Value && !IsLoading() && IsMainForm())
        Application->ShowApplicationWindow();
    TWinControl::SetVisible(Value);
}

void TForm::Close()
{
    if (IsMainForm())
        Application->Terminate();
    else
        Hide();
}

void TForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

void TForm::SetColor(TColor Value)
{
    brush_.SetColor(Value);
    if (HandleAllocated())
        InvalidateRect(Handle(), nullptr, TRUE);
}

void TForm::SetFormStyle(TFormStyle Value)
{
    if (Value == formStyle_)
        return;
    formStyle_ = Value;
    if (!HandleAllocated())
        return;
    if (Value == fsMDIForm)
        CreateClient();
    else
        DestroyClient();
}

void TForm::HandleCreated()
{
    if (formStyle_ == fsMDIForm)
        CreateClient();
}

void TForm::HandleDestroying()
{
    clientHandle_ = nullptr; // goes with the form's window
}

void TForm::CreateClient()
{
    RECT client;
    GetClientRect(Handle(), &client);
    CLIENTCREATESTRUCT create{nullptr, 0xFF00};
    clientHandle_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
                                    WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, 0, client.right,
                                    client.bottom, Handle(), nullptr, ProgramInstance(), &create);
    if (!clientHandle_)
        RaiseLastOSError("Cannot create the MDI client window of '" + Name() + "'");
}

void TForm::DestroyClient()
{
    if (HWND client = std::exchange(clientHandle_, nullptr))
        DestroyWindow(client);
}

void TForm::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CLOSE:
        Close(); // never the default, which would destroy the window under the object
        return;
    case WM_SYSCOMMAND:
        // The main form stands for the program: its minimize box minimizes the application window,
        // which hides the forms and leaves the taskbar button minimized.
        if ((Message.WParam & 0xFFF0) == SC_MINIMIZE && IsMainForm()) {
            Application->Minimize();
            return;
        }
        break;
    case WM_ERASEBKGND:
        EraseBackground(reinterpret_cast<HDC>(Message.WParam));
        Message.Result = 1;
        return;
    }
    TWinControl::WndProc(Message);
}

void TForm::DefaultHandler(TMessage& Message)
{
    if (clientHandle_)
        Message.Result = DefFrameProcW(Handle(), clientHandle_, Message.Msg, Message.WParam, Message.LParam);
    else
        TWinControl::DefaultHandler(Message);
}

void TForm::EraseBackground(HDC Dc)
{
    RECT client;
    GetClientRect(Handle(), &client);
    FillRect(Dc, &client, brush_.Handle());
}

bool TForm::SetPublishedField(const std::string& Name, TComponent* Component)
{
    auto it = fields_.find(Name);
    if (it == fields_.end())
        return false;
    it->second.Set(Component);
    return true;
}

const std::any* TForm::PublishedHandler(const std::string& Name) const
{
    auto it = handlers_.find(Name);
    return it != handlers_.end() ? &it->second : nullptr;
}

void TForm::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove)
        for (auto& [name, field] : fields_)
            if (field.Get() == AComponent)
                field.Set(nullptr);
    TWinControl::Notification(AComponent, Operation);
}

// ---------------------------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 75, 25);
}

void TButton::CreateParams(TCreateParams& Params) const
{
    TWinControl::CreateParams(Params);
    Params.BaseClass = L"BUTTON";
    Params.Style |= BS_PUSHBUTTON | WS_TABSTOP;
}

void TButton::WndProc(TMessage& Message)
{
    // BN_CLICKED reaches the form as WM_COMMAND, which reflects it here. The button's own procedure
    // sends it for a click and for BM_CLICK, from this process or another.
    if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == BN_CLICKED) {
        Click();
        return;
    }
    TWinControl::WndProc(Message);
}

void TButton::Click()
{
    if (OnClick)
        OnClick(this);
}

// ---------------------------------------------------------------------------------------------
// TApplication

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

// ---------------------------------------------------------------------------------------------
// The classes of this module, for the form reader

namespace {

TFormStyle ReadFormStyle(const TPropValue& Value)
{
    const std::string& name = Value.AsIdent();
    if (name == "fsNormal")
        return fsNormal;
    if (name == "fsMDIForm")
        return fsMDIForm;
    throw EReadError("Unsupported form style " + name);
}

TFont& FontOf(TForm& Form)
{
    return Form.Font();
}

const TComponentClassRegistrar winControlRegistrar(ComponentClass("TWinControl", "TComponent",
                                                                  TPropertyTable<TWinControl>()
                                                                      .Property<&TWinControl::SetLeft>("Left")
                                                                      .Property<&TWinControl::SetTop>("Top")
                                                                      .Property<&TWinControl::SetWidth>("Width")
                                                                      .Property<&TWinControl::SetHeight>("Height")
                                                                      .Property<&TWinControl::SetCaption>("Caption")
                                                                      .Property<&TWinControl::SetVisible>("Visible")
                                                                      .Property<&TWinControl::SetTabOrder>("TabOrder")));

TComponentClassInfo FormClass()
{
    TComponentClassInfo info = ComponentClass("TForm", "TWinControl",
                                              TPropertyTable<TForm>()
                                                  .Property<&TForm::SetClientWidth>("ClientWidth")
                                                  .Property<&TForm::SetClientHeight>("ClientHeight")
                                                  .Property<&TForm::SetColor, ReadColor>("Color")
                                                  .Nested("Font", FontOf, FontProperties())
                                                  .Property<&TForm::SetFormStyle, ReadFormStyle>("FormStyle")
                                                  .Property<&TForm::SetOldCreateOrder>("OldCreateOrder")
                                                  .Event<&TForm::OnCreate>("OnCreate")
                                                  .Property<&TForm::SetPixelsPerInch>("PixelsPerInch")
                                                  .Property<&TForm::SetTextHeight>("TextHeight"));
    info.Factory = MakeComponent<TForm>;
    return info;
}

TComponentClassInfo ButtonClass()
{
    TComponentClassInfo info =
        ComponentClass("TButton", "TWinControl", TPropertyTable<TButton>().Event<&TButton::OnClick>("OnClick"));
    info.Factory = MakeComponent<TButton>;
    return info;
}

const TComponentClassRegistrar formRegistrar(FormClass());
const TComponentClassRegistrar buttonRegistrar(ButtonClass());

} // namespace

} // namespace zelta

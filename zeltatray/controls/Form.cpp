#include <zeltatray/controls/Form.h>

#include <zeltatray/controls/Application.h>
#include <zeltatray/base/Handles.h>
#include <zeltatray/base/Events.h>

namespace zelta {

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

} // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, false), fontGivenHeight_(font_.Height())
{
    SetBounds(0, 0, 320, 240);
    brush_.SetColor(clBtnFace);
    font_.OnChange = [this](TObject*) { FontChanged(); };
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
    Raise(OnCreate, this);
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
    DestroyClient();
}

void TForm::CreateClient()
{
    RECT client;
    GetClientRect(Handle(), &client);
    CLIENTCREATESTRUCT create{nullptr, 0xFF00};
    clientHandle_.reset(CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
                                        WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, 0,
                                        client.right, client.bottom, Handle(), nullptr, ProgramInstance(), &create));
    if (!clientHandle_)
        RaiseLastOSError("Cannot create the MDI client window of '" + Name() + "'");
}

void TForm::DestroyClient()
{
    clientHandle_.reset();
}

bool TForm::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_DPICHANGED:
        DpiChanged(Message.WParam, Message.LParam);
        return true;
    case WM_CLOSE:
        Close(); // never the default, which would destroy the window under the object
        return true;
    case WM_SYSCOMMAND:
        if (IsMainForm() && MainFormCommand(Message.WParam))
            return true;
        break;
    case WM_ERASEBKGND:
        EraseBackground(reinterpret_cast<HDC>(Message.WParam));
        Message.Result = 1;
        return true;
    }
    if (TWinControl::WndProc(Message))
        return true;
    if (!clientHandle_)
        return false;
    // An MDI frame's default is DefFrameProcW, which is not its window class's own procedure.
    DefaultHandler(Message);
    return true;
}

// The main form stands for the program, and it and the application window's taskbar button move
// together, whoever sends the command (a tool, a script, another shell's taskbar).
bool TForm::MainFormCommand(WPARAM Command)
{
    const HWND app = Application->Handle();
    switch (Command & 0xFFF0) {
    case SC_MINIMIZE:
        // The minimize box minimizes the application window, which hides the forms and leaves the
        // taskbar button minimized. A form not shown (in the tray, say) has nothing to minimize:
        // minimizing the hidden application window would show its button.
        if (IsWindowVisible(Handle()))
            Application->Minimize();
        return true;
    case SC_RESTORE:
        // While the taskbar button is minimized, or hidden with the form, the form comes back only
        // with it: the command is the application window's, exactly as its own button sends it.
        if (IsIconic(app) || (!IsWindowVisible(app) && !IsWindowVisible(Handle()))) {
            SendMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TForm::DefaultHandler(TMessage& Message)
{
    if (clientHandle_)
        Message.Result = DefFrameProcW(Handle(), clientHandle_.get(), Message.Msg, Message.WParam, Message.LParam);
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

} // namespace zelta

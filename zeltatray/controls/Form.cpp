#include <zeltatray/controls/Form.h>

#include <cstdlib>

#include <zeltatray/controls/Application.h>
#include <zeltatray/base/Handles.h>
#include <zeltatray/shell/Dpi.h>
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

void TForm::FontChanged()
{
    if (!scalingFont_) {
        fontGivenHeight_ = font_.Height();
        fontScale_ = TScaleRatio();
    }
    UpdateChildFonts();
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

// ---------------------------------------------------------------------------------------------
// Scaling with the screen

namespace {

// The rectangle WM_DPICHANGED suggests, when LParam points at one that can be read and is a window's
// size: any process can send the message, with any number in LParam.
bool ReadSuggestedRect(LPARAM LParam, RECT& Rect)
{
    const auto* address = reinterpret_cast<const RECT*>(LParam);
    MEMORY_BASIC_INFORMATION region{};
    if (!address || VirtualQuery(address, &region, sizeof region) != sizeof region || region.State != MEM_COMMIT)
        return false;
    constexpr DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
        PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    const auto* end = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize;
    if (!(region.Protect & readable) || (region.Protect & PAGE_GUARD) ||
        reinterpret_cast<const BYTE*>(address + 1) > end)
        return false;
    Rect = *address;
    constexpr LONG largest = 0x8000; // more than any screen, well inside what a window can take
    const LONG width = Rect.right - Rect.left;
    const LONG height = Rect.bottom - Rect.top;
    return width > 0 && height > 0 && width < largest && height < largest && std::abs(Rect.left) < largest &&
        std::abs(Rect.top) < largest;
}

} // namespace

void TForm::SetClientWidth(int Value)
{
    if (IsLoading())
        readClientWidth_ = Value;
    TWinControl::SetClientWidth(Value);
}

void TForm::SetClientHeight(int Value)
{
    if (IsLoading())
        readClientHeight_ = Value;
    TWinControl::SetClientHeight(Value);
}

UINT TForm::MonitorDpi()
{
    if (HandleAllocated())
        return WindowDpi(Handle());
    return RectDpi(RECT{Left(), Top(), Left() + Width(), Top() + Height()});
}

void TForm::Loaded()
{
    TWinControl::Loaded();
    const UINT dpi = MonitorDpi();
    if (scaled_ && PlausibleDpi(static_cast<UINT>(pixelsPerInch_)) && dpi != static_cast<UINT>(pixelsPerInch_))
        ScaleForDpi(dpi);
}

// The form as read, laid out for PixelsPerInch, made for Dpi. Its text gives the outer size, whose
// frame was the system's at PixelsPerInch: the client area inside it is what gets scaled.
void TForm::ScaleForDpi(UINT Dpi)
{
    const int from = pixelsPerInch_;
    const int to = static_cast<int>(Dpi);
    TCreateParams params;
    CreateParams(params);
    const SIZE designFrame = FrameSizeForDpi(params.Style, params.ExStyle, static_cast<UINT>(from));
    const int clientWidth = readClientWidth_ >= 0 ? readClientWidth_ : Width() - designFrame.cx;
    const int clientHeight = readClientHeight_ >= 0 ? readClientHeight_ : Height() - designFrame.cy;
    ScaleFont(to, from);
    ScaleChildControls(to, from);
    const SIZE frame = FrameSize();
    SetBounds(Left(), Top(), static_cast<int>(ScaleRounded(clientWidth, to, from)) + frame.cx,
              static_cast<int>(ScaleRounded(clientHeight, to, from)) + frame.cy);
    pixelsPerInch_ = to;
}

// Sent when the form's monitor changes DPI, or the form moves to a monitor of another DPI: X and Y
// DPI in WParam, the rectangle the system suggests in LParam.
void TForm::DpiChanged(WPARAM WParam, LPARAM LParam)
{
    const UINT dpi = LOWORD(WParam);
    if (!scaled_ || HIWORD(WParam) != dpi || !PlausibleDpi(dpi) || !PlausibleDpi(static_cast<UINT>(pixelsPerInch_)) ||
        dpi == static_cast<UINT>(pixelsPerInch_))
        return;
    const int from = pixelsPerInch_;
    const int to = static_cast<int>(dpi);
    const int clientWidth = ClientWidth();
    const int clientHeight = ClientHeight();
    ScaleFont(to, from);
    ScaleChildControls(to, from);
    pixelsPerInch_ = to;
    RECT suggested;
    if (ReadSuggestedRect(LParam, suggested)) {
        SetBounds(suggested.left, suggested.top, suggested.right - suggested.left, suggested.bottom - suggested.top);
        return;
    }
    // No rectangle to take: the client area scaled, in the frame the window has now (the system's
    // at the new DPI by the time the message comes).
    const SIZE frame = FrameSize();
    SetBounds(Left(), Top(), static_cast<int>(ScaleRounded(clientWidth, to, from)) + frame.cx,
              static_cast<int>(ScaleRounded(clientHeight, to, from)) + frame.cy);
}

void TForm::ScaleControl(int Multiplier, int Divider)
{
    ScaleFont(Multiplier, Divider);
    TWinControl::ScaleControl(Multiplier, Divider);
}

// From the height last given, so that scaling there and back gives it exactly.
void TForm::ScaleFont(int Multiplier, int Divider)
{
    if (!fontScale_.Apply(Multiplier, Divider)) {
        fontGivenHeight_ = font_.Height();
        fontScale_ = TScaleRatio();
        fontScale_.Apply(Multiplier, Divider);
    }
    scalingFont_ = true;
    const TScopeExit done([this] { scalingFont_ = false; });
    font_.SetHeight(fontScale_.Of(fontGivenHeight_));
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

#include <zeltatray/controls/WinControl.h>

#include <algorithm>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/controls/internal/TrayIconFormHost.h>
#include <zeltatray/base/Text.h>

namespace zelta {

namespace {

// Class names are ASCII ("TForm1", "TButton").
std::wstring WidenAscii(const std::string& Text)
{
    return std::wstring(Text.begin(), Text.end());
}

} // namespace

int ClampToWindowCoordinate(int64_t Value)
{
    return static_cast<int>(std::clamp<int64_t>(Value, -kLargestWindowCoordinate - 1, kLargestWindowCoordinate));
}

int ClampToWindowLength(int64_t Value)
{
    return static_cast<int>(std::clamp<int64_t>(Value, 0, kLargestWindowCoordinate));
}

TWinControl::TWinControl(TComponent* AOwner) : TWinControl(AOwner, true)
{
}

TWinControl::TWinControl(TComponent* AOwner, bool InitiallyVisible)
    : TComponent(AOwner), window_([this](TMessage& Message) { return WndProc(Message); }), visible_(InitiallyVisible)
{
    // A tray icon owned by a form minimizes it to the tray: the icons made from now on take the
    // forms layer's host.
    InstallTrayIconFormHost();
}

TWinControl::~TWinControl()
{
    // The window goes while the child objects still exist to receive their own windows' last
    // messages. In a destructor HandleDestroying runs as this class's version, so a derived class
    // that needs its override called must destroy the window in its own destructor.
    DestroyHandle();
    DestroyChildControls();
    SetParent(nullptr);
}

void TWinControl::DestroyChildControls()
{
    // A parent deletes its children whoever their component owner is. The list shrinks with each
    // deletion, so its end is read afresh every time round.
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
    if (!window_)
        CreateHandle();
    return window_.Handle();
}

void TWinControl::CreateHandle()
{
    if (!IsTopLevel()) {
        if (!parent_)
            throw EInvalidOperation("Control '" + Name() + "' has no parent window");
        if (!parent_->window_) {
            parent_->CreateHandle(); // makes the windows of its child controls, this one's too
            // The parent's CreateHandle runs the child loop below, which normally makes this
            // window too; carrying on would make a second one.
            if (window_)
                return;
        }
    }
    TCreateParams params;
    CreateParams(params);
    // Handle() is set from WM_NCCREATE on, so messages sent during creation reach the object.
    window_.Create(WidenAscii(ClassName()), params, "the window of " + ClassName() + " '" + Name() + "'");
    const HWND wnd = window_.Handle();
    // A child window draws with the system font until told otherwise, so it gets the one
    // ControlFont finds among its ancestors, if there is one.
    if (parent_)
        if (HFONT font = ControlFont())
            SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    HandleCreated();
    // Loops over a copy, since code run while a child's window is made may change controls_.
    for (TWinControl* child : std::vector<TWinControl*>(controls_))
        if (!child->window_)
            child->CreateHandle();
    ApplyZOrder();
}

void TWinControl::DestroyHandle()
{
    if (!window_)
        return;
    // Overrides are called while the window handle is still valid.
    HandleDestroying();
    // The windows of child controls go with this one; their objects are still attached and see
    // their WM_NCDESTROY.
    window_.Destroy();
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
    // Takes the parent's window as it stands instead of calling Handle(), which would make one:
    // FrameSize calls this merely to measure.
    Params.WndParent = parent_ ? parent_->window_.Handle() : nullptr;
}

bool TWinControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_COMMAND:
        if (TWinControl* child = FindChildControl(reinterpret_cast<HWND>(Message.LParam))) {
            ReflectToChild(*child, Message);
            return true;
        }
        return false;
    case WM_WINDOWPOSCHANGED:
        // Before the default handling, which sends WM_SIZE and WM_MOVE: their handlers see the new bounds.
        UpdateBoundsFromWindow();
        return false;
    case WM_CLOSE:
        // A child control is closed only with its parent, by the program. Any process can send this,
        // and the default would destroy the window for good under a control that still shows.
        return !IsTopLevel();
    default:
        return false;
    }
}

void TWinControl::ReflectToChild(TWinControl& Child, TMessage& Message)
{
    TMessage reflected{CN_BASE + Message.Msg, Message.WParam, Message.LParam, 0};
    // The child's handler (a button's OnClick) may destroy the child, and this control with it: the
    // message is then answered as it stands, touching neither.
    const TLifeToken childLife = Child.LifeToken();
    if (!Child.WndProc(reflected) && childLife.Alive())
        Child.DefaultHandler(reflected);
    Message.Result = reflected.Result;
}

void TWinControl::DefaultHandler(TMessage& Message)
{
    Message.Result = window_.CallBase(Message);
}

TWinControl* TWinControl::FindChildControl(HWND Wnd) const
{
    // Menu and accelerator commands carry a null handle, which names no child.
    if (!Wnd)
        return nullptr;
    for (TWinControl* child : controls_)
        if (child->window_.Handle() == Wnd)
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
        if (child->window_)
            SendMessageW(child->window_.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(child->ControlFont()), TRUE);
        // Goes on below a child without a window too; each control asks for its own ControlFont,
        // so an override further down keeps its font.
        child->UpdateChildFonts();
    }
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    givenBounds_ = RECT{ALeft, ATop, AWidth, AHeight};
    scale_ = TScaleRatio();
    if (IsTopLevel()) {
        // The frame is the system's, at the window's DPI: what the program lays out is the client area.
        const SIZE frame = FrameSize();
        givenClient_ = SIZE{AWidth - frame.cx, AHeight - frame.cy};
    }
    ApplyBounds(ALeft, ATop, AWidth, AHeight);
}

void TWinControl::SetGivenClientSize(SIZE Client)
{
    givenClient_ = Client;
    scale_ = TScaleRatio();
}

void TWinControl::ApplyBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    // The resulting WM_WINDOWPOSCHANGED makes UpdateBoundsFromWindow replace the fields with the
    // bounds the window really took.
    if (window_)
        SetWindowPos(window_.Handle(), nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::ScaleBy(int Multiplier, int Divider)
{
    if (Multiplier <= 0 || Divider <= 0)
        return;
    ScaleControl(Multiplier, Divider);
    ScaleChildControls(Multiplier, Divider);
}

void TWinControl::ScaleChildControls(int Multiplier, int Divider)
{
    for (TWinControl* child : std::vector<TWinControl*>(controls_))
        child->ScaleBy(Multiplier, Divider);
}

void TWinControl::ScaleControl(int Multiplier, int Divider)
{
    if (IsTopLevel()) {
        // Its position is on the screen, not part of the layout: it stays.
        const SIZE outer = ScaleClientArea(Multiplier, Divider, FrameSize());
        ApplyBounds(left_, top_, outer.cx, outer.cy);
        return;
    }
    if (!scale_.Apply(Multiplier, Divider)) {
        RebaseScale();
        scale_.Apply(Multiplier, Divider);
    }
    ApplyBounds(
        ClampToWindowCoordinate(scale_.Of(givenBounds_.left)), ClampToWindowCoordinate(scale_.Of(givenBounds_.top)),
        ClampToWindowLength(scale_.Of(givenBounds_.right)), ClampToWindowLength(scale_.Of(givenBounds_.bottom)));
}

SIZE TWinControl::ScaleClientArea(int Multiplier, int Divider, SIZE Frame)
{
    if (!scale_.Apply(Multiplier, Divider)) {
        RebaseScale();
        scale_.Apply(Multiplier, Divider);
    }
    return SIZE{ClampToWindowLength(int64_t{scale_.Of(givenClient_.cx)} + Frame.cx),
                ClampToWindowLength(int64_t{scale_.Of(givenClient_.cy)} + Frame.cy)};
}

// Only when a program has scaled by factors whose product no longer fits in 32 bits.
void TWinControl::RebaseScale()
{
    givenBounds_ = RECT{left_, top_, width_, height_};
    if (IsTopLevel())
        givenClient_ = SIZE{ClientWidth(), ClientHeight()};
    scale_ = TScaleRatio();
}

void TWinControl::UpdateBoundsFromWindow()
{
    // A minimized window reports a placeholder position, so the last real bounds are kept.
    if (!window_ || IsIconic(window_.Handle()))
        return;
    RECT rect;
    GetWindowRect(window_.Handle(), &rect);
    // A child's bounds are relative to its parent's client area: screen left 310 with the parent's
    // client area starting at 300 gives 10. givenBounds_ is left alone, so rounded bounds do not
    // become the base for the next scaling.
    if (GetWindowLongW(window_.Handle(), GWL_STYLE) & WS_CHILD)
        MapWindowPoints(HWND_DESKTOP, GetParent(window_.Handle()), reinterpret_cast<POINT*>(&rect), 2);
    left_ = rect.left;
    top_ = rect.top;
    width_ = rect.right - rect.left;
    height_ = rect.bottom - rect.top;
}

SIZE TWinControl::FrameSize() const
{
    if (window_) {
        RECT outer;
        RECT client;
        GetWindowRect(window_.Handle(), &outer);
        GetClientRect(window_.Handle(), &client);
        return SIZE{(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
    }
    TCreateParams params;
    CreateParams(params);
    // Growing an empty rectangle leaves just the frame: edges at -8 and 8 mean a frame width of
    // 16.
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
        // A child whose parent has no window is only marked visible; WS_VISIBLE in CreateParams
        // shows it later. Handle() here would make the parent's window early, or throw without a
        // parent.
        if (IsTopLevel() || (parent_ && parent_->window_))
            ShowWindow(Handle(), SW_SHOW);
    } else if (window_) {
        ShowWindow(window_.Handle(), SW_HIDE);
    }
}

void TWinControl::SetParent(TWinControl* Value)
{
    if (Value == parent_)
        return;
    if (Value && IsTopLevel())
        throw EInvalidOperation(ClassName() + " '" + Name() + "' is a top-level window and takes no parent");
    // Checked before anything changes, so a refused parent leaves the tree as it was. A loop would
    // make the recursive walks over controls_ endless.
    for (TWinControl* ancestor = Value; ancestor; ancestor = ancestor->parent_)
        if (ancestor == this)
            throw EInvalidOperation("Control '" + Name() + "' cannot be placed inside itself");
    if (parent_) {
        auto& siblings = parent_->controls_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = Value;
    if (!parent_ || !parent_->window_) {
        DestroyHandle(); // a new window is made when the parent has one
        if (parent_)
            parent_->controls_.push_back(this);
        return;
    }
    parent_->controls_.push_back(this);
    if (window_) {
        ::SetParent(window_.Handle(), parent_->window_.Handle());
        SetWindowPos(window_.Handle(), nullptr, left_, top_, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
        // The font is inherited through the parent, so a new parent may mean another font.
        SendMessageW(window_.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), TRUE);
    } else {
        CreateHandle();
    }
    parent_->ApplyZOrder();
}

std::string TWinControl::Caption() const
{
    if (!window_)
        return FromWide(caption_);
    const int length = GetWindowTextLengthW(window_.Handle());
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window_.Handle(), text.data(), length + 1);
    // The reported length can exceed the text, so the count really copied decides; this also drops
    // the terminating null.
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return FromWide(text);
}

void TWinControl::SetCaption(const std::string& Value)
{
    caption_ = ToWide(Value);
    if (window_)
        SetWindowTextW(window_.Handle(), caption_.c_str());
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
    // Limited after the removal: moving A to 2 in A, B, C leaves B, C, and index 2 puts A last. A
    // value of 9 ends there too.
    const size_t index = std::min(static_cast<size_t>(Value), siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
    parent_->ApplyZOrder();
}

void TWinControl::ApplyZOrder()
{
    // The dialog manager moves the focus along the z-order: first in tab order on top.
    HWND after = HWND_TOP;
    for (TWinControl* child : controls_) {
        if (!child->window_)
            continue;
        SetWindowPos(child->window_.Handle(), after, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        // Each window is placed beneath the one before it; children without a window are skipped
        // without breaking the chain.
        after = child->window_.Handle();
    }
}

void TWinControl::Loaded()
{
    TComponent::Loaded();
    // The stored index refers to the siblings' list, so it waits until reading is done; -1 then
    // marks it as used.
    if (parent_ && tabOrder_ >= 0) {
        UpdateTabOrder(tabOrder_);
        tabOrder_ = -1;
    }
    // Repeats the stored value to do the showing that was held back during reading; overrides such
    // as TForm's run as well.
    SetVisible(visible_);
}

} // namespace zelta

/*
 * Ties component objects to Win32 windows that are created late and can be destroyed and made
 * again while the object lives on. Bounds, caption and visibility are held in fields, which feed
 * the creation of a window and are pushed to it by the setters once it exists. Messages enter
 * through one static window procedure, find their object in the window's user data, and pass
 * through WndProc to the class's original procedure. The parent's list of controls serves both as
 * the ownership list for destruction and as the tab order, which is mirrored into the z-order of
 * the child windows.
 */
#include <zeltatray/platform/WinControl.h>

#include <algorithm>
#include <utility>

#include <zeltatray/platform/ControlClasses.h>
#include <zeltatray/platform/Exceptions.h>
#include <zeltatray/platform/PropertyTable.h>
#include <zeltatray/platform/Text.h>

namespace zelta {

namespace {

HINSTANCE ProgramInstance()
{
    return GetModuleHandleW(nullptr);
}

// Class names are ASCII ("TForm1", "TButton").
std::wstring WidenAscii(const std::string& Text)
{
    // Copies one char to one wchar_t with no code page conversion, which is right only for
    // characters below 0x80.
    return std::wstring(Text.begin(), Text.end());
}

} // namespace

TWinControl::TWinControl(TComponent* AOwner) : TWinControl(AOwner, true) {}

TWinControl::TWinControl(TComponent* AOwner, bool InitiallyVisible) : TComponent(AOwner), visible_(InitiallyVisible) {}

// The window goes first, while the children still exist: they receive WM_NCDESTROY and clear their
// own handle_, so their destructors have no window left to destroy. Leaving the parent comes last
// and removes this object from its list.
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

// Asking for the handle may create the window, and the parent's windows with it. Code that must
// not cause this tests handle_ directly.
HWND TWinControl::Handle()
{
    if (!handle_)
        CreateHandle();
    return handle_;
}

// Works downwards from the parent: a child needs its parent's window first, and a parent that
// gains a window makes those of its children. Throws for a control that is not top-level and has
// no parent.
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
    // Must be stored before CreateWindowExW: messages sent during creation already reach
    // DefaultHandler, which calls through baseProcedure_.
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
    // Loops over a copy, since creating a child runs its code and could change controls_. The
    // handle test skips children whose window was already made on the way.
    for (TWinControl* child : std::vector<TWinControl*>(controls_))
        if (!child->handle_)
            child->CreateHandle();
    ApplyZOrder();
}

void TWinControl::DestroyHandle()
{
    if (!handle_)
        return;
    // Called while handle_ is still valid, so that the window can still be queried or used.
    HandleDestroying();
    // Detach first: the messages of the destruction go to the class's own procedure. The windows of
    // child controls go with this one; their objects are still attached and see their WM_NCDESTROY.
    HWND wnd = std::exchange(handle_, nullptr);
    SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    DestroyWindow(wnd);
}

LRESULT CALLBACK TWinControl::WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // The object pointer arrives as the last argument of CreateWindowExW. From here on the
    // window's user data leads to the object, and later messages need no lookup table.
    if (Msg == WM_NCCREATE) {
        auto* creating = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
        if (creating)
            creating->handle_ = Wnd;
    }
    auto* self = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
    // No object is attached before WM_NCCREATE (a top-level window gets WM_GETMINMAXINFO earlier)
    // or after DestroyHandle has detached it. The class's own procedure answers then.
    if (!self)
        return CallWindowProcW(BaseProcedureOf(Wnd), Wnd, Msg, WParam, LParam);
    // Reached when the system destroys the window, for instance along with its parent. The object
    // survives without a window, and a later call of Handle() can make a new one.
    if (Msg == WM_NCDESTROY) {
        SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
        return CallWindowProcW(BaseProcedureOf(Wnd), Wnd, Msg, WParam, LParam);
    }
    TMessage message{Msg, WParam, LParam, 0};
    // DispatchToMethod stops exceptions from unwinding into the system. The message result is then
    // whatever was set before the throw, 0 if nothing was.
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
        // Windows sends a control's notifications to its parent; they are handed back to the child
        // as CN_COMMAND, and the child's result becomes the answer. For menus and accelerators
        // LParam is 0, no child is found, and the default handling follows.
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

// Asks up the parent chain. With no parent the answer is null, and CreateHandle then sends no
// WM_SETFONT.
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
    // The resulting WM_WINDOWPOSCHANGED reads the bounds back, so the fields end up with what the
    // system granted if it limited the size.
    if (handle_)
        SetWindowPos(handle_, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::UpdateBoundsFromWindow()
{
    // A minimised window reports a placeholder position, which would overwrite the bounds it is to
    // be restored to.
    if (!handle_ || IsIconic(handle_))
        return;
    RECT rect;
    GetWindowRect(handle_, &rect);
    // GetWindowRect gives screen coordinates, but a child's bounds count from its parent's client
    // area. With that area at (100, 50) on the screen, a child at (110, 70) gets Left 10 and Top
    // 20. The 2 stands for the two corners of the rectangle.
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
    // Without a window the frame is computed from the creation styles: an empty rectangle is grown
    // by the borders, so edges at -8 and 8 give a frame width of 16. No menu bar is counted.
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
    // The inverse of ClientWidth: with a frame 16 wide, a client width of 284 sets Width to 300.
    SetWidth(Value + FrameSize().cx);
}

void TWinControl::SetClientHeight(int Value)
{
    SetHeight(Value + FrameSize().cy);
}

void TWinControl::SetVisible(bool Value)
{
    visible_ = Value;
    // While loading, the value is only remembered; Loaded passes it through here again.
    if (!IsLoading())
        UpdateShowing();
}

void TWinControl::UpdateShowing()
{
    if (visible_) {
        // Handle() creates a missing window, so a child waits until its parent has one. Otherwise
        // showing it would force the parent's window into being, or throw where there is no
        // parent.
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
    // Starts at Value itself, so a control cannot be its own parent either. A cycle would make
    // walks along the chain, such as ControlFont, run forever.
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
        // The stored position is applied again relative to the new parent, and the font is sent
        // anew because it may come from the new parent chain.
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
    // The window's text is read because it can change without SetCaption. The buffer has room for
    // the terminating null, and the result is cut to the count copied, as the reported length may
    // be larger than the text.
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
    // The index counts positions after the removal: moving A to 2 in A B C D leaves B C D and
    // gives B C A D. A value of 9 is cut to 3, the end of the list.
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
        // Each window is placed directly behind the previous one, so the z-order follows
        // controls_; children without a window are skipped.
        SetWindowPos(child->handle_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        after = child->handle_;
    }
}

void TWinControl::Loaded()
{
    TComponent::Loaded();
    // A tab order set during loading waits until now, when siblings can be in the list. The -1
    // marks it as used, so a repeated call does not move the control again.
    if (parent_ && tabOrder_ >= 0) {
        UpdateTabOrder(tabOrder_);
        tabOrder_ = -1;
    }
    SetVisible(visible_);
}

// ---------------------------------------------------------------------------------------------
// The class, for the form reader

namespace {

TComponentClassInfo WinControlClass()
{
    TComponentClassInfo info = ComponentClass("TWinControl", "TComponent",
                                              TPropertyTable<TWinControl>()
                                                  .Property<&TWinControl::SetLeft>("Left")
                                                  .Property<&TWinControl::SetTop>("Top")
                                                  .Property<&TWinControl::SetWidth>("Width")
                                                  .Property<&TWinControl::SetHeight>("Height")
                                                  .Property<&TWinControl::SetCaption>("Caption")
                                                  .Property<&TWinControl::SetVisible>("Visible")
                                                  .Property<&TWinControl::SetTabOrder>("TabOrder"));
    // A control stored inside another control is its child window.
    info.SetParentComponent = [](TComponent& Instance, TComponent& Enclosing) {
        // If either side is not a window control, nothing is attached.
        auto* control = dynamic_cast<TWinControl*>(&Instance);
        auto* parent = dynamic_cast<TWinControl*>(&Enclosing);
        if (control && parent)
            control->SetParent(parent);
    };
    return info;
}

// Registers the class during static initialisation, before main runs.
const TComponentClassRegistrar winControlRegistrar(WinControlClass());

} // namespace

} // namespace zelta

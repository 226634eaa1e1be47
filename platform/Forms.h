#pragma once
// The application object and windowed controls: real windows made through the wide (W) API, so a
// caption in any language shows.
#include <windows.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include <zeltatray/platform/Component.h>
#include <zeltatray/platform/Exceptions.h>
#include <zeltatray/platform/Graphics.h>
#include <zeltatray/platform/Messages.h>
#include <zeltatray/platform/WindowHooks.h>

namespace zelta {

// A parent passes a notification of a child control back to that control as CN_BASE + the message
// (WM_COMMAND of a button arrives at the button as CN_COMMAND).
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;

// What a control asks for when its window is made.
struct TCreateParams {
    std::wstring Caption;                 // already in UTF-16: what the window is made with
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND WndParent = nullptr;             // the parent of a child window, the owner of a top-level one
    const wchar_t* BaseClass = nullptr;   // a system class to build on ("BUTTON"); null: a plain window
    UINT ClassStyle = 0;                  // for a plain window
    HICON ClassIcon = nullptr;            // for a plain window; shared, never destroyed
};

// A control with a window of its own. The window is made on first use of Handle(); its window class
// is named after ClassName() ("TForm1", "TButton"). The static window procedure finds the object
// through GWLP_USERDATA (stored at WM_NCCREATE, cleared at WM_NCDESTROY); the object detaches before
// it destroys its window, so late messages go to the class's default procedure.
class TWinControl : public TComponent {
public:
    explicit TWinControl(TComponent* AOwner);
    // Destroys the window first, then the child controls (last to first, each detached from its owner
    // first), then leaves its parent.
    ~TWinControl() override;

    std::string ClassName() const override { return "TWinControl"; }

    // The window, made now if it does not exist (a child control makes its parent's window first).
    // Throws EInvalidOperation for a child control without a parent, EOutOfResources when the
    // window cannot be made.
    HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }

    // Outer bounds: screen coordinates for a top-level window, the parent's client coordinates for a
    // child. They follow the window when it moves (except while it is minimized).
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int Value) { SetBounds(Value, top_, width_, height_); }
    void SetTop(int Value) { SetBounds(left_, Value, width_, height_); }
    void SetWidth(int Value) { SetBounds(left_, top_, Value, height_); }
    void SetHeight(int Value) { SetBounds(left_, top_, width_, Value); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    // The client area's size; setting it changes the outer size by the frame around it.
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);

    // Whether the control is meant to show. A child control shows when its parent has a window; a
    // form shows when made visible. While loading, only the flag changes (Loaded applies it).
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool Value);

    // The control whose client area holds this one's window. Setting it moves the window there (or
    // makes it, when the new parent has a window already); null destroys the window.
    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* Value);
    // Child controls in tab order.
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TWinControl* Controls(int Index) const { return controls_.at(static_cast<size_t>(Index)); }

    // The window text, in the program's code page (the window's own when it exists). The window
    // holds it in UTF-16, so a caption in any language shows whatever the system's code page.
    std::string Caption() const;
    void SetCaption(const std::string& Value);

    // Position among the parent's child controls (-1 without a parent). The windows' z-order follows
    // it, so the keyboard's tab order does too. While loading the value is kept and applied by Loaded.
    int TabOrder() const;
    void SetTabOrder(int Value);

    // Clears csLoading, then applies the stored tab order and visibility.
    void Loaded() override;

protected:
    // A control that is not visible until shown (a form).
    TWinControl(TComponent* AOwner, bool InitiallyVisible);

    virtual void CreateParams(TCreateParams& Params) const;
    // Every message of the window. The default reflects WM_COMMAND of a child control to it as
    // CN_COMMAND, keeps the bounds up to date, and passes the rest to DefaultHandler.
    virtual void WndProc(TMessage& Message);
    // The window class's own procedure (DefWindowProcW for a plain window).
    virtual void DefaultHandler(TMessage& Message);
    // Called right after the window is made, before the child controls' windows.
    virtual void HandleCreated() {}
    // Called by DestroyHandle just before it destroys the window, while the object is still attached.
    virtual void HandleDestroying() {}
    // The font child controls get through WM_SETFONT; the default is the parent's (0 for none).
    virtual HFONT ControlFont() const;
    virtual bool IsTopLevel() const { return false; }
    // Sends the current ControlFont() to every child control's window, recursively.
    void UpdateChildFonts();
    void DestroyHandle();

private:
    static LRESULT CALLBACK WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    void CreateHandle();
    void UpdateShowing();
    void UpdateTabOrder(int Value);
    void ApplyZOrder();
    void UpdateBoundsFromWindow();
    SIZE FrameSize() const;
    TWinControl* FindChildControl(HWND Wnd) const;
    void DestroyChildControls();

    HWND handle_ = nullptr;                // owned: destroyed by DestroyHandle / the destructor
    WNDPROC baseProcedure_ = DefWindowProcW;   // the window class's own procedure
    TWinControl* parent_ = nullptr;        // borrowed
    std::vector<TWinControl*> controls_;   // borrowed: child controls, in tab order (destroyed with this one)
    std::wstring caption_;   // kept in UTF-16, as the window holds it
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    int tabOrder_ = -1;   // asked for while loading or before a parent was set
    bool visible_ = true;
};

enum TFormStyle { fsNormal, fsMDIForm };

// A top-level window owned (Win32 owner, not parent) by the application window, so minimizing the
// application hides it. Shows the executable's MAINICON, when it has one, in its caption.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    std::string ClassName() const override { return "TForm"; }

    // An fsMDIForm has an MDICLIENT child covering its client area and uses DefFrameProcW.
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle Value);
    // The MDI client window; 0 unless fsMDIForm with a window.
    HWND ClientHandle() const { return clientHandle_; }

    // The background colour (default clBtnFace).
    TColor Color() const { return brush_.Color(); }
    void SetColor(TColor Value);
    // The font of the form's controls (default "MS Sans Serif", -11, clWindowText, DEFAULT_CHARSET).
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }

    // Kept as stored; they change nothing.
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int Value) { pixelsPerInch_ = Value; }
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int Value) { textHeight_ = Value; }
    bool OldCreateOrder() const { return oldCreateOrder_; }
    void SetOldCreateOrder(bool Value) { oldCreateOrder_ = Value; }

    // Showing the main form shows the application window too (its taskbar button).
    void SetVisible(bool Value) override;
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // The main form terminates the application; another form hides. WM_CLOSE does the same.
    void Close();

    // Called with the form as Sender by the form reader once the form's text has been read.
    TNotifyEvent OnCreate;
    void DoCreate();

    // Published members, for the form reader: the field is set when a component of that name is read
    // (and emptied when that component goes away); a handler is bound by name to an event property
    // of the same signature (a TNotifyEvent, a TMouseEvent, ...).
    template <class T>
    void PublishComponent(const std::string& Name, T*& Field);
    void PublishHandler(const std::string& Name, TNotifyEvent Handler) { handlers_[Name] = std::move(Handler); }
    template <class Signature>
    void PublishHandler(const std::string& Name, std::function<Signature> Handler)
    {
        handlers_[Name] = std::move(Handler);
    }
    // A method of Object as the handler: its parameters give the signature.
    template <class T, class... Args>
    void PublishHandler(const std::string& Name, T* Object, void (T::*Method)(Args...))
    {
        PublishHandler(Name, std::function<void(Args...)>([Object, Method](Args... args) {
                           (Object->*Method)(std::forward<Args>(args)...);
                       }));
    }
    // Sets the published field of that name; false when there is none. Throws EReadError when the
    // field cannot hold Component.
    bool SetPublishedField(const std::string& Name, TComponent* Component);
    // The published handler of that name (a std::function of its own signature); null when there is none.
    const std::any* PublishedHandler(const std::string& Name) const;

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void CreateParams(TCreateParams& Params) const override;
    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void HandleCreated() override;
    void HandleDestroying() override;
    HFONT ControlFont() const override { return font_.Handle(); }
    bool IsTopLevel() const override { return true; }

private:
    struct TPublishedField {
        std::function<void(TComponent*)> Set;
        std::function<TComponent*()> Get;
    };

    bool IsMainForm() const;
    void CreateClient();
    void DestroyClient();
    void EraseBackground(HDC Dc);

    TFormStyle formStyle_ = fsNormal;
    HWND clientHandle_ = nullptr;   // child window; destroyed with the form's window
    TBrush brush_;                  // background colour and its brush
    TFont font_;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    bool oldCreateOrder_ = false;
    std::map<std::string, TPublishedField> fields_;
    std::map<std::string, std::any> handlers_;   // each a std::function of the handler's signature
};

template <class T>
void TForm::PublishComponent(const std::string& Name, T*& Field)
{
    static_assert(std::is_base_of_v<TComponent, T>, "a published field holds a component");
    T** field = &Field;
    fields_[Name] = TPublishedField{
        [field, Name](TComponent* Component) {
            T* typed = dynamic_cast<T*>(Component);
            if (Component && !typed)
                throw EReadError("Field " + Name + " cannot hold a " + Component->ClassName());
            *field = typed;
        },
        [field]() -> TComponent* { return *field; }};
}

// A push button: a child window of the BUTTON class (BS_PUSHBUTTON, WS_TABSTOP) in its parent.
// Its font is the form's.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);

    std::string ClassName() const override { return "TButton"; }

    // Raises OnClick, as a click of the button (BN_CLICKED, also from BM_CLICK) does.
    virtual void Click();
    TNotifyEvent OnClick;

protected:
    void CreateParams(TCreateParams& Params) const override;
    void WndProc(TMessage& Message) override;
};

// The program: the hidden application window, the forms and the message loop.
class TApplication : public TComponent {
public:
    // Makes the application window (hidden).
    explicit TApplication(TComponent* AOwner);
    // Destroys the forms last to first, then the application window.
    ~TApplication() override;

    std::string ClassName() const override { return "TApplication"; }

    // The application window: top-level, zero-sized, hidden until the main form shows; its taskbar
    // button stands for the program and it owns every form.
    HWND Handle() const { return handle_; }
    // The application window's title, in the program's code page; the executable's name without
    // extension at first.
    std::string Title() const;
    void SetTitle(const std::string& Value);

    void Initialize() {}

    // Makes a form (or any component) of class T owned by the application. Reference points at the
    // instance before its constructor runs (the constructor may read it) and is emptied, the memory
    // freed, when the constructor throws. The first form made becomes MainForm once its constructor
    // has finished (its window is made then).
    template <class T>
    void CreateForm(T*& Reference);
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form unless ShowMainForm is false, then runs the message loop until Terminated.
    void Run();
    bool ShowMainForm() const { return showMainForm_; }
    void SetShowMainForm(bool Value) { showMainForm_ = Value; }
    // True once the message loop has received WM_QUIT.
    bool Terminated() const { return terminated_; }
    // Posts WM_QUIT.
    void Terminate();
    // Dispatches the waiting messages and returns.
    void ProcessMessages();
    // Dispatches one message, or waits for one when none is waiting.
    void HandleMessage();

    // Each message of the application window goes to every installed hook, in order of installation,
    // with Result preset to 0, before the application's own handling; a hook answering true ends the
    // handling with its Result. Installing under a Key already in use replaces that hook in its place.
    // A hook may be removed at any time, also while the hooks run (it is then not called again).
    // Installing and removing cost constant time; a message costs linear time in the hooks.
    using TWindowHook = TWindowHookChain::THook;
    void HookMainWindow(const void* Key, TWindowHook Hook);
    void UnhookMainWindow(const void* Key);

    // Minimizes the application window (the system hides the forms it owns).
    void Minimize();
    // Restores the application window and shows the main form again.
    void Restore();

    // Destroys the application's components (forms) last to first.
    void DestroyComponents();

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TForm;
    static LRESULT CALLBACK WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    void WndProc(TMessage& Message);
    bool RunHooks(TMessage& Message);
    void DefaultHandler(TMessage& Message);
    bool ProcessMessage();
    bool IsDialogMessageOfForm(MSG& Msg);
    void ShowApplicationWindow();
    void FormCreated(TComponent* Instance);

    HWND handle_ = nullptr;      // owned
    std::wstring title_;     // kept in UTF-16, as the window holds it
    TForm* mainForm_ = nullptr;  // owned as one of the components
    bool showMainForm_ = true;
    bool terminated_ = false;
    TWindowHookChain hooks_;
};

template <class T>
void TApplication::CreateForm(T*& Reference)
{
    static_assert(std::is_base_of_v<TComponent, T>, "CreateForm makes components");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "operator new must align T");
    // Placement into plain operator new memory so that Reference is set before the constructor runs;
    // a later delete of the instance frees this memory as usual.
    void* memory = ::operator new(sizeof(T));
    Reference = static_cast<T*>(memory);
    try {
        new (memory) T(this);
    } catch (...) {
        Reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    FormCreated(Reference);
}

// The program's application object; exists between InitializeApplication and FinalizeApplication.
extern TApplication* Application;

// Called by the program's start-up and shut-down (tests call them in a fixture).
void InitializeApplication();
void FinalizeApplication();
// The platform's exit step, run before the modules' shut-down steps: destroys the application's
// components (forms), last to first.
void DestroyApplicationComponents();

} // namespace zelta

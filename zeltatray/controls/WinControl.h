#pragma once
/// \file
/// A control with a window of its own: real windows made through the wide (W) API, so a caption in
/// any language shows.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <zeltatray/base/Component.h>
#include <zeltatray/shell/Dpi.h>
#include <zeltatray/windows/Messages.h>
#include <zeltatray/windows/OwnedWindow.h>

namespace zelta {

/// A parent passes a notification of a child control back to that control as CN_BASE + the message
/// (WM_COMMAND of a button arrives at the button as CN_COMMAND).
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND; ///< WM_COMMAND of a child control, passed back to it

/// The largest position, length or font height scaling gives. The system carries a window's position
/// and size in 16 signed bits in places (WM_MOVE, WM_SIZE, the dialog units), so whatever factor a
/// program scales by, what a window is given stays within -32768 .. 32767 (a length within 0 ..
/// 32767, a font height within -32767 .. 32767).
constexpr int kLargestWindowCoordinate = 32767;
/// A scaled position or font height kept within what a window can have (kLargestWindowCoordinate).
int ClampToWindowCoordinate(int64_t Value);
/// A scaled width or height kept within 0 .. kLargestWindowCoordinate.
int ClampToWindowLength(int64_t Value);

/// A control with a window of its own. The window is made on first use of Handle(); its window class
/// is named after ClassName() ("TForm1", "TButton"). The window is owned through TOwnedWindow, so
/// late messages go to the class's default procedure, never to a destroyed control.
class TWinControl : public TComponent {
public:
    /// A visible control with no window yet (Handle makes it) and no parent.
    explicit TWinControl(TComponent* AOwner);
    /// Destroys the window first, then the child controls (last to first, each detached from its owner
    /// first), then leaves its parent.
    ~TWinControl() override;

    std::string ClassName() const override { return "TWinControl"; }

    /// The window, made now if it does not exist (a child control makes its parent's window first).
    /// Throws EInvalidOperation for a child control without a parent, EOutOfResources when the
    /// window cannot be made.
    HWND Handle();
    /// Whether the window exists (without making it).
    bool HandleAllocated() const { return static_cast<bool>(window_); }

    /// Outer bounds: screen coordinates for a top-level window, the parent's client coordinates for a
    /// child. They follow the window when it moves (except while it is minimized).
    int Left() const { return left_; }
    /// The top edge, in pixels (see Left).
    int Top() const { return top_; }
    /// The outer width, in pixels.
    int Width() const { return width_; }
    /// The outer height, in pixels.
    int Height() const { return height_; }
    /// Moves the left edge to Value pixels (see SetBounds).
    void SetLeft(int Value) { SetBounds(Value, top_, width_, height_); }
    /// Moves the top edge to Value pixels (see SetBounds).
    void SetTop(int Value) { SetBounds(left_, Value, width_, height_); }
    /// Sets the outer width in pixels (see SetBounds).
    void SetWidth(int Value) { SetBounds(left_, top_, Value, height_); }
    /// Sets the outer height in pixels (see SetBounds).
    void SetHeight(int Value) { SetBounds(left_, top_, width_, Value); }
    /// Sets the outer bounds in pixels, moving the window when it exists; these become the bounds that
    /// ScaleBy scales from.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    /// The client area's size; setting it changes the outer size by the frame around it.
    int ClientWidth() const;
    /// The client area's height in pixels.
    int ClientHeight() const;
    /// Sets the client width in pixels: the outer width becomes Value plus the frame's width.
    void SetClientWidth(int Value);
    /// Sets the client height in pixels: the outer height becomes Value plus the frame's height.
    void SetClientHeight(int Value);

    /// Scales the control and its child controls by Multiplier / Divider (both positive; otherwise
    /// nothing changes), every length rounded to the nearest pixel: a child's position and size, a
    /// top-level window's client size (its position stays), and the fonts of controls that have one
    /// of their own (a control with its parent's font follows it). Each is scaled from the bounds it
    /// was last given (a top-level window from the client area they stand for), never from a size
    /// read back from its window, so scaling there and back puts it exactly where it was. What comes
    /// out is kept to what a window can have (kLargestWindowCoordinate): ScaleBy(INT_MAX, 1) gives
    /// 32767-pixel lengths and font heights, and ScaleBy(1, INT_MAX) after it gives back the
    /// bounds and fonts as they were.
    void ScaleBy(int Multiplier, int Divider);

    /// Whether the control is meant to show. A child control shows when its parent has a window; a
    /// form shows when made visible. While loading, only the flag changes (Loaded applies it).
    bool Visible() const { return visible_; }
    /// Sets Visible and shows or hides the window accordingly (not while loading).
    virtual void SetVisible(bool Value);

    /// The control whose client area holds this one's window. Setting it moves the window there (or
    /// makes it, when the new parent has a window already); null destroys the window.
    TWinControl* Parent() const { return parent_; }
    /// Sets Parent: the control joins the new parent's child controls, last in tab order. Raises
    /// EInvalidOperation for a top-level control, or a Value inside this control.
    void SetParent(TWinControl* Value);
    /// Child controls in tab order.
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    /// The child control at Index (0-based, in tab order); raises std::out_of_range outside 0..ControlCount()-1.
    TWinControl* Controls(int Index) const { return controls_.at(static_cast<size_t>(Index)); }

    /// The window text, in the program's code page (the window's own when it exists). The window
    /// holds it in UTF-16, so a caption in any language shows whatever the system's code page.
    std::string Caption() const;
    /// Sets Caption, and the window's text when the window exists.
    void SetCaption(const std::string& Value);

    /// Position among the parent's child controls (-1 without a parent). The windows' z-order follows
    /// it, so the keyboard's tab order does too. While loading the value is kept and applied by Loaded.
    int TabOrder() const;
    /// Moves the control to Value among its siblings (past the last: last; negative: ignored), and its
    /// window in the z-order.
    void SetTabOrder(int Value);

    /// Clears csLoading, then applies the stored tab order and visibility.
    void Loaded() override;

protected:
    /// A control that is not visible until shown (a form).
    TWinControl(TComponent* AOwner, bool InitiallyVisible);

    /// The window's class, styles and bounds before it is made; a descendant adds its own.
    virtual void CreateParams(TCreateParams& Params) const;
    /// The window's method: every message of the window, Result preset to 0. Answers whether it took
    /// the message; what no override takes goes to the window class's own procedure. The default takes
    /// WM_COMMAND of a child control, reflected to that control as CN_COMMAND (a reflected message the
    /// child does not take gets the child's DefaultHandler), keeps the bounds up to date, and takes
    /// WM_CLOSE to a child control without acting on it (the default would destroy its window under
    /// the object, at any process's request).
    virtual bool WndProc(TMessage& Message);
    /// The window's default procedure, for a WndProc that must act after it (and then answers true):
    /// the window class's own procedure (DefWindowProcW for a plain window).
    virtual void DefaultHandler(TMessage& Message);
    /// Called right after the window is made, before the child controls' windows.
    virtual void HandleCreated() { }
    /// Called by DestroyHandle just before it destroys the window, while the object is still attached.
    virtual void HandleDestroying() { }
    /// The font child controls get through WM_SETFONT; the default is the parent's (0 for none).
    virtual HFONT ControlFont() const;
    /// True for a control whose window is top-level (a form), whose position is on the screen.
    virtual bool IsTopLevel() const { return false; }
    /// Sends the current ControlFont() to every child control's window, recursively.
    void UpdateChildFonts();
    /// Destroys the window (HandleDestroying first) and the child controls' windows with it; the
    /// objects stay and a later Handle makes a new one.
    void DestroyHandle();
    /// The control's own part of ScaleBy (its bounds); a control with a font of its own scales it too.
    virtual void ScaleControl(int Multiplier, int Divider);
    /// Scales every child control by Multiplier / Divider (ScaleBy).
    void ScaleChildControls(int Multiplier, int Divider);
    /// The frame around the client area, as a size: the window's own, else the one its styles give.
    SIZE FrameSize() const;
    /// Moves and sizes the window to these bounds without making them the given ones: what ScaleBy
    /// scales from stays.
    void ApplyBounds(int ALeft, int ATop, int AWidth, int AHeight);
    /// A top-level control: the client area its given bounds stand for, when that is not their size
    /// less the frame they were given in (a form laid out at another DPI gives it); no scale since.
    void SetGivenClientSize(SIZE Client);
    /// A top-level control: multiplies its scale by Multiplier / Divider and answers the outer size
    /// its given client area comes to at that scale, inside Frame (bounded like every scaled length).
    SIZE ScaleClientArea(int Multiplier, int Divider, SIZE Frame);

private:
    void CreateHandle();
    void UpdateShowing();
    void UpdateTabOrder(int Value);
    void ApplyZOrder();
    void UpdateBoundsFromWindow();
    /// The scale no longer fits in one fraction: the bounds as they are now become the given ones.
    void RebaseScale();
    TWinControl* FindChildControl(HWND Wnd) const;
    /// Passes Message, a notification of Child, to Child as CN_BASE + the message.
    static void ReflectToChild(TWinControl& Child, TMessage& Message);
    void DestroyChildControls();

    TOwnedWindow window_;                ///< destroyed by DestroyHandle / the destructor
    TWinControl* parent_ = nullptr;      ///< borrowed
    std::vector<TWinControl*> controls_; ///< borrowed: child controls, in tab order (destroyed with this one)
    std::wstring caption_;               ///< kept in UTF-16, as the window holds it
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    RECT givenBounds_{0, 0, 0, 0}; ///< left, top, width, height as last set from outside
    SIZE givenClient_{0, 0};       ///< a top-level control's: the client area givenBounds_ stand for
    TScaleRatio scale_;            ///< applied to givenBounds_ (givenClient_) since
    int tabOrder_ = -1;            ///< asked for while loading or before a parent was set
    bool visible_ = true;
};

} // namespace zelta

#pragma once
/// @file
/// The one way this library owns a window: an object that makes it, hears its messages through a
/// bound method, and destroys it.
#include <windows.h>

#include <string>

#include <zeltatray/base/Handles.h>
#include <zeltatray/windows/Messages.h>

namespace zelta {

/// A window the library made and must destroy. DestroyWindow runs on the owner's thread only, as the
/// system requires; every owned window of the library is made and destroyed on the one UI thread.
using TWindowHandle = TUniqueHandle<HWND, DestroyWindow>;

/// What a window is made with, and the class it is made of when that class is new.
struct TCreateParams {
    std::wstring Caption;               ///< already in UTF-16: what the window is made with
    DWORD Style = 0;                    ///< WS_* styles
    DWORD ExStyle = 0;                  ///< WS_EX_* styles
    int X = 0;                          ///< left edge, pixels (a child's in its parent's client area)
    int Y = 0;                          ///< top edge, pixels
    int Width = 0;                      ///< outer width, pixels
    int Height = 0;                     ///< outer height, pixels
    HWND WndParent = nullptr;           ///< the parent of a child window, the owner of a top-level one
    const wchar_t* BaseClass = nullptr; ///< a system class to build on ("BUTTON"); null: a plain window
    UINT ClassStyle = 0;                ///< CS_* styles, for a plain window
    HICON ClassIcon = nullptr;          ///< for a plain window; shared, never destroyed
};

/// Owns one window and hands its messages to a method.
///
/// The window procedure finds the owner through GWLP_USERDATA: attached at WM_NCCREATE, so the
/// method hears the creation messages with Handle() already set; detached before the owner destroys
/// the window, and at WM_NCDESTROY when the system destroys it (with its parent, say), so messages
/// that come later go to the class's own procedure and never to a dead object. A WM_NCDESTROY for a
/// window the system is not destroying, sent or posted by anyone, is dropped: it reaches neither the
/// method nor the default procedure. No exception leaves the method (DispatchToMethod reports it).
/// A message the method does not take goes to the class's procedure. The window is the thread's
/// that made it: its messages arrive there, and it is destroyed there (checked).
///
/// The owner cannot move: the window holds its address.
class TOwnedWindow {
public:
    /// An owner with no window yet; Method will hear the window's messages.
    explicit TOwnedWindow(TWndMethod Method);
    /// Destroys the window, if there is one.
    ~TOwnedWindow() { Destroy(); }
    TOwnedWindow(const TOwnedWindow&) = delete;
    TOwnedWindow& operator=(const TOwnedWindow&) = delete;

    /// Makes the window, of the class ClassName (registered with Params on first use). Throws EOSError
    /// ("Cannot create " + What + the system's reason) when the class or the window cannot be made.
    void Create(const std::wstring& ClassName, const TCreateParams& Params, const std::string& What);
    /// Makes a hidden top-level tool window that exists only for its messages. Top-level rather than
    /// message-only: a message-only window misses the shell's broadcasts ("TaskbarCreated"). The method
    /// hears every message after the creation ones, which get the default answer: a hidden window is
    /// usually made while its owner is still being built, and its method need not know them.
    void CreateHidden();
    /// Detaches, then destroys the window (with its child windows and system timers). Nothing when
    /// there is none.
    void Destroy();

    /// The window; null before Create and after it is destroyed.
    HWND Handle() const { return wnd_.get(); }
    /// True while there is a window.
    explicit operator bool() const { return static_cast<bool>(wnd_); }

    /// Message as the window's class handles it without us (DefWindowProcW for a plain window).
    LRESULT CallBase(const TMessage& Message) const;

private:
    static LRESULT CALLBACK Procedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    void Attach(HWND Wnd);
    void Detach();

    TWndMethod method_;
    WNDPROC base_ = DefWindowProcW;
    DWORD thread_ = 0;           // the thread that made the window
    bool quietCreation_ = false; // CreateHidden is running: messages go to base_
    TWindowHandle wnd_;
};

} // namespace zelta

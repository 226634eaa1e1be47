#pragma once
/// @file
/// Window messages delivered to methods: the message as a method sees it, the guard that keeps
/// exceptions inside the method, and per-object window procedures installed on existing windows.
#include <windows.h>

#include <functional>

namespace zelta {

/// One window message as a method sees it. The window procedure answers whatever the method
/// leaves in Result, which is preset to 0. The members are the platform's native widths
/// (64-bit WPARAM/LPARAM/LRESULT on x86-64).
struct TMessage {
    UINT Msg;       ///< the message number
    WPARAM WParam;  ///< its first parameter
    LPARAM LParam;  ///< its second parameter
    LRESULT Result; ///< the answer, when the method takes the message
};

/// A window's method. It answers true when it took the message (its answer is in Result); false
/// sends the message on to what the window does without the method (its class's procedure, or the
/// next procedure in a subclass chain), whose answer is the message's. A method may still call on
/// itself (CallBase, CallPrevious) when it must act after the default, and then answers true.
using TWndMethod = std::function<bool(TMessage& Message)>;

/// A window procedure that calls a method of an object, installed on an existing window through the
/// system's subclassing support. The subclass installed last sees messages first; removing one in any
/// order keeps the others in the chain. Removed by the destructor, and when the window is destroyed.
class TWindowSubclass {
public:
    /// Puts Method first in Wnd's chain. Raises EOSError when the system refuses.
    TWindowSubclass(HWND Wnd, TWndMethod Method);
    /// Leaves the chain (nothing when the window has gone).
    ~TWindowSubclass();
    TWindowSubclass(const TWindowSubclass&) = delete;
    TWindowSubclass& operator=(const TWindowSubclass&) = delete;

    /// The window the subclass is installed on.
    HWND Window() const { return wnd_; }
    /// Passes Message to the next procedure in the chain (ending at the window's own procedure)
    /// and answers its result.
    LRESULT CallPrevious(const TMessage& Message) const;

private:
    static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    HWND wnd_;
    TWndMethod method_;
    bool installed_ = false;
};

/// Calls Method with Message and converts any escaping exception into a loud failure report:
/// no exception crosses a window procedure. Answers whether the method took the message; one that
/// threw counts as taken, with whatever it left in Result (the default might act on a half-handled
/// message).
bool DispatchToMethod(const TWndMethod& Method, TMessage& Message) noexcept;

} // namespace zelta

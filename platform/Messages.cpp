#include <zeltatray/platform/Messages.h>

#include <commctrl.h>

#include <cstdio>
#include <exception>

#include <zeltatray/platform/Exceptions.h>

namespace zelta {

namespace {

// An ANSI window: its methods pass unhandled messages to DefWindowProcA, which must see the
// messages in the form that the ANSI procedure receives them.
const char kHiddenWindowClass[] = "ZtHiddenMethodWindow";

// The bound method lives on the heap, owned by the window: attached once CreateWindowEx has
// returned (so the method's owner already knows its window when the first message arrives; the
// creation messages get the default answer), freed by DeallocateHWnd after it has been detached.
LRESULT CALLBACK HiddenWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    if (!method)
        return DefWindowProcA(wnd, msg, wParam, lParam);
    TMessage message{msg, wParam, lParam, 0};
    return DispatchToMethod(*method, message);
}

void RegisterHiddenWindowClass()
{
    WNDCLASSA cls{};
    if (GetClassInfoA(GetModuleHandleW(nullptr), kHiddenWindowClass, &cls))
        return;
    cls.lpfnWndProc = HiddenWindowProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = kHiddenWindowClass;
    if (!RegisterClassA(&cls))
        RaiseLastOSError("Cannot register the hidden window class");
}

void ReportUnhandled(UINT msg, const char* what) noexcept
{
    char line[512];
    std::snprintf(line, sizeof line, "unhandled exception in window procedure (message %u): %s\n", msg, what);
    OutputDebugStringA(line);
    std::fputs(line, stderr);
    std::fflush(stderr);
}

} // namespace

LRESULT DispatchToMethod(const TWndMethod& Method, TMessage& Message) noexcept
{
    // Nothing may unwind through the system's frames. An exception that reaches here was not handled
    // by the code that owns the message: report it where a developer sees it, and let the message
    // loop go on, as the application object does for an exception in an event handler.
    try {
        Method(Message);
    } catch (const std::exception& e) {
        ReportUnhandled(Message.Msg, e.what());
    } catch (...) {
        ReportUnhandled(Message.Msg, "unknown exception");
    }
    return Message.Result;
}

HWND AllocateHWnd(TWndMethod Method)
{
    RegisterHiddenWindowClass();
    auto method = std::make_unique<TWndMethod>(std::move(Method));
    HWND wnd = CreateWindowExA(WS_EX_TOOLWINDOW, kHiddenWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!wnd)
        RaiseLastOSError("Cannot create a hidden window");
    SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(method.release())); // owned by the window
    return wnd;
}

void DeallocateHWnd(HWND Wnd)
{
    if (!Wnd || !IsWindow(Wnd))
        return;
    auto* method = reinterpret_cast<TWndMethod*>(SetWindowLongPtrA(Wnd, GWLP_USERDATA, 0));
    delete method;
    DestroyWindow(Wnd);
}

TWindowSubclass::TWindowSubclass(HWND Wnd, TWndMethod Method) : wnd_(Wnd), method_(std::move(Method))
{
    installed_ = SetWindowSubclass(wnd_, Procedure, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
    if (!installed_)
        RaiseLastOSError("Cannot install a window procedure");
}

TWindowSubclass::~TWindowSubclass()
{
    if (installed_ && IsWindow(wnd_))
        RemoveWindowSubclass(wnd_, Procedure, reinterpret_cast<UINT_PTR>(this));
}

LRESULT TWindowSubclass::CallPrevious(const TMessage& Message) const
{
    return DefSubclassProc(wnd_, Message.Msg, Message.WParam, Message.LParam);
}

LRESULT CALLBACK TWindowSubclass::Procedure(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR refData)
{
    auto* self = reinterpret_cast<TWindowSubclass*>(refData);
    if (msg == WM_NCDESTROY) {
        // The window is going away: leave the chain so nothing calls us afterwards.
        RemoveWindowSubclass(wnd, Procedure, reinterpret_cast<UINT_PTR>(self));
        self->installed_ = false;
        return DefSubclassProc(wnd, msg, wParam, lParam);
    }
    TMessage message{msg, wParam, lParam, 0};
    return DispatchToMethod(self->method_, message);
}

} // namespace zelta

#include "platform/Messages.h"

#include <commctrl.h>

#include <cstdio>
#include <exception>

#include "platform/Exceptions.h"

namespace {

const wchar_t kHiddenWindowClass[] = L"ZtHiddenMethodWindow";

// The bound method lives on the heap, owned by the window: created at AllocateHWnd, freed by
// DeallocateHWnd after it has been detached from GWLP_USERDATA.
LRESULT CALLBACK HiddenWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (!method)
        return DefWindowProcA(wnd, msg, wParam, lParam);
    TMessage message{msg, wParam, lParam, 0};
    return DispatchToMethod(*method, message);
}

void RegisterHiddenWindowClass()
{
    WNDCLASSW cls{};
    if (GetClassInfoW(GetModuleHandleW(nullptr), kHiddenWindowClass, &cls))
        return;
    cls.lpfnWndProc = HiddenWindowProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = kHiddenWindowClass;
    if (!RegisterClassW(&cls))
        throw EOutOfResources("Cannot register the hidden window class");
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
    HWND wnd = CreateWindowExW(WS_EX_TOOLWINDOW, kHiddenWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleW(nullptr), method.get());
    if (!wnd)
        throw EOutOfResources("Cannot create a hidden window");
    method.release(); // now owned by the window
    return wnd;
}

void DeallocateHWnd(HWND Wnd)
{
    if (!Wnd || !IsWindow(Wnd))
        return;
    auto* method = reinterpret_cast<TWndMethod*>(SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0));
    delete method;
    DestroyWindow(Wnd);
}

TWindowSubclass::TWindowSubclass(HWND Wnd, TWndMethod Method) : wnd_(Wnd), method_(std::move(Method))
{
    installed_ = SetWindowSubclass(wnd_, Procedure, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
    if (!installed_)
        throw EOutOfResources("Cannot install a window procedure");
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

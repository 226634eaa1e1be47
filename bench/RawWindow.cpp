/*
 * Gives the baselines a bare window whose messages go to a plain function. The constructor passes
 * the object through CreateWindowExW, and Procedure stores it in the window and finds it there for
 * later messages.
 */
#include "RawWindow.h"

namespace bench {

TRawWindow::TRawWindow(TRawProc Proc, void* Context) : proc_(Proc), context_(Context)
{
    static const wchar_t* const kClass = L"ZeltaTrayBenchRawWindow";
    // A function-local static, so the class is registered once however many windows are made.
    static const bool registered = [] {
        WNDCLASSW cls{};
        cls.lpfnWndProc = Procedure;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = kClass;
        return RegisterClassW(&cls) != 0;
    }();
    (void)registered;
    wnd_ = CreateWindowExW(0, kClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
}

TRawWindow::~TRawWindow()
{
    if (wnd_)
        DestroyWindow(wnd_);
}

LRESULT CALLBACK TRawWindow::Procedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (Msg == WM_NCCREATE)
        SetWindowLongPtrW(Wnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams));
    // Still null for messages that arrive before WM_NCCREATE; those get the default handling.
    auto* self = reinterpret_cast<TRawWindow*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
    if (self && self->proc_) {
        const LRESULT result = self->proc_(self->context_, Wnd, Msg, WParam, LParam);
        if (result != -1)
            return result;
    }
    return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

} // namespace bench

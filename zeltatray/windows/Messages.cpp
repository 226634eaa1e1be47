#include <zeltatray/windows/Messages.h>

#include <cstdio>
#include <exception>

#include <zeltatray/base/internal/ComCtl.h>
#include <zeltatray/base/internal/Diagnostics.h>
#include <zeltatray/base/Exceptions.h>
#include <zeltatray/windows/internal/DestructionWatch.h>

namespace zelta {

namespace {

void ReportUnhandled(UINT msg, const char* what) noexcept
{
    char where[64];
    std::snprintf(where, sizeof where, "unhandled exception in window procedure (message %u)", msg);
    ReportDiagnostic(where, what);
}

} // namespace

bool DispatchToMethod(const TWndMethod& Method, TMessage& Message) noexcept
{
    // Nothing may unwind through the system's frames. An exception that reaches here was not handled
    // by the code that owns the message: report it where a developer sees it, and let the message
    // loop go on, as the application object does for an exception in an event handler.
    try {
        return Method(Message);
    } catch (const std::exception& e) {
        ReportUnhandled(Message.Msg, e.what());
    } catch (...) {
        ReportUnhandled(Message.Msg, "unknown exception");
    }
    return true;
}

TWindowSubclass::TWindowSubclass(HWND Wnd, TWndMethod Method) : wnd_(Wnd), method_(std::move(Method))
{
    WatchDestructions();
    installed_ = ComCtl().SetWindowSubclass(wnd_, Procedure, reinterpret_cast<UINT_PTR>(this),
                                            reinterpret_cast<DWORD_PTR>(this));
    if (!installed_)
        RaiseLastOSError("Cannot install a window procedure");
}

TWindowSubclass::~TWindowSubclass()
{
    if (installed_ && IsWindow(wnd_))
        ComCtl().RemoveWindowSubclass(wnd_, Procedure, reinterpret_cast<UINT_PTR>(this));
}

LRESULT TWindowSubclass::CallPrevious(const TMessage& Message) const
{
    return ComCtl().DefSubclassProc(wnd_, Message.Msg, Message.WParam, Message.LParam);
}

LRESULT CALLBACK TWindowSubclass::Procedure(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR refData)
{
    auto* self = reinterpret_cast<TWindowSubclass*>(refData);
    if (msg == WM_NCDESTROY) {
        // A forged notice goes no further: the default procedure would free the window's text.
        if (!IsDestructionNotice(wnd, msg))
            return 0;
        // The window is going away: leave the chain so nothing calls us afterwards.
        ComCtl().RemoveWindowSubclass(wnd, Procedure, reinterpret_cast<UINT_PTR>(self));
        self->installed_ = false;
        return ComCtl().DefSubclassProc(wnd, msg, wParam, lParam);
    }
    TMessage message{msg, wParam, lParam, 0};
    if (DispatchToMethod(self->method_, message))
        return message.Result;
    return ComCtl().DefSubclassProc(wnd, msg, wParam, lParam); // not taken: the rest of the chain answers
}

} // namespace zelta

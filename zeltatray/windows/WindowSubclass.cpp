// A window procedure of an object on an existing window, through the system's subclassing support.
// A file of its own: a program whose windows are all the library's own (a tray program with no form)
// links none of it, nor the common-controls functions it calls.
#include <zeltatray/windows/Messages.h>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/internal/ComCtl.h>
#include <zeltatray/windows/internal/DestructionWatch.h>

namespace zelta {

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

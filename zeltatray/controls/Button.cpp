#include <zeltatray/controls/Button.h>

#include <zeltatray/base/Events.h>

namespace zelta {

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 75, 25);
}

void TButton::CreateParams(TCreateParams& Params) const
{
    TWinControl::CreateParams(Params);
    Params.BaseClass = L"BUTTON";
    Params.Style |= BS_PUSHBUTTON | WS_TABSTOP;
}

bool TButton::WndProc(TMessage& Message)
{
    // BN_CLICKED reaches the form as WM_COMMAND, which reflects it here. The button's own procedure
    // sends it for a click and for BM_CLICK, from this process or another.
    if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == BN_CLICKED) {
        Click(); // may destroy the button: nothing of it is touched after the call
        return true;
    }
    return TWinControl::WndProc(Message);
}

void TButton::Click()
{
    Raise(OnClick, this);
}

} // namespace zelta

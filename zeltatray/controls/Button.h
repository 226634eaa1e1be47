#pragma once
/// \file
/// The push button.
#include <string>

#include <zeltatray/base/Events.h>
#include <zeltatray/controls/WinControl.h>

namespace zelta {

/// A push button: a child window of the BUTTON class (BS_PUSHBUTTON, WS_TABSTOP) in its parent.
/// Its font is the form's.
class TButton : public TWinControl {
public:
    /// A 75x25-pixel button at (0, 0) with no caption and no parent; its window is made once it has a
    /// parent with a window.
    explicit TButton(TComponent* AOwner);

    std::string ClassName() const override { return "TButton"; }

    /// Raises OnClick, as a click of the button (BN_CLICKED, also from BM_CLICK) does.
    virtual void Click();
    /// Raised when the button is clicked, with the button as Sender.
    TNotifyEvent OnClick;

protected:
    /// A BUTTON-class child window, BS_PUSHBUTTON and WS_TABSTOP.
    void CreateParams(TCreateParams& Params) const override;
    /// Takes the reflected BN_CLICKED and raises OnClick; the rest as TWinControl does.
    bool WndProc(TMessage& Message) override;
};

} // namespace zelta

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
    explicit TButton(TComponent* AOwner);

    std::string ClassName() const override { return "TButton"; }

    /// Raises OnClick, as a click of the button (BN_CLICKED, also from BM_CLICK) does.
    virtual void Click();
    TNotifyEvent OnClick;

protected:
    void CreateParams(TCreateParams& Params) const override;
    void WndProc(TMessage& Message) override;
};

} // namespace zelta

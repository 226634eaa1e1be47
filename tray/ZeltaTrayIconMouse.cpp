// The tray icon's mouse: the shell's callbacks turned into mouse, click and balloon events, the
// delayed single click that a double click cancels, the popup menu, and enter/exit by polling.
//
// The popup menu's loop and Application->ProcessMessages dispatch messages, so the tray window's
// procedure runs again inside these handlers. Everything that must survive that re-entry lives in
// the component's fields; nothing here keeps state of its own.
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <zeltatray/platform/Forms.h>
#include <zeltatray/platform/Menus.h>

namespace zelta {

namespace {

// Reads the cursor; when the system cannot tell where it is, the last known position stands in,
// so a failed read neither moves the icon's idea of the cursor nor counts as leaving.
POINT CursorPosOr(const POINT& Fallback)
{
    POINT pos = Fallback;
    if (!Shell().GetCursorPos(pos))
        pos = Fallback;
    return pos;
}

} // namespace

TShiftState CurrentShiftState()
{
    TShiftState shift = 0;
    // The high bit (a negative result) says the key is down now.
    if (Shell().GetAsyncKeyState(VK_SHIFT) < 0)
        shift |= ssShift;
    if (Shell().GetAsyncKeyState(VK_CONTROL) < 0)
        shift |= ssCtrl;
    if (Shell().GetAsyncKeyState(VK_MENU) < 0)
        shift |= ssAlt;
    return shift;
}

// ---------------------------------------------------------------------------------------------
// Dispatch of the shell's callback

void TZeltaTrayIcon::HandleCallback(LPARAM Notification)
{
    switch (Notification) {
    case WM_MOUSEMOVE:
        HandleMouseMove();
        break;
    case WM_LBUTTONDOWN:
        HandleLeftButtonDown();
        break;
    case WM_LBUTTONUP:
        HandleLeftButtonUp();
        break;
    case WM_LBUTTONDBLCLK:
        HandleLeftButtonDoubleClick();
        break;
    case WM_RBUTTONDOWN:
        HandleButton(mbRight, true);
        break;
    case WM_RBUTTONUP:
        // With version-3 notifications the release arrives as WM_CONTEXTMENU instead.
        if (notifyBehavior_ == 0)
            HandleButton(mbRight, false);
        break;
    case WM_MBUTTONDOWN:
        HandleButton(mbMiddle, true);
        break;
    case WM_MBUTTONUP:
        HandleButton(mbMiddle, false);
        break;
    case WM_CONTEXTMENU:
    case NIN_SELECT:
    case NIN_KEYSELECT:
        if (notifyBehavior_ == 1)
            HandleButton(mbRight, false);
        break;
    // Balloon notifications report what the shell did with a balloon already asked for, so they
    // arrive whatever Enabled says.
    case NIN_BALLOONSHOW:
        if (TNotifyEvent handler = OnBalloonHintShow)
            handler(this);
        break;
    case NIN_BALLOONHIDE:
        if (TNotifyEvent handler = OnBalloonHintHide)
            handler(this);
        break;
    case NIN_BALLOONTIMEOUT:
        if (TNotifyEvent handler = OnBalloonHintTimeout)
            handler(this);
        break;
    case NIN_BALLOONUSERCLICK:
        if (TNotifyEvent handler = OnBalloonHintClick)
            handler(this);
        break;
    default:
        break;
    }
}

POINT TZeltaTrayIcon::ReadCursor(TShiftState& Shift, TShiftState ButtonMember)
{
    Shift = CurrentShiftState() | ButtonMember;
    return CursorPosOr(lastCursorPos_);
}

void TZeltaTrayIcon::HandleMouseMove()
{
    if (!enabled_)
        return;
    const UINT trayId = trayId_;
    if (wantEnterExitEvents_ && cursorOutside_) {
        MouseEnter();
        if (!IsLive(trayId, this))
            return;
        cursorOutside_ = false;
        UpdateExitPoll();
    }
    TShiftState shift = 0;
    POINT pos = ReadCursor(shift, 0);
    MouseMove(shift, pos.x, pos.y);
    if (!IsLive(trayId, this))
        return;
    // The exit poll compares against this: the cursor over the icon last stood here.
    lastCursorPos_ = pos;
}

void TZeltaTrayIcon::HandleLeftButtonDown()
{
    if (!enabled_)
        return;
    // With a double-click handler the click waits one double-click time: a second press within it
    // makes a double click instead.
    if (OnDblClick) {
        clickDelayTimer_->SetPeriod(Shell().GetDoubleClickTime());
        clickDelayTimer_->SetActive(true);
    }
    TShiftState shift = 0;
    POINT pos = ReadCursor(shift, ssLeft);
    const UINT trayId = trayId_;
    MouseDown(mbLeft, shift, pos.x, pos.y);
    if (!IsLive(trayId, this))
        return;
    clickPending_ = true;
    if (leftPopup_)
        ShowPopupAtCursor();
}

void TZeltaTrayIcon::HandleLeftButtonUp()
{
    if (!enabled_)
        return;
    TShiftState shift = 0;
    POINT pos = ReadCursor(shift, ssLeft);
    if (clickPending_)
        clickQueued_ = true;
    // Released after the wait is over (or with no wait at all): nothing can turn this press into a
    // double click any more, so it clicks now.
    if (clickPending_ && !clickDelayTimer_->Active()) {
        clickPending_ = false;
        clickQueued_ = false;
        const UINT trayId = trayId_;
        Click();
        if (!IsLive(trayId, this))
            return;
    }
    clickPending_ = false;
    MouseUp(mbLeft, shift, pos.x, pos.y);
}

void TZeltaTrayIcon::HandleLeftButtonDoubleClick()
{
    if (!enabled_)
        return;
    // The queued single click is cancelled, and so is one that the timer has not ticked for yet.
    clickQueued_ = false;
    doubleClickSeen_ = true;
    const UINT trayId = trayId_;
    DblClick();
    if (IsLive(trayId, this))
        ActivateDefaultMenuItem();
}

void TZeltaTrayIcon::HandleButton(TMouseButton Button, bool Down)
{
    if (!enabled_)
        return;
    const TShiftState member = Button == mbLeft ? ssLeft : Button == mbRight ? ssRight : ssMiddle;
    TShiftState shift = 0;
    POINT pos = ReadCursor(shift, member);
    if (!Down) {
        MouseUp(Button, shift, pos.x, pos.y);
        return;
    }
    const UINT trayId = trayId_;
    MouseDown(Button, shift, pos.x, pos.y);
    if (Button == mbRight && IsLive(trayId, this))
        ShowPopupAtCursor();
}

// ---------------------------------------------------------------------------------------------
// The popup menu

void TZeltaTrayIcon::ActivateDefaultMenuItem()
{
    TPopupMenu* menu = popupMenu_;
    if (!menu || !menu->AutoPopup() || leftPopup_)
        return;
    // The first top-level item marked Default, in menu order, shown or not; submenus are not searched.
    TMenuItem* items = menu->Items();
    for (int i = 0; i < items->Count(); ++i)
        if (items->Items(i)->Default()) {
            items->Items(i)->Click();
            return;
        }
}

void TZeltaTrayIcon::ShowPopupAtCursor()
{
    if (!popupMenu_ || !popupMenu_->AutoPopup())
        return;
    POINT pos;
    if (!Shell().GetCursorPos(pos))
        return; // no position to show the menu at
    const UINT trayId = trayId_;
    // A menu opened for a notification icon only closes on a click elsewhere when the program is in
    // the foreground; the waiting messages are handled first so the switch has taken effect.
    // A program with its own message loop has no application window: the menu's own window takes
    // the foreground instead.
    if (Application) {
        SetForegroundWindow(Application->Handle());
        Application->ProcessMessages();
    } else {
        SetForegroundWindow(popupMenu_->WindowHandle());
    }
    if (!IsLive(trayId, this))
        return;
    // A handler run just now may have taken the menu away.
    TPopupMenu* menu = popupMenu_;
    if (!menu)
        return;
    menu->SetPopupComponent(this);
    menu->Popup(pos.x, pos.y); // returns once the menu has closed and its chosen item was clicked
    if (!IsLive(trayId, this))
        return;
    // Lets the thread leave the menu's foreground state, so that the next menu opens on the first
    // click.
    if (auto* owner = dynamic_cast<TWinControl*>(Owner()))
        PostMessageA(owner->Handle(), WM_NULL, 0, 0);
    else if (popupMenu_)
        PostMessageA(popupMenu_->WindowHandle(), WM_NULL, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Timers

void TZeltaTrayIcon::ClickTimerTick(TObject*)
{
    clickDelayTimer_->SetActive(false);
    // The wait is over without a double click: the released press clicks now.
    const bool click = !doubleClickSeen_ && clickQueued_;
    clickQueued_ = false;
    doubleClickSeen_ = false;
    if (click)
        Click(); // last: the handler may destroy this component
}

void TZeltaTrayIcon::SetWantEnterExitEvents(bool Value)
{
    wantEnterExitEvents_ = Value;
    UpdateExitPoll();
}

// The shell says when the cursor comes over the icon but not when it leaves: a poll finds that.
// It runs only between the enter and the exit, so a program whose icon the cursor is away from
// never wakes for it.
void TZeltaTrayIcon::UpdateExitPoll()
{
    exitPollTimer_->SetActive(wantEnterExitEvents_ && !cursorOutside_);
}

void TZeltaTrayIcon::ExitTimerTick(TObject*)
{
    if (cursorOutside_)
        return;
    // While over the icon the cursor keeps sending moves, which update lastCursorPos_; a cursor
    // found elsewhere has left the icon.
    POINT pos = CursorPosOr(lastCursorPos_);
    if (pos.x != lastCursorPos_.x || pos.y != lastCursorPos_.y) {
        cursorOutside_ = true;
        UpdateExitPoll(); // stopped before the handler, which may destroy this component
        MouseExit();
    }
}

// ---------------------------------------------------------------------------------------------
// Event methods. Each handler is called through a copy, so a handler may reassign its own event.

void TZeltaTrayIcon::Click()
{
    if (TNotifyEvent handler = OnClick)
        handler(this);
}

void TZeltaTrayIcon::DblClick()
{
    if (TNotifyEvent handler = OnDblClick)
        handler(this);
}

void TZeltaTrayIcon::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (TMouseEvent handler = OnMouseDown)
        handler(this, Button, Shift, X, Y);
}

void TZeltaTrayIcon::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (TMouseEvent handler = OnMouseUp)
        handler(this, Button, Shift, X, Y);
}

void TZeltaTrayIcon::MouseMove(TShiftState Shift, int X, int Y)
{
    if (TMouseMoveEvent handler = OnMouseMove)
        handler(this, Shift, X, Y);
}

void TZeltaTrayIcon::MouseEnter()
{
    if (TNotifyEvent handler = OnMouseEnter)
        handler(this);
}

void TZeltaTrayIcon::MouseExit()
{
    if (TNotifyEvent handler = OnMouseExit)
        handler(this);
}

} // namespace zelta

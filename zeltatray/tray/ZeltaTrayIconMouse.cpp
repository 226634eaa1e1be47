// The tray icon's mouse: the shell's callbacks turned into mouse, click and balloon events, the
// delayed single click that a double click cancels, the popup menu, and enter/exit by polling or,
// where the shell reports it, by the shell's word. Callbacks come in two layouts: the classic and
// version-3 ones name a notification and leave the position to a cursor read; version-4 ones carry
// the position and add activation (NIN_SELECT, NIN_KEYSELECT) and the menu request (WM_CONTEXTMENU).
//
// The popup menu's loop and the host's foreground step dispatch messages, so the tray window's
// procedure runs again inside these handlers. Everything that must survive that re-entry lives in
// the component's fields; nothing here keeps state of its own.
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <zeltatray/menus/Menus.h>
#include <zeltatray/tray/TrayIconHost.h>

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

// The version-4 notifications whose position is on the icon: the mouse's, the activation and the
// menu request (the keyboard's at the icon), and the hover. A balloon's says nothing of the icon.
bool CarriesIconPosition(UINT Notification)
{
    return (Notification >= WM_MOUSEFIRST && Notification <= WM_MBUTTONDBLCLK) || Notification == WM_CONTEXTMENU ||
        Notification == NIN_SELECT || Notification == NIN_KEYSELECT || Notification == NIN_POPUPOPEN ||
        Notification == NIN_POPUPCLOSE;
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

// Every callback, in either layout: the shared window has taken the notification, the identifier
// and (version 4) the position from where its layout keeps them; what the layouts mean differently
// is said case by case below.
void TZeltaTrayIcon::HandleCallback(UINT Notification, const TCallbackPoint& At)
{
    if (At.Carried && CarriesIconPosition(Notification))
        lastShellPos_ = At.Pos; // for IconRect
    switch (Notification) {
    case WM_MOUSEMOVE:
        HandleMouseMove(At);
        break;
    case WM_LBUTTONDOWN:
        HandleLeftButtonDown(At);
        break;
    case WM_LBUTTONUP:
        HandleLeftButtonUp(At);
        break;
    case WM_LBUTTONDBLCLK:
        HandleLeftButtonDoubleClick();
        break;
    case WM_RBUTTONDOWN:
        HandleButton(mbRight, true, At);
        break;
    case WM_RBUTTONUP:
        // Classic and version 4 send the release as itself (version 4 asks for the menu after it with
        // WM_CONTEXTMENU); version 3 sends WM_CONTEXTMENU in its place.
        if (At.Carried || notifyBehavior_ == 0)
            HandleButton(mbRight, false, At);
        break;
    case WM_MBUTTONDOWN:
        HandleButton(mbMiddle, true, At);
        break;
    case WM_MBUTTONUP:
        HandleButton(mbMiddle, false, At);
        break;
    case WM_CONTEXTMENU:
        if (At.Carried) {
            // After a right release, or from the keyboard (the menu key or Shift+F10 on the focused
            // icon): the menu opens where the shell says, which for the keyboard is the icon itself.
            if (enabled_)
                ShowPopupAt(At.Pos);
        } else if (notifyBehavior_ == 1) {
            HandleButton(mbRight, false, At); // version 3's right release
        }
        break;
    case NIN_SELECT:
    case NIN_KEYSELECT:
        if (At.Carried) {
            if (enabled_)
                Select(Notification == NIN_KEYSELECT);
        } else if (notifyBehavior_ == 1) {
            HandleButton(mbRight, false, At);
        }
        break;
    case NIN_POPUPOPEN:
    case NIN_POPUPCLOSE:
        if (At.Carried)
            HandleShellHover(Notification == NIN_POPUPOPEN);
        break;
    case NIN_BALLOONSHOW:
    case NIN_BALLOONHIDE:
    case NIN_BALLOONTIMEOUT:
    case NIN_BALLOONUSERCLICK:
        RaiseBalloonEvent(Notification);
        break;
    default:
        break;
    }
}

// Balloon notifications report what the shell did with a balloon already asked for, so they arrive
// whatever Enabled says.
void TZeltaTrayIcon::RaiseBalloonEvent(UINT Notification)
{
    switch (Notification) {
    case NIN_BALLOONSHOW:
        Raise(OnBalloonHintShow, this);
        break;
    case NIN_BALLOONHIDE:
        Raise(OnBalloonHintHide, this);
        break;
    case NIN_BALLOONTIMEOUT:
        Raise(OnBalloonHintTimeout, this);
        break;
    case NIN_BALLOONUSERCLICK:
        Raise(OnBalloonHintClick, this);
        break;
    default:
        break;
    }
}

// The position of a callback and the modifier keys with it. A callback that carries its position
// reads no cursor, and reads the keys only for a handler that will receive them: these reads are
// nearly all of a callback's cost.
POINT TZeltaTrayIcon::Locate(const TCallbackPoint& At, TShiftState ButtonMember, bool KeysWanted, TShiftState& Shift)
{
    if (!At.Carried) {
        Shift = CurrentShiftState() | ButtonMember;
        return CursorPosOr(lastCursorPos_);
    }
    Shift = (KeysWanted ? CurrentShiftState() : TShiftState{0}) | ButtonMember;
    return At.Pos;
}

void TZeltaTrayIcon::HandleMouseMove(const TCallbackPoint& At)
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
    POINT pos = Locate(At, 0, static_cast<bool>(OnMouseMove), shift);
    MouseMove(shift, pos.x, pos.y);
    if (!IsLive(trayId, this))
        return;
    // The exit poll compares against this: the cursor over the icon last stood here.
    lastCursorPos_ = pos;
}

void TZeltaTrayIcon::HandleLeftButtonDown(const TCallbackPoint& At)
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
    POINT pos = Locate(At, ssLeft, static_cast<bool>(OnMouseDown), shift);
    const UINT trayId = trayId_;
    MouseDown(mbLeft, shift, pos.x, pos.y);
    if (!IsLive(trayId, this))
        return;
    clickPending_ = true;
    if (leftPopup_) {
        if (At.Carried)
            ShowPopupAt(pos);
        else
            ShowPopupAtCursor();
    }
}

void TZeltaTrayIcon::HandleLeftButtonUp(const TCallbackPoint& At)
{
    if (!enabled_)
        return;
    TShiftState shift = 0;
    POINT pos = Locate(At, ssLeft, static_cast<bool>(OnMouseUp), shift);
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

void TZeltaTrayIcon::HandleButton(TMouseButton Button, bool Down, const TCallbackPoint& At)
{
    if (!enabled_)
        return;
    const TShiftState member = Button == mbLeft ? ssLeft : Button == mbRight ? ssRight : ssMiddle;
    TShiftState shift = 0;
    POINT pos = Locate(At, member, static_cast<bool>(Down ? OnMouseDown : OnMouseUp), shift);
    if (!Down) {
        MouseUp(Button, shift, pos.x, pos.y);
        return;
    }
    const UINT trayId = trayId_;
    MouseDown(Button, shift, pos.x, pos.y);
    // The older shells leave the menu to the press; a version-4 shell asks for it with
    // WM_CONTEXTMENU after the release.
    if (Button == mbRight && !At.Carried && IsLive(trayId, this))
        ShowPopupAtCursor();
}

// NIN_POPUPOPEN and NIN_POPUPCLOSE: the shell itself says when the cursor comes over the icon and
// when it leaves, so the exit poll stands aside until it has said so. The arrival is guarded as a
// move is; the departure, like the poll's, is not.
void TZeltaTrayIcon::HandleShellHover(bool Open)
{
    hoverFromShell_ = Open;
    const bool enters = wantEnterExitEvents_ && Open && enabled_ && cursorOutside_;
    const bool leaves = wantEnterExitEvents_ && !Open && !cursorOutside_;
    if (enters || leaves)
        cursorOutside_ = leaves;
    UpdateExitPoll(); // settled before the handler, which may destroy this component
    if (enters)
        MouseEnter();
    else if (leaves)
        MouseExit();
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
    ShowPopupAt(pos);
}

// Opens the popup menu with its corner at Pos (the system moves it to fit the screen) and returns
// once it has closed.
void TZeltaTrayIcon::ShowPopupAt(POINT Pos)
{
    if (!popupMenu_ || !popupMenu_->AutoPopup())
        return;
    const UINT trayId = trayId_;
    // A menu opened for a notification icon only closes on a click elsewhere when the program is in
    // the foreground. A program with no window of its own for that (its own message loop, no
    // application object) gives the foreground to the menu's own window.
    if (!host_ || !host_->BringToForegroundForMenu())
        SetForegroundWindow(popupMenu_->WindowHandle());
    if (!IsLive(trayId, this))
        return;
    // A handler run just now may have taken the menu away.
    TPopupMenu* menu = popupMenu_;
    if (!menu)
        return;
    menu->SetPopupComponent(this);
    menu->Popup(Pos.x, Pos.y); // returns once the menu has closed and its chosen item was clicked
    if (!IsLive(trayId, this))
        return;
    // Lets the thread leave the menu's foreground state, so that the next menu opens on the first
    // click.
    if ((!host_ || !host_->EndMenuForeground()) && popupMenu_)
        PostMessageA(popupMenu_->WindowHandle(), WM_NULL, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Timers

void TZeltaTrayIcon::ClickTimerTick(TObject*)
{
    clickDelayTimer_->SetActive(false);
    // The wait is over without a double click: the released press clicks now. After a double click
    // a press released since (the third of a triple click) stays queued for the next tick: a
    // queued click goes only when it is raised or a double click cancels it.
    const bool click = !doubleClickSeen_ && clickQueued_;
    doubleClickSeen_ = false;
    if (!click)
        return;
    clickQueued_ = false;
    Click(); // last: the handler may destroy this component
}

void TZeltaTrayIcon::SetWantEnterExitEvents(bool Value)
{
    wantEnterExitEvents_ = Value;
    UpdateExitPoll();
}

// The shell says when the cursor comes over the icon but not when it leaves: a poll finds that.
// It runs only between the enter and the exit, so a program whose icon the cursor is away from
// never wakes for it; and not at all while a version-4 shell has said the cursor is over the icon
// (NIN_POPUPOPEN), since it will say when it leaves.
void TZeltaTrayIcon::UpdateExitPoll()
{
    if (exitPollTimer_) // gone once the icon is retired
        exitPollTimer_->SetActive(wantEnterExitEvents_ && !cursorOutside_ && !hoverFromShell_);
}

void TZeltaTrayIcon::ForgetShellHover()
{
    if (!hoverFromShell_)
        return;
    hoverFromShell_ = false;
    UpdateExitPoll();
}

void TZeltaTrayIcon::ExitTimerTick(TObject*)
{
    if (cursorOutside_ || hoverFromShell_)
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
// Event methods

void TZeltaTrayIcon::Click()
{
    Raise(OnClick, this);
}

void TZeltaTrayIcon::DblClick()
{
    Raise(OnDblClick, this);
}

void TZeltaTrayIcon::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    Raise(OnMouseDown, this, Button, Shift, X, Y);
}

void TZeltaTrayIcon::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    Raise(OnMouseUp, this, Button, Shift, X, Y);
}

void TZeltaTrayIcon::MouseMove(TShiftState Shift, int X, int Y)
{
    Raise(OnMouseMove, this, Shift, X, Y);
}

void TZeltaTrayIcon::MouseEnter()
{
    Raise(OnMouseEnter, this);
}

void TZeltaTrayIcon::MouseExit()
{
    Raise(OnMouseExit, this);
}

void TZeltaTrayIcon::Select(bool ByKeyboard)
{
    Raise(OnSelect, this, ByKeyboard);
}

} // namespace zelta

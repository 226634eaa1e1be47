// The tray icon's mouse: the shell's callbacks turned into mouse, click and balloon events, the
// delayed single click that a double click cancels, the popup menu, and enter/exit by polling or,
// where the shell reports it, by the shell's word. Callbacks come in two layouts: the classic and
// version-3 ones name a notification and leave the position to a cursor read; version-4 ones carry
// the position and add activation (NIN_SELECT, NIN_KEYSELECT) and the menu request (WM_CONTEXTMENU).
//
// The popup menu's loop and Application->ProcessMessages dispatch messages, so the tray window's
// procedure runs again inside these handlers. Everything that must survive that re-entry lives in
// the component's fields; nothing here keeps state of its own.
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/controls/Menus.h>

namespace zelta {

namespace {

// The version-4 notifications by number: the library's headers may be compiled for a system older
// than the one that named them.
constexpr UINT kSelect = WM_USER + 0;     // NIN_SELECT: a left click activated the icon
constexpr UINT kKeySelect = WM_USER + 1;  // NIN_KEYSELECT: Space or Enter on the focused icon
constexpr UINT kPopupOpen = WM_USER + 6;  // NIN_POPUPOPEN: the cursor rests over the icon
constexpr UINT kPopupClose = WM_USER + 7; // NIN_POPUPCLOSE: it has left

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
           Notification == kSelect || Notification == kKeySelect || Notification == kPopupOpen ||
           Notification == kPopupClose;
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

// The classic and version-3 callbacks: the whole of LPARAM is the notification.
void TZeltaTrayIcon::HandleCallback(LPARAM Notification)
{
    const TCallbackPoint cursor{false, {0, 0}};
    switch (Notification) {
    case WM_MOUSEMOVE:
        HandleMouseMove(cursor);
        break;
    case WM_LBUTTONDOWN:
        HandleLeftButtonDown(cursor);
        break;
    case WM_LBUTTONUP:
        HandleLeftButtonUp(cursor);
        break;
    case WM_LBUTTONDBLCLK:
        HandleLeftButtonDoubleClick();
        break;
    case WM_RBUTTONDOWN:
        HandleButton(mbRight, true, cursor);
        break;
    case WM_RBUTTONUP:
        // With version-3 notifications the release arrives as WM_CONTEXTMENU instead.
        if (notifyBehavior_ == 0)
            HandleButton(mbRight, false, cursor);
        break;
    case WM_MBUTTONDOWN:
        HandleButton(mbMiddle, true, cursor);
        break;
    case WM_MBUTTONUP:
        HandleButton(mbMiddle, false, cursor);
        break;
    case WM_CONTEXTMENU:
    case NIN_SELECT:
    case NIN_KEYSELECT:
        if (notifyBehavior_ == 1)
            HandleButton(mbRight, false, cursor);
        break;
    case NIN_BALLOONSHOW:
    case NIN_BALLOONHIDE:
    case NIN_BALLOONTIMEOUT:
    case NIN_BALLOONUSERCLICK:
        RaiseBalloonEvent(static_cast<UINT>(Notification));
        break;
    default:
        break;
    }
}

// The version-4 callbacks: the notification from the low word of LPARAM, the screen position from
// WPARAM. Nothing here reads the cursor.
void TZeltaTrayIcon::HandleVersion4Callback(UINT Notification, POINT Pos)
{
    const TCallbackPoint at{true, Pos};
    if (CarriesIconPosition(Notification))
        lastShellPos_ = Pos; // for IconRect
    switch (Notification) {
    case WM_MOUSEMOVE:
        HandleMouseMove(at);
        break;
    case WM_LBUTTONDOWN:
        HandleLeftButtonDown(at);
        break;
    case WM_LBUTTONUP:
        HandleLeftButtonUp(at);
        break;
    case WM_LBUTTONDBLCLK:
        HandleLeftButtonDoubleClick();
        break;
    case WM_RBUTTONDOWN:
        HandleButton(mbRight, true, at);
        break;
    case WM_RBUTTONUP:
        // The release arrives as itself; WM_CONTEXTMENU follows to ask for the menu.
        HandleButton(mbRight, false, at);
        break;
    case WM_MBUTTONDOWN:
        HandleButton(mbMiddle, true, at);
        break;
    case WM_MBUTTONUP:
        HandleButton(mbMiddle, false, at);
        break;
    case WM_CONTEXTMENU:
        // After a right release, or from the keyboard (the menu key or Shift+F10 on the focused
        // icon): the menu opens where the shell says, which for the keyboard is the icon itself.
        if (enabled_)
            ShowPopupAt(Pos);
        break;
    case kSelect:
    case kKeySelect:
        if (enabled_)
            Select(Notification == kKeySelect);
        break;
    case kPopupOpen:
    case kPopupClose:
        HandleShellHover(Notification == kPopupOpen);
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
    TNotifyEvent handler;
    switch (Notification) {
    case NIN_BALLOONSHOW:
        handler = OnBalloonHintShow;
        break;
    case NIN_BALLOONHIDE:
        handler = OnBalloonHintHide;
        break;
    case NIN_BALLOONTIMEOUT:
        handler = OnBalloonHintTimeout;
        break;
    case NIN_BALLOONUSERCLICK:
        handler = OnBalloonHintClick;
        break;
    default:
        return;
    }
    if (handler)
        handler(this);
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
    menu->Popup(Pos.x, Pos.y); // returns once the menu has closed and its chosen item was clicked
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

void TZeltaTrayIcon::Select(bool ByKeyboard)
{
    if (TSelectEvent handler = OnSelect)
        handler(this, ByKeyboard);
}

} // namespace zelta

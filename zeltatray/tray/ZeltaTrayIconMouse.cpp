// The tray icon's mouse: the shell's callbacks routed to the parts they concern and turned into
// mouse, click and balloon events, the popup menu, and enter/exit. Callbacks come in two layouts:
// the classic and version-3 ones name a notification and leave the position to a cursor read;
// version-4 ones carry the position and add activation (NIN_SELECT, NIN_KEYSELECT) and the menu
// request (WM_CONTEXTMENU). The click tracker decides when a press and release click and the
// hover tracker when the cursor comes and goes; the events are raised here.
//
// The popup menu's loop and the host's foreground step dispatch messages, so the tray window's
// procedure runs again inside these handlers. Everything that must survive that re-entry lives in
// the component and its parts; nothing here keeps state of its own. Any handler may destroy the
// component: the code that raised it takes the component's life token first and touches nothing
// of the component when the token says it is gone.
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <zeltatray/menus/Menus.h>
#include <zeltatray/tray/TrayIconHost.h>
#include <zeltatray/tray/internal/ClickTracker.h>
#include <zeltatray/tray/internal/HoverTracker.h>
#include <zeltatray/tray/internal/ShellRegistration.h>

namespace zelta {

namespace {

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
// Routing of the shell's callback

// Every callback, in either layout: the shared window has taken the notification, the identifier
// and (version 4) the position from where its layout keeps them; what the layouts mean differently
// is said case by case.
void TZeltaTrayIcon::HandleCallback(UINT Notification, const TCallbackPoint& At)
{
    if (At.Carried && CarriesIconPosition(Notification))
        shell_->HeardAt(At.Pos); // for IconRect
    // A version-4 shell asks for the menu after the right button's release, and from the keyboard
    // with nothing before: the request that follows a release (moves of the cursor between them
    // aside) is the mouse's.
    const bool afterRightRelease = rightReleaseHeard_;
    rightReleaseHeard_ =
        At.Carried && (Notification == WM_RBUTTONUP || (Notification == WM_MOUSEMOVE && afterRightRelease));
    if (Notification == WM_CONTEXTMENU)
        menuFromKeyboard_ = At.Carried && !afterRightRelease;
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
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        HandleOtherButton(Notification, At);
        break;
    case WM_CONTEXTMENU:
    case NIN_SELECT:
    case NIN_KEYSELECT:
        HandleRequest(Notification, At);
        break;
    case NIN_POPUPOPEN:
    case NIN_POPUPCLOSE:
        if (At.Carried)
            HandleShellHover(Notification == NIN_POPUPOPEN);
        break;
    default:
        RaiseBalloonEvent(Notification);
        break;
    }
}

void TZeltaTrayIcon::HandleOtherButton(UINT Notification, const TCallbackPoint& At)
{
    // The shell's window takes double clicks, so a press soon after another at the same place comes
    // as a double click. The icon has no double click of these buttons: it is a press like any other,
    // with its release to follow, and a right one opens the menu where a press does (a user who
    // right-clicks again just after a menu closed gets the menu again).
    const bool right =
        Notification == WM_RBUTTONDOWN || Notification == WM_RBUTTONUP || Notification == WM_RBUTTONDBLCLK;
    const TMouseButton button = right ? mbRight : mbMiddle;
    const bool down = Notification != WM_RBUTTONUP && Notification != WM_MBUTTONUP;
    // Classic and version 4 send the right release as itself (version 4 asks for the menu after it
    // with WM_CONTEXTMENU); version 3 sends WM_CONTEXTMENU in its place.
    if (Notification == WM_RBUTTONUP && !At.Carried && shell_->Behavior() != 0)
        return;
    HandleButton(button, down, At);
}

void TZeltaTrayIcon::HandleRequest(UINT Notification, const TCallbackPoint& At)
{
    if (!At.Carried) {
        if (shell_->Behavior() == 1)
            HandleButton(mbRight, false, At); // version 3's right release
        return;
    }
    if (!enabled_)
        return;
    // The menu request comes after a right release, or from the keyboard (the menu key or Shift+F10
    // on the focused icon): the menu opens where the shell says, which for the keyboard is the icon
    // itself.
    if (Notification == WM_CONTEXTMENU)
        ShowPopupAt(At.Pos, menuFromKeyboard_);
    else
        Select(Notification == NIN_KEYSELECT);
}

// Balloon notifications report what the shell did with a balloon already asked for, so they arrive
// whatever Enabled says. Other notifications mean nothing to the icon.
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
        return hover_->ReadCursor();
    }
    Shift = (KeysWanted ? CurrentShiftState() : TShiftState{0}) | ButtonMember;
    return At.Pos;
}

// ---------------------------------------------------------------------------------------------
// The buttons and the cursor

void TZeltaTrayIcon::HandleMouseMove(const TCallbackPoint& At)
{
    if (!enabled_)
        return;
    const TLifeToken life = LifeToken();
    if (hover_->MoveEnters()) {
        MouseEnter();
        if (!life.Alive())
            return;
        hover_->Entered();
    }
    TShiftState shift = 0;
    const POINT pos = Locate(At, 0, static_cast<bool>(OnMouseMove), shift);
    MouseMove(shift, pos.x, pos.y);
    if (!life.Alive())
        return;
    hover_->CursorAt(pos); // the exit poll compares against where the cursor over the icon last stood
}

void TZeltaTrayIcon::HandleLeftButtonDown(const TCallbackPoint& At)
{
    if (!enabled_)
        return;
    // With a double-click handler the click waits one double-click time: a second press within it
    // makes a double click instead.
    clicks_->PressStarting(static_cast<bool>(OnDblClick));
    TShiftState shift = 0;
    const POINT pos = Locate(At, ssLeft, static_cast<bool>(OnMouseDown), shift);
    const TLifeToken life = LifeToken();
    MouseDown(mbLeft, shift, pos.x, pos.y);
    if (!life.Alive())
        return;
    clicks_->Pressed();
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
    const POINT pos = Locate(At, ssLeft, static_cast<bool>(OnMouseUp), shift);
    if (clicks_->Released()) {
        const TLifeToken life = LifeToken();
        Click();
        if (!life.Alive())
            return;
    }
    MouseUp(mbLeft, shift, pos.x, pos.y);
}

void TZeltaTrayIcon::HandleLeftButtonDoubleClick()
{
    if (!enabled_)
        return;
    clicks_->DoubleClicked();
    const TLifeToken life = LifeToken();
    DblClick();
    if (life.Alive())
        ActivateDefaultMenuItem();
}

void TZeltaTrayIcon::HandleButton(TMouseButton Button, bool Down, const TCallbackPoint& At)
{
    if (!enabled_)
        return;
    const TShiftState member = Button == mbLeft ? ssLeft : Button == mbRight ? ssRight : ssMiddle;
    TShiftState shift = 0;
    const POINT pos = Locate(At, member, static_cast<bool>(Down ? OnMouseDown : OnMouseUp), shift);
    if (!Down) {
        MouseUp(Button, shift, pos.x, pos.y);
        return;
    }
    const TLifeToken life = LifeToken();
    MouseDown(Button, shift, pos.x, pos.y);
    // The older shells leave the menu to the press; a version-4 shell asks for it with
    // WM_CONTEXTMENU after the release.
    if (Button == mbRight && !At.Carried && life.Alive())
        ShowPopupAtCursor();
}

// NIN_POPUPOPEN and NIN_POPUPCLOSE: the shell itself says when the cursor comes over the icon and
// when it leaves; the hover tracker settles its state before the event, whose handler may destroy
// this component.
void TZeltaTrayIcon::HandleShellHover(bool Open)
{
    switch (hover_->ShellSays(Open, enabled_)) {
    case THoverTracker::TChange::Enter:
        MouseEnter();
        break;
    case THoverTracker::TChange::Exit:
        MouseExit();
        break;
    case THoverTracker::TChange::None:
        break;
    }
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
// once it has closed. A menu opened from the keyboard gives the focus back to the notification
// area when it closes, as Microsoft's guidelines for notification icons ask.
void TZeltaTrayIcon::ShowPopupAt(POINT Pos, bool FromKeyboard)
{
    if (!popupMenu_ || !popupMenu_->AutoPopup())
        return;
    const TLifeToken life = LifeToken();
    // A menu opened for a notification icon only closes on a click elsewhere when the program is in
    // the foreground. A program with no window of its own for that (its own message loop, no
    // application object) gives the foreground to the menu's own window.
    if (!host_ || !host_->BringToForegroundForMenu())
        SetForegroundWindow(popupMenu_->WindowHandle());
    if (!life.Alive())
        return;
    // A handler run just now may have taken the menu away.
    TPopupMenu* menu = popupMenu_;
    if (!menu)
        return;
    menu->SetPopupComponent(this);
    menu->Popup(Pos.x, Pos.y); // returns once the menu has closed and its chosen item was clicked
    if (!life.Alive())
        return;
    // An icon not meant to be shown sends nothing: the shell would refuse it.
    if (FromKeyboard && IconVisible())
        shell_->GiveFocusBack();
    // Lets the thread leave the menu's foreground state, so that the next menu opens on the first
    // click.
    if ((!host_ || !host_->EndMenuForeground()) && popupMenu_)
        PostMessageA(popupMenu_->WindowHandle(), WM_NULL, 0, 0);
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

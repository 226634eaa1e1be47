#pragma once
// Acts on an open popup menu from inside its own modal loop, through the menu's owner window, for
// the tests of what a shown menu holds and does.
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include <zeltatray/menus/Menus.h>
#include <zeltatray/windows/Messages.h>
#include <zeltatray/windows/OwnedWindow.h>

// Posts Keys to the menu window as key presses, in order.
void PostKeys(HWND MenuWindow, const std::vector<WPARAM>& Keys);

// WM_INITMENUPOPUP hands over the shown HMENU, and the first WM_ENTERIDLE (the loop waits for input)
// runs Act with the menu window (class "#32768") and that HMENU. Act posts keys to the menu window
// or calls EndMenu.
// What Wine's menu loop does here: it takes posted key messages from the thread's queue whatever
// window they name and whichever window is in the foreground, so no real input is needed; it sends
// WM_ENTERIDLE once per wait; it dispatches every other message, the WM_TIMER of other windows
// included, so a timer on a window of the driver's own (alive even when a test destroys the menu)
// bounds the wait: when it fires the menu is ended and TimedOut is set. Wine does not report
// GUI_POPUPMENUMODE in GetGUIThreadInfo, so "the menu has closed" is seen as WM_EXITMENULOOP.
class TMenuDriver {
public:
    using TAct = std::function<void(HWND MenuWindow, HMENU Menu)>;

    TMenuDriver(zelta::TPopupMenu& Menu, TAct Act);

    bool TimedOut = false;
    int MenusShown = 0;        // WM_INITMENUPOPUP count, submenus included
    long LiveMenusInLoop = 0;  // TMenuHandle count seen while the menu was open
    HWND MenuWindow = nullptr; // the "#32768" window of the top menu
    bool LoopExited = false;   // the owner had WM_EXITMENULOOP: the menu has closed

private:
    bool Handle(zelta::TMessage& M);
    bool OnTimeout(zelta::TMessage& M);

    TAct act_;
    std::unique_ptr<zelta::TWindowSubclass> subclass_;
    zelta::TOwnedWindow timeoutWnd_{[this](zelta::TMessage& M) { return OnTimeout(M); }};
    HMENU topMenu_ = nullptr;
    bool acted_ = false;
};

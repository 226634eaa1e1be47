/*
 * Subclasses the menu's owner window to see the messages of the modal menu loop, and keeps a
 * hidden window whose timer ends a menu that stays open too long. The constructor must run before
 * the menu is shown.
 */
#include "support/MenuDriver.h"

#include <zeltatray/base/Handles.h>

using namespace zelta;

namespace {

constexpr UINT_PTR kTimeoutTimer = 0x5EED;
constexpr UINT kMenuTimeoutMs = 5000;

} // namespace

void PostKeys(HWND MenuWindow, const std::vector<WPARAM>& Keys)
{
    for (WPARAM key : Keys)
        PostMessageW(MenuWindow, WM_KEYDOWN, key, 0);
}

TMenuDriver::TMenuDriver(TPopupMenu& Menu, TAct Act) : act_(std::move(Act))
{
    subclass_ = std::make_unique<TWindowSubclass>(Menu.WindowHandle(), [this](TMessage& M) { return Handle(M); });
    timeoutWnd_.CreateHidden();
    SetTimer(timeoutWnd_.Handle(), kTimeoutTimer, kMenuTimeoutMs, nullptr);
}

bool TMenuDriver::Handle(TMessage& M)
{
    if (M.Msg == WM_EXITMENULOOP)
        LoopExited = true;
    // Submenus raise the count too, but only the first popup's handle is kept.
    if (M.Msg == WM_INITMENUPOPUP && MenusShown++ == 0)
        topMenu_ = reinterpret_cast<HMENU>(M.WParam);
    if (M.Msg == WM_ENTERIDLE && M.WParam == MSGF_MENU && !acted_) {
        // Set before act_ runs, so a further WM_ENTERIDLE, even one during it, does not run it
        // again.
        acted_ = true;
        LiveMenusInLoop = TMenuHandle::Live();
        MenuWindow = reinterpret_cast<HWND>(M.LParam);
        act_(MenuWindow, topMenu_); // may destroy the owner window
        return true;
    }
    return false;
}

bool TMenuDriver::OnTimeout(TMessage& M)
{
    if (M.Msg != WM_TIMER || M.WParam != kTimeoutTimer)
        return false;
    if (!TimedOut) {
        TimedOut = true;
        EndMenu();
    }
    return true;
}

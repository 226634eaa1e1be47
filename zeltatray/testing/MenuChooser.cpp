/*
 * Chooses an item in a popup menu of its own thread while that menu is open. A hidden window's
 * timer keeps calling Look, which can run because the menu's modal loop still dispatches timer
 * messages. Look acts on the first menu it finds and then stops the timer: it posts the keystrokes
 * that StepsTo counted, or closes the menu.
 */
#include <zeltatray/testing/internal/MenuChooser.h>

#include <zeltatray/base/Text.h>

namespace zelta {

namespace {

constexpr UINT_PTR kLookTimer = 1;

// The thread's open popup menu window, if one shows.
HWND OpenMenuWindow()
{
    for (HWND wnd = FindWindowW(L"#32768", nullptr); wnd; wnd = FindWindowExW(nullptr, wnd, L"#32768", nullptr))
        if (IsWindowVisible(wnd) && GetWindowThreadProcessId(wnd, nullptr) == GetCurrentThreadId())
            return wnd;
    return nullptr;
}

// Posted rather than sent, because the menu's loop takes its keys from the message queue.
void PostKey(HWND Wnd, WPARAM Key)
{
    PostMessageW(Wnd, WM_KEYDOWN, Key, 1);
    PostMessageW(Wnd, WM_KEYUP, Key, static_cast<LPARAM>(0xC0000001));
}

} // namespace

TMenuChooser::TMenuChooser(const std::string& Caption)
    : caption_(ToWide(Caption)), window_([this](TMessage& Message) {
          if (Message.Msg != WM_TIMER || Message.WParam != kLookTimer)
              return false;
          Look();
          return true;
      })
{
    window_.CreateHidden();
    SetTimer(window_.Handle(), kLookTimer, 10, nullptr);
}

// With Open, a separator and Exit, the caption Exit gives 2. Greyed items count too, since the
// selection stops on them; a greyed match or none gives -1.
int TMenuChooser::StepsTo(HMENU Menu) const
{
    int steps = 0;
    const int count = GetMenuItemCount(Menu);
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState(Menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR)
            continue; // the keyboard passes over separators
        ++steps;
        wchar_t text[256] = {};
        GetMenuStringW(Menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        if (caption_ == text)
            return (state & (MF_GRAYED | MF_DISABLED)) ? -1 : steps;
    }
    return -1;
}

void TMenuChooser::Look()
{
    const HWND menuWindow = OpenMenuWindow();
    if (acted_ || !menuWindow)
        return;
    // Set first, so that a timer message arriving later does nothing.
    acted_ = true;
    KillTimer(window_.Handle(), kLookTimer);
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    const int steps = caption_.empty() || !menu ? -1 : StepsTo(menu);
    if (steps < 0) {
        // An empty caption asks just for the menu to be closed, so that counts as done; a caption
        // not found does not.
        done_ = caption_.empty();
        EndMenu();
        return;
    }
    // From no selection, each Down moves to the next item; Enter chooses the selected one.
    for (int i = 0; i < steps; ++i)
        PostKey(menuWindow, VK_DOWN);
    PostKey(menuWindow, VK_RETURN);
    done_ = true;
}

} // namespace zelta

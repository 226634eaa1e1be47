#include "support/PopupScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/MessageLoop.h"

using namespace zelta;

namespace {

// Closes whatever menu is open, from inside the menu's own loop, and notes the menu window it saw.
struct MenuCloser {
    static inline bool sawMenu = false;
    static inline RECT menuRect{};

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        // #32768 is the window class of system menus. The rectangle is read before EndMenu, while
        // the window still exists.
        HWND menuWindow = FindWindowA("#32768", nullptr);
        if (menuWindow && IsWindowVisible(menuWindow)) {
            sawMenu = true;
            GetWindowRect(menuWindow, &menuRect);
        }
        EndMenu();
    }
};

// The messages waiting for Wnd, taken from the queue.
std::vector<UINT> TakePosted(HWND Wnd)
{
    std::vector<UINT> messages;
    MSG msg;
    while (PeekMessageA(&msg, Wnd, 0, 0, PM_REMOVE))
        messages.push_back(msg.message);
    return messages;
}

} // namespace

TPopupScene::TPopupScene()
{
    Log.Attach(Icon);
    auto* item = new TMenuItem(nullptr);
    item->SetCaption("Open");
    Menu.Items()->Add(item); // the menu's root item owns it
    Menu.OnPopup = [this](TObject*) { ++Popups; };
    Icon.SetPopupMenu(&Menu);
}

void TPopupScene::Open(const std::function<void()>& Send)
{
    // Everything the thread was sent or posted so far is handled first (what the form's making
    // posted to it among them), so what the form finds posted afterwards came from the menu.
    EXPECT_TRUE(PumpUntil([] { return HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0; }, 5000)) << "the queue never emptied";
    TakePosted(FormWindow);

    MenuCloser::sawMenu = false;
    UINT_PTR closer = SetTimer(nullptr, 0, 100, MenuCloser::Tick);
    Send();
    KillTimer(nullptr, closer);
    sawMenu_ = MenuCloser::sawMenu;
    menuRect_ = MenuCloser::menuRect;
}

void TPopupScene::ExpectMenu(bool Shown, POINT At)
{
    EXPECT_EQ(Popups, Shown ? 1 : 0);
    EXPECT_EQ(sawMenu_, Shown);
    if (Shown) {
        EXPECT_EQ(menuRect_.left, At.x);
        EXPECT_EQ(menuRect_.top, At.y);
        EXPECT_EQ(Menu.PopupComponent(), &Icon);
    }
    // This empties the queue and Popups is never reset, so a scene suits one Open followed by one
    // ExpectMenu.
    const std::vector<UINT> posted = TakePosted(FormWindow);
    EXPECT_EQ(std::find(posted.begin(), posted.end(), UINT{WM_NULL}) != posted.end(), Shown);
}

void ExpectPopupCases(const std::vector<TPopupCase>& Cases,
                      const std::function<void(TPopupScene&, const TPopupCase&)>& Prepare,
                      const std::function<void(TPopupScene&, const TPopupCase&)>& Deliver,
                      const std::function<void()>& After)
{
    for (const TPopupCase& row : Cases) {
        SCOPED_TRACE(row.Name);
        TPopupScene scene;
        scene.Icon.SetEnabled(row.Enabled);
        scene.Menu.SetAutoPopup(row.AutoPopup);
        scene.Icon.SetLeftPopup(row.LeftPopup);
        Prepare(scene, row);
        scene.Open([&] { Deliver(scene, row); });
        EXPECT_EQ(scene.Log.Entries(), row.Events);
        scene.ExpectMenu(row.Shown, row.At);
        if (After)
            After();
    }
}

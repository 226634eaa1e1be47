#pragma once
// A tray icon owned by a form, with a popup menu of one item, for the tests of the menu a callback
// opens: the callback is sent with a closer running that ends the menu from inside the menu's own
// loop (so the send returns) and notes where the menu showed.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/menus/Menus.h>
#include "support/TrayFixture.h"
#include <zeltatray/tray/ZeltaTrayIcon.h>

class TPopupScene {
public:
    TPopupScene();
    TPopupScene(const TPopupScene&) = delete;
    TPopupScene& operator=(const TPopupScene&) = delete;

    // Lets the form's waiting messages arrive and drops them, then runs Send, a callback to Icon
    // that returns once any menu it opened has closed.
    void Open(const std::function<void()>& Send);
    // What the last Open showed: with Shown, the menu once, its corner at At, for Icon, and WM_NULL
    // posted to the owning form; otherwise no menu and no WM_NULL.
    void ExpectMenu(bool Shown, POINT At);

    zelta::TForm Form{nullptr};
    const HWND FormWindow = Form.Handle(); // made before the icon is
    TEventLog Log;                         // outlives the icon whose events it holds
    zelta::TZeltaTrayIcon Icon{&Form};
    zelta::TPopupMenu Menu{nullptr};
    int Popups = 0; // OnPopup calls

private:
    bool sawMenu_ = false;
    RECT menuRect_{};
};

// One row of a popup-menu table: a callback (Notification at At) to a scene's icon set up as the
// row says, and what must follow.
struct TPopupCase {
    const char* Name;
    UINT Notification;
    POINT At;
    bool Enabled;
    bool LeftPopup;
    bool AutoPopup;
    bool Shown;                      // the menu showed once, its corner at At
    std::vector<std::string> Events; // the icon's events, as TEventLog writes them
};

// Runs each case in a scene of its own: Prepare sets the scene up for the layout under test (the
// notify behaviour, the fed cursor), Deliver sends the row's callback in that layout; After, when
// given, checks what the layout promises beyond the table (no cursor read, say).
void ExpectPopupCases(const std::vector<TPopupCase>& Cases,
                      const std::function<void(TPopupScene&, const TPopupCase&)>& Prepare,
                      const std::function<void(TPopupScene&, const TPopupCase&)>& Deliver,
                      const std::function<void()>& After = nullptr);

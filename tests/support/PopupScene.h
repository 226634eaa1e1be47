#pragma once
// A tray icon owned by a form, with a popup menu of one item, for the tests of the menu a callback
// opens: the callback is sent with a closer running that ends the menu from inside the menu's own
// loop (so the send returns) and notes where the menu showed.
#include <windows.h>

#include <functional>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/controls/Menus.h>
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
    TEventLog Log; // outlives the icon whose events it holds
    zelta::TZeltaTrayIcon Icon{&Form};
    zelta::TPopupMenu Menu{nullptr};
    int Popups = 0; // OnPopup calls

private:
    bool sawMenu_ = false;
    RECT menuRect_{};
};

// A tray icon with a tip, a menu of two items and a balloon, in a program of its own message loop.
#include <windows.h>

#include <zeltatray/graphics/Icon.h>
#include <zeltatray/menus/Menus.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    zelta::TZeltaTrayIcon icon(nullptr);
    icon.Icon()->LoadFromResourceName(GetModuleHandleW(nullptr), "MAINICON");
    icon.SetHint("My tray program");

    zelta::TPopupMenu menu(nullptr);
    auto* hello = new zelta::TMenuItem(&menu); // owned by the menu
    hello->SetCaption("Say hello");
    hello->OnClick = [&](zelta::TObject*) { icon.ShowBalloon("Hello", "From the menu.", zelta::bikInfo, 10); };
    auto* quit = new zelta::TMenuItem(&menu);
    quit->SetCaption("Quit");
    quit->OnClick = [](zelta::TObject*) { PostQuitMessage(0); };
    menu.Items()->Add(hello);
    menu.Items()->Add(quit);
    icon.SetPopupMenu(&menu); // opens on a right click

    icon.SetIconVisible(true);
    icon.ShowBalloon("My tray program", "Running in the notification area.", zelta::bikInfo, 10);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

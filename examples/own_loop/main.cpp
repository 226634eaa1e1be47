// The example tray program with its own message loop and no application object: the library needs
// no start-up or shut-down call, and its icons come back by themselves after the taskbar is re-created.
#include <windows.h>

#include "../ExampleTray.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    //! [own loop]
    TExampleTray tray([] { PostQuitMessage(0); });
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    //! [own loop]
    return static_cast<int>(msg.wParam);
}

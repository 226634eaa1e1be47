// A user's program: names of its own that the library also has (in its namespace), the canvas and
// stock icons under either character width, and one icon added to the notification area. Exit code 0
// when the shell took the icon.
#include <windows.h>

#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/texticon/TextTrayIcon.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

class Exception { }; // the user's own classes, beside the library's
class TIcon { };
struct TComponent {
    int Owner = 0;
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    Exception mine;
    TIcon alsoMine;
    (void)mine;
    (void)alsoMine;

    zelta::TBitmap bitmap;
    bitmap.SetSize(16, 16);
    bitmap.Canvas().TextOut(1, 1, "7"); // TextOut stays a method whatever windows.h maps it to

    // The shell's taskbar comes up with the first window of the session: wait for it a little.
    for (int i = 0; i < 100 && !FindWindowW(L"Shell_TrayWnd", nullptr); ++i)
        Sleep(50);
    zelta::TTextTrayIcon icon(nullptr);
    icon.SetText("7");
    icon.BackgroundIcon()->SetHandle(zelta::CopyStockIcon(IDI_APPLICATION));
    const bool added = icon.AddToTray();
    return added ? 0 : 1;
}

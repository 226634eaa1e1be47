// A user's program with one tray icon and no form, on ZeltaTray::tray alone: it links nothing of the
// forms layer. Exit code 0 when the shell took the icon.
#include <windows.h>

#include <zeltatray/graphics/Icon.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // The shell's taskbar comes up with the first window of the session: wait for it a little.
    for (int i = 0; i < 100 && !FindWindowW(L"Shell_TrayWnd", nullptr); ++i)
        Sleep(50);
    zelta::TZeltaTrayIcon icon(nullptr);
    icon.Icon()->SetHandle(zelta::CopyStockIcon(IDI_APPLICATION));
    icon.SetHint("formless");
    return icon.AddToTray() ? 0 : 1;
}

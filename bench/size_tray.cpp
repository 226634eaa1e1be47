// The one-icon program of the size rows: one tray icon with a stock picture and a tip, no form, no
// start-up call; it links ZeltaTray::tray alone. Its link map is also the subject of the link test
// (nothing of the forms layer in it). Answers 0 when the shell took the icon.
#include <windows.h>

#include <zeltatray/graphics/Icon.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    zelta::TZeltaTrayIcon icon(nullptr);
    icon.Icon()->SetHandle(zelta::CopyStockIcon(IDI_APPLICATION));
    icon.SetHint("ZeltaTray size");
    return icon.AddToTray() ? 0 : 1;
}

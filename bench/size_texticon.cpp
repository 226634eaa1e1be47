// The text-icon program of the size rows: one TTextTrayIcon drawing "7" over a stock picture, with a
// tip, no form; it links ZeltaTray::tray alone. Answers 0 when the shell took the icon.
#include <windows.h>

#include <zeltatray/graphics/Icon.h>
#include <zeltatray/texticon/TextTrayIcon.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    zelta::TTextTrayIcon icon(nullptr);
    icon.BackgroundIcon()->SetHandle(zelta::CopyStockIcon(IDI_APPLICATION));
    icon.SetText("7");
    icon.SetHint("ZeltaTray size");
    return icon.AddToTray() ? 0 : 1;
}

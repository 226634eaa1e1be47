// The project's side of the start-up figure: the library's modules started as a program starts
// them, one tray icon shown; then it signals the event named on its command line and ends.
#include <windows.h>

#include <string>

#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/base/Program.h>
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

using namespace zelta;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR CommandLine, int)
{
    TProgramModules modules({
        {"SimpleTimer", nullptr, SimpleTimerShutdown},
        {"ZeltaTrayIcon", ZeltaTrayIconStartup, ZeltaTrayIconShutdown},
    });
    TZeltaTrayIcon icon(nullptr);
    icon.Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
    icon.SetHint("ZeltaTray start-up");
    const bool accepted = icon.AddToTray();
    if (accepted)
        if (HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, CommandLine)) {
            SetEvent(event);
            CloseHandle(event);
        }
    return accepted ? 0 : 1;
}

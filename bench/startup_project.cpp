// The project's side of the start-up figure: the library's modules started as a program starts
// them, one tray icon shown; then it reports its moments to the bench and ends.
#include <windows.h>

#include <zeltatray/forms/Program.h>
#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include "StartupReport.h"

using namespace zelta;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR CommandLine, int)
{
    bench::TStartupMoments moments;
    moments.Main = bench::CounterNow();
    TProgramModules modules({
        {"SimpleTimer", nullptr, SimpleTimerShutdown},
        {"ZeltaTrayIcon", ZeltaTrayIconStartup, ZeltaTrayIconShutdown},
    });
    TZeltaTrayIcon icon(nullptr); // the shared tray window comes with the first icon
    moments.Windows = bench::CounterNow();
    icon.Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
    icon.SetHint("ZeltaTray start-up");
    const bool accepted = icon.AddToTray();
    moments.Added = bench::CounterNow();
    if (accepted)
        bench::ReportStartup(CommandLine, moments);
    return accepted ? 0 : 1;
}

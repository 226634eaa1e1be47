// The benchmarks: each figure of the project beside a raw Win32 baseline doing the same work, in
// this process and Wine session. "--smoke" runs each once on a tiny size (the test suite does), with
// no meaning in the timings; otherwise every figure is repeated and alternated.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include <zeltatray/platform/Program.h>
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include "BenchCore.h"
#include "Figures.h"

using namespace zelta;

namespace {

bool WaitForTheShell()
{
    for (int i = 0; i < 200; ++i) {
        if (FindWindowW(L"Shell_TrayWnd", nullptr))
            return true;
        Sleep(50);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--smoke") == 0)
            bench::SetSmoke(true);
    if (!WaitForTheShell()) {
        std::fprintf(stderr, "no notification area (Shell_TrayWnd) to send to\n");
        return 1;
    }
    {
        TProgramModules modules({
            {"SimpleTimer", nullptr, SimpleTimerShutdown},
            {"ZeltaTrayIcon", ZeltaTrayIconStartup, ZeltaTrayIconShutdown},
        });
        bench::SendFigures();
        bench::DispatchFigures();
        bench::TextFigures();
        bench::AppWindowFigures();
        bench::CyclingFigures();
        bench::IdleFigures();
    }
    bench::StartupFigures();
    bench::PrintTable();
    return bench::ExitCode();
}

// The benchmarks: each figure of the project beside a raw Win32 baseline doing the same work, in
// this process and Wine session. "--only GROUP" runs one group of figures. "--smoke" runs each once
// on a tiny size (the test suite does), with no meaning in the timings; otherwise every figure is
// repeated and alternated.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include <zeltatray/forms/Program.h>
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include "BenchCore.h"
#include "Figures.h"

using namespace zelta;

namespace {

struct TGroup {
    const char* Name;
    void (*Figures)();
};

// The groups measured while the library's modules are started; "startup" starts programs of its own.
constexpr TGroup kInProcessGroups[] = {
    {"send", bench::SendFigures},           {"dispatch", bench::DispatchFigures}, {"text", bench::TextFigures},
    {"appwindow", bench::AppWindowFigures}, {"cycling", bench::CyclingFigures},   {"idle", bench::IdleFigures},
    {"forms", bench::FormFigures},
};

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
    // "--only NAME" runs one group: send, dispatch, text, appwindow, cycling, idle, forms, startup or
    // size.
    const char* only = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            bench::SetSmoke(true);
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
    }
    auto wanted = [only](const char* group) { return !only || std::strcmp(only, group) == 0; };
    if (!WaitForTheShell()) {
        std::fprintf(stderr, "no notification area (Shell_TrayWnd) to send to\n");
        return 1;
    }
    // Start-up first, while Wine's shell is quiet: it works off the send group's thousands of
    // requests for a minute or more afterwards, and every window a new program makes waits on it
    // meanwhile (start-up measured right after that group reads 1.2 times the raw program, and
    // 1.07 two minutes later, as before it).
    if (wanted("startup"))
        bench::StartupFigures();
    if (wanted("size"))
        bench::SizeFigures();
    {
        TProgramModules modules({
            {"SimpleTimer", nullptr, SimpleTimerShutdown},
            {"ZeltaTrayIcon", ZeltaTrayIconStartup, ZeltaTrayIconShutdown},
        });
        for (const TGroup& group : kInProcessGroups)
            if (wanted(group.Name))
                group.Figures();
    }
    bench::PrintTable();
    return bench::ExitCode();
}

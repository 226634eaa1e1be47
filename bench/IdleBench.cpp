// How often an idle program wakes: its thread waits for messages for a while, and every return of
// the wait counts. The project side holds a tray icon (with enter/exit detection on or off, the
// cursor never over it); the baseline holds a plain window.
#include <windows.h>

#include <memory>

#include <zeltatray/tray/ZeltaTrayIcon.h>

#include "BenchCore.h"
#include "Figures.h"
#include "RawWindow.h"

using namespace zelta;

namespace bench {

namespace {

// Wake-ups per second over Ms milliseconds; every waiting message is handled at each wake-up.
double WakeUpsPerSecond(int Ms)
{
    Pump(20); // what set-up left in the queue is not idling
    int wakeUps = 0;
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(Ms);
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT) != WAIT_OBJECT_0)
            continue;
        ++wakeUps;
        DispatchWaiting();
    }
    return wakeUps * 1000.0 / Ms;
}

TRow IdleRow(const char* Figure, bool EnterExit)
{
    TRow row;
    row.Figure = Figure;
    row.Unit = "/s";
    const int ms = Sized(1000, 100);
    for (int r = 0; r < Repeats(); ++r) {
        auto project = [&] {
            TZeltaTrayIcon icon(nullptr);
            icon.SetWantEnterExitEvents(EnterExit);
            row.Project.push_back(WakeUpsPerSecond(ms));
        };
        auto baseline = [&] {
            TRawWindow window(nullptr, nullptr);
            row.Baseline.push_back(WakeUpsPerSecond(ms));
        };
        Alternate(r, project, baseline);
    }
    return row;
}

} // namespace

void IdleFigures()
{
    Add(IdleRow("idle wake-ups, tray icon, enter/exit detection off", false));
    TRow on = IdleRow("idle wake-ups, tray icon, enter/exit on, cursor away", true);
    on.Note = "polls only between enter and exit";
    Add(std::move(on));
}

} // namespace bench

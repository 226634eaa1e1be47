// The combinations' use of ZeltaTray::timer: 0 when it did its work, 1 (and a line on stderr) when not.
#include <windows.h>

#include <cstdio>

#include <zeltatray/timer/SimpleTimer.h>

namespace {

int Check(bool Passed, const char* What)
{
    if (Passed)
        return 0;
    std::fprintf(stderr, "FAILED: %s\n", What);
    return 1;
}

} // namespace

int UseTimer()
{
    int ticks = 0;
    zelta::TSimpleTimer timer(1, [&](zelta::TObject*) { ++ticks; });
    timer.SetActive(true);
    MSG msg;
    for (DWORD start = GetTickCount(); ticks == 0 && GetTickCount() - start < 5000;) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return Check(ticks > 0, "timer: a running timer ticks");
}

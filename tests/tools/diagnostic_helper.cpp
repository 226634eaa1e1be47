// A GUI program (no console) whose timer handler throws: the library stops the exception at the
// window procedure and reports it, which diagnostics_test reads from the debugger's side.
#include <windows.h>

#include <stdexcept>

#include <zeltatray/timer/SimpleTimer.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    bool ticked = false;
    zelta::TSimpleTimer timer(1, [&](zelta::TObject*) {
        ticked = true;
        throw std::runtime_error("a planted failure in a handler");
    });
    timer.SetActive(true);
    MSG msg;
    for (DWORD start = GetTickCount(); !ticked && GetTickCount() - start < 10000;) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return ticked ? 0 : 1;
}

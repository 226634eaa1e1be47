// A GUI program (no console) that fails in one of two ways, read by diagnostics_test from the
// debugger's side: with no argument its timer handler throws, and the library stops the exception at
// the window procedure and reports it; with "--uncaught" an exception leaves WinMain, and the report
// is std::terminate's.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <zeltatray/timer/SimpleTimer.h>

namespace {

int ThrowFromATimerHandler()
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

[[noreturn]] void ThrowPastEveryHandler()
{
    // abort() of a GUI program asks in a message box, which nobody here would close.
    _set_error_mode(_OUT_TO_STDERR);
    // The timer links the library's diagnostics into the program, as every component does.
    zelta::TSimpleTimer timer;
    throw std::runtime_error("a planted exception that nothing catches");
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR CommandLine, int)
{
    if (std::strstr(CommandLine, "--uncaught"))
        ThrowPastEveryHandler();
    return ThrowFromATimerHandler();
}

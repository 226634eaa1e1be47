/*
 * Pumps the thread's messages, either through DispatchWaiting or through Application->Run with a
 * thread timer that terminates it. The timer's callback gets no context pointer, so it reports
 * through a file-level flag that RunWithin clears before the run and reads after it.
 */
#include "support/MessageLoop.h"

#include <zeltatray/controls/Forms.h>

using namespace zelta;

namespace {

bool runStoppedByTimeout = false;

void CALLBACK StopRun(HWND, UINT, UINT_PTR, DWORD)
{
    runStoppedByTimeout = true;
    Application->Terminate();
}

void DispatchWaiting()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

bool PumpUntil(const std::function<bool()>& Done, DWORD TimeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + TimeoutMs;
    while (!Done()) {
        ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return Done();
        // The wait is capped at 10 ms so that a Done which turns true without any message is still
        // noticed; with 4 ms left it waits 4.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now < 10 ? deadline - now : 10),
                                  QS_ALLINPUT);
        DispatchWaiting();
    }
    return true;
}

void PumpWaiting()
{
    DispatchWaiting();
}

bool RunWithin(DWORD TimeoutMs)
{
    runStoppedByTimeout = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, TimeoutMs, StopRun);
    Application->Run();
    KillTimer(nullptr, timer);
    return !runStoppedByTimeout;
}

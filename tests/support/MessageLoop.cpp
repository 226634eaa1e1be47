#include "support/MessageLoop.h"

namespace {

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
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now < 10 ? deadline - now : 10),
                                  QS_ALLINPUT);
        DispatchWaiting();
    }
    return true;
}

void PumpFor(DWORD Ms)
{
    PumpUntil([] { return false; }, Ms);
}

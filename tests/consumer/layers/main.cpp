// A program that links the package's targets in combination: its own library (which links the tray
// layer publicly), the text icon layer, the timer layer and ZeltaTray::ZeltaTray. It runs each
// layer once and answers 0 when every part did its work.
#include <windows.h>

#include <zeltatray/texticon/TextTrayIcon.h>
#include <zeltatray/timer/SimpleTimer.h>

#include "Status.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    StatusIcon status;
    status.Show("status");

    zelta::TTextTrayIcon text(nullptr);
    text.SetText("2");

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
    return ticks > 0 ? 0 : 1;
}

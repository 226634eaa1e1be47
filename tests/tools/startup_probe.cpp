// A tray program's life as a user's program lives it: the modules started, one icon with a picture
// and a tip shown, changed and removed, a text icon drawn. None of it needs the common-controls
// library, so none of it may load it: the library is loaded when an image list or a subclassed
// window first needs it, and then works. "TaskbarCreated" is still registered at start-up. Prints
// what failed and ends with 1; 0 when all holds.
#include <windows.h>

#include <cstdio>

#include <zeltatray/forms/Program.h>
#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/texticon/TextTrayIcon.h>
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

using namespace zelta;

namespace {

int failures = 0;

void Check(bool Holds, const char* What)
{
    if (!Holds) {
        std::printf("FAILED: %s\n", What);
        ++failures;
    }
}

bool ComCtlLoaded()
{
    return GetModuleHandleW(L"comctl32.dll") != nullptr;
}

// The desktop's shell starts with the program's first window; its messages are handled meanwhile.
bool WaitForTheShell()
{
    const ULONGLONG end = GetTickCount64() + 10000;
    while (!FindWindowW(L"Shell_TrayWnd", nullptr)) {
        if (GetTickCount64() >= end)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return true;
}

} // namespace

int main()
{
    Check(!ComCtlLoaded(), "comctl32 is loaded before main: the program imports it");
    {
        TProgramModules modules({
            {"SimpleTimer", nullptr, SimpleTimerShutdown},
            {"ZeltaTrayIcon", ZeltaTrayIconStartup, ZeltaTrayIconShutdown},
        });
        Check(WaitForTheShell(), "no notification area (Shell_TrayWnd)");
        Check(TaskbarCreatedMessage == RegisterWindowMessageA("TaskbarCreated"),
              "the start-up step registered no \"TaskbarCreated\"");
        TZeltaTrayIcon icon(nullptr);
        icon.Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
        icon.SetHint("start-up probe");
        Check(icon.AddToTray(), "the shell refused the icon");
        icon.SetHint("start-up probe, changed");
        TTextTrayIcon text(nullptr);
        text.SetText("42");
        text.SetIconVisible(true);
        text.SetText("7");
        text.SetIconVisible(false);
        Check(icon.RemoveFromTray(), "the shell refused the removal");
        Check(!ComCtlLoaded(), "comctl32 was loaded for a tray icon, which needs none of it");

        TImageList list(nullptr, 16, 16);
        TBitmap strip;
        strip.SetSize(32, 16);
        list.AddMasked(strip, clNone);
        Check(ComCtlLoaded(), "the image list was made without loading comctl32");
        Check(list.Count() == 2, "the image list on the library loaded late does not hold the two images added");
    }
    return failures ? 1 : 0;
}

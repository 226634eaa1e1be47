// The raw side of the start-up figure: one window class, one hidden window, one icon added; then it
// reports its moments to the bench, removes the icon and ends.
#include <windows.h>
#include <shellapi.h>

#include "RawNotifyData.h"
#include "StartupReport.h"

static LRESULT CALLBACK Procedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR CommandLine, int)
{
    bench::TStartupMoments moments;
    moments.Main = bench::CounterNow();
    WNDCLASSW cls{};
    cls.lpfnWndProc = Procedure;
    cls.hInstance = Instance;
    cls.lpszClassName = L"RawStartup";
    RegisterClassW(&cls);
    HWND wnd = CreateWindowExW(0, L"RawStartup", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Instance, nullptr);
    moments.Windows = bench::CounterNow();
    NOTIFYICONDATAW data = bench::RawNotifyData(wnd, LoadIcon(nullptr, IDI_APPLICATION), L"raw start-up");
    const bool accepted = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    moments.Added = bench::CounterNow();
    if (accepted)
        bench::ReportStartup(CommandLine, moments);
    Shell_NotifyIconW(NIM_DELETE, &data);
    DestroyWindow(wnd);
    return accepted ? 0 : 1;
}

// The raw side of the one-icon size row: the same icon (a copy of the stock picture, a tip) added
// with the Win32 API alone, on a hidden window of its own class.
#include <windows.h>
#include <shellapi.h>

#include "RawNotifyData.h"

static LRESULT CALLBACK Procedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSW cls{};
    cls.lpfnWndProc = Procedure;
    cls.hInstance = Instance;
    cls.lpszClassName = L"RawSizeTray";
    RegisterClassW(&cls);
    HWND wnd = CreateWindowExW(0, cls.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Instance, nullptr);
    HICON picture = CopyIcon(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)));
    NOTIFYICONDATAW data = bench::RawNotifyData(wnd, picture, L"ZeltaTray size");
    const bool added = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    Shell_NotifyIconW(NIM_DELETE, &data);
    DestroyIcon(picture);
    DestroyWindow(wnd);
    return added ? 0 : 1;
}

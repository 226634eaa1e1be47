// The raw side of the text-icon size row: "7" drawn over the stock picture at the small-icon size and
// added as an icon with a tip, with the Win32 API alone.
#include <windows.h>
#include <shellapi.h>

#include "RawNotifyData.h"
#include "RawTextIcon.h"

static LRESULT CALLBACK Procedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSW cls{};
    cls.lpfnWndProc = Procedure;
    cls.hInstance = Instance;
    cls.lpszClassName = L"RawSizeTextIcon";
    RegisterClassW(&cls);
    HWND wnd = CreateWindowExW(0, cls.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Instance, nullptr);
    HICON picture = bench::RawTextIcon(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)), L"7", 1);
    NOTIFYICONDATAW data = bench::RawNotifyData(wnd, picture, L"ZeltaTray size");
    const bool added = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    Shell_NotifyIconW(NIM_DELETE, &data);
    DestroyIcon(picture);
    DestroyWindow(wnd);
    return added ? 0 : 1;
}

// The raw side of the examples' and the demo's size rows: the examples' work with the Win32 API
// alone. An icon from the program's resources with a tip and a balloon on a click, a right-click menu
// with "Show balloon" and "Quit", and a text icon counting the seconds the program has run; a
// balloon at the start, a message loop until "Quit". Built with the examples' resources.
#include <windows.h>
#include <shellapi.h>

#include "RawNotifyData.h"
#include "RawTextIcon.h"

namespace {

constexpr UINT kCallback = WM_APP + 1;
constexpr UINT kShowBalloon = 1;
constexpr UINT kQuit = 2;

NOTIFYICONDATAW main;
NOTIFYICONDATAW counter;
HMENU menu;
int seconds;

void Balloon(const wchar_t* Title, const wchar_t* Text)
{
    main.uFlags = NIF_INFO;
    lstrcpynW(main.szInfoTitle, Title, 64);
    lstrcpynW(main.szInfo, Text, 256);
    main.dwInfoFlags = NIIF_INFO;
    Shell_NotifyIconW(NIM_MODIFY, &main);
}

void ShowCount(HWND Wnd)
{
    wchar_t text[4];
    const int length = wsprintfW(text, L"%d", seconds % 100);
    HICON previous = counter.hIcon;
    counter.hIcon = bench::RawTextIcon(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)), text, length);
    counter.uFlags = NIF_ICON;
    Shell_NotifyIconW(NIM_MODIFY, &counter); // the shell has the new picture before the old one goes
    if (previous)
        DestroyIcon(previous);
    static_cast<void>(Wnd);
}

LRESULT CALLBACK Procedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (Msg == kCallback && WParam == 1) {
        if (LParam == WM_LBUTTONUP)
            Balloon(L"Click", L"The icon was clicked.");
        if (LParam == WM_RBUTTONUP) {
            POINT at;
            GetCursorPos(&at);
            SetForegroundWindow(Wnd);
            const UINT chosen = static_cast<UINT>(
                TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, Wnd, nullptr));
            PostMessageW(Wnd, WM_NULL, 0, 0);
            if (chosen == kShowBalloon)
                Balloon(L"Hello", L"A balloon from the menu.");
            else if (chosen == kQuit)
                PostQuitMessage(0);
        }
        return 0;
    }
    if (Msg == WM_TIMER) {
        ++seconds;
        ShowCount(Wnd);
        return 0;
    }
    return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSW cls{};
    cls.lpfnWndProc = Procedure;
    cls.hInstance = Instance;
    cls.lpszClassName = L"RawSizeExample";
    RegisterClassW(&cls);
    HWND wnd = CreateWindowExW(0, cls.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Instance, nullptr);

    menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kShowBalloon, L"Show balloon");
    AppendMenuW(menu, MF_STRING, kQuit, L"Quit");

    HICON picture = static_cast<HICON>(LoadImageW(Instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                  GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    main = bench::RawNotifyData(wnd, picture, L"ZeltaTray example");
    main.uCallbackMessage = kCallback;
    counter = bench::RawNotifyData(wnd, nullptr, L"Seconds running");
    counter.uID = 2;
    counter.uCallbackMessage = kCallback;
    ShowCount(wnd);
    counter.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    Shell_NotifyIconW(NIM_ADD, &main);
    Shell_NotifyIconW(NIM_ADD, &counter);
    Balloon(L"ZeltaTray", L"The example is running. Right-click the icon for its menu.");
    SetTimer(wnd, 1, 1000, nullptr);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(wnd, 1);
    Shell_NotifyIconW(NIM_DELETE, &counter);
    Shell_NotifyIconW(NIM_DELETE, &main);
    DestroyIcon(counter.hIcon);
    DestroyIcon(picture);
    DestroyMenu(menu);
    DestroyWindow(wnd);
    return static_cast<int>(msg.wParam);
}

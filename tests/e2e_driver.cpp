// Drives the program running in Wine's virtual desktop "shell" from outside, for scripts/run.sh and
// scripts/taskbar-themes.sh:
//   e2e_driver show    waits for "Form1" and its tray icon, presses "Показать", waits for the balloon
//   e2e_driver close   closes "Form1" and waits for the program to end
//   e2e_driver menu    waits for two tray icons, right-clicks the first and leaves its menu open
// Exits 0 when the step was done, 1 with a message otherwise. Every wait is bounded.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "e2e_desktop.h"
#include "e2e_menu.h"

namespace {

int Fail(const char* What)
{
    std::fprintf(stderr, "e2e_driver: %s\n", What);
    return 1;
}

int ShowBalloon(HWND Form)
{
    if (!e2e::WaitUntil([] { return e2e::IconDrawnInSlot(0); }, 10000))
        return Fail("no icon in the notification area");
    HWND show = e2e::ChildWithText(Form, L"Показать");
    if (!show)
        return Fail("no button \"Показать\"");
    SendMessageW(show, BM_CLICK, 0, 0);
    if (!e2e::WaitUntil([] { return e2e::VisibleBalloon() != nullptr; }, 10000))
        return Fail("no balloon");
    return 0;
}

int CloseProgram(HWND Form)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(Form, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    PostMessageW(Form, WM_CLOSE, 0, 0);
    bool ended = process && WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
    if (process)
        CloseHandle(process);
    return ended ? 0 : Fail("the program did not end");
}

// A program without a form (an example): its menu, opened as a user opens it.
int OpenMenu()
{
    if (!e2e::WaitUntil([] { return e2e::IconDrawnInSlot(0) && e2e::IconDrawnInSlot(1); }, 15000))
        return Fail("no two icons in the notification area");
    for (int attempt = 0; attempt < 3; ++attempt) {
        e2e::RightClickFirstSlot();
        if (e2e::WaitUntil([] { return e2e::VisibleMenu() != nullptr; }, 3000))
            return 0;
    }
    return Fail("the menu did not open");
}

} // namespace

int main(int argc, char** argv)
{
    const bool show = argc == 2 && std::strcmp(argv[1], "show") == 0;
    const bool close = argc == 2 && std::strcmp(argv[1], "close") == 0;
    const bool menu = argc == 2 && std::strcmp(argv[1], "menu") == 0;
    if (!show && !close && !menu)
        return Fail("usage: e2e_driver show|close|menu");
    if (!e2e::JoinDesktop(30000))
        return Fail("the virtual desktop did not come up");
    if (menu)
        return OpenMenu();
    HWND form = e2e::WaitForForm(30000);
    if (!form)
        return Fail("no visible Form1");
    return show ? ShowBalloon(form) : CloseProgram(form);
}

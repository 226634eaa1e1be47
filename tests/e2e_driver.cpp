// Drives the program running in Wine's virtual desktop "shell" from outside, for scripts/run.sh:
//   e2e_driver show    waits for "Form1" and its tray icon, presses "Показать", waits for the balloon
//   e2e_driver close   closes "Form1" and waits for the program to end
// Exits 0 when the step was done, 1 with a message otherwise. Every wait is bounded.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "e2e_desktop.h"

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

} // namespace

int main(int argc, char** argv)
{
    const bool show = argc == 2 && std::strcmp(argv[1], "show") == 0;
    const bool close = argc == 2 && std::strcmp(argv[1], "close") == 0;
    if (!show && !close)
        return Fail("usage: e2e_driver show|close");
    if (!e2e::JoinDesktop(30000))
        return Fail("the virtual desktop did not come up");
    HWND form = e2e::WaitForForm(30000);
    if (!form)
        return Fail("no visible Form1");
    return show ? ShowBalloon(form) : CloseProgram(form);
}

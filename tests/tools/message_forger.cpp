// Another program that sends the library's windows what it likes, as any process on the desktop can:
// the tests start it to forge messages and shell calls from outside the program under test.
//
//   message_forger send <window> <message> <wparam> <lparam> [<message> <wparam> <lparam>]...
//   message_forger post <window> <message> <wparam> <lparam> [...]
//   message_forger delete-icon <window> <number>
//
// Numbers are hexadecimal (a window handle as printed with %p, a message, WPARAM, LPARAM and an
// icon's number). Each send waits for the answer, at most 10 s. The exit code is 0 when every
// message was delivered (for delete-icon: when the shell took the NIM_DELETE), 1 when one was not,
// 2 for a command line it does not understand.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <cwchar>

namespace {

UINT_PTR Number(const wchar_t* Text)
{
    return static_cast<UINT_PTR>(std::wcstoull(Text, nullptr, 16));
}

HWND Window(const wchar_t* Text)
{
    return reinterpret_cast<HWND>(Number(Text));
}

int Deliver(bool Send, HWND Target, int Count, wchar_t** Args)
{
    if (Count < 3 || Count % 3 != 0)
        return 2;
    for (int i = 0; i < Count; i += 3) {
        const auto message = static_cast<UINT>(Number(Args[i]));
        const WPARAM wParam = Number(Args[i + 1]);
        const auto lParam = static_cast<LPARAM>(Number(Args[i + 2]));
        DWORD_PTR answer = 0;
        const bool delivered = Send
            ? SendMessageTimeoutW(Target, message, wParam, lParam, SMTO_NORMAL, 10000, &answer) != 0
            : PostMessageW(Target, message, wParam, lParam) != FALSE;
        if (!delivered)
            return 1;
    }
    return 0;
}

// By window and number, as the shell knows every icon: the program under test did not ask for it.
int DeleteIcon(HWND Target, UINT Number)
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = Target;
    data.uID = Number;
    return Shell_NotifyIconW(NIM_DELETE, &data) ? 0 : 1;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4)
        return 2;
    const HWND target = Window(argv[2]);
    if (std::wcscmp(argv[1], L"send") == 0)
        return Deliver(true, target, argc - 3, argv + 3);
    if (std::wcscmp(argv[1], L"post") == 0)
        return Deliver(false, target, argc - 3, argv + 3);
    if (std::wcscmp(argv[1], L"delete-icon") == 0 && argc == 4)
        return DeleteIcon(target, static_cast<UINT>(Number(argv[3])));
    return 2;
}

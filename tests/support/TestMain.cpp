// Entry point of every test executable: GoogleTest with a process-wide watchdog, so a test that
// waits on the message loop can never hang a run.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

DWORD WINAPI Watchdog(LPVOID)
{
    Sleep(300000);
    std::fputs("watchdog: test executable ran for more than 300 s\n", stderr);
    std::fflush(stderr);
    ExitProcess(3);
}

} // namespace

int main(int argc, char** argv)
{
    // Never let a crash open a dialog box and wait for a click that never comes.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    CloseHandle(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

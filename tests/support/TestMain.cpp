// Entry point of every test executable: GoogleTest with a process-wide watchdog, so a test that
// waits on the message loop can never hang a run.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSkippedExitCode = 77;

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
    const int result = RUN_ALL_TESTS();
    // A skipped test proved nothing: the run is reported as skipped (tests/CMakeLists.txt maps this
    // code to ctest's skipped), never as passed. A failure still wins.
    if (result == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return kSkippedExitCode;
    return result;
}

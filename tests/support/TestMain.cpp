// Entry point of every test executable: GoogleTest with a process-wide watchdog, so a test that
// waits on the message loop can never hang a run, and the real cursor parked around every test.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "support/ParkedCursor.h"

namespace {

constexpr int kSkippedExitCode = 77;

DWORD WINAPI Watchdog(LPVOID)
{
    Sleep(300000);
    std::fputs("watchdog: test executable ran for more than 300 s\n", stderr);
    std::fflush(stderr);
    ExitProcess(3);
}

// Each test starts with the real cursor at its parking place and leaves it there, whatever it did
// with it and however it ended: no test inherits a cursor that another left on the taskbar
// (support/ParkedCursor.h says why that matters).
class CursorParker : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { parked_.emplace(); }
    void OnTestEnd(const testing::TestInfo&) override { parked_.reset(); }

private:
    std::optional<TParkedCursor> parked_;
};

} // namespace

int main(int argc, char** argv)
{
    // Never let a crash open a dialog box and wait for a click that never comes.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    CloseHandle(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new CursorParker); // owned by GoogleTest
    const int result = RUN_ALL_TESTS();
    // A skipped test proved nothing: the run is reported as skipped (tests/CMakeLists.txt maps this
    // code to ctest's skipped), never as passed. A failure still wins.
    if (result == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return kSkippedExitCode;
    return result;
}

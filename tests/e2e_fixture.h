#pragma once
// The end-to-end tests' fixture: a program started by Wine's explorer in the virtual desktop
// (`explorer /desktop=shell,640x400 <program>`), its processes in one job for the whole suite that
// kills them when the suite ends, however it ends; the test thread joins the desktop at the first
// start and stays there (e2e_desktop.h says why).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "e2e_desktop.h"
#include "support/ParkedCursor.h"

namespace e2e {

template <class Base = testing::Test>
class TOnVirtualDesktop : public Base {
protected:
    static void SetUpTestSuite() { job_ = new TJob; }
    static void TearDownTestSuite()
    {
        delete job_;
        job_ = nullptr;
    }

    // Starts the program at UnixPath on the virtual desktop and joins it; a fatal failure when
    // either cannot be done.
    static void StartOnDesktop(const char* UnixPath)
    {
        ASSERT_TRUE(job_->Start(L"C:\\windows\\explorer.exe /desktop=" + std::wstring(kDesktopName) + L",640x400 " +
                                WinePath(UnixPath)))
            << "cannot start Wine's explorer";
        if (!desktop_) {
            desktop_ = JoinDesktop(20000);
            // Parked before on the session's larger desktop, the cursor's place there is on this
            // desktop's taskbar: it rests at this desktop's parking place from now on.
            if (desktop_)
                ParkCursor();
        }
        ASSERT_NE(desktop_, nullptr) << "the virtual desktop did not come up";
    }

    // The processes of the last start: Wine's explorer and the program it started, not those of an
    // earlier test still on their way out.
    static std::vector<DWORD> Started() { return job_->LastStartedTree(); }

    // Holds the process that owns Window (the program started for this test) until EndProgram.
    void HoldProgramOf(HWND Window)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(Window, &pid);
        program_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
        ASSERT_NE(program_, nullptr) << "the started program's process";
    }
    // The program held, or null.
    HANDLE Program() const { return program_; }

    // The program held ends by itself within 5 s (after a choice of Quit, a close), with exit code 0.
    void ExpectProgramEndsWell() const
    {
        ASSERT_EQ(WaitForSingleObject(program_, 5000), WAIT_OBJECT_0) << "the program ends";
        DWORD exitCode = STILL_ACTIVE;
        ASSERT_TRUE(GetExitCodeProcess(program_, &exitCode));
        EXPECT_EQ(exitCode, 0u) << "a normal end";
    }

    // The end of each test (its TearDown): a program still running is asked to close through
    // CloseWindow when one is given, and must end within 5 s; otherwise (a test that stopped early)
    // it is ended. Either way its icons must leave the notification area, so the next test starts
    // with an empty one.
    void EndProgram(HWND CloseWindow)
    {
        if (!program_)
            return;
        if (WaitForSingleObject(program_, 0) == WAIT_TIMEOUT) {
            if (CloseWindow) {
                PostMessageW(CloseWindow, WM_CLOSE, 0, 0);
                EXPECT_EQ(WaitForSingleObject(program_, 5000), WAIT_OBJECT_0) << "the program did not end when closed";
            }
            if (WaitForSingleObject(program_, 0) == WAIT_TIMEOUT) {
                TerminateProcess(program_, 1);
                EXPECT_EQ(WaitForSingleObject(program_, 5000), WAIT_OBJECT_0) << "the program did not end";
            }
        }
        CloseHandle(program_);
        program_ = nullptr;
        EXPECT_TRUE(WaitUntil([] { return !IconDrawnInSlot(0); }, 3000)) << "the icons stayed after the program";
    }

private:
    HANDLE program_ = nullptr;
    static inline TJob* job_ = nullptr;
    static inline HDESK desktop_ = nullptr; // joined once, by the first test; this thread stays there
};

} // namespace e2e

// What the library reports of an error it may not throw (an exception stopped at a window
// procedure's edge) reaches a debugger: a GUI program has no console, so the debugger's output is
// where its developer sees it. The helper runs under this test as its debugger.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#if !defined(ZT_DIAGNOSTIC_HELPER)
#error "ZT_DIAGNOSTIC_HELPER: the path of tools/diagnostic_helper.cpp's program, set by the build"
#endif

namespace {

// The Windows path of a program of this build (the build gives the Unix one under Wine).
std::wstring ProgramPath(const char* Path)
{
    std::wstring wide(Path, Path + strlen(Path));
    if (!wide.empty() && wide[0] == L'/')
        wide = L"Z:" + wide;
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

// The text of an OUTPUT_DEBUG_STRING_EVENT, read from the debugged process.
std::string DebugString(HANDLE Process, const OUTPUT_DEBUG_STRING_INFO& Info)
{
    const size_t units = Info.nDebugStringLength;
    if (Info.fUnicode) {
        std::vector<wchar_t> wide(units + 1, L'\0');
        ReadProcessMemory(Process, Info.lpDebugStringData, wide.data(), units * sizeof(wchar_t), nullptr);
        return std::string(wide.begin(), wide.begin() + static_cast<long>(wcsnlen(wide.data(), units)));
    }
    std::vector<char> bytes(units + 1, '\0');
    ReadProcessMemory(Process, Info.lpDebugStringData, bytes.data(), units, nullptr);
    return std::string(bytes.data());
}

TEST(Diagnostics, AnExceptionStoppedAtAWindowProcedureReachesTheDebugger)
{
    std::wstring command = L"\"" + ProgramPath(ZT_DIAGNOSTIC_HELPER) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                               nullptr, &si, &pi))
        << "cannot start the helper: " << GetLastError();

    std::vector<std::string> output;
    DWORD exitCode = 99;
    for (bool running = true; running;) {
        DEBUG_EVENT event{};
        ASSERT_TRUE(WaitForDebugEvent(&event, 30000)) << "the helper hangs";
        DWORD answer = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case OUTPUT_DEBUG_STRING_EVENT:
            output.push_back(DebugString(pi.hProcess, event.u.DebugString));
            break;
        case EXCEPTION_DEBUG_EVENT:
            // The C++ throw and everything else the program handles itself, as without a debugger.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                answer = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case CREATE_PROCESS_DEBUG_EVENT:
            CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            exitCode = event.u.ExitProcess.dwExitCode;
            running = false;
            break;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, answer);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    EXPECT_EQ(exitCode, 0u) << "the handler ran and the program went on after the report";
    int reports = 0;
    for (const std::string& line : output)
        if (line.find("a planted failure in a handler") != std::string::npos)
            ++reports;
    EXPECT_EQ(reports, 1) << "the report on the debugger's output, once; seen: " << testing::PrintToString(output);
}

} // namespace

// What the library reports of an error it may not throw (an exception stopped at a window
// procedure's edge) reaches a debugger: a GUI program has no console, so the debugger's output is
// where its developer sees it. The helper runs under this test as its debugger.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <zeltatray/base/internal/BoundedText.h>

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

// The lines of the reports are put together in fixed buffers, cut at their end, never inside a
// UTF-8 character (a cut one would make the debugger's line fall back to the code page).
TEST(Diagnostics, BoundedTextCutsAtTheBufferEndAndNeverInsideACharacter)
{
    struct TCase {
        const char* name;
        size_t size;
        std::vector<std::string> parts; ///< "#<n>" adds the number n
        std::string expected;
        bool cut;
    };
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    const std::string eAcute = "\xC3\xA9";   // two bytes
    const TCase cases[] = {
        {"fits", 16, {"abc", "#42", "def"}, "abc42def", false},
        {"exactly fills", 4, {"ab", "c"}, "abc", false},
        {"cut in plain text", 4, {"abcdef"}, "abc", true},
        {"a later part after a cut is dropped", 5, {"abcdef", "x"}, "abcd", true},
        {"numbers, zero and the largest", 32, {"#0", " ", "#18446744073709551615"}, "0 18446744073709551615", false},
        {"a number cut like text", 4, {"#123456"}, "123", true},
        {"cut after the first of three bytes", 3, {"a" + euro}, "a", true},
        {"cut after two of three bytes", 4, {"a" + euro}, "a", true},
        {"a whole character fits, the next does not", 6, {"a" + euro + eAcute}, "a" + euro, true},
        {"cut inside a two-byte character", 3, {"b" + eAcute}, "b", true},
        {"a one-char buffer holds the end alone", 1, {"abc"}, "", true},
    };
    for (const TCase& c : cases) {
        std::vector<char> buffer(c.size, 'X');
        zelta::TBoundedText text(buffer.data(), buffer.size());
        for (const std::string& part : c.parts)
            if (part.size() > 1 && part[0] == '#')
                text.AddNumber(std::stoull(part.substr(1)));
            else
                text.AddText(part.c_str());
        EXPECT_EQ(text.Text(), c.expected) << c.name;
        EXPECT_EQ(text.Length(), c.expected.size()) << c.name;
        EXPECT_EQ(text.Cut(), c.cut) << c.name;
    }
    char tiny[8];
    zelta::TBoundedText nothing(tiny);
    EXPECT_STREQ(nothing.AddText(nullptr).Text(), "") << "a null text adds nothing";
}

struct TDebugRun {
    DWORD exitCode = 99;
    std::vector<std::string> output; ///< the debugger's output, string by string
};

// Runs the helper with Arguments as its debugger, to its end.
TDebugRun RunUnderDebugger(const wchar_t* Arguments)
{
    std::wstring command = L"\"" + ProgramPath(ZT_DIAGNOSTIC_HELPER) + L"\" " + Arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    TDebugRun run;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr,
                        &si, &pi)) {
        ADD_FAILURE() << "cannot start the helper: " << GetLastError();
        return run;
    }
    for (bool running = true; running;) {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, 30000)) {
            ADD_FAILURE() << "the helper hangs";
            TerminateProcess(pi.hProcess, 98);
            break;
        }
        DWORD answer = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case OUTPUT_DEBUG_STRING_EVENT:
            run.output.push_back(DebugString(pi.hProcess, event.u.DebugString));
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
            run.exitCode = event.u.ExitProcess.dwExitCode;
            running = false;
            break;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, answer);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return run;
}

int Count(const std::vector<std::string>& Lines, const std::string& Text)
{
    int count = 0;
    for (const std::string& line : Lines)
        if (line.find(Text) != std::string::npos)
            ++count;
    return count;
}

TEST(Diagnostics, AnExceptionStoppedAtAWindowProcedureReachesTheDebugger)
{
    const TDebugRun run = RunUnderDebugger(L"");
    EXPECT_EQ(run.exitCode, 0u) << "the handler ran and the program went on after the report";
    EXPECT_EQ(Count(run.output, "unhandled exception in window procedure (message "), 1)
        << testing::PrintToString(run.output);
    EXPECT_EQ(Count(run.output, "a planted failure in a handler"), 1)
        << "the report on the debugger's output, once; seen: " << testing::PrintToString(run.output);
}

// An exception that nothing catches ends the program through std::terminate, whose report goes
// where the library's others go (a GUI program's stderr reaches nobody): the exception's type as the
// compiler names it, and what it says. Then the program aborts, with abort()'s exit code.
TEST(Diagnostics, AnExceptionThatNothingCatchesIsReportedAndTheProgramAborts)
{
    const TDebugRun run = RunUnderDebugger(L"--uncaught");
    EXPECT_EQ(run.exitCode, 3u) << "abort()'s exit code";
#if defined(__GLIBCXX__)
    const std::string type = typeid(std::runtime_error).name();
    const std::string report =
        "terminate called: after throwing an exception of type " + type + ": a planted exception that nothing catches";
#else
    const std::string report =
        "terminate called: after throwing an exception: a planted exception that nothing catches";
#endif
    EXPECT_EQ(Count(run.output, report), 1) << "seen: " << testing::PrintToString(run.output);
}

} // namespace

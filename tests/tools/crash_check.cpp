// Starts crash_helper (beside this program), which crashes on purpose, and passes only when the
// crash itself is what ended it: the exit code is the access violation's, within a bound that a
// debugger left waiting would exceed. Anything else fails, a helper that cannot start included, so
// a crash that hangs in a debugger or a program that never ran cannot pass for a crash that fails
// fast. Under Wine, crash_check.sh also requires Wine's report of the page fault, which goes to the
// Unix error output and not to any handle of ours.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// A debugger waits for ever; a crash that ends at once takes well under a second, so the bound
// leaves room for a loaded machine's slow start.
constexpr DWORD kBoundMs = 30000;

std::wstring HelperPath()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"crash_helper.exe";
}

int Fail(const char* Why)
{
    std::printf("crash_check: FAILED: %s\n", Why);
    return 1;
}

} // namespace

int main()
{
    // The helper writes to this program's own output and error output.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + HelperPath() + L"\"";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return Fail("crash_helper.exe did not start");
    CloseHandle(process.hThread);
    const DWORD waited = WaitForSingleObject(process.hProcess, kBoundMs);
    if (waited != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hProcess);
        return Fail("the helper was still running after 30 s (a debugger waiting?)");
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    std::printf("crash_check: the helper ended with 0x%08lX\n", static_cast<unsigned long>(code));
    if (code != static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION))
        return Fail("that is not the access violation's code, 0xC0000005");
    std::printf("crash_check: the helper crashed with an access violation and ended at once\n");
    return 0;
}

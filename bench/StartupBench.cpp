// Start-up to icon accepted: a process is started and the clock stops when it reports that the shell
// accepted its icon. The project's program starts the library's modules and shows a TZeltaTrayIcon;
// the raw program registers a class, creates one window and adds one icon. Run in pairs, alternating.
#include <windows.h>

#include <string>

#include "BenchCore.h"
#include "Figures.h"

namespace bench {

namespace {

std::wstring BesideThisProgram(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, length);
    return dir.substr(0, dir.find_last_of(L"\\/") + 1) + name;
}

// Milliseconds from CreateProcess to the child's signal; negative when the child failed.
double TimeToAccepted(const std::wstring& program)
{
    const std::wstring eventName = L"ZeltaTrayBenchAccepted" + std::to_wstring(GetCurrentProcessId());
    HANDLE accepted = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    std::wstring commandLine = L"\"" + program + L"\" " + eventName;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const double start = NowUs();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(accepted);
        return -1;
    }
    HANDLE waits[2] = {accepted, pi.hProcess};
    const DWORD which = WaitForMultipleObjects(2, waits, FALSE, 30000);
    const double elapsed = (NowUs() - start) / 1000.0;
    WaitForSingleObject(pi.hProcess, 30000);
    DWORD exitCode = 1;
    GetExitCodeProcess(pi.hProcess, &exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(accepted);
    return which == WAIT_OBJECT_0 && exitCode == 0 ? elapsed : -1;
}

} // namespace

void StartupFigures()
{
    const std::wstring project = BesideThisProgram(L"bench_startup_project.exe");
    const std::wstring raw = BesideThisProgram(L"bench_startup_raw.exe");
    TRow row;
    row.Figure = "start-up to icon accepted (process start to NIM_ADD)";
    row.Unit = "ms";
    const int pairs = Sized(30, 1);
    int dropped = 0;
    TimeToAccepted(project); // the first start of each reads its files from disk
    TimeToAccepted(raw);
    for (int i = 0; i < pairs; ++i) {
        double p = 0;
        double b = 0;
        if (i % 2 == 0) {
            p = TimeToAccepted(project);
            b = TimeToAccepted(raw);
        } else {
            b = TimeToAccepted(raw);
            p = TimeToAccepted(project);
        }
        // A start that timed out or was refused (a busy shell) drops its pair; the figure stands on
        // the rest, and says how many there were.
        if (p < 0 || b < 0) {
            ++dropped;
            continue;
        }
        row.Project.push_back(p);
        row.Baseline.push_back(b);
    }
    if (row.Project.empty() || dropped * 2 > pairs)
        Fail("the start-up programs did not get their icons accepted");
    row.Note = std::to_string(row.Project.size()) + " pairs";
    if (dropped)
        row.Note += ", " + std::to_string(dropped) + " dropped";
    Add(std::move(row));
}

} // namespace bench

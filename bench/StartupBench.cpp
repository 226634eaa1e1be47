// Start-up to icon accepted: a process is started and the clock stops when it reports that the shell
// accepted its icon. The project's program starts the library's modules and shows a TZeltaTrayIcon;
// the raw program registers a class, creates one window and adds one icon. Run in pairs, alternating.
// Each program also reports when it reached main, made its windows and had its icon accepted, so
// the figure comes with where its time went. Beside it, the size on disk of small programs and the
// demo, each beside a raw program built the same way (bench/CMakeLists.txt).
#include <windows.h>

#include <string>

#include "BenchCore.h"
#include "Figures.h"
#include "StartupReport.h"

namespace bench {

namespace {

std::wstring BesideThisProgram(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, length);
    return dir.substr(0, dir.find_last_of(L"\\/") + 1) + name;
}

// One start, in milliseconds from CreateProcess: to main, to the windows, to the icon accepted (the
// child's signal). Total is negative when the child failed.
struct TStart {
    double Main = -1;
    double Windows = -1;
    double Total = -1;
};

double CounterToMs(LONGLONG From, LONGLONG To)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(To - From) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

TStart TimeToAccepted(const std::wstring& program)
{
    TStart result;
    const std::string eventName = "ZeltaTrayBenchAccepted" + std::to_string(GetCurrentProcessId());
    char blockName[128];
    StartupMomentsName(eventName.c_str(), blockName);
    HANDLE accepted = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
    HANDLE block =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(TStartupMoments), blockName);
    auto* moments = block ? static_cast<TStartupMoments*>(MapViewOfFile(block, FILE_MAP_ALL_ACCESS, 0, 0, 0)) : nullptr;
    auto release = [&] {
        if (moments)
            UnmapViewOfFile(moments);
        if (block)
            CloseHandle(block);
        CloseHandle(accepted);
    };
    if (!moments) {
        release();
        return result;
    }
    *moments = TStartupMoments{};
    std::wstring commandLine = L"\"" + program + L"\" " + std::wstring(eventName.begin(), eventName.end());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const LONGLONG start = CounterNow();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        release();
        return result;
    }
    HANDLE waits[2] = {accepted, pi.hProcess};
    const DWORD which = WaitForMultipleObjects(2, waits, FALSE, 30000);
    const LONGLONG signalled = CounterNow();
    WaitForSingleObject(pi.hProcess, 30000);
    DWORD exitCode = 1;
    GetExitCodeProcess(pi.hProcess, &exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (which == WAIT_OBJECT_0 && exitCode == 0 && moments->Main && moments->Windows) {
        result.Main = CounterToMs(start, moments->Main);
        result.Windows = CounterToMs(start, moments->Windows);
        result.Total = CounterToMs(start, signalled);
    }
    release();
    return result;
}

// The size of a program on disk, in KB; negative when it is not there.
double FileKb(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return static_cast<double>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) / 1024.0;
}

void SizeRow(const char* Figure, const wchar_t* Project, const wchar_t* Baseline, const char* BaselineIs)
{
    const std::wstring folder = L"stripped\\";
    const double project = FileKb(BesideThisProgram((folder + Project).c_str()));
    const double baseline = FileKb(BesideThisProgram((folder + Baseline).c_str()));
    if (project < 0 || baseline < 0) {
        Fail(std::string("a program to measure is missing: ") + Figure);
        return;
    }
    TRow row;
    row.Figure = Figure;
    row.Unit = "KB";
    row.Project = {project};
    row.Baseline = {baseline};
    // Both sides built by this build's compiler with the project's flags and the static runtime, and
    // without symbols (stripped; MSVC's linker puts them in the .pdb).
    row.Note = std::string("no symbols, static runtime; raw: ") + BaselineIs;
    Add(std::move(row));
}

} // namespace

void StartupFigures()
{
    const std::wstring project = BesideThisProgram(L"bench_startup_project.exe");
    const std::wstring raw = BesideThisProgram(L"bench_startup_raw.exe");
    TRow toMain, toWindows, total;
    toMain.Figure = "start-up: process start to main";
    toWindows.Figure = "start-up: process start to its windows";
    total.Figure = "start-up to icon accepted (process start to NIM_ADD)";
    for (TRow* row : {&toMain, &toWindows, &total})
        row->Unit = "ms";
    const int pairs = Sized(30, 1);
    int dropped = 0;
    TimeToAccepted(project); // the first start of each reads its files from disk
    TimeToAccepted(raw);
    for (int i = 0; i < pairs; ++i) {
        TStart p, b;
        Alternate(
            i, [&] { p = TimeToAccepted(project); }, [&] { b = TimeToAccepted(raw); });
        // A start that timed out or was refused (a busy shell) drops its pair; the figure stands on
        // the rest, and says how many there were.
        if (p.Total < 0 || b.Total < 0) {
            ++dropped;
            continue;
        }
        toMain.Project.push_back(p.Main);
        toMain.Baseline.push_back(b.Main);
        toWindows.Project.push_back(p.Windows);
        toWindows.Baseline.push_back(b.Windows);
        total.Project.push_back(p.Total);
        total.Baseline.push_back(b.Total);
    }
    if (total.Project.empty() || dropped * 2 > pairs)
        Fail("the start-up programs did not get their icons accepted");
    total.Note = std::to_string(total.Project.size()) + " pairs";
    if (dropped)
        total.Note += ", " + std::to_string(dropped) + " dropped";
    toMain.Note = "the loader and static initialisation";
    toWindows.Note = "project: application and tray windows; raw: its one window";
    Add(std::move(toMain));
    Add(std::move(toWindows));
    Add(std::move(total));
}

void SizeFigures()
{
    SizeRow("program size: one icon, no form (ZeltaTray::tray)", L"size_tray.exe", L"size_raw_tray.exe",
            "the same icon");
    SizeRow("program size: a text icon, no form (ZeltaTray::tray)", L"size_texticon.exe", L"size_raw_texticon.exe",
            "the same text drawn over the same picture");
    SizeRow("program size: examples/tray_app (application object)", L"tray_app.exe", L"size_raw_example.exe",
            "the examples' work");
    SizeRow("program size: examples/own_loop (its own message loop)", L"own_loop.exe", L"size_raw_example.exe",
            "the examples' work");
    SizeRow("program size: the demo (app.exe, forms and form reader)", L"app.exe", L"size_raw_example.exe",
            "the examples' work");
}

} // namespace bench

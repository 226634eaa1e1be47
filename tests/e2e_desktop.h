#pragma once
// Looking at the program from outside, in Wine's virtual desktop "shell" (made by
// `explorer /desktop=shell,640x400 app.exe`): joining that desktop, finding the program's windows,
// the shell's balloon, the taskbar's buttons and the icons it draws. Shared by the end-to-end test
// and by the driver that scripts/run.sh uses for the screenshot.
//
// Windows of another desktop are invisible to FindWindow, the screen DC and the like, so a thread
// that looks must first join the desktop with SetThreadDesktop, which the system allows only to a
// thread with no windows of its own.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/WindowProbe.h"

namespace e2e {

inline constexpr wchar_t kDesktopName[] = L"shell";
// The taskbar draws its first icon in the last 20x20 pixels of the screen, the next one to its left.
inline constexpr int kIconSlot = 20;

// Polls Done every 20 ms until it answers true or TimeoutMs passes; answers Done().
inline bool WaitUntil(const std::function<bool()>& Done, DWORD TimeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + TimeoutMs;
    while (!Done()) {
        if (GetTickCount64() >= deadline)
            return Done();
        Sleep(20);
    }
    return true;
}

inline std::wstring ClassOf(HWND Wnd)
{
    wchar_t name[128] = {};
    GetClassNameW(Wnd, name, 128);
    return name;
}

// The child window of Parent with that text, or 0.
inline HWND ChildWithText(HWND Parent, const std::wstring& Text)
{
    for (HWND child = GetWindow(Parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (WindowText(child) == Text)
            return child;
    return nullptr;
}

// The shell's balloon: a visible tooltip window with the balloon style; 0 when none shows.
inline HWND VisibleBalloon()
{
    for (HWND w = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w;
         w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr))
        if (IsWindowVisible(w) && (GetWindowLongW(w, GWL_STYLE) & TTS_BALLOON))
            return w;
    return nullptr;
}

// The taskbar's buttons for program windows (the start button, at the taskbar's left edge, aside).
inline int TaskbarButtons()
{
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT bar;
    GetWindowRect(taskbar, &bar);
    int count = 0;
    for (HWND child = GetWindow(taskbar, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        count += IsWindowVisible(child) && ClassOf(child) == L"Button" && r.left > bar.left;
    }
    return count;
}

// Whether the notification area shows an icon in slot Index (0: the rightmost), read from the
// screen: some pixel inside the slot differs from the taskbar's own colour.
inline bool IconDrawnInSlot(int Index)
{
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    HDC dc = GetDC(nullptr);
    const COLORREF taskbar = GetPixel(dc, screen.right - 3 * kIconSlot, screen.bottom - 2);
    bool drawn = false;
    const int right = screen.right - Index * kIconSlot;
    for (int y = screen.bottom - kIconSlot + 2; y < screen.bottom - 2 && !drawn; ++y)
        for (int x = right - kIconSlot + 2; x < right - 2 && !drawn; ++x)
            drawn = GetPixel(dc, x, y) != taskbar;
    ReleaseDC(nullptr, dc);
    return drawn;
}

// Visibility cannot be asked from another desktop (the answer is always no): the taskbar's
// existence tells that its explorer has set the desktop up.
inline BOOL CALLBACK NoteTaskbar(HWND Wnd, LPARAM Found)
{
    if (ClassOf(Wnd) == L"Shell_TrayWnd")
        *reinterpret_cast<bool*>(Found) = true;
    return TRUE;
}

// Waits until the desktop exists with its taskbar, then moves the calling thread onto it. Returns
// the desktop, kept open for as long as the thread stays there; 0 on timeout or refusal.
inline HDESK JoinDesktop(DWORD TimeoutMs)
{
    HDESK desktop = nullptr;
    auto taskbarExists = [&desktop] {
        if (!desktop)
            desktop = OpenDesktopW(kDesktopName, 0, FALSE, GENERIC_ALL);
        bool found = false;
        if (desktop)
            EnumDesktopWindows(desktop, NoteTaskbar, reinterpret_cast<LPARAM>(&found));
        return found;
    };
    if (WaitUntil(taskbarExists, TimeoutMs) && SetThreadDesktop(desktop))
        return desktop;
    if (desktop)
        CloseDesktop(desktop);
    return nullptr;
}

// The program's visible window "Form1" on the joined desktop; 0 when it did not show in time.
inline HWND WaitForForm(DWORD TimeoutMs)
{
    HWND form = nullptr;
    WaitUntil([&form] { return (form = FindWindowW(nullptr, L"Form1")) != nullptr && IsWindowVisible(form); },
              TimeoutMs);
    return form && IsWindowVisible(form) ? form : nullptr;
}

// A program's path for Wine: its Unix path on drive Z.
inline std::wstring WinePath(const char* UnixPath)
{
    std::wstring path = L"Z:";
    for (const char* c = UnixPath; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return path;
}

// The processes started by the tests, killed together when the job closes.
class TJob {
public:
    TJob()
    {
        job_ = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    ~TJob()
    {
        TerminateJobObject(job_, 1);
        CloseHandle(job_);
    }
    TJob(const TJob&) = delete;
    TJob& operator=(const TJob&) = delete;

    // Starts CommandLine suspended, puts it in the job, then lets it run. False when it cannot start.
    bool Start(std::wstring CommandLine)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, CommandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                            &startup, &process))
            return false;
        AssignProcessToJobObject(job_, process.hProcess);
        lastStarted_ = process.dwProcessId;
        ResumeThread(process.hThread);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }

    // The process last started and every process it started, and they in turn, still running.
    std::vector<DWORD> LastStartedTree() const
    {
        std::vector<DWORD> tree{lastStarted_};
        std::vector<std::pair<DWORD, DWORD>> parents; // (process, its parent)
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            return tree;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
            parents.emplace_back(entry.th32ProcessID, entry.th32ParentProcessID);
        CloseHandle(snapshot);
        for (size_t i = 0; i < tree.size(); ++i)
            for (const auto& [process, parent] : parents)
                if (parent == tree[i] && std::find(tree.begin(), tree.end(), process) == tree.end())
                    tree.push_back(process);
        return tree;
    }

private:
    HANDLE job_;
    DWORD lastStarted_ = 0;
};

} // namespace e2e

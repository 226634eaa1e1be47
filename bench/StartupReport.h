#pragma once
// How a start-up program tells the bench where its time went: the performance counter when it
// reached main, when its windows were made, and when the shell accepted its icon, written to a
// shared block named after the event on its command line, then the event set. Header-only and on
// nothing but the Win32 headers (no std::string), so the raw program stays a raw program.
#include <windows.h>

namespace bench {

struct TStartupMoments {
    LONGLONG Main = 0;    // entry of WinMain: after the loader and every static initialiser
    LONGLONG Windows = 0; // the program's hidden windows made
    LONGLONG Added = 0;   // NIM_ADD answered with success
};

inline LONGLONG CounterNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The shared block's name for an event name: the name with "Moments" after it.
inline void StartupMomentsName(const char* EventName, char (&Name)[128])
{
    lstrcpynA(Name, EventName, 100);
    lstrcatA(Name, "Moments");
}

inline void ReportStartup(const char* EventName, const TStartupMoments& Moments)
{
    char name[128];
    StartupMomentsName(EventName, name);
    if (HANDLE block = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name)) {
        if (void* view = MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, sizeof Moments)) {
            CopyMemory(view, &Moments, sizeof Moments);
            UnmapViewOfFile(view);
        }
        CloseHandle(block);
    }
    if (HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, EventName)) {
        SetEvent(event);
        CloseHandle(event);
    }
}

} // namespace bench

#pragma once
// Watching the system timer seam for one scope: every SetTimer and KillTimer the shared timer window
// makes is noted, then forwarded to the real API, so the timers still tick. Tests assert which timer
// was armed, with which period, in which order, instead of how long a tick took.
#include <windows.h>

#include <string>
#include <vector>

#include <zeltatray/timer/internal/SystemTimers.h>

class TSystemTimerLog {
public:
    TSystemTimerLog();  // replaces SystemTimers() until destroyed
    ~TSystemTimerLog(); // puts the previous functions back
    TSystemTimerLog(const TSystemTimerLog&) = delete;
    TSystemTimerLog& operator=(const TSystemTimerLog&) = delete;

    // The calls for timer Ident since the start or the last Clear, in order: "Set <period>", "Kill".
    std::vector<std::string> For(UINT_PTR Ident) const;
    // The period of the last SetTimer for Ident; 0 when there was none.
    UINT LastPeriod(UINT_PTR Ident) const;
    void Clear() { calls_.clear(); }

private:
    struct Call {
        UINT_PTR Ident;
        std::string Text;
        UINT Period;
    };
    zelta::TSystemTimerApi saved_;
    std::vector<Call> calls_;
};

/*
 * Swaps the timer functions for lambdas that note each call and pass it on, then answers queries
 * by filtering the notes by timer identifier.
 */
#include "support/SystemTimerLog.h"

using namespace zelta;

TSystemTimerLog::TSystemTimerLog() : saved_(SystemTimers())
{
    const TSystemTimerApi real = RealSystemTimers();
    // The lambdas hold this, so the log must stay in place until the destructor restores the saved
    // functions.
    SystemTimers().SetTimer = [this, real](HWND window, UINT_PTR ident, UINT period) {
        calls_.push_back({ident, "Set " + std::to_string(period), period});
        return real.SetTimer(window, ident, period);
    };
    SystemTimers().KillTimer = [this, real](HWND window, UINT_PTR ident) {
        calls_.push_back({ident, "Kill", 0});
        return real.KillTimer(window, ident);
    };
}

TSystemTimerLog::~TSystemTimerLog()
{
    SystemTimers() = saved_;
}

std::vector<std::string> TSystemTimerLog::For(UINT_PTR Ident) const
{
    std::vector<std::string> texts;
    for (const Call& call : calls_)
        if (call.Ident == Ident)
            texts.push_back(call.Text);
    return texts;
}

UINT TSystemTimerLog::LastPeriod(UINT_PTR Ident) const
{
    UINT period = 0;
    // Later calls overwrite earlier ones and kills are passed over: Set 50, Set 20, Kill gives 20.
    for (const Call& call : calls_)
        if (call.Ident == Ident && call.Text != "Kill")
            period = call.Period;
    return period;
}

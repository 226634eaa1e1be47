#pragma once
// Running the thread's message loop from a test, always bounded by a timeout. A test waits for a
// condition, never for a time: there is no "pump for N ms" here on purpose.
#include <windows.h>

#include <functional>

// Dispatches messages until Done answers true or TimeoutMs passes; answers Done().
bool PumpUntil(const std::function<bool()>& Done, DWORD TimeoutMs);
// Dispatches the messages waiting now (posted ones, and those other threads sent), then returns.
void PumpWaiting();
// Application->Run, ended by a thread timer (Terminate) after TimeoutMs when nothing else ends it;
// answers whether Run ended by itself first.
bool RunWithin(DWORD TimeoutMs);

#pragma once
// Running the thread's message loop from a test, always bounded by a timeout.
#include <windows.h>

#include <functional>

// Dispatches messages until Done answers true or TimeoutMs passes; answers Done().
bool PumpUntil(const std::function<bool()>& Done, DWORD TimeoutMs);
// Dispatches messages for Ms milliseconds.
void PumpFor(DWORD Ms);

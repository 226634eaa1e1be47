#pragma once
// A variable of the test run's environment (a fuzz test's seed), read through Win32: cl deprecates
// getenv, and this needs no buffer of the CRT's.
#include <windows.h>

#include <optional>
#include <string>

// The variable's text, or nothing when it is not set or empty.
inline std::optional<std::string> EnvironmentText(const char* Name)
{
    std::string text(64, '\0');
    for (;;) {
        const DWORD length = GetEnvironmentVariableA(Name, text.data(), static_cast<DWORD>(text.size()));
        if (length == 0)
            return std::nullopt;
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        text.resize(length); // too small: length is the size it needs, its zero included
    }
}

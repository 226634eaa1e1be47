/*
 * Formats one "Where: What" line, cut to 1023 bytes, and sends it to both the debugger and stderr.
 */
#include <zeltatray/base/internal/Diagnostics.h>

#include <windows.h>

#include <cstdio>

namespace zelta {

void ReportDiagnostic(const char* Where, const char* What) noexcept
{
    char line[1024];
    std::snprintf(line, sizeof line, "%s: %s\n", Where, What);
    OutputDebugStringA(line);
    std::fputs(line, stderr);
    std::fflush(stderr);
}

} // namespace zelta

#include <zeltatray/base/internal/Diagnostics.h>

#include <windows.h>

#include <cstdio>
#include <iterator>

namespace zelta {

namespace {

// The line to the debugger's output in UTF-16, so that a debugger or DebugView shows any language:
// the library's texts are UTF-8; one that is not is taken in the system's code page instead.
void SendToDebugger(const char* Line) noexcept
{
    wchar_t wide[1024];
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Line, -1, wide, static_cast<int>(std::size(wide)));
    if (length == 0)
        length = MultiByteToWideChar(CP_ACP, 0, Line, -1, wide, static_cast<int>(std::size(wide)));
    if (length == 0)
        OutputDebugStringA(Line); // longer than the buffer: as it is
    else
        OutputDebugStringW(wide);
}

} // namespace

void ReportDiagnostic(const char* Where, const char* What) noexcept
{
    char line[1024];
    std::snprintf(line, sizeof line, "%s: %s\n", Where, What);
    SendToDebugger(line);
    // A program linked as a GUI program has no console: stderr reaches only a redirected stream.
    std::fputs(line, stderr);
    std::fflush(stderr);
}

} // namespace zelta

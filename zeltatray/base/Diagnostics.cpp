#include <zeltatray/base/internal/Diagnostics.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <typeinfo>

#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif

#include <zeltatray/base/internal/BoundedText.h>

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
    char buffer[1024];
    TBoundedText line(buffer, sizeof buffer - 1); // room kept for the line's end
    line.AddText(Where).AddText(": ").AddText(What);
    buffer[line.Length()] = '\n';
    buffer[line.Length() + 1] = '\0';
    SendToDebugger(buffer);
    // A program linked as a GUI program has no console: stderr reaches only a redirected stream.
    std::fputs(buffer, stderr);
    std::fflush(stderr);
}

void ReportTermination() noexcept
{
    char buffer[1024];
    TBoundedText line(buffer);
    if (!std::current_exception()) {
        ReportDiagnostic("terminate called", "without an active exception");
        return;
    }
    line.AddText("after throwing an exception");
#if defined(__GLIBCXX__)
    // The type's name as the compiler keeps it (mangled): a demangler would be the largest part of
    // every program that links the library.
    if (const std::type_info* type = abi::__cxa_current_exception_type())
        line.AddText(" of type ").AddText(type->name());
#endif
    try {
        throw;
    } catch (const std::exception& e) {
        line.AddText(": ").AddText(e.what());
    } catch (...) {
    }
    ReportDiagnostic("terminate called", line.Text());
}

} // namespace zelta

#if defined(__GLIBCXX__)
// libstdc++'s default terminate handler, replaced: this object is linked into every program that
// uses the library's components, ahead of libstdc++, so the runtime's own (which writes to stderr
// alone, where a GUI program has no console, and links a demangler of some 46 KB) is not linked.
// A program that sets its own handler with std::set_terminate still gets its own.
namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    static bool reporting = false;
    if (!reporting) { // an exception thrown while reporting terminates again: report once
        reporting = true;
        zelta::ReportTermination();
    }
    std::abort();
}

} // namespace __gnu_cxx
#endif

#pragma once
// Where the library reports a failure that it may not throw and no caller is there to receive: an
// exception stopped at a window procedure's edge, an error swallowed on a path that must go on.

namespace zelta {

// Writes the line "Where: What" to the debugger's output (OutputDebugStringW: a debugger, or
// DebugView for a program that runs without one) and to stderr, where a console or a redirect sees it.
// Allocates nothing and never throws, so it may report running out of memory.
void ReportDiagnostic(const char* Where, const char* What) noexcept;

// Reports why std::terminate was called, as ReportDiagnostic does: "terminate called: after throwing
// an exception of type T: what()" for the exception in flight, or "without an active exception".
// With libstdc++ the library's replacement of its default terminate handler calls it, then aborts.
void ReportTermination() noexcept;

} // namespace zelta

#pragma once
/// \file
/// The one GUI thread, and how other threads hand it work. Every component of the library belongs to
/// the thread that made the shared tray window (the first tray icon's thread, the one that runs the
/// message loop); a tray component's method called from another thread raises EInvalidOperation
/// naming that rule, before it touches anything. Other threads hand work over with PostToGuiThread.
#include <functional>

namespace zelta {

/// Queues Work for the GUI thread, from any thread: it runs there inside the message loop (the
/// program's own loop or Application->Run), through the shared tray window, after the work posted
/// before it (in the order the calls queued it, when several threads post), and never nested in
/// other posted work. Work queued while the window lives is never lost: it runs, or goes with the
/// window (destroyed unrun, on the GUI thread, when the last tray component goes). An exception
/// that leaves Work is reported on the debugger's output and the next work runs. False, with Work
/// not queued, when there is no shared tray window to take it (no tray component lives), or when
/// Work is empty.
bool PostToGuiThread(std::function<void()> Work);

/// Whether the calling thread may use the library's components now: it is the GUI thread, or there
/// is no shared tray window (the next tray component made makes it, and its thread the GUI thread).
bool OnGuiThread();

} // namespace zelta

#pragma once
/// \file
/// The shared tray window's side of PostToGuiThread and of the one-GUI-thread rule (GuiThread.h).
#include <windows.h>

namespace zelta {

/// The message that wakes the shared tray window to run posted work. Any process may post it: it
/// only runs what this process queued, and a forged one finds nothing or runs the work a little
/// early, in order, on the GUI thread all the same.
constexpr UINT kRunGuiWorkMessage = WM_USER + 1025;

/// The shared tray window Window was made on the calling thread, which is the GUI thread from now on.
void AttachGuiWork(HWND Window);
/// The shared tray window goes: what is still queued is destroyed unrun, and posting answers false.
void DetachGuiWork();
/// On the GUI thread, at kRunGuiWorkMessage: runs the queued work, in order; nothing when called
/// inside work that is running (it goes on after that work).
void RunGuiWork();
/// On the GUI thread, at any message of the window: wakes it again when an earlier wake could not
/// be posted (a full message queue).
void RetryGuiWake();

/// Raises EInvalidOperation, naming Method and the rule, when the calling thread is not the GUI
/// thread. A thread-id compare; it reads nothing of the component.
void RequireGuiThread(const char* Method);

} // namespace zelta

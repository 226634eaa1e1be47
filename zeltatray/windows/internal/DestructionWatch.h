#pragma once
// The thread's watch over the destruction of its windows, behind IsDestructionNotice.
#include <windows.h>

namespace zelta {

// Starts watching the calling thread's window destructions, once per thread; every window of ours
// (and every window we subclass) is made or hooked after it. Throws EOSError when the system
// refuses the hook.
void WatchDestructions();

// Whether Msg, arriving now at Wnd, is the last message of a window that the system is really
// destroying (Wnd or one of its ancestors went through DestroyWindow), however it was delivered.
// Any process can send or post WM_NCDESTROY; such a forged notice answers false.
bool IsDestructionNotice(HWND Wnd, UINT Msg);

} // namespace zelta

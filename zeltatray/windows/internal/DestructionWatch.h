#pragma once
// The thread's watch over the destruction of its windows, behind IsDestructionNotice.
#include <windows.h>

namespace zelta {

// Starts watching the calling thread's window destructions, once per thread; every window of ours
// (and every window we subclass) is made or hooked after it. Throws EOSError when the system
// refuses the hook.
void WatchDestructions();

} // namespace zelta

#pragma once
/// \file
/// Letting a message through the filter the system puts between a program that runs with more
/// rights (as administrator) and the programs with fewer, the shell among them.
#include <windows.h>

namespace zelta {

/// The system's ChangeWindowMessageFilterEx (Windows 7 and newer), with its last parameter left
/// opaque: the headers may be compiled for an older system.
using TChangeMessageFilterFunc = BOOL(WINAPI*)(HWND Wnd, UINT Msg, DWORD Action, void* Status);

/// The function the filter is changed through: the system's, looked up in user32 on first use, null
/// where the system has no filter. Tests put their own in and the previous one back.
TChangeMessageFilterFunc& ChangeMessageFilterFunction();

/// Lets Msg reach Wnd from processes with fewer rights (MSGFLT_ALLOW). Answers whether the filter
/// took it; false where the system has none (then nothing filters it either).
bool AllowMessageFromLowerRights(HWND Wnd, UINT Msg);

} // namespace zelta

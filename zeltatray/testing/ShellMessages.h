#pragma once
/// \file
/// The messages the shell and the system send to a program's tray windows, sent the same way: the
/// callbacks of an icon in either layout, a timer's tick, the "TaskbarCreated" broadcast. Each goes
/// through the window's real procedure, synchronously.
#include <windows.h>

#include <zeltatray/testing/ShellRecord.h>
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

namespace zelta {

/// The classic and version-3 layout: the icon's identifier in WPARAM, the notification in LPARAM.
LRESULT SendCallback(const TZeltaTrayIcon& Icon, LPARAM Notification);
/// The version-4 layout: the notification and the identifier in LPARAM, the screen position (X, Y)
/// in WPARAM.
LRESULT SendVersion4Callback(const TZeltaTrayIcon& Icon, UINT Notification, int X, int Y);
/// To an icon the shell holds, in the layout its version asks for, at At.
LRESULT SendCallback(const TShownIcon& Icon, UINT Notification, POINT At);
/// WM_TIMER with the timer's identifier, to the shared timer window; dropped unless it runs.
LRESULT DeliverTick(const TSimpleTimer& Timer);
/// The shell's word that its taskbar was made again, to every top-level window.
void BroadcastTaskbarCreated();

} // namespace zelta

#pragma once
// The forms layer's host of tray icons (tray/TrayIconHost.h): minimize to tray, the start-up
// decision, the restore command, and the foreground for the popup menu.

namespace zelta {

/// Makes every tray icon made from now on take the forms layer's host; the application object and
/// every windowed control call it when made, so a form program never needs to.
void InstallTrayIconFormHost();

} // namespace zelta

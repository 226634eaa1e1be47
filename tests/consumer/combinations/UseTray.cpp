// The combinations' use of ZeltaTray::tray: 0 when it did its work, 1 (and a line on stderr) when not.
#include <windows.h>

#include <cstdio>

#include <zeltatray/tray/ZeltaTrayIcon.h>

namespace {

int Check(bool Passed, const char* What)
{
    if (Passed)
        return 0;
    std::fprintf(stderr, "FAILED: %s\n", What);
    return 1;
}

} // namespace

int UseTray()
{
    zelta::TZeltaTrayIcon icon(nullptr);
    icon.SetHint("tray");
    return Check(icon.TrayIconMetrics().Width > 0, "tray: the tray's picture size is known");
}

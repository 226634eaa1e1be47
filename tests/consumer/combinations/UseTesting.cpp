// The combinations' use of ZeltaTray::testing: 0 when it did its work, 1 (and a line on stderr) when not.
#include <windows.h>

#include <cstdio>

#include <zeltatray/testing/ShellRecorder.h>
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

int UseTesting()
{
    zelta::TShellRecorder shell; // answers for the shell: no notification area needed
    zelta::TZeltaTrayIcon icon(nullptr);
    icon.SetHint("kit");
    icon.SetIconVisible(true);
    return Check(shell.FindIcon("kit").has_value(), "testing: the recorder holds the icon added");
}

// A user's test of the user's own tray code, with the package's test kit and plain checks: a job
// runner whose icon shows an error balloon naming a failed job and asks again for the icon when the
// taskbar comes back. Exit code 0 when every check holds; needs no notification area.
#include <windows.h>

#include <cstdio>
#include <string>

#include <zeltatray/menus/Menus.h>
#include <zeltatray/testing/ShellRecorder.h>
#include <zeltatray/testing/TrayDriver.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

// The user's code under test.
class TJobTray {
public:
    TJobTray()
    {
        auto* run = new zelta::TMenuItem(&menu_);
        run->SetCaption("Run job");
        run->OnClick = [this](zelta::TObject*) { Failed("nightly"); };
        menu_.Items()->Add(run);
        icon_.SetHint("Jobs");
        icon_.SetPopupMenu(&menu_);
        icon_.SetNotifyBehavior(2);
        icon_.SetIconVisible(true);
    }
    void Failed(const std::string& Job) { icon_.ShowBalloon("Job failed", Job + " failed", zelta::bikError, 10); }

private:
    zelta::TPopupMenu menu_{nullptr};
    zelta::TZeltaTrayIcon icon_{nullptr};
};

int failures = 0;

void Check(bool Passed, const char* What)
{
    if (!Passed) {
        std::fprintf(stderr, "FAILED: %s\n", What);
        ++failures;
    }
}

int main()
{
    zelta::TShellRecorder shell;
    zelta::TTrayDriver user(shell);
    shell.RefuseNext(NIM_ADD); // no taskbar yet
    TJobTray tray;
    Check(shell.Icons().empty(), "no icon without a taskbar");
    user.TaskbarCreated();
    Check(shell.FindIcon("Jobs") && shell.FindIcon("Jobs")->Version == 4, "the icon comes with the taskbar");
    Check(user.RightClick("Jobs", "Run job"), "the menu has \"Run job\"");
    const auto balloon = shell.LastBalloon("Jobs");
    Check(balloon && balloon->Text == "nightly failed" && balloon->Kind == zelta::bikError, "an error balloon");
    return failures;
}

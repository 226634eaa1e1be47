// The example program's own tray behaviour, tested as a program built on the library tests its tray
// code: with ZeltaTray::testing's recorder answering for the shell (no notification area, no
// desktop needed) and its driver acting as the user. No test framework: each check prints what it
// found when it fails, and the exit code is the count of failures.
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

#include <zeltatray/forms/Program.h>
#include <zeltatray/controls/Forms.h>
#include <zeltatray/testing/ShellRecorder.h>
#include <zeltatray/testing/TrayDriver.h>

#include "../ExampleTray.h"

namespace {

int failures = 0;

void Check(bool Passed, const char* What)
{
    if (!Passed) {
        std::fprintf(stderr, "FAILED: %s\n", What);
        ++failures;
    }
}

// The last balloon of the icon with that tip, as "title: text", or "(none)".
std::string BalloonOf(const zelta::TShellRecorder& Shell, const char* Tip)
{
    const auto balloon = Shell.LastBalloon(Tip);
    return balloon ? balloon->Title + ": " + balloon->Text : "(none)";
}

void CheckBalloon(const zelta::TShellRecorder& Shell, const std::string& Expected, const char* What)
{
    const std::string shown = BalloonOf(Shell, "ZeltaTray example");
    if (shown != Expected)
        std::fprintf(stderr, "  balloon: \"%s\", expected \"%s\"\n", shown.c_str(), Expected.c_str());
    Check(shown == Expected, What);
}

bool QuitPosted()
{
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

} // namespace

int main()
{
    using namespace zelta;
    //! [test kit]
    zelta::TProgramModules program; // as the program's main has it
    zelta::TShellRecorder shell;    // in the shell's place while the test runs
    zelta::TTrayDriver user(shell);
    //! [test kit]
    {
        //! [test kit checks]
        TExampleTray tray([] { zelta::Application->Terminate(); }); // the program's own Quit

        Check(shell.Icons().size() == 2, "the program shows two icons");
        Check(shell.FindIcon("ZeltaTray example").has_value(), "the main icon with its tip");
        Check(shell.FindIcon("Seconds running").has_value(), "the counter with its tip");
        CheckBalloon(shell, "ZeltaTray: The example is running. Right-click the icon for its menu.",
                     "the start-up balloon");

        Check(user.Click("ZeltaTray example"), "the main icon takes a click");
        CheckBalloon(shell, "Click: The icon was clicked.", "a click shows the click balloon");
        //! [test kit checks]

        //! [test kit menu]
        Check(user.RightClick("ZeltaTray example", "Show balloon"), "the menu has \"Show balloon\"");
        CheckBalloon(shell, "Hello: A balloon from the menu.", "\"Show balloon\" shows that balloon");
        const auto balloon = shell.LastBalloon("ZeltaTray example");
        Check(balloon && balloon->Kind == zelta::bikInfo && balloon->Seconds == 5, "an information balloon for 5 s");
        //! [test kit menu]

        // The radio group: the choice of kind holds for the menu's next balloon, and back again.
        for (const auto& [choice, kind] :
             {std::pair{"Warning balloons", bikWarning}, std::pair{"Warning balloons", bikWarning},
              std::pair{"Information balloons", bikInfo}}) {
            Check(user.RightClick("ZeltaTray example", choice), "the menu has the choice of kind");
            Check(user.RightClick("ZeltaTray example", "Show balloon"), "\"Show balloon\" after a choice");
            const auto chosen = shell.LastBalloon("ZeltaTray example");
            Check(chosen && chosen->Kind == kind, "the balloon of the kind chosen");
        }

        Check(!user.RightClick("ZeltaTray example", "Exit"), "no item the menu does not have");
        Check(!QuitPosted(), "the program still runs");
        Check(user.RightClick("ZeltaTray example", "Quit"), "the menu has \"Quit\"");
        Check(QuitPosted(), "\"Quit\" ends the program's loop");
        if (QuitPosted())
            Application->Run(); // returns at the quit, as the program's own loop does
        Check(shell.Icons().size() == 2, "the icons stay until the program leaves its loop");
    }
    //! [test kit end]
    Check(shell.Icons().empty(), "leaving, the program takes both icons away");
    Check(shell.Count(NIM_DELETE) == 2, "one removal each");
    //! [test kit end]
    if (failures == 0)
        std::puts("tray_app: every check passed");
    return failures;
}

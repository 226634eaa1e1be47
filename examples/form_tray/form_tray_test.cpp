// The form program's tray behaviour, tested as a program built on the library tests its own: the
// test kit's recorder answers for the shell (no notification area needed) and its driver acts as
// the user; the form's windows are real. No test framework: each check prints what it found when it
// fails, and the exit code is the count of failures.
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/forms/Program.h>
#include <zeltatray/testing/ShellRecorder.h>
#include <zeltatray/testing/TrayDriver.h>

#include "FormTray.h"

namespace {

int failures = 0;

void Check(bool Passed, const char* What)
{
    if (!Passed) {
        std::fprintf(stderr, "FAILED: %s\n", What);
        ++failures;
    }
}

constexpr char kTip[] = "Form and tray";

std::string LastBalloonTitle(const zelta::TShellRecorder& Shell)
{
    const auto balloon = Shell.LastBalloon(kTip);
    return balloon ? balloon->Title : "(none)";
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
    TProgramModules program;
    TShellRecorder shell;
    TTrayDriver user(shell);

    Application->SetTitle("Form and tray");
    Check(Application->Title() == "Form and tray", "SetTitle titles the application window");
    TMainForm* form = nullptr;
    Application->CreateForm(form);
    Check(Application->MainForm() == form, "the first form made is the main form");
    form->Show(); // as Run does
    Application->ProcessMessages();
    const HWND window = form->Handle();
    Check(IsWindowVisible(window) != FALSE, "the form shows");
    //! [shown icon]
    const std::optional<zelta::TShownIcon> shown = shell.FindIcon(kTip); // the icon as the shell holds it
    Check(shown && shown->Visible && shown->Picture != nullptr, "the icon shows beside the form, with its picture");
    Check(shown && shown->Key.Id == form->Tray->TrayId(), "the shell knows it by the icon's number");
    //! [shown icon]

    form->ToTray->Click();
    Application->ProcessMessages();
    Check(!IsWindowVisible(window), "\"To the tray\" hides the form");
    Check(!IsWindowVisible(Application->Handle()), "and its taskbar button");
    Check(shell.FindIcon(kTip).has_value(), "the icon stays");
    Check(LastBalloonTitle(shell) == "Form and tray", "OnMinimizeToTray's balloon");

    Check(user.DoubleClick(kTip), "the icon takes a double click");
    Application->ProcessMessages();
    Check(IsWindowVisible(window) != FALSE, "a double click (the default item, Restore) brings the form back");

    form->ToTray->Click();
    Application->ProcessMessages();
    Check(!IsWindowVisible(window), "to the tray again");
    Check(user.RightClick(kTip, "Restore"), "the menu has \"Restore\"");
    Application->ProcessMessages();
    Check(IsWindowVisible(window) != FALSE, "\"Restore\" brings the form back");

    Check(user.RightClick(kTip, "Animate"), "the menu has \"Animate\"");
    Check(form->Tray->CycleIcons() && form->Tray->IconList() == form->Frames, "\"Animate\" cycles the frames");
    Check(form->Frames->Count() == 4, "four frames drawn");
    Check(user.RightClick(kTip), "the menu opens and closes without a choice");
    Check(form->Animate->Checked(), "OnPopup checks \"Animate\" while the icon cycles");
    Check(user.RightClick(kTip, "Animate"), "\"Animate\" again");
    Check(!form->Tray->CycleIcons() && form->Tray->IconList() == nullptr, "the icon's own picture again");

    //! [balloon send]
    Check(user.RightClick(kTip, "Quiet balloon"), "the menu has \"Quiet balloon\"");
    Check(LastBalloonTitle(shell) == "Quiet", "the quiet balloon");
    const zelta::TShellSend& send = shell.Sends().back(); // the last send to the shell: the balloon's
    const DWORD quiet = NIIF_USER | NIIF_NOSOUND | NIIF_RESPECT_QUIET_TIME;
    Check(send.Message == NIM_MODIFY && (send.BalloonFlags & quiet) == quiet, "no sound, quiet time respected");
    Check(send.Data.hBalloonIcon != nullptr, "the record carries the balloon's own picture");
    //! [balloon send]

    Check(user.RightClick(kTip, "Where is the icon?"), "the menu has \"Where is the icon?\"");
    Check(LastBalloonTitle(shell) == "The icon", "the icon's place in a balloon");

    SendMessageW(Application->Handle(), WM_QUERYENDSESSION, 0, 0);
    Check(!form->Tray->IconVisible() && !shell.FindIcon(kTip),
          "the application hook takes the icon away at the session's end");
    form->Tray->SetIconVisible(true);

    Check(!QuitPosted(), "the program still runs");
    Check(user.RightClick(kTip, "Quit"), "the menu has \"Quit\"");
    Check(QuitPosted(), "\"Quit\" ends the program's loop");
    if (QuitPosted())
        Application->Run(); // returns at the quit, as the program's own run does

    //! [delete owned]
    const zelta::TLifeToken trayLife = form->Tray->LifeToken();
    delete form; // an owned component may go before its owner: it leaves the application's list
    Check(zelta::Application->ComponentCount() == 0 && zelta::Application->MainForm() == nullptr,
          "the form left its owner");
    Check(!trayLife.Alive(), "the form destroyed the components it owned");
    Check(shell.Icons().empty(), "the form's icon left the shell with it");
    //! [delete owned]
    if (failures == 0)
        std::puts("form_tray: every check passed");
    return failures;
}

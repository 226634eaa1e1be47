// The program's entry: the modules' start-up in their fixed order, the main form, the message loop.
// Leaving the scope of the modules runs the platform's exit step (destroying Form1) and the
// shut-down steps in reverse order.
#include <windows.h>

#include "app/Unit1.h"
#include <zeltatray/controls/Forms.h>
#include <zeltatray/forms/Program.h>
#include <zeltatray/shell/Shell.h>
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

using namespace zelta;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    SetProgramCodePage(1251);
    TProgramModules modules({
        {"SimpleTimer", nullptr, SimpleTimerShutdown},
        {"ZeltaTrayIcon", ZeltaTrayIconStartup, ZeltaTrayIconShutdown},
        {"TextTrayIcon", nullptr, nullptr},
        {"Unit1", nullptr, nullptr},
    });
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}

// The example tray program on the application object: Application->Run is its message loop.
#include <windows.h>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/forms/Program.h>

#include "../ExampleTray.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    zelta::TProgramModules program; // the application object, for as long as main runs
    TExampleTray tray([] { zelta::Application->Terminate(); });
    zelta::Application->Run(); // until "Quit"
    return 0;
}

// The form program with a tray icon, on the application object: Application->Run shows the main
// form and is the message loop, until "Quit".
#include <windows.h>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/forms/Program.h>

#include "FormTray.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    //! [program]
    zelta::TProgramModules program;                // the application object, for as long as main runs
    zelta::Application->SetTitle("Form and tray"); // the taskbar button's text; else the executable's name
    TMainForm* form = nullptr;
    zelta::Application->CreateForm(form); // the first form made is the main form
    zelta::Application->Run();            // shows the main form; returns after "Quit"
    //! [program]
    return 0;
}

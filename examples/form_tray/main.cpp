// The form program with a tray icon, on the application object: Application->Run shows the main
// form and is the message loop, until "Quit".
#include <windows.h>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Text.h>
#include <zeltatray/controls/Forms.h>
#include <zeltatray/forms/Program.h>

#include "FormTray.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    //! [program]
    try {
        zelta::TProgramModules program;                // the application object, for as long as main runs
        zelta::Application->SetTitle("Form and tray"); // the taskbar button's text; else the executable's name
        TMainForm* form = nullptr;
        zelta::Application->CreateForm(form); // the first form made is the main form
        zelta::Application->Run();            // shows the main form; returns after "Quit"
    } catch (const zelta::Exception& Error) { // a window the system would not make, a picture unread
        MessageBoxW(nullptr, zelta::ToWide(Error.Message()).c_str(), L"Form and tray", MB_ICONERROR);
        return 1;
    }
    //! [program]
    return 0;
}

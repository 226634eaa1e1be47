#pragma once
// The common-controls library (comctl32), loaded when the platform first needs it rather than
// imported. An import maps it, and runs its start-up, before main in every program; under Wine that
// was most of what a tray program's start-up cost beyond a raw one's, though a tray icon needs no
// image list and no subclassed window.
#include <windows.h>
#include <commctrl.h>

namespace zelta {

// The functions of comctl32 the platform calls, found once the library is loaded.
struct TComCtlFunctions {
    decltype(&ImageList_Create) ImageListCreate;
    decltype(&ImageList_Destroy) ImageListDestroy;
    decltype(&ImageList_Add) ImageListAdd;
    decltype(&ImageList_AddMasked) ImageListAddMasked;
    decltype(&ImageList_Remove) ImageListRemove;
    decltype(&ImageList_GetImageCount) ImageListGetImageCount;
    decltype(&ImageList_GetIcon) ImageListGetIcon;
    decltype(&ImageList_DrawEx) ImageListDrawEx;
    decltype(&SetWindowSubclass) SetWindowSubclass;
    decltype(&RemoveWindowSubclass) RemoveWindowSubclass;
    decltype(&DefSubclassProc) DefSubclassProc;
};

// Loads comctl32 on the first call and finds its functions. The library then stays for the life of
// the process, as an imported one would, so a function found here is never unloaded under a caller.
// Raises EOSError when the library or one of the functions cannot be had.
const TComCtlFunctions& ComCtl();

// comctl32 as this process has it: loaded here on first use.
HMODULE ComCtlModule();

// The version of the common controls as this process has them, major in the high 16 bits and minor
// in the low 16; 0xFFFFFFFF when it cannot be read. With comctl32 in the process (loaded by the
// platform or by anyone else): what that copy reports of itself (DllGetVersion), which is the one the
// program's manifest picked. Without it: the version resource of the system's copy, read with the file
// mapped as data, so none of the library's code runs and the library stays unloaded. The two agree
// unless a manifest picks another copy, which only a loaded library can tell.
DWORD ComCtlVersion();

} // namespace zelta

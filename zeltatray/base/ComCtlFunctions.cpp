// The functions of comctl32 the platform calls, found once the library is loaded. A file of its own:
// a program that makes no image list and subclasses no window (a tray program with no form) links
// none of it.
#include <zeltatray/base/internal/ComCtl.h>

#include <string>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/internal/OptionalFunction.h>

namespace zelta {

namespace {

// A function of comctl32 by name; the subclassing functions also by the ordinal older versions
// export them under alone (410, 412, 413).
template <class Function>
void Find(HMODULE Library, Function& Target, const char* Name, WORD Ordinal = 0)
{
    Target = TOptionalFunction<Function>(Library, Name).get();
    if (!Target && Ordinal)
        Target = TOptionalFunction<Function>(Library, MAKEINTRESOURCEA(Ordinal)).get();
    if (!Target)
        RaiseLastOSError(std::string("Cannot find ") + Name + " in the common controls library");
}

TComCtlFunctions LoadFunctions()
{
    const HMODULE library = ComCtlModule();
    TComCtlFunctions f{};
    Find(library, f.ImageListCreate, "ImageList_Create");
    Find(library, f.ImageListDestroy, "ImageList_Destroy");
    Find(library, f.ImageListAdd, "ImageList_Add");
    Find(library, f.ImageListAddMasked, "ImageList_AddMasked");
    Find(library, f.ImageListRemove, "ImageList_Remove");
    Find(library, f.ImageListGetImageCount, "ImageList_GetImageCount");
    Find(library, f.ImageListGetIcon, "ImageList_GetIcon");
    Find(library, f.ImageListDrawEx, "ImageList_DrawEx");
    Find(library, f.SetWindowSubclass, "SetWindowSubclass", 410);
    Find(library, f.RemoveWindowSubclass, "RemoveWindowSubclass", 412);
    Find(library, f.DefSubclassProc, "DefSubclassProc", 413);
    return f;
}

} // namespace

const TComCtlFunctions& ComCtl()
{
    static const TComCtlFunctions functions = LoadFunctions();
    return functions;
}

BOOL WINAPI DestroyImageList(HIMAGELIST h)
{
    return ComCtl().ImageListDestroy(h);
}

} // namespace zelta

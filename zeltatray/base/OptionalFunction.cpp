// The one place the library asks the system for a function by name.
#include <zeltatray/base/internal/OptionalFunction.h>

#include <cwchar>

namespace zelta {

// On the stack rather than in a std::wstring: a tray program needs no wide string code for it.
bool SystemModulePath(const wchar_t* Module, wchar_t (&Path)[MAX_PATH])
{
    const UINT length = GetSystemDirectoryW(Path, MAX_PATH);
    const size_t name = std::wcslen(Module);
    if (length == 0 || length + 1 + name >= MAX_PATH)
        return false;
    Path[length] = L'\\';
    std::wmemcpy(Path + length + 1, Module, name + 1);
    return true;
}

namespace {

// The system folder's copy of Module, by its full path: a DLL planted beside the program, or
// anywhere on the search path, is never the one loaded.
HMODULE LoadSystemModule(const wchar_t* Module)
{
    wchar_t path[MAX_PATH];
    return SystemModulePath(Module, path) ? LoadLibraryW(path) : nullptr;
}

} // namespace

void (*FindModuleFunction(HMODULE Module, const char* Name))()
{
    if (!Module)
        return nullptr;
    // Through a pointer of no particular type: FARPROC's own type is no function's.
    return reinterpret_cast<void (*)()>(GetProcAddress(Module, Name));
}

void (*FindSystemFunction(const wchar_t* Module, const char* Name))()
{
    HMODULE module = GetModuleHandleW(Module);
    if (!module)
        module = LoadSystemModule(Module); // kept for the life of the process
    return FindModuleFunction(module, Name);
}

} // namespace zelta

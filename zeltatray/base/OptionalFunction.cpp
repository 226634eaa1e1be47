// The one place the library asks the system for a function by name.
#include <zeltatray/base/internal/OptionalFunction.h>

#include <string>

namespace zelta {

namespace {

// The system folder's copy of Module, by its full path: a DLL planted beside the program, or
// anywhere on the search path, is never the one loaded.
HMODULE LoadSystemModule(const wchar_t* Module)
{
    std::wstring path(MAX_PATH, L'\0');
    const UINT length = GetSystemDirectoryW(path.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    path.resize(length);
    path.append(L"\\").append(Module);
    return LoadLibraryW(path.c_str());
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

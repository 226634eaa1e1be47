#include <zeltatray/base/internal/ComCtl.h>

#include <shlwapi.h>
#include <winver.h>

#include <cstddef>
#include <cstring>
#include <string>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Handles.h>
#include <zeltatray/base/internal/OptionalFunction.h>

namespace zelta {

namespace {

constexpr const wchar_t* kComCtlName = L"comctl32.dll";
const LPCWSTR kVersionResource = MAKEINTRESOURCEW(16); // RT_VERSION, whichever the character set

// The fixed part of a version resource: after the block's three WORDs and its key
// "VS_VERSION_INFO", aligned to 32 bits.
const VS_FIXEDFILEINFO* FixedFileInfo(const void* Resource, DWORD Size)
{
    constexpr size_t header = 3 * sizeof(WORD) + sizeof(L"VS_VERSION_INFO");
    constexpr size_t offset = (header + 3) & ~size_t{3};
    if (!Resource || Size < offset + sizeof(VS_FIXEDFILEINFO))
        return nullptr;
    const auto* bytes = static_cast<const BYTE*>(Resource);
    WORD valueLength = 0;
    std::memcpy(&valueLength, bytes + sizeof(WORD), sizeof valueLength);
    if (valueLength < sizeof(VS_FIXEDFILEINFO) ||
        std::memcmp(bytes + 3 * sizeof(WORD), L"VS_VERSION_INFO", sizeof(L"VS_VERSION_INFO")) != 0)
        return nullptr;
    const auto* info = reinterpret_cast<const VS_FIXEDFILEINFO*>(bytes + offset);
    return info->dwSignature == VS_FFI_SIGNATURE ? info : nullptr;
}

BOOL WINAPI ReleaseLibrary(HMODULE Module)
{
    return FreeLibrary(Module);
}
// A library mapped as data for its resources: none of its code runs.
using TDataModule = TUniqueHandle<HMODULE, ReleaseLibrary>;

constexpr DWORD kUnknownVersion = 0xFFFFFFFF;

// The version resource of the system's own copy, by its full path: no search of the program's folder
// or the side-by-side store. Mapped flat as data, which is all a resource lookup needs and about half
// the time of a mapping laid out as an image.
DWORD SystemFileVersion()
{
    wchar_t path[MAX_PATH];
    if (!SystemModulePath(kComCtlName, path))
        return kUnknownVersion;
    const TDataModule file(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!file)
        return kUnknownVersion;
    const HRSRC found = FindResourceW(file.get(), MAKEINTRESOURCEW(VS_VERSION_INFO), kVersionResource);
    if (!found)
        return kUnknownVersion;
    const HGLOBAL loaded = LoadResource(file.get(), found);
    const VS_FIXEDFILEINFO* info =
        FixedFileInfo(loaded ? LockResource(loaded) : nullptr, SizeofResource(file.get(), found));
    return info ? info->dwFileVersionMS : kUnknownVersion;
}

} // namespace

HMODULE ComCtlModule()
{
    static const HMODULE library = [] {
        const HMODULE loaded = LoadLibraryW(kComCtlName);
        if (!loaded)
            RaiseLastOSError("Cannot load the common controls library");
        return loaded;
    }();
    return library;
}

DWORD ComCtlVersion()
{
    // Not loaded: loading it for this one number would run its start-up in a program that may never
    // need it (about 50 ms before a tray program's first icon under Wine).
    if (!GetModuleHandleW(kComCtlName))
        return SystemFileVersion();
    // Loaded: the copy in the process, which the program's manifest may have picked from the
    // side-by-side store, says its own version. Held through ComCtlModule, so the function found
    // stays valid whoever loaded the library first.
    using TDllGetVersion = HRESULT(CALLBACK*)(DLLVERSIONINFO*);
    static const TOptionalFunction<TDllGetVersion> getVersion(ComCtlModule(), "DllGetVersion");
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    if (!getVersion || FAILED(getVersion(&info)))
        return kUnknownVersion;
    return MAKELONG(info.dwMinorVersion, info.dwMajorVersion);
}

} // namespace zelta

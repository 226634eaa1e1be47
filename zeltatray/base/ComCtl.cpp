#include <zeltatray/base/internal/ComCtl.h>

#include <shlwapi.h>
#include <winver.h>

#include <cstddef>
#include <cstring>
#include <string>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Handles.h>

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

bool ComCtlLoaded()
{
    return GetModuleHandleW(kComCtlName) != nullptr;
}

DWORD ComCtlFileVersion()
{
    constexpr DWORD unknown = 0xFFFFFFFF;
    // The system's own copy, by its full path: no search of the program's folder or the side-by-side
    // store. Mapped flat as data, which is all a resource lookup needs and about half the time of a
    // mapping laid out as an image.
    std::wstring path(MAX_PATH, L'\0');
    const UINT length = GetSystemDirectoryW(path.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return unknown;
    path.resize(length);
    path.append(L"\\").append(kComCtlName);
    const TDataModule file(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!file)
        return unknown;
    const HRSRC found = FindResourceW(file.get(), MAKEINTRESOURCEW(VS_VERSION_INFO), kVersionResource);
    if (!found)
        return unknown;
    const HGLOBAL loaded = LoadResource(file.get(), found);
    const VS_FIXEDFILEINFO* info =
        FixedFileInfo(loaded ? LockResource(loaded) : nullptr, SizeofResource(file.get(), found));
    return info ? info->dwFileVersionMS : unknown;
}

namespace {

// Asked of the common-controls library itself (DllGetVersion), loaded for it if the program has not
// needed it yet: reading the file's version resource would answer the file's number, not the one of
// the library the program's manifest picks.
DWORD ReadComCtlVersion()
{
    constexpr DWORD unknown = 0xFFFFFFFF;
    HMODULE comctl = nullptr;
    try {
        comctl = ComCtlModule();
    } catch (const EOSError&) {
        return unknown;
    }
    using TDllGetVersion = HRESULT(CALLBACK*)(DLLVERSIONINFO*);
    const auto getVersion =
        reinterpret_cast<TDllGetVersion>(reinterpret_cast<void (*)()>(GetProcAddress(comctl, "DllGetVersion")));
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    if (!getVersion || FAILED(getVersion(&info)))
        return unknown;
    return MAKELONG(info.dwMinorVersion, info.dwMajorVersion);
}

} // namespace

// Here rather than beside the image lists: the tray asks for it with no image list in the program.
DWORD GetComCtlVersion()
{
    static const DWORD version = ReadComCtlVersion();
    return version;
}

} // namespace zelta

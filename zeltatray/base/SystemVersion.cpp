#include <zeltatray/base/internal/SystemVersion.h>

namespace zelta {

namespace {

TSystemVersion ReadSystemVersion()
{
    TSystemVersion version;
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll"); // in every process
    if (!ntdll)
        return version;
    using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto getVersion =
        reinterpret_cast<TRtlGetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (getVersion && getVersion(&info) == 0) {
        version.Major = info.dwMajorVersion;
        version.Minor = info.dwMinorVersion;
        version.Build = info.dwBuildNumber;
    }
    // Wine's ntdll has exported this since its first releases; no Windows ntdll has it.
    version.Wine = GetProcAddress(ntdll, "wine_get_version") != nullptr;
    return version;
}

} // namespace

const TSystemVersion& SystemVersion()
{
    static const TSystemVersion version = ReadSystemVersion();
    return version;
}

} // namespace zelta

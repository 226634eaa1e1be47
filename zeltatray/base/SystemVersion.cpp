#include <zeltatray/base/internal/SystemVersion.h>

#include <zeltatray/base/internal/OptionalFunction.h>

namespace zelta {

namespace {

TSystemVersion ReadSystemVersion()
{
    TSystemVersion version;
    static const TOptionalFunction<LONG(WINAPI*)(OSVERSIONINFOW*)> getVersion(L"ntdll.dll", "RtlGetVersion");
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (getVersion && getVersion(&info) == 0) {
        version.Major = info.dwMajorVersion;
        version.Minor = info.dwMinorVersion;
        version.Build = info.dwBuildNumber;
    }
    // Wine's ntdll has exported this since its first releases; no Windows ntdll has it.
    version.Wine = FindSystemFunction(L"ntdll.dll", "wine_get_version") != nullptr;
    return version;
}

} // namespace

const TSystemVersion& SystemVersion()
{
    static const TSystemVersion version = ReadSystemVersion();
    return version;
}

} // namespace zelta

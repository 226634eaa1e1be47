#pragma once
// The version of the running system as the system itself gives it, which the few features that
// depend on a Windows release check.
#include <windows.h>

namespace zelta {

/// The running system's version.
struct TSystemVersion {
    DWORD Major = 0; ///< 10 for Windows 10 and 11, 6 for Vista to 8.1; 0 when it cannot be read
    DWORD Minor = 0;
    DWORD Build = 0; ///< 18362 for Windows 10 1903, 22000 and later for Windows 11
    /// Wine, which answers as the Windows release its prefix is set to but draws some things as no
    /// Windows of that release does.
    bool Wine = false;
};

/// RtlGetVersion's answer, which no compatibility shim changes (GetVersionEx answers an older release
/// to a program whose manifest does not name Windows 10), and whether ntdll is Wine's. Read once.
const TSystemVersion& SystemVersion();

} // namespace zelta

// Real header: winnt.h of the Windows SDK, which leaves _InterlockedCompareExchange128 to the
// compiler. Wine's defines it as an inline function for any compiler but cl, and clang in MSVC mode
// has it as a builtin (a redefinition error): Wine's body is renamed out of the way.
#define _InterlockedCompareExchange128 zt_shim_wine_InterlockedCompareExchange128
#include_next <winnt.h>
#undef _InterlockedCompareExchange128

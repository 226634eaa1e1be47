// Real header: ctype.h of the UCRT, which declares the _is*_l classifications that libc++'s locale
// support names; Wine's ctype.h lacks these four.
#include_next <ctype.h>
#ifndef ZT_SHIM_CTYPE
#define ZT_SHIM_CTYPE
#ifdef __cplusplus
extern "C" {
#endif
_ACRTIMP int __cdecl _islower_l(int, _locale_t);
_ACRTIMP int __cdecl _isupper_l(int, _locale_t);
_ACRTIMP int __cdecl _isdigit_l(int, _locale_t);
_ACRTIMP int __cdecl _isxdigit_l(int, _locale_t);
#ifdef __cplusplus
}
#endif
#endif

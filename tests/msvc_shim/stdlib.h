// Real header: stdlib.h of the UCRT, which defines MB_CUR_MAX and declares _strtod_l and _strtof_l
// (libc++'s locale support names all three); Wine's stdlib.h lacks them.
#include_next <stdlib.h>
#ifndef ZT_SHIM_STDLIB
#define ZT_SHIM_STDLIB
#ifndef MB_CUR_MAX
#define MB_CUR_MAX ___mb_cur_max_func()
#endif
#ifdef __cplusplus
extern "C" {
#endif
_ACRTIMP double __cdecl _strtod_l(const char*, char**, _locale_t);
_ACRTIMP float __cdecl _strtof_l(const char*, char**, _locale_t);
#ifdef __cplusplus
}
#endif
#endif

// Real header: corecrt_math.h of the UCRT, whose C++ part declares isnan and isinf as functions
// (libc++ leaves them to the MSVC runtime); Wine's math.h has them as C macros only.
#include_next <math.h>
#if defined(__cplusplus) && !defined(ZT_SHIM_MATH_CXX)
#define ZT_SHIM_MATH_CXX
#undef isnan
#undef isinf
extern "C++" {
template <class T>
inline bool isnan(T x) noexcept
{
    return __builtin_isnan(static_cast<long double>(x));
}
template <class T>
inline bool isinf(T x) noexcept
{
    return __builtin_isinf(static_cast<long double>(x));
}
}
#endif

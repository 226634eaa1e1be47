// Real header: time.h of the UCRT, which defines struct timespec (C11); Wine's time.h lacks it.
#include_next <time.h>
#ifndef ZT_SHIM_TIMESPEC
#define ZT_SHIM_TIMESPEC
struct timespec {
    time_t tv_sec;
    long tv_nsec;
};
#endif

// Crashes on purpose: the suite checks that a crashing test program ends at once with a failure
// rather than waiting in a debugger until its time-out.
#include <windows.h>

int main()
{
    // An access violation the compiler cannot see through or remove.
    volatile int* nowhere = reinterpret_cast<volatile int*>(static_cast<UINT_PTR>(GetTickCount() & 0));
    *nowhere = 1;
    return 0;
}

// One program of the combinations of the package's targets: CMakeLists.txt links the targets whose
// ZT_USES_<TARGET> it defines, each with the consumer's small library that uses it (Use<Target>.cpp),
// and the program calls each use. None needs the notification area: the test kit's recorder answers
// for the shell. Exit code: the number of uses that failed.
#if defined(ZT_USES_CORE)
int UseCore();
#endif
#if defined(ZT_USES_TIMER)
int UseTimer();
#endif
#if defined(ZT_USES_TRAY)
int UseTray();
#endif
#if defined(ZT_USES_FORMS)
int UseForms();
#endif
#if defined(ZT_USES_TESTING)
int UseTesting();
#endif
#if defined(ZT_USES_ZELTATRAY)
int UseZeltaTray();
#endif

int main()
{
    int failures = 0;
#if defined(ZT_USES_CORE)
    failures += UseCore();
#endif
#if defined(ZT_USES_TIMER)
    failures += UseTimer();
#endif
#if defined(ZT_USES_TRAY)
    failures += UseTray();
#endif
#if defined(ZT_USES_FORMS)
    failures += UseForms();
#endif
#if defined(ZT_USES_TESTING)
    failures += UseTesting();
#endif
#if defined(ZT_USES_ZELTATRAY)
    failures += UseZeltaTray();
#endif
    return failures;
}

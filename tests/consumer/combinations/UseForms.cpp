// The combinations' use of ZeltaTray::forms: 0 when it did its work, 1 (and a line on stderr) when not.
#include <windows.h>

#include <cstdio>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/forms/Program.h>

namespace {

int Check(bool Passed, const char* What)
{
    if (Passed)
        return 0;
    std::fprintf(stderr, "FAILED: %s\n", What);
    return 1;
}

} // namespace

int UseForms()
{
    zelta::TProgramModules program;
    return Check(zelta::Application != nullptr, "forms: the application object comes with the program's modules");
}

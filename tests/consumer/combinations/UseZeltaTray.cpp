// The combinations' use of ZeltaTray::ZeltaTray: 0 when it did its work, 1 (and a line on stderr) when not.
#include <windows.h>

#include <cstdio>

#include <zeltatray/forms/FormClasses.h>
#include <zeltatray/texticon/TextTrayIcon.h>

namespace {

int Check(bool Passed, const char* What)
{
    if (Passed)
        return 0;
    std::fprintf(stderr, "FAILED: %s\n", What);
    return 1;
}

} // namespace

int UseZeltaTray()
{
    zelta::RegisterFormClasses();
    zelta::TTextTrayIcon text(nullptr);
    text.SetText("5");
    return Check(!text.Icon()->Empty(), "ZeltaTray: a text icon draws its picture");
}

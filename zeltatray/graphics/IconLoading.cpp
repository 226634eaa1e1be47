// Loading a picture from an .ico file or a module's icon resource. A file of its own: a program that
// loads no icon that way links none of it (a picture loaded again at another size reaches Load through
// the pointer its source keeps).
#include <zeltatray/graphics/Icon.h>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Text.h>

namespace zelta {

namespace {

HINSTANCE ModuleOrProgram(HINSTANCE instance)
{
    return instance ? instance : GetModuleHandleW(nullptr);
}

} // namespace

// LoadImage at HandleSize (the small-icon size while that is 0 x 0); EReadError naming the icon,
// with the system's reason, on failure.
TIconHandle TIcon::Load(const TLoadSource& Source) const
{
    const bool systemSize = handleSize_.cx <= 0 || handleSize_.cy <= 0;
    const int width = systemSize ? GetSystemMetrics(SM_CXSMICON) : handleSize_.cx;
    const int height = systemSize ? GetSystemMetrics(SM_CYSMICON) : handleSize_.cy;
    const LPCWSTR name = Source.Name.empty() ? MAKEINTRESOURCEW(Source.Id) : Source.Name.c_str();
    TIconHandle icon(static_cast<HICON>(LoadImageW(Source.Instance, name, IMAGE_ICON, width, height,
                                                   Source.FromFile ? LR_LOADFROMFILE : LR_DEFAULTCOLOR)));
    if (!icon) {
        const DWORD code = GetLastError();
        const std::string reason = SystemErrorText(code);
        const std::string what = Source.FromFile ? "file '" + FromWide(Source.Name) + "'"
            : Source.Name.empty()                ? "resource " + std::to_string(Source.Id)
                                                 : "resource " + FromWide(Source.Name);
        throw EReadError("Cannot load the icon " + what + (reason.empty() ? "" : ": " + reason));
    }
    return icon;
}

void TIcon::LoadFromFile(const std::string& FileName)
{
    TLoadSource source{true, nullptr, ToWide(FileName), 0, &TIcon::Load};
    TIconHandle icon = Load(source);
    Replace({}, std::move(icon), std::move(source));
}

void TIcon::LoadFromResourceName(HINSTANCE Instance, const std::string& Name)
{
    TLoadSource source{false, ModuleOrProgram(Instance), ToWide(Name), 0, &TIcon::Load};
    TIconHandle icon = Load(source);
    Replace({}, std::move(icon), std::move(source));
}

void TIcon::LoadFromResourceID(HINSTANCE Instance, int Id)
{
    // Resource numbers are 16 bits; anything else would be read as the address of a name.
    if (Id <= 0 || Id > 0xFFFF)
        throw EReadError("Cannot load the icon resource " + std::to_string(Id) + ": not a resource number");
    TLoadSource source{false, ModuleOrProgram(Instance), L"", static_cast<WORD>(Id), &TIcon::Load};
    TIconHandle icon = Load(source);
    Replace({}, std::move(icon), std::move(source));
}

} // namespace zelta

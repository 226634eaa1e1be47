/*
 * Changes the user's theme settings for a scope and restores them afterwards. Each scope reads the
 * present state in its constructor, writes through its Set or constructor, and writes the saved
 * state back in its destructor. Registry values travel as TRegistryValue, whose absent form makes
 * WriteValue delete the value, so one that did not exist before is removed again.
 */
#include "support/ThemeRegistry.h"

#include <cstring>

#include <zeltatray/graphics/internal/HighContrast.h>

namespace {

constexpr const wchar_t* kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

template <class T>
TRegistryValue Raw(DWORD Type, const T* Data, size_t Size)
{
    TRegistryValue value;
    value.Present = true;
    value.Type = Type;
    value.Bytes.resize(Size);
    std::memcpy(value.Bytes.data(), Data, Size);
    return value;
}

TRegistryValue ReadValue(const wchar_t* Name)
{
    DWORD type = REG_NONE;
    DWORD size = 0;
    // With no buffer this call only asks for type and size. RRF_NOEXPAND keeps an expandable
    // string as stored, so that writing it back does not replace its variables with their
    // contents.
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, Name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size) !=
        ERROR_SUCCESS)
        return TRegistryValue::Absent();
    TRegistryValue value;
    value.Present = true;
    value.Type = type;
    value.Bytes.resize(size);
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, Name, RRF_RT_ANY | RRF_NOEXPAND, &type, value.Bytes.data(),
                     &size) != ERROR_SUCCESS)
        return TRegistryValue::Absent();
    // The second call sets size to what it really wrote, which can be less than the first answer.
    value.Bytes.resize(size);
    return value;
}

bool WriteValue(const wchar_t* Name, const TRegistryValue& Value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalizeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    LSTATUS status;
    if (Value.Present) {
        status = RegSetValueExW(key, Name, 0, Value.Type, Value.Bytes.data(), static_cast<DWORD>(Value.Bytes.size()));
    } else {
        status = RegDeleteValueW(key, Name);
        // Deleting a value that is already absent counts as success, as the wanted state is
        // reached.
        if (status == ERROR_FILE_NOT_FOUND)
            status = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

DWORD HighContrastFlags()
{
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0);
    return contrast.dwFlags;
}

bool SetHighContrastFlags(DWORD Flags)
{
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    contrast.dwFlags = Flags;
    return SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof contrast, &contrast, 0) != FALSE;
}

} // namespace

TRegistryValue TRegistryValue::Dword(DWORD Value)
{
    return Raw(REG_DWORD, &Value, sizeof Value);
}

TRegistryValue TRegistryValue::Qword(ULONGLONG Value)
{
    return Raw(REG_QWORD, &Value, sizeof Value);
}

TRegistryValue TRegistryValue::String(const std::wstring& Value)
{
    // The terminating zero is stored too: L"ab" takes 3 characters, 6 bytes.
    return Raw(REG_SZ, Value.c_str(), (Value.size() + 1) * sizeof(wchar_t));
}

TPersonalizeValueScope::TPersonalizeValueScope(const wchar_t* Name) : name_(Name), saved_(ReadValue(Name))
{
}

TPersonalizeValueScope::~TPersonalizeValueScope()
{
    WriteValue(name_.c_str(), saved_);
}

bool TPersonalizeValueScope::Set(const TRegistryValue& Value)
{
    return WriteValue(name_.c_str(), Value);
}

bool TThemeScope::SetTaskbarLight(std::optional<DWORD> Value)
{
    // An empty optional deletes the value, while 0 stores a DWORD of 0.
    return taskbar_.Set(Value ? TRegistryValue::Dword(*Value) : TRegistryValue::Absent());
}

bool TThemeScope::SetAppsLight(std::optional<DWORD> Value)
{
    return apps_.Set(Value ? TRegistryValue::Dword(*Value) : TRegistryValue::Absent());
}

THighContrastScope::THighContrastScope() : savedFlags_(HighContrastFlags())
{
}

THighContrastScope::~THighContrastScope()
{
    zelta::ReplaceHighContrastQuery(nullptr);
    if (HighContrastFlags() != savedFlags_)
        SetHighContrastFlags(savedFlags_);
}

bool THighContrastScope::Set(bool On)
{
    zelta::ReplaceHighContrastQuery(nullptr);
    // Starts from the saved flags each time, so only the on bit differs: saved 0x7E gives 0x7F for
    // on and 0x7E for off.
    const DWORD flags = On ? (savedFlags_ | HCF_HIGHCONTRASTON) : (savedFlags_ & ~DWORD{HCF_HIGHCONTRASTON});
    if (SetHighContrastFlags(flags) && zelta::SystemHighContrastOn() == On)
        return true;
    if (zelta::SystemHighContrastOn() == On)
        return true; // refused, but already so
    stoodIn_ = true;
    // The unary plus turns each lambda into a plain function pointer, giving both branches one
    // type.
    zelta::ReplaceHighContrastQuery(On ? +[] { return true; } : +[] { return false; });
    return true;
}

TSysColorScope::TSysColorScope(int Index, COLORREF Color) : index_(Index), saved_(GetSysColor(Index))
{
    // saved_ was read in the initialiser list, before this call changes the colour.
    SetSysColors(1, &index_, &Color);
}

TSysColorScope::~TSysColorScope()
{
    SetSysColors(1, &index_, &saved_);
}

#pragma once
// The user's theme settings of the test prefix, set for one scope and put back as they were when it
// ends: the taskbar's and the apps' light-theme values under the personalisation key, and high
// contrast. Tests of the theme run one at a time (every test executable holds the desktop lock), so
// nothing else reads the prefix's values meanwhile.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// How a registry value stands: absent, or present with a type and bytes.
struct TRegistryValue {
    bool Present = false;
    DWORD Type = REG_NONE;
    std::vector<BYTE> Bytes;

    static TRegistryValue Absent() { return {}; }
    static TRegistryValue Dword(DWORD Value);
    static TRegistryValue Qword(ULONGLONG Value);
    static TRegistryValue String(const std::wstring& Value);
};

// One value under HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize, as it was
// before the scope, put back when it ends.
class TPersonalizeValueScope {
public:
    explicit TPersonalizeValueScope(const wchar_t* Name);
    ~TPersonalizeValueScope();
    TPersonalizeValueScope(const TPersonalizeValueScope&) = delete;
    TPersonalizeValueScope& operator=(const TPersonalizeValueScope&) = delete;

    // Writes Value (or deletes the value for an absent one); false when the registry refused.
    bool Set(const TRegistryValue& Value);

private:
    std::wstring name_;
    TRegistryValue saved_;
};

// Both light-theme values for one scope: the taskbar's (SystemUsesLightTheme) and the apps'
// (AppsUseLightTheme), each absent or a DWORD.
class TThemeScope {
public:
    TThemeScope() = default;
    bool SetTaskbarLight(std::optional<DWORD> Value);
    bool SetAppsLight(std::optional<DWORD> Value);

private:
    TPersonalizeValueScope taskbar_{L"SystemUsesLightTheme"};
    TPersonalizeValueScope apps_{L"AppsUseLightTheme"};
};

// High contrast on or off for one scope, put back as it was: through SystemParametersInfo where the
// system takes it, else (Wine refuses SPI_SETHIGHCONTRAST and always answers "off") through the
// library's replaceable query standing in for a system where it is set.
class THighContrastScope {
public:
    THighContrastScope();
    ~THighContrastScope();
    THighContrastScope(const THighContrastScope&) = delete;
    THighContrastScope& operator=(const THighContrastScope&) = delete;

    // False when neither way can make the library read On.
    bool Set(bool On);
    // Whether a Set of this scope went through the stand-in rather than the system.
    bool StoodIn() const { return stoodIn_; }

private:
    DWORD savedFlags_ = 0;
    bool stoodIn_ = false;
};

// One system colour set for one scope (SetSysColors), put back as it was.
class TSysColorScope {
public:
    TSysColorScope(int Index, COLORREF Color);
    ~TSysColorScope();
    TSysColorScope(const TSysColorScope&) = delete;
    TSysColorScope& operator=(const TSysColorScope&) = delete;

private:
    int index_;
    COLORREF saved_;
};

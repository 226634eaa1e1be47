// Optional system functions: looked up by name in their DLL, typed, and null where the system lacks
// the function or the DLL; a system DLL not yet in the process is loaded from the system folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <type_traits>

#include <zeltatray/base/internal/OptionalFunction.h>

using namespace zelta;

namespace {

using TGetSystemMetrics = int(WINAPI*)(int);
using TGetModuleBaseName = DWORD(WINAPI*)(HANDLE, HMODULE, wchar_t*, DWORD);
using TGetTickCount64 = ULONGLONG(WINAPI*)();

struct TSystemExport {
    const wchar_t* module;
    const char* function;
};

// A function of a system DLL that is not in the process yet (nothing of a test program imports
// these), so that the helper has to load it; empty when all of them are loaded already.
TSystemExport UnloadedSystemExport()
{
    const TSystemExport candidates[] = {
        {L"psapi.dll", "GetModuleBaseNameW"},
        {L"wtsapi32.dll", "WTSFreeMemory"},
        {L"dwmapi.dll", "DwmIsCompositionEnabled"},
        {L"userenv.dll", "GetUserProfileDirectoryW"},
    };
    for (const TSystemExport& candidate : candidates)
        if (!GetModuleHandleW(candidate.module))
            return candidate;
    return {};
}

std::wstring SystemFile(const wchar_t* Name)
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, length) + L"\\" + Name;
}

TEST(OptionalFunction, FoundWhereTheSystemHasItNullWhereNot)
{
    struct Case {
        const char* name;
        const wchar_t* module;
        const char* function;
        bool found;
        bool moduleLoadedAfter;
    };
    const TSystemExport unloaded = UnloadedSystemExport();
    ASSERT_NE(unloaded.module, nullptr) << "no system DLL is left for the row that loads one";
    const Case cases[] = {
        {"a function of a DLL in the process", L"user32.dll", "GetSystemMetrics", true, true},
        {"a function of a system DLL not yet loaded", unloaded.module, unloaded.function, true, true},
        {"a function the DLL lacks", L"user32.dll", "ZtNoSuchFunction", false, true},
        {"a DLL the system lacks", L"zt-no-such-library.dll", "GetSystemMetrics", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TOptionalFunction<TGetSystemMetrics> function(c.module, c.function);
        EXPECT_EQ(static_cast<bool>(function), c.found);
        EXPECT_EQ(function.get() != nullptr, c.found);
        EXPECT_EQ(GetModuleHandleW(c.module) != nullptr, c.moduleLoadedAfter);
    }
}

TEST(OptionalFunction, AFoundFunctionIsTheSystemsOwnWithItsOwnType)
{
    const TOptionalFunction<TGetSystemMetrics> getSystemMetrics(L"user32.dll", "GetSystemMetrics");
    static_assert(std::is_same_v<decltype(getSystemMetrics(SM_CXSCREEN)), int>);
    ASSERT_TRUE(getSystemMetrics);
    for (int metric : {SM_CXSCREEN, SM_CYSCREEN, SM_CXSMICON})
        EXPECT_EQ(getSystemMetrics(metric), GetSystemMetrics(metric)) << metric;

    // From a DLL the helper loads when the process has not: the function works, and the DLL is the
    // system folder's copy, kept loaded so the function cannot be unloaded under a caller.
    const TOptionalFunction<TGetModuleBaseName> getModuleBaseName(L"psapi.dll", "GetModuleBaseNameW");
    ASSERT_TRUE(getModuleBaseName);
    wchar_t name[MAX_PATH] = {};
    const DWORD length = getModuleBaseName(GetCurrentProcess(), nullptr, name, MAX_PATH);
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::wstring programPath = program;
    EXPECT_EQ(std::wstring(name, length), programPath.substr(programPath.find_last_of(L"\\/") + 1));
    const HMODULE loaded = GetModuleHandleW(L"psapi.dll");
    ASSERT_NE(loaded, nullptr);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(loaded, path, MAX_PATH);
    EXPECT_EQ(_wcsicmp(path, SystemFile(L"psapi.dll").c_str()), 0) << "not the system folder's copy";
}

TEST(OptionalFunction, InAModuleTheCallerHoldsByNameOrOrdinal)
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    const TOptionalFunction<TGetTickCount64> byName(kernel, "GetTickCount64");
    ASSERT_TRUE(byName);
    const ULONGLONG before = GetTickCount64();
    EXPECT_GE(byName(), before);
    EXPECT_FALSE(TOptionalFunction<TGetTickCount64>(kernel, "ZtNoSuchFunction"));
    EXPECT_FALSE(TOptionalFunction<TGetTickCount64>(HMODULE{}, "GetTickCount64"));
    // An ordinal no export of kernel32 has.
    EXPECT_FALSE(TOptionalFunction<TGetTickCount64>(kernel, MAKEINTRESOURCEA(0xFFF0)));
}

} // namespace

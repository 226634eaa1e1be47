#pragma once
// Test helpers for texts in a code page: the bytes of a wide text in a code page, a wide text read
// from such bytes (independently of the library's own conversion), and a scope that sets the
// program's code page and puts the system's back.
#include <windows.h>

#include <string>
#include <string_view>

#include <zeltatray/base/Text.h>

// Wide text in CodePage; empty when any character is missing from it (so a test cannot quietly
// compare question marks).
inline std::string InCodePage(std::wstring_view Text, UINT CodePage)
{
    if (Text.empty())
        return {};
    BOOL lossy = FALSE;
    const bool utf8 = CodePage == CP_UTF8;
    const int size = static_cast<int>(Text.size());
    const int length =
        WideCharToMultiByte(CodePage, 0, Text.data(), size, nullptr, 0, nullptr, utf8 ? nullptr : &lossy);
    if (length <= 0 || lossy)
        return {};
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CodePage, 0, Text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

// Bytes of CodePage as UTF-16; empty when they are not valid text of it.
inline std::wstring FromCodePage(std::string_view Bytes, UINT CodePage)
{
    if (Bytes.empty())
        return {};
    const int size = static_cast<int>(Bytes.size());
    const int length = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, Bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, Bytes.data(), size, wide.data(), length);
    return wide;
}

// Sets the program's code page for one scope; the system's ANSI code page again afterwards.
class TProgramCodePageScope {
public:
    explicit TProgramCodePageScope(UINT CodePage) { zelta::SetProgramCodePage(CodePage); }
    ~TProgramCodePageScope() { zelta::SetProgramCodePage(0); }
    TProgramCodePageScope(const TProgramCodePageScope&) = delete;
    TProgramCodePageScope& operator=(const TProgramCodePageScope&) = delete;
};

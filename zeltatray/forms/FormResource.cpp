#include <zeltatray/forms/FormReader.h>

#include <windows.h>

#include <cstdint>
#include <string>

namespace zelta {

namespace {

// A resource's name for a message (UTF-8, as the texts of the reader's errors).
std::string ResourceNameText(const wchar_t* ResourceName)
{
    if (IS_INTRESOURCE(ResourceName))
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(ResourceName));
    const std::wstring wide(ResourceName);
    if (wide.empty())
        return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        throw EReadError("Text cannot be converted to code page " + std::to_string(CP_UTF8));
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

} // namespace

void ReadComponentResource(TComponent* Root, const wchar_t* ResourceName)
{
    const std::string name = ResourceNameText(ResourceName);
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, ResourceName, MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!data)
        throw EReadError("Resource " + name + " not found");
    std::string text(data, SizeofResource(module, found));
    // A resource compiler may pad the data with zeros.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    ReadComponentText(Root, text);
}

} // namespace zelta

// Text in the program's code page made UTF-16 for the wide API: a string, or a buffer kept inline for
// the short texts drawn and measured. A file of its own: a program that hands no text to the wide API
// this way (a tray icon's tip is copied into the shell's record by CopyWholeChars) links none of it.
#include <zeltatray/base/Text.h>

#include <algorithm>

namespace zelta {

std::wstring ToWide(std::string_view Text)
{
    if (Text.empty())
        return {};
    const UINT codePage = ProgramCodePage();
    const int size = static_cast<int>(Text.size());
    const int length = MultiByteToWideChar(codePage, 0, Text.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, Text.data(), size, wide.data(), length);
    return wide;
}

TWideText::TWideText(std::string_view Text) : data_(inline_)
{
    inline_[0] = L'\0';
    if (Text.empty())
        return;
    const UINT codePage = ProgramCodePage();
    const int size = static_cast<int>(Text.size());
    length_ = MultiByteToWideChar(codePage, 0, Text.data(), size, inline_, kInline - 1);
    if (length_ > 0) {
        inline_[length_] = L'\0';
        return;
    }
    // Too long for the inline buffer (or not convertible at all: then nothing is drawn).
    length_ = std::max(MultiByteToWideChar(codePage, 0, Text.data(), size, nullptr, 0), 0);
    heap_.assign(static_cast<size_t>(length_), L'\0');
    if (length_ > 0)
        MultiByteToWideChar(codePage, 0, Text.data(), size, heap_.data(), length_);
    data_ = heap_.c_str();
}

} // namespace zelta

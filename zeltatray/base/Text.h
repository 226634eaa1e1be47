#pragma once
/// \file
/// The one rule for text: every std::string text the library takes or gives (tips, balloon texts,
/// the text icon's text, font names, captions) is in the program's code page, and is converted to
/// UTF-16 once, where it crosses to Win32, so the wide API draws, measures, creates and shows it.
/// Limits cut on character boundaries, so a cut never leaves half a character.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace zelta {

/// The code page of the program's own texts; the system's ANSI code page until set (0 sets it back).
/// CP_UTF8 is supported like any other.
void SetProgramCodePage(UINT CodePage);
/// The code page set by SetProgramCodePage, or the system's ANSI code page (GetACP()) when none is set.
UINT ProgramCodePage();

/// Text of the program's code page in UTF-16. Bytes that are no character of it become U+FFFD.
std::wstring ToWide(std::string_view Text);
/// UTF-16 in the program's code page; characters it lacks become '?'.
std::string FromWide(std::wstring_view Text);

/// The length of the longest prefix of Text, at most Limit bytes, that ends on a character boundary
/// of CodePage: a UTF-8 sequence or a double-byte lead/trail pair is kept whole or dropped whole.
/// For a single-byte code page that is simply min(size, Limit).
size_t WholeCharPrefix(std::string_view Text, size_t Limit, UINT CodePage);

/// Converts Text into a fixed UTF-16 field of a shell record: the longest prefix of whole characters
/// whose UTF-16 units leave room for the terminating zero (a character of the code page, and a
/// surrogate pair, is kept whole or dropped whole); the rest of the field is zeroed. Allocates nothing.
void CopyWholeChars(WCHAR* Target, size_t Capacity, std::string_view Text);
/// The same for a fixed array field: Capacity (in UTF-16 units, the zero included) from its type.
template <size_t Capacity>
void CopyWholeChars(WCHAR (&Target)[Capacity], std::string_view Text)
{
    static_assert(Capacity > 0);
    CopyWholeChars(Target, Capacity, Text);
}

/// A text of the program's code page converted to UTF-16 for one Win32 call. Short texts (the
/// common case: an icon's text, a measured line) stay in the object itself, so drawing and measuring
/// allocate nothing; a longer one takes the heap.
class TWideText {
public:
    /// Converts Text (in the program's code page) once; no Win32 call is made when it is empty.
    explicit TWideText(std::string_view Text);
    TWideText(const TWideText&) = delete;
    TWideText& operator=(const TWideText&) = delete;

    /// The text in UTF-16, zero-terminated; valid while this object lives.
    // Zero-terminated.
    const wchar_t* c_str() const { return data_; }
    /// Its length in UTF-16 units, without the terminating zero.
    int size() const { return length_; }

private:
    static constexpr int kInline = 128;
    wchar_t inline_[kInline];
    std::wstring heap_;   ///< used only for a text longer than the inline buffer
    const wchar_t* data_; ///< inline_ or heap_
    int length_ = 0;
};

} // namespace zelta

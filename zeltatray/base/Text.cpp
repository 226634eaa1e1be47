#include <zeltatray/base/Text.h>

#include <algorithm>
#include <iterator>

namespace zelta {

namespace {

UINT programCodePage = 0; // 0: the system's ANSI code page

constexpr UINT kGb18030 = 54936;

bool IsUtf8Continuation(unsigned char Byte)
{
    return (Byte & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence at Text[At]. A byte that starts no well-formed sequence counts
// alone: it shows as one U+FFFD either way, and a cut after it splits nothing.
size_t Utf8SequenceAt(std::string_view Text, size_t At)
{
    const auto lead = static_cast<unsigned char>(Text[At]);
    size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (At + length > Text.size())
        return 1;
    for (size_t i = 1; i < length; ++i)
        if (!IsUtf8Continuation(static_cast<unsigned char>(Text[At + i])))
            return 1;
    return length;
}

// GB18030 has four-byte sequences besides the double-byte ones: a lead byte, then a digit byte.
size_t Gb18030SequenceAt(std::string_view Text, size_t At)
{
    const auto lead = static_cast<unsigned char>(Text[At]);
    if (lead < 0x81 || lead > 0xFE || At + 1 >= Text.size())
        return 1;
    const auto second = static_cast<unsigned char>(Text[At + 1]);
    if (second >= 0x30 && second <= 0x39)
        return At + 4 <= Text.size() ? 4 : 1;
    return 2;
}

size_t DoubleByteSequenceAt(std::string_view Text, size_t At, UINT CodePage)
{
    const auto lead = static_cast<BYTE>(Text[At]);
    return IsDBCSLeadByteEx(CodePage, lead) && At + 1 < Text.size() ? 2 : 1;
}

// Walks whole characters from the start and stops before the first one that would end past Limit.
template <class SequenceAt>
size_t WalkWhole(std::string_view Text, size_t Limit, SequenceAt&& sequenceAt)
{
    size_t at = 0;
    while (at < Text.size()) {
        const size_t next = at + sequenceAt(Text, at);
        if (next > Limit)
            break;
        at = next;
    }
    return at;
}

} // namespace

void SetProgramCodePage(UINT CodePage)
{
    programCodePage = CodePage;
}

UINT ProgramCodePage()
{
    return programCodePage ? programCodePage : GetACP();
}

std::string FromWide(std::wstring_view Text)
{
    if (Text.empty())
        return {};
    const UINT codePage = ProgramCodePage();
    const int size = static_cast<int>(Text.size());
    const int length = WideCharToMultiByte(codePage, 0, Text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, Text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

size_t WholeCharPrefix(std::string_view Text, size_t Limit, UINT CodePage)
{
    if (Text.size() <= Limit)
        return Text.size();
    if (CodePage == CP_UTF8)
        return WalkWhole(Text, Limit, Utf8SequenceAt);
    if (CodePage == kGb18030)
        return WalkWhole(Text, Limit, Gb18030SequenceAt);
    CPINFO info{};
    if (GetCPInfo(CodePage, &info) && info.MaxCharSize == 2)
        return WalkWhole(Text, Limit, [CodePage](std::string_view text, size_t at) {
            return DoubleByteSequenceAt(text, at, CodePage);
        });
    // Single-byte code pages: every byte is a character.
    return Limit;
}

void CopyWholeChars(WCHAR* Target, size_t Capacity, std::string_view Text)
{
    std::fill(Target, Target + Capacity, L'\0');
    if (Text.empty())
        return;
    // A prefix that surely holds more than the field takes is converted, then cut. No character of
    // a code page is longer than 4 bytes or gives more UTF-16 units than it has bytes, so 4 x
    // Capacity bytes of whole characters hold at least Capacity characters and convert into at most
    // 4 x Capacity units. (Converting straight into the field would lean on what the system does
    // with a text that does not fit, which differs: Wine fills the field and cuts a pair in two.)
    constexpr size_t kMaxCharBytes = 4;
    constexpr size_t kLargestField = 256; // the shell's balloon text
    WCHAR scratch[kMaxCharBytes * kLargestField];
    const size_t limit = std::min(Capacity, kLargestField) - 1;
    const UINT codePage = ProgramCodePage();
    const size_t bytes = WholeCharPrefix(Text, kMaxCharBytes * (limit + 1), codePage);
    const int written = MultiByteToWideChar(codePage, 0, Text.data(), static_cast<int>(bytes), scratch,
                                            static_cast<int>(std::size(scratch)));
    if (written <= 0)
        return;
    size_t kept = std::min(static_cast<size_t>(written), limit);
    // The last unit kept may open a surrogate pair whose second half does not fit.
    if (kept > 0 && kept < static_cast<size_t>(written) && IS_HIGH_SURROGATE(scratch[kept - 1]))
        --kept;
    std::copy(scratch, scratch + kept, Target);
}

} // namespace zelta

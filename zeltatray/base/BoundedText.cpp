#include <zeltatray/base/internal/BoundedText.h>

namespace zelta {

namespace {

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

TBoundedText::TBoundedText(char* Buffer, std::size_t Size) noexcept : buffer_(Buffer), size_(Size)
{
    buffer_[0] = '\0';
}

TBoundedText& TBoundedText::AddText(const char* Text) noexcept
{
    if (!Text || cut_)
        return *this; // after a cut, a later part would read as if it followed what was cut
    const std::size_t start = length_;
    while (*Text && length_ + 1 < size_)
        buffer_[length_++] = *Text++;
    if (*Text) {
        cut_ = true;
        // A character whose bytes did not all fit goes whole: back over its continuation bytes to its
        // first byte, which goes too when the next byte was to continue it.
        if (IsUtf8Continuation(*Text)) {
            while (length_ > start && IsUtf8Continuation(buffer_[length_ - 1]))
                --length_;
            if (length_ > start && (static_cast<unsigned char>(buffer_[length_ - 1]) & 0x80))
                --length_;
        }
    }
    buffer_[length_] = '\0';
    return *this;
}

TBoundedText& TBoundedText::AddNumber(unsigned long long Number) noexcept
{
    char digits[24];
    char* first = digits + sizeof digits;
    *--first = '\0';
    do {
        *--first = static_cast<char>('0' + Number % 10);
        Number /= 10;
    } while (Number != 0);
    return AddText(first);
}

} // namespace zelta

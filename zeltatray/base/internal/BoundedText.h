#pragma once
// A line put together in a fixed buffer the caller owns, for the texts the library writes where it
// may not allocate or throw (its diagnostics, the messages of its errors). It knows text and whole
// numbers only: the C runtime's printf, with its floating-point conversion, would be the largest
// single part of a small tray program.
#include <cstddef>

namespace zelta {

class TBoundedText {
public:
    template <std::size_t Size>
    explicit TBoundedText(char (&Buffer)[Size]) noexcept : TBoundedText(Buffer, Size)
    {
    }
    // Buffer holds Size chars, at least one; it is terminated from the start.
    TBoundedText(char* Buffer, std::size_t Size) noexcept;

    TBoundedText(const TBoundedText&) = delete;
    TBoundedText& operator=(const TBoundedText&) = delete;

    // Appends Text (null appends nothing). What does not fit is cut at the end of the buffer, never
    // inside a UTF-8 character, so the line still reads as UTF-8 where the library's texts are.
    TBoundedText& AddText(const char* Text) noexcept;
    // Appends Number in decimal.
    TBoundedText& AddNumber(unsigned long long Number) noexcept;

    // The line so far, always terminated.
    const char* Text() const noexcept { return buffer_; }
    // The chars of the line so far, the terminating one not counted.
    std::size_t Length() const noexcept { return length_; }
    // Whether something added did not fit.
    bool Cut() const noexcept { return cut_; }

private:
    char* buffer_;
    std::size_t size_;
    std::size_t length_ = 0;
    bool cut_ = false;
};

} // namespace zelta

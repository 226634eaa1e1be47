// What scaling a form needs: a window frame's size at a DPI, and the ratio a form is scaled by. A
// file of its own: a program with no form (its tray icons need the DPI alone) links none of it.
#include <zeltatray/shell/Dpi.h>

#include <zeltatray/base/internal/OptionalFunction.h>

#include <algorithm>
#include <climits>
#include <numeric>

namespace zelta {

namespace {

// Looked up rather than linked: missing before Windows 10 1607. Typed here rather than by decltype:
// the headers declare it only for a newer WINVER than the library's.
using TAdjustWindowRectExForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

} // namespace

SIZE FrameSizeForDpi(DWORD Style, DWORD ExStyle, UINT Dpi)
{
    static const TOptionalFunction<TAdjustWindowRectExForDpi> adjustForDpi(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT frame{0, 0, 0, 0};
    if (!adjustForDpi || !PlausibleDpi(Dpi) || !adjustForDpi(&frame, Style, FALSE, ExStyle, Dpi)) {
        frame = RECT{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, Style, FALSE, ExStyle);
    }
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

int64_t ScaleRounded(int32_t Value, int32_t Multiplier, int32_t Divider)
{
    if (Divider == 0)
        return Value;
    // Two 32-bit factors: the product fits in 64 bits.
    int64_t product = int64_t{Value} * Multiplier;
    int64_t divider = Divider;
    if (divider < 0) {
        product = -product;
        divider = -divider;
    }
    const int64_t half = divider / 2;
    return product >= 0 ? (product + half) / divider : -((-product + half) / divider);
}

bool TScaleRatio::Apply(int Multiplier, int Divider)
{
    if (Multiplier <= 0 || Divider <= 0)
        return false;
    int64_t numerator = int64_t{numerator_} * Multiplier;
    int64_t denominator = int64_t{denominator_} * Divider;
    const int64_t common = std::gcd(numerator, denominator);
    numerator /= common;
    denominator /= common;
    if (numerator > INT32_MAX || denominator > INT32_MAX)
        return false;
    numerator_ = static_cast<int32_t>(numerator);
    denominator_ = static_cast<int32_t>(denominator);
    return true;
}

int TScaleRatio::Of(int Base) const
{
    const int64_t scaled = ScaleRounded(Base, numerator_, denominator_);
    return static_cast<int>(std::clamp<int64_t>(scaled, INT_MIN, INT_MAX));
}

} // namespace zelta

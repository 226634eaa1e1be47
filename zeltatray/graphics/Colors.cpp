/*
 * Resolves a colour at the moment of the call and caches nothing.
 */
#include <zeltatray/graphics/Colors.h>

#include <zeltatray/graphics/Theme.h>

namespace zelta {

static_assert(clTaskbarText > 0x00FFFFFF && clTaskbarText != clNone && clTaskbarText != clDefault,
              "the marker is no RGB value, no system colour and no other marker");

COLORREF ColorToRGB(TColor Color)
{
    // clWindow is 0xFF000005, negative as int32_t, so index 5 is read.
    if (Color < 0)
        return GetSysColor(Color & 0xFF);
    if (Color == clTaskbarText)
        return TaskbarTextColor();
    return static_cast<COLORREF>(Color);
}

} // namespace zelta

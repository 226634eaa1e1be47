/*
 * Turns a TColor into the COLORREF that GDI calls take.
 */
#include <zeltatray/graphics/Colors.h>

namespace zelta {

COLORREF ColorToRGB(TColor Color)
{
    if (Color < 0)
        return GetSysColor(Color & 0xFF);
    return static_cast<COLORREF>(Color);
}

} // namespace zelta

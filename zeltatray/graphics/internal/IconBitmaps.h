#pragma once
// An icon's two bitmaps, as the system copies them out of it, and the picture's size: what every
// reader of an icon's pixels starts from.
#include <windows.h>

#include <zeltatray/base/Handles.h>

namespace zelta {

struct TIconBitmaps {
    TBitmapHandle colour; ///< null for a monochrome icon
    TBitmapHandle mask;   ///< for a monochrome icon twice the picture's height: the AND half above the XOR half
    int width = 0;        ///< the picture's size (a monochrome icon's half of its mask)
    int height = 0;
};

// Icon's bitmaps, which the result owns (GetIconInfo makes copies, the caller's to delete); false,
// with nothing held, when Icon is null, is no icon the system still has, or its size cannot be read.
bool ReadIconBitmaps(HICON Icon, TIconBitmaps& Bitmaps);

} // namespace zelta

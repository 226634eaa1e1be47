#pragma once
/// \file
/// An icon made at another size: made smaller with smoothing, its mask exact; and a picture made at
/// a size from the best it holds for that size.
#include <windows.h>

#include <zeltatray/base/Handles.h>
#include <zeltatray/graphics/Icon.h>

namespace zelta {

/// A new icon of Icon at Width x Height. Made smaller, each pixel is the average colour of the opaque
/// pixels it covers (an area average, computed here: the system's HALFTONE stretching on Wine picks
/// single pixels at a whole ratio such as 2:1, and mixing in transparent pixels would darken edges),
/// and is transparent exactly when every pixel it covers is, so a one-pixel line stays. Made larger,
/// or for a monochrome icon, the system's own icon scaling (CopyImage). 0 on failure.
TIconHandle CreateScaledIcon(HICON Icon, int Width, int Height);

/// A new icon of Icon's picture at Width x Height, as sharp as the picture allows: from icon-file
/// data the image nearest that size, from a file or resource the image loaded again at it, then,
/// if the result still has another size, scaled as CreateScaledIcon does. Icon is left unchanged.
/// 0 for an empty picture; EReadError for unreadable data.
TIconHandle CreateIconAtSize(const TIcon& Icon, int Width, int Height);

} // namespace zelta

#pragma once
/// \file
/// An icon made at another size: made smaller with smoothing, its mask exact.
#include <windows.h>

#include <zeltatray/base/Handles.h>

namespace zelta {

/// A new icon of Icon at Width x Height. Made smaller, each pixel is the average colour of the opaque
/// pixels it covers (an area average, computed here: the system's HALFTONE stretching on Wine picks
/// single pixels at a whole ratio such as 2:1, and mixing in transparent pixels would darken edges),
/// and is transparent exactly when every pixel it covers is, so a one-pixel line stays. Made larger,
/// or for a monochrome icon, the system's own icon scaling (CopyImage). 0 on failure.
TIconHandle CreateScaledIcon(HICON Icon, int Width, int Height);

} // namespace zelta

#pragma once
// An icon made at another size: made smaller with smoothing, its mask exact.
#include <windows.h>

#include <zeltatray/base/Handles.h>

namespace zelta {

// A new icon of Icon at Width x Height. Made smaller, each pixel takes the average colour of the
// opaque pixels it covers (the system's HALFTONE stretching, of the colour and of the opacity, one
// divided by the other, so transparent pixels do not darken an edge), and is transparent exactly
// when every pixel it covers is: a one-pixel line stays, a hole the size of a covered block stays.
// Made larger, or for a monochrome icon, the system's own icon scaling (CopyImage). 0 on failure.
TIconHandle CreateScaledIcon(HICON Icon, int Width, int Height);

} // namespace zelta

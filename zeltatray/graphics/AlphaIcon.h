#pragma once
/// \file
/// A picture with a 1-bit mask given again as a 32-bit picture whose alpha says the same: for a shell
/// that reads the mask wrongly, while every system that draws the icon shows the same pixels. And an
/// icon's pixels as a bitmap with alpha, which is how a menu item shows a picture with transparency.
#include <windows.h>

#include <zeltatray/base/Handles.h>

namespace zelta {

/// A copy of Icon whose colour half is 32 bits a pixel with alpha 255 where the mask is opaque and 0
/// where it is transparent (colour 0 there), the mask kept as it is. A system that knows alpha draws
/// the copy through its alpha and the mask no longer matters; one that does not draws it through the
/// mask as before; either way the pixels shown are the original's. 0 when there is nothing to do or
/// it cannot be done the same: a picture that has alpha already, a monochrome icon, or one with
/// pixels that invert the screen (transparent in the mask with a colour), which alpha cannot say.
TIconHandle CreateAlphaIcon(HICON Icon);

/// Icon's pixels as a 32-bit top-down DIB section of its own size with premultiplied alpha: the
/// icon's alpha where it has any, else opaque where the mask is and transparent (all zero) where it
/// is not. A menu draws such a bitmap (a menu item's hbmpItem) through its alpha. 0 on failure.
TBitmapHandle CreatePremultipliedBitmap(HICON Icon);

} // namespace zelta

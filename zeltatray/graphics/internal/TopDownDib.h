#pragma once
// The header of a 32-bit top-down DIB, the one layout the picture code reads and writes pixels in
// directly (row 0 at the top, one DWORD a pixel).
#include <windows.h>

#include <zeltatray/base/Handles.h>

namespace zelta {

inline BITMAPINFO TopDownInfo32(int Width, int Height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A 32-bit top-down DIB section holding Source's pixels (Pixels points at them): its memory is the
// system's, so a picture read this way costs no allocation of the program's. Empty when the system
// cannot make or fill it. In AlphaIcon.cpp.
TBitmapHandle ReadAs32Bits(HBITMAP Source, int Width, int Height, DWORD*& Pixels);

} // namespace zelta

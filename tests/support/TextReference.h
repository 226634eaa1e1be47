#pragma once
// The text icon's square drawn with nothing but the wide API: the reference the text icon tests
// compare the component's pictures with, pixel for pixel, at any square size. Every length is given
// already in the pixels of that size.
#include <windows.h>

#include <string>
#include <vector>

#include "support/IconPixels.h"

struct TTextReference {
    const wchar_t* Face;
    int FontHeight;
    bool Bold;
    std::vector<std::wstring> Lines;
    int OffsetX, OffsetY;
    int LineDistance;
    int BorderWidth; // 0: none
    COLORREF Fill;
};

// A Side x Side square filled with Fill, each line centred within the side less one pixel (as the
// icon places it) in TextColor on an opaque Fill background, then BorderWidth frames of BorderColor.
TIconPixels DrawTextReference(int Side, const TTextReference& Text, COLORREF TextColor, COLORREF BorderColor = 0);

#pragma once
// What Wine's notification area shows of an icon, pixel by pixel: the screen's bottom-right corner
// (where the taskbar's notification area is) before and after an icon is added, and whether some
// patch of it is the picture exactly: its opaque pixels as drawn, its transparent ones as the
// taskbar was there before.
#include <windows.h>

#include <string>

#include "support/IconPixels.h"

// The bottom-right 240x80 pixels of the screen.
TIconPixels CaptureTrayCorner();

// Whether a Picture-sized patch of After shows Picture exactly, every pixel and row of it; Why says
// how close the best patch came when none does.
bool ShowsPictureExactly(const TIconPixels& Before, const TIconPixels& After, const TIconPixels& Picture,
                         std::string* Why);

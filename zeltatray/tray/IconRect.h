#pragma once
/// \file
/// Where a tray icon is on screen (TZeltaTrayIcon::IconRect), and who said so.
#include <windows.h>

#include <cstdint>

namespace zelta {

/// Where IconRect's answer came from.
enum TIconRectSource : uint8_t {
    irsUnknown = 0,  ///< neither the shell nor a callback said: Rect is empty
    irsShell = 1,    ///< the shell's own answer
    irsCallback = 2, ///< a square of the tray picture's size centred where the last version-4 callback happened
};

/// Where an icon is on screen (TZeltaTrayIcon::IconRect), and who said so.
struct TIconRect {
    TIconRectSource Source = irsUnknown; ///< who gave Rect
    RECT Rect{0, 0, 0, 0};               ///< screen coordinates, in pixels
};

} // namespace zelta

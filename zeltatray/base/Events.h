#pragma once
// Mouse event types shared by the components.
#include <cstdint>
#include <functional>

#include <zeltatray/base/Component.h>

namespace zelta {

// Modifier keys and buttons as bits of one byte.
using TShiftState = uint8_t;
enum TShiftStateBit : uint8_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};

enum TMouseButton : uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// X and Y are screen coordinates for the tray components.
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

} // namespace zelta

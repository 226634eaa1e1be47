#pragma once
/// @file
/// How components raise their events, and the mouse event types they share.
#include <cstdint>
#include <functional>
#include <utility>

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

/// Calls the handler assigned to `Event`, if any, with `Args`. The call goes through a copy, so a
/// handler may reassign or clear its own event, or destroy the object that holds it, while it runs;
/// the caller must not touch that object afterwards unless it knows it is still alive.
template <class Event, class... Args>
void Raise(const Event& Handler, Args&&... args)
{
    if (!Handler)
        return;
    const Event handler = Handler;
    handler(std::forward<Args>(args)...);
}

} // namespace zelta

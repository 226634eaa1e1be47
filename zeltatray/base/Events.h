#pragma once
/// @file
/// How components raise their events, and the mouse event types they share.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include <zeltatray/base/Component.h>

namespace zelta {

/// Modifier keys and mouse buttons held, as TShiftStateBit bits of one byte.
using TShiftState = uint8_t;
/// The bits of a TShiftState.
enum TShiftStateBit : uint8_t {
    ssShift = 1,   ///< Shift
    ssAlt = 2,     ///< Alt
    ssCtrl = 4,    ///< Ctrl
    ssLeft = 8,    ///< the left mouse button
    ssRight = 16,  ///< the right mouse button
    ssMiddle = 32, ///< the middle mouse button
    ssDouble = 64, ///< a double click
};

/// The mouse button of a press or release.
enum TMouseButton : uint8_t { mbLeft = 0 /**< left */, mbRight = 1 /**< right */, mbMiddle = 2 /**< middle */ };

/// A press or release: the button, the keys and buttons held, and where, in screen pixels for the
/// tray components.
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
/// A move: the keys and buttons held, and where, in screen pixels for the tray components.
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

/// Raise for a TNotifyEvent: one body for every sender's class, which Raise hands its notify events to.
void RaiseNotify(const TNotifyEvent& Handler, TObject* Sender);

/// Calls the handler assigned to `Event`, if any, with `Args`. The call goes through a copy, so a
/// handler may reassign or clear its own event, or destroy the object that holds it, while it runs;
/// the caller must not touch that object afterwards unless it knows it is still alive.
template <class Event, class... Args>
void Raise(const Event& Handler, Args&&... args)
{
    if constexpr (std::is_same_v<Event, TNotifyEvent> && sizeof...(Args) == 1) {
        RaiseNotify(Handler, args...);
    } else {
        if (!Handler)
            return;
        const Event handler = Handler;
        handler(std::forward<Args>(args)...);
    }
}

} // namespace zelta

#pragma once
/// @file
/// A hidden window shared by all objects of one kind (all timers, all tray icons), counted by its
/// users: made with the first user, destroyed with the last.
#include <windows.h>

#include <cstdint>
#include <memory>

#include <zeltatray/base/Component.h>
#include <zeltatray/windows/Messages.h>
#include <zeltatray/windows/OwnedWindow.h>

namespace zelta {

/// The base of a hidden window shared by all objects of one kind, and its count of users.
class TSharedWindow : public TObject {
public:
    TSharedWindow(const TSharedWindow&) = delete;
    TSharedWindow& operator=(const TSharedWindow&) = delete;

    /// The objects using the window now.
    uint32_t UserCount() const { return userCount_; }
    /// The hidden window; null while a window made at first use has not been needed yet.
    HWND Window() const { return window_.Handle(); }
    /// One more user.
    void AddUser() { ++userCount_; }
    /// One user fewer; never goes below 0.
    void RemoveUser()
    {
        if (userCount_ > 0)
            --userCount_;
    }
    /// The window's method: every message of Window, Result preset to 0. Answers whether it took
    /// the message; one it did not take gets the default window procedure's answer.
    virtual bool HandleMessage(TMessage& Message) = 0;

protected:
    /// When the hidden window is made.
    enum class TWindowMade {
        WithObject, ///< by the constructor
        AtFirstUse, ///< by the first MakeWindow: a program that never needs it pays nothing for it
    };
    /// Makes the hidden window now or leaves it to MakeWindow, as When says. Its messages reach
    /// HandleMessage from the first one after creation on.
    explicit TSharedWindow(TWindowMade When = TWindowMade::WithObject)
    {
        if (When == TWindowMade::WithObject)
            window_.CreateHidden();
    }
    /// The hidden window, made now when it is not there yet. Raises EOSError when it cannot be made.
    HWND MakeWindow()
    {
        if (!window_.Handle())
            window_.CreateHidden();
        return window_.Handle();
    }

private:
    uint32_t userCount_ = 0;
    TOwnedWindow window_{[this](TMessage& message) { return HandleMessage(message); }};
};

/// Takes one use of the shared object in Shared, making it first when there is none.
template <class T>
void AcquireSharedWindow(std::unique_ptr<T>& Shared)
{
    if (!Shared)
        Shared = std::make_unique<T>();
    Shared->AddUser();
}

/// Gives one use back; the last one destroys the object. Nothing when there is none (after the
/// module's shut-down step, say).
template <class T>
void ReleaseSharedWindow(std::unique_ptr<T>& Shared)
{
    if (!Shared)
        return;
    Shared->RemoveUser();
    if (Shared->UserCount() == 0)
        Shared.reset();
}

} // namespace zelta

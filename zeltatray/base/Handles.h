#pragma once
/// @file
/// One RAII owner per handle kind. Every GDI and USER object the library creates is held by one of
/// these from the line that creates it; the live count per kind lets tests prove that nothing leaks
/// (Wine's GetGuiResources answers 0).
#include <windows.h>
#include <commctrl.h>

#include <type_traits>
#include <utility>

namespace zelta {

/// The context of a handle that needs nothing but itself to be closed.
struct TNoContext { };

/// Owns one handle and closes it with `Close` when it goes: `Close(handle)`, or
/// `Close(context, handle)` when a `Context` is given (the window of a DC from GetDC, the DC an
/// object was selected into). `Close` is any function of that shape, whatever it returns, so the
/// system's own closers (DeleteObject, DestroyIcon, DestroyWindow, ReleaseDC, SelectObject) need
/// no glue. A null handle is empty. Each instantiation counts its live handles, process-wide.
template <typename Handle, auto Close, typename Context = TNoContext>
class TUniqueHandle {
public:
    /// Empty: no handle.
    TUniqueHandle() = default;
    /// Takes ownership of `h` (which may be null).
    explicit TUniqueHandle(Handle h) : h_(h) { Count(); }
    /// Takes ownership of `h`, to be closed together with `c`.
    TUniqueHandle(Context c, Handle h) : context_(c), h_(h) { Count(); }
    /// Closes the handle owned, if any, with Close.
    ~TUniqueHandle() { reset(); }
    /// Takes `other`'s handle; `other` is empty after.
    TUniqueHandle(TUniqueHandle&& other) noexcept
        : context_(std::exchange(other.context_, Context{})), h_(std::exchange(other.h_, nullptr))
    {
    }
    /// Closes the handle owned, then takes `other`'s; `other` is empty after.
    TUniqueHandle& operator=(TUniqueHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            context_ = std::exchange(other.context_, Context{});
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    TUniqueHandle(const TUniqueHandle&) = delete;
    TUniqueHandle& operator=(const TUniqueHandle&) = delete;

    /// The handle, still owned; null when empty.
    Handle get() const { return h_; }
    /// True when a handle is owned.
    explicit operator bool() const { return h_ != nullptr; }
    /// Gives up ownership without closing: the caller or the system owns the handle now.
    [[nodiscard]] Handle release()
    {
        if (h_)
            --live_;
        return std::exchange(h_, nullptr);
    }
    /// Closes the handle owned (if any) and takes `h` in its place, with the same context.
    void reset(Handle h = nullptr)
    {
        if (h_) {
            CloseOwned();
            --live_;
        }
        h_ = h;
        Count();
    }
    /// Handles of this kind owned right now, process-wide.
    static long Live() { return live_; }

private:
    void Count()
    {
        if (h_)
            ++live_;
    }
    void CloseOwned()
    {
        if constexpr (std::is_same_v<Context, TNoContext>)
            Close(h_);
        else
            Close(context_, h_);
    }

    // An empty context (TNoContext) takes no room. MSVC's ABI gives the standard attribute no effect
    // (cl takes it silently, clang-cl warns it is unknown); cl's own spelling works, in clang-cl
    // from version 18 on, and an older clang-cl gets neither.
#if defined(_MSC_VER) && __has_cpp_attribute(msvc::no_unique_address)
    [[msvc::no_unique_address]] Context context_{};
#elif defined(_MSC_VER)
    Context context_{};
#else
    [[no_unique_address]] Context context_{};
#endif
    Handle h_ = nullptr;
    static inline long live_ = 0;
};

using TIconHandle = TUniqueHandle<HICON, DestroyIcon>;      ///< An icon or cursor the library made.
using TBitmapHandle = TUniqueHandle<HBITMAP, DeleteObject>; ///< A bitmap (DIB or device-dependent).
using TFontHandle = TUniqueHandle<HFONT, DeleteObject>;     ///< A logical font.
using TBrushHandle = TUniqueHandle<HBRUSH, DeleteObject>;   ///< A logical brush.
using TMenuHandle = TUniqueHandle<HMENU, DestroyMenu>;      ///< A menu not attached to a window.
using TMemoryDC = TUniqueHandle<HDC, DeleteDC>;             ///< A DC from CreateCompatibleDC.
/// ImageList_Destroy of comctl32, which the library loads on first use instead of importing it.
BOOL WINAPI DestroyImageList(HIMAGELIST h);
/// An image list; it holds its own colour and mask bitmaps and counts as GDI objects for leak checks.
using TImageListHandle = TUniqueHandle<HIMAGELIST, DestroyImageList>;

/// Live GDI objects owned through the wrappers above (icons, bitmaps, fonts, brushes, memory DCs,
/// image lists).
inline long LiveGdiObjects()
{
    return TIconHandle::Live() + TBitmapHandle::Live() + TFontHandle::Live() + TBrushHandle::Live() +
        TMemoryDC::Live() + TImageListHandle::Live();
}

/// A window's DC (GetDC), released with ReleaseDC when it goes. Null `wnd`: the screen's.
class TWindowDC : public TUniqueHandle<HDC, ReleaseDC, HWND> {
public:
    /// GetDC(wnd); empty when the system gives none.
    explicit TWindowDC(HWND wnd) : TUniqueHandle(wnd, GetDC(wnd)) { }
};

/// Selects an object into a DC and puts the one it replaced back when it goes.
class TSelectGuard : public TUniqueHandle<HGDIOBJ, SelectObject, HDC> {
public:
    /// Selects `obj` into `dc` now.
    TSelectGuard(HDC dc, HGDIOBJ obj) : TUniqueHandle(dc, SelectObject(dc, obj)) { }
};

/// Runs an action when the scope ends, also by an exception, unless it has run or been cancelled:
/// how a step puts state back that must not stay changed when the step fails.
template <class Action>
class [[nodiscard]] TScopeExit {
public:
    /// Holds `action` until the scope ends.
    [[nodiscard]] explicit TScopeExit(Action action) : action_(std::move(action)) { }
    /// Runs the action, unless it has run or been cancelled.
    ~TScopeExit() { Run(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

    /// Runs the action now (once); nothing when it has run or been cancelled.
    void Run()
    {
        if (pending_) {
            pending_ = false;
            action_();
        }
    }
    /// The action will not run: the step it guards has succeeded.
    void Cancel() { pending_ = false; }

private:
    Action action_;
    bool pending_ = true;
};

} // namespace zelta

#pragma once
// One RAII owner per handle kind. Every GDI and USER object the platform creates is held by one of
// these from the line that creates it; the live count per kind lets tests prove that nothing leaks
// (Wine's GetGuiResources answers 0).
#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace zelta {

template <typename Handle, BOOL(WINAPI* Release)(Handle)>
class TUniqueHandle {
public:
    TUniqueHandle() = default;
    explicit TUniqueHandle(Handle h) : h_(h) { if (h_) ++live_; }
    ~TUniqueHandle() { reset(); }
    TUniqueHandle(TUniqueHandle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    TUniqueHandle& operator=(TUniqueHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    TUniqueHandle(const TUniqueHandle&) = delete;
    TUniqueHandle& operator=(const TUniqueHandle&) = delete;

    Handle get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    // Gives up ownership (the caller or the system owns the handle now).
    Handle release()
    {
        if (h_)
            --live_;
        return std::exchange(h_, nullptr);
    }
    void reset(Handle h = nullptr)
    {
        if (h_) {
            Release(h_);
            --live_;
        }
        h_ = h;
        if (h_)
            ++live_;
    }
    // Handles of this kind owned right now, process-wide.
    static long Live() { return live_; }

private:
    Handle h_ = nullptr;
    static inline long live_ = 0;
};

namespace handles_detail {
inline BOOL WINAPI DeleteGdiObject(HGDIOBJ h) { return DeleteObject(h); }
inline BOOL WINAPI DeleteBitmap(HBITMAP h) { return DeleteObject(h); }
inline BOOL WINAPI DeleteFontObject(HFONT h) { return DeleteObject(h); }
inline BOOL WINAPI DeleteBrushObject(HBRUSH h) { return DeleteObject(h); }
// ImageList_Destroy of comctl32, which the platform loads on first use instead of importing.
BOOL WINAPI DestroyImageList(HIMAGELIST h);
} // namespace handles_detail

using TIconHandle = TUniqueHandle<HICON, DestroyIcon>;
using TBitmapHandle = TUniqueHandle<HBITMAP, handles_detail::DeleteBitmap>;
using TFontHandle = TUniqueHandle<HFONT, handles_detail::DeleteFontObject>;
using TBrushHandle = TUniqueHandle<HBRUSH, handles_detail::DeleteBrushObject>;
using TMenuHandle = TUniqueHandle<HMENU, DestroyMenu>;
using TMemoryDC = TUniqueHandle<HDC, DeleteDC>;
// An image list holds its own colour and mask bitmaps; it counts as GDI objects for leak checks.
using TImageListHandle = TUniqueHandle<HIMAGELIST, handles_detail::DestroyImageList>;

// Live GDI objects owned through the wrappers above (icons, bitmaps, fonts, brushes, memory DCs,
// image lists).
inline long LiveGdiObjects()
{
    return TIconHandle::Live() + TBitmapHandle::Live() + TFontHandle::Live() + TBrushHandle::Live() + TMemoryDC::Live() +
           TImageListHandle::Live();
}

// A window DC, released on scope exit.
class TWindowDC {
public:
    explicit TWindowDC(HWND wnd) : wnd_(wnd), dc_(GetDC(wnd)) {}
    ~TWindowDC() { if (dc_) ReleaseDC(wnd_, dc_); }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND wnd_;
    HDC dc_;
};

// Selects an object into a DC and puts the previous one back on scope exit.
class TSelectGuard {
public:
    TSelectGuard(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
    ~TSelectGuard() { if (old_) SelectObject(dc_, old_); }
    TSelectGuard(const TSelectGuard&) = delete;
    TSelectGuard& operator=(const TSelectGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Runs an action when the scope ends, also by an exception, unless it has run already: how a step
// puts state back that must not stay changed when the step fails.
template <class Action>
class TScopeExit {
public:
    explicit TScopeExit(Action action) : action_(std::move(action)) {}
    ~TScopeExit() { Run(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

    // Runs the action now (once).
    void Run()
    {
        if (pending_) {
            pending_ = false;
            action_();
        }
    }

private:
    Action action_;
    bool pending_ = true;
};

} // namespace zelta

#pragma once
// What the baselines stand on: a plain window whose procedure is a function and a context, and a
// plain notification icon on it, made the way a program without the library makes them.
#include <windows.h>

#include "RawNotifyData.h"

namespace bench {

using TRawProc = LRESULT (*)(void* Context, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

// A hidden top-level window; every message goes to Proc with Context, DefWindowProcW when it answers -1.
class TRawWindow {
public:
    TRawWindow(TRawProc Proc, void* Context);
    ~TRawWindow();
    TRawWindow(const TRawWindow&) = delete;
    TRawWindow& operator=(const TRawWindow&) = delete;
    HWND Handle() const { return wnd_; }

private:
    static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
    TRawProc proc_;
    void* context_;
    HWND wnd_ = nullptr;
};

} // namespace bench

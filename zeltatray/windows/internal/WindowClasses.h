#pragma once
// The library's window classes, each registered once and remembered with the procedure it builds on.
#include <windows.h>

#include <string>

#include <zeltatray/windows/OwnedWindow.h>

namespace zelta {

// Registers the window class Name (once) with Procedure as its window procedure, built on
// Params.BaseClass when it names one. Answers the procedure the class builds on. Throws EOSError
// with the system's reason when the class cannot be registered.
WNDPROC RegisterWindowClass(const std::wstring& Name, const TCreateParams& Params, WNDPROC Procedure);

// The procedure the class of Wnd builds on (DefWindowProcW for a class not registered here).
WNDPROC BaseProcedureOf(HWND Wnd);

} // namespace zelta

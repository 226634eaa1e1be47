#include <zeltatray/windows/internal/WindowClasses.h>

#include <map>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Text.h>

namespace zelta {

namespace {

// The procedure each of our window classes builds on, by class name: the system class's own for a
// control built on one (BUTTON), DefWindowProcW for a plain window (a form, the application's,
// a hidden one). It also records which classes are registered. The system's class table is
// process-wide too; this is its complement, for the messages a window gets without an object (before WM_NCCREATE, after the object has detached).
std::map<std::wstring, WNDPROC>& BaseProcedures()
{
    static std::map<std::wstring, WNDPROC> procedures;
    return procedures;
}

} // namespace

WNDPROC BaseProcedureOf(HWND Wnd)
{
    wchar_t name[256] = {};
    GetClassNameW(Wnd, name, 256);
    const auto& procedures = BaseProcedures();
    auto it = procedures.find(name);
    return it != procedures.end() ? it->second : DefWindowProcW;
}

WNDPROC RegisterWindowClass(const std::wstring& Name, const TCreateParams& Params, WNDPROC Procedure)
{
    auto& procedures = BaseProcedures();
    if (auto it = procedures.find(Name); it != procedures.end())
        return it->second;

    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    WNDPROC base = DefWindowProcW;
    if (Params.BaseClass) {
        if (!GetClassInfoExW(nullptr, Params.BaseClass, &cls))
            RaiseLastOSError("Cannot find the system window class of " + FromWide(Name));
        base = cls.lpfnWndProc;
        cls.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    } else {
        cls.style = Params.ClassStyle;
        cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        cls.hIcon = Params.ClassIcon;
    }
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = Procedure;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = Name.c_str();
    cls.lpszMenuName = nullptr;
    if (!RegisterClassExW(&cls))
        RaiseLastOSError("Cannot register the window class " + FromWide(Name));
    procedures[Name] = base;
    return base;
}

} // namespace zelta

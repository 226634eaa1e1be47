#include <zeltatray/windows/internal/WindowClasses.h>

#include <string_view>
#include <utility>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Text.h>

namespace zelta {

namespace {

// The procedure each of our window classes builds on, by class name: the system class's own for a
// control built on one (BUTTON), DefWindowProcW for a plain window (a form, the application's,
// a hidden one). It also records which classes are registered. The system's class table is
// process-wide too; this is its complement, for the messages a window gets without an object (before WM_NCCREATE, after the object has detached).
// A handful of classes (the hidden windows, a form, a button): a list searched in order is enough,
// and links none of an ordered map's tree code, nor a growing array's, into every program.
struct TBaseProcedure {
    std::wstring Name;
    WNDPROC Procedure;
    const TBaseProcedure* Next; ///< the class registered before this one
};

// Kept for the life of the process, as the system keeps the classes themselves: an entry is made
// once per class and never freed, so the list needs no destruction at exit.
const TBaseProcedure*& BaseProcedures()
{
    static const TBaseProcedure* newest = nullptr;
    return newest;
}

// The class's procedure, or nullptr for a class not registered here.
const WNDPROC* FindBaseProcedure(std::wstring_view Name)
{
    for (const TBaseProcedure* entry = BaseProcedures(); entry; entry = entry->Next)
        if (entry->Name == Name)
            return &entry->Procedure;
    return nullptr;
}

} // namespace

WNDPROC BaseProcedureOf(HWND Wnd)
{
    wchar_t name[256] = {};
    GetClassNameW(Wnd, name, 256);
    const WNDPROC* base = FindBaseProcedure(name);
    return base ? *base : DefWindowProcW;
}

WNDPROC RegisterWindowClass(const std::wstring& Name, const TCreateParams& Params, WNDPROC Procedure)
{
    if (const WNDPROC* registered = FindBaseProcedure(Name))
        return *registered;

    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    WNDPROC base = DefWindowProcW;
    if (Params.BaseClass) {
        if (!GetClassInfoExW(nullptr, Params.BaseClass, &cls))
            RaiseLastOSError(std::string("Cannot find the system window class of ").append(FromWide(Name)));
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
        RaiseLastOSError(std::string("Cannot register the window class ").append(FromWide(Name)));
    const TBaseProcedure*& newest = BaseProcedures();
    newest = new TBaseProcedure{Name, base, newest}; // never freed: see BaseProcedures
    return base;
}

} // namespace zelta

#include <zeltatray/windows/internal/MessageFilter.h>

namespace zelta {

namespace {

TChangeMessageFilterFunc SystemChangeMessageFilter()
{
    // Looked up rather than linked: older systems lack it, and a program must still start there.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32)
        return nullptr;
    return reinterpret_cast<TChangeMessageFilterFunc>(
        reinterpret_cast<void*>(GetProcAddress(user32, "ChangeWindowMessageFilterEx")));
}

} // namespace

TChangeMessageFilterFunc& ChangeMessageFilterFunction()
{
    static TChangeMessageFilterFunc function = SystemChangeMessageFilter();
    return function;
}

bool AllowMessageFromLowerRights(HWND Wnd, UINT Msg)
{
    const TChangeMessageFilterFunc change = ChangeMessageFilterFunction();
    return change && change(Wnd, Msg, MSGFLT_ALLOW, nullptr) != FALSE;
}

} // namespace zelta

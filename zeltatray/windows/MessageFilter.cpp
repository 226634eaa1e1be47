#include <zeltatray/windows/internal/MessageFilter.h>

#include <zeltatray/base/internal/OptionalFunction.h>

namespace zelta {

TChangeMessageFilterFunc& ChangeMessageFilterFunction()
{
    // Looked up rather than linked: older systems lack it, and a program must still start there.
    static TChangeMessageFilterFunc function =
        TOptionalFunction<TChangeMessageFilterFunc>(L"user32.dll", "ChangeWindowMessageFilterEx").get();
    return function;
}

bool AllowMessageFromLowerRights(HWND Wnd, UINT Msg)
{
    const TChangeMessageFilterFunc change = ChangeMessageFilterFunction();
    return change && change(Wnd, Msg, MSGFLT_ALLOW, nullptr) != FALSE;
}

} // namespace zelta

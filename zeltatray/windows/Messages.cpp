#include <zeltatray/windows/Messages.h>

#include <exception>

#include <zeltatray/base/internal/BoundedText.h>
#include <zeltatray/base/internal/Diagnostics.h>

namespace zelta {

namespace {

void ReportUnhandled(UINT msg, const char* what) noexcept
{
    char buffer[64];
    TBoundedText where(buffer);
    where.AddText("unhandled exception in window procedure (message ").AddNumber(msg).AddText(")");
    ReportDiagnostic(where.Text(), what);
}

} // namespace

bool DispatchToMethod(const TWndMethod& Method, TMessage& Message) noexcept
{
    // Nothing may unwind through the system's frames. An exception that reaches here was not handled
    // by the code that owns the message: report it where a developer sees it, and let the message
    // loop go on, as the application object does for an exception in an event handler.
    try {
        return Method(Message);
    } catch (const std::exception& e) {
        ReportUnhandled(Message.Msg, e.what());
    } catch (...) {
        ReportUnhandled(Message.Msg, "unknown exception");
    }
    return true;
}

} // namespace zelta

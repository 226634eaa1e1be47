/*
 * Turns Win32 error codes into exception messages: RaiseLastOSError captures the code, and
 * EOSError's constructor has Describe append the text that SystemErrorText finds.
 */
#include <zeltatray/base/Exceptions.h>

#include <windows.h>

#include <zeltatray/base/Text.h>

namespace zelta {

namespace {

std::string Describe(const std::string& What, unsigned long ErrorCode)
{
    const std::string text = SystemErrorText(ErrorCode);
    return text.empty() ? What : What + ": " + text;
}

} // namespace

EOSError::EOSError(const std::string& What, unsigned long ErrorCode)
    : EOutOfResources(Describe(What, ErrorCode)), errorCode_(ErrorCode)
{
}

std::string SystemErrorText(unsigned long ErrorCode)
{
    if (ErrorCode == 0)
        return {};
    wchar_t buffer[512];
    // No insert arguments are passed, so placeholders such as %1 must stay as literal text. A zero
    // length, also for a message too long for the buffer, leads to the numeric fallback below.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ErrorCode, 0,
                                  buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' '))
        --length;
    if (length == 0)
        return "system error " + std::to_string(ErrorCode);
    // Messages are for the program's texts: in its own code page, as every text of the library.
    return FromWide(std::wstring_view(buffer, length));
}

void RaiseLastOSError(const std::string& What)
{
    // Read before the exception is built, since FormatMessageW and other calls on that path can
    // overwrite the thread's last error.
    const DWORD code = GetLastError();
    throw EOSError(What, code);
}

} // namespace zelta

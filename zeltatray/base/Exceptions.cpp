#include <zeltatray/base/Exceptions.h>

#include <windows.h>

#include <zeltatray/base/internal/BoundedText.h>

#include <zeltatray/base/Text.h>

namespace zelta {

namespace {

std::string Describe(const std::string& What, unsigned long ErrorCode)
{
    std::string described = What;
    const std::string text = SystemErrorText(ErrorCode);
    if (!text.empty())
        described.append(": ").append(text);
    return described;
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
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ErrorCode, 0,
                                  buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' '))
        --length;
    if (length == 0) {
        char buffer[32];
        TBoundedText number(buffer);
        number.AddText("system error ").AddNumber(ErrorCode);
        return number.Text();
    }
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

/*
 * Delivers window messages to a target from a second thread or from message_forger, while the
 * calling thread keeps pumping its own messages. The pumping is needed because a message sent to a
 * window of the calling thread is answered only once that thread takes it. The thread route calls
 * the Win32 functions itself; the process route writes the target and the messages on a command
 * line and reads the exit code.
 */
#include "support/Forger.h"

#include <atomic>
#include <thread>

#include "support/MessageLoop.h"

namespace {

std::wstring ForgerPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.resize(folder.find_last_of(L"\\/") + 1);
    return folder + L"message_forger.exe";
}

bool DeliverFromThread(bool Send, HWND Target, const std::vector<TForgedMessage>& Messages, DWORD TimeoutMs)
{
    // Captured by reference and written on the forger's thread, so both flags must outlive it:
    // hence the join before returning.
    std::atomic<bool> done{false};
    std::atomic<bool> delivered{true};
    std::thread forger([&] {
        for (const TForgedMessage& m : Messages) {
            DWORD_PTR answer = 0;
            const bool ok = Send
                ? SendMessageTimeoutW(Target, m.Message, m.WParam, m.LParam, SMTO_NORMAL, TimeoutMs, &answer) != 0
                : PostMessageW(Target, m.Message, m.WParam, m.LParam) != FALSE;
            // A failure does not stop the loop; the later messages are still tried.
            if (!ok)
                delivered = false;
        }
        done = true;
    });
    // The limit is for the whole list, not per message: 25000 ms with the default TimeoutMs.
    const bool ended = PumpUntil([&] { return done.load(); }, TimeoutMs + 5000);
    forger.join(); // each send is bounded by TimeoutMs
    // What was posted is handled by this thread's loop too, before the caller looks.
    PumpWaiting();
    return ended && delivered;
}

bool DeliverFromProcess(bool Send, HWND Target, const std::vector<TForgedMessage>& Messages, DWORD TimeoutMs)
{
    std::wstring arguments =
        std::wstring(Send ? L"send " : L"post ") + ForgerNumber(reinterpret_cast<UINT_PTR>(Target));
    // Three words per message, in the order message, WParam, LParam.
    for (const TForgedMessage& m : Messages)
        arguments += L" " + ForgerNumber(m.Message) + L" " + ForgerNumber(m.WParam) + L" " +
            ForgerNumber(static_cast<UINT_PTR>(m.LParam));
    return RunForger(arguments, TimeoutMs) == 0;
}

} // namespace

const char* ForgeryName(TForgery From)
{
    return From == TForgery::OtherThread ? "another thread" : "another process";
}

bool SendForged(TForgery From, HWND Target, const std::vector<TForgedMessage>& Messages, DWORD TimeoutMs)
{
    return From == TForgery::OtherThread ? DeliverFromThread(true, Target, Messages, TimeoutMs)
                                         : DeliverFromProcess(true, Target, Messages, TimeoutMs);
}

bool PostForged(TForgery From, HWND Target, const std::vector<TForgedMessage>& Messages, DWORD TimeoutMs)
{
    const bool posted = From == TForgery::OtherThread ? DeliverFromThread(false, Target, Messages, TimeoutMs)
                                                      : DeliverFromProcess(false, Target, Messages, TimeoutMs);
    PumpWaiting(); // the posted messages are in this thread's queue by now
    return posted;
}

int RunForger(const std::wstring& Arguments, DWORD TimeoutMs)
{
    // CreateProcessW may write to its command line, so it gets a string of its own; the quotes
    // hold a folder with spaces together.
    std::wstring commandLine = L"\"" + ForgerPath() + L"\" " + Arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    const HANDLE handle = process.hProcess;
    // Waiting 0 ms only polls the process, so messages are handled between the looks.
    const bool ended = PumpUntil([handle] { return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0; }, TimeoutMs);
    DWORD code = static_cast<DWORD>(-1);
    if (ended)
        GetExitCodeProcess(handle, &code);
    else
        TerminateProcess(handle, 1);
    CloseHandle(handle);
    return ended ? static_cast<int>(code) : -1;
}

std::wstring ForgerNumber(UINT_PTR Value)
{
    std::wstring digits;
    // Runs at least once, so 0 gives "0"; 0x1F gives "f" first, then "1" before it: "1f".
    do {
        digits.insert(digits.begin(), L"0123456789abcdef"[Value % 16]);
        Value /= 16;
    } while (Value != 0);
    return digits;
}

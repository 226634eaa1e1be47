#pragma once
// Messages forged from outside: by another thread of this process, or by another process
// (tests/tools/message_forger). Both wait for the delivery while this thread goes on handling its
// messages, as the program under attack would in its message loop.
#include <windows.h>

#include <string>
#include <vector>

// A message, as the forger sends or posts it.
struct TForgedMessage {
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};

// Where a forged message comes from.
enum class TForgery { OtherThread, OtherProcess };

// Printable, for a test's trace.
const char* ForgeryName(TForgery From);

// Sends each of Messages to Target in order from From, each waiting for its answer; answers whether
// every one was delivered within TimeoutMs, this thread handling its messages meanwhile.
bool SendForged(TForgery From, HWND Target, const std::vector<TForgedMessage>& Messages, DWORD TimeoutMs = 20000);
// The same, posted: delivered when this thread's loop takes them.
bool PostForged(TForgery From, HWND Target, const std::vector<TForgedMessage>& Messages, DWORD TimeoutMs = 20000);

// Runs message_forger (built beside the test executables) with Arguments and waits for it, this
// thread handling its messages meanwhile; answers its exit code, or -1 when it could not start or
// did not end within TimeoutMs (then it is ended).
int RunForger(const std::wstring& Arguments, DWORD TimeoutMs = 20000);

// A handle, a message or a number as message_forger reads it: hexadecimal.
std::wstring ForgerNumber(UINT_PTR Value);

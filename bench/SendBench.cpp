// Sends to the shell (a record refreshed in place, no allocation) and dispatch by identifier of the
// shell's callbacks and of timer ticks (one lookup, flat in the number of live objects). The raw
// sends carry the same full wide record as the library's; one row puts the library's send beside the
// ANSI version-2 record it replaced, one an add with a GUID, one a send through the test kit's recorder.
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/shell/Shell.h>
#include <zeltatray/testing/ShellRecorder.h>
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>
#include <zeltatray/timer/internal/TimerHandler.h>

#include "BenchCore.h"
#include "Figures.h"
#include "RawWindow.h"

using namespace zelta;

namespace bench {

namespace {

bool RawSend(DWORD Message, NOTIFYICONDATAW& Data)
{
    return Shell_NotifyIconW(Message, &Data) != FALSE;
}

// A text in the program's code page into a field of the wide record, as a program would convert it.
template <size_t N>
void RawText(WCHAR (&Field)[N], const std::string& Text)
{
    const int written = MultiByteToWideChar(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), Field, N - 1);
    Field[written > 0 ? written : 0] = L'\0';
}

constexpr GUID kBenchGuid{0x3f9c2d71, 0x5a0e, 0x4b8d, {0x91, 0x2c, 0x6e, 0x40, 0xa7, 0x13, 0xd5, 0x58}};

// An add with a GUID and its removal: the identity that lets the system remember the user's choice
// to show the icon. The baseline adds and removes a raw icon carrying the same GUID.
void GuidRow(HICON RawIcon)
{
    TZeltaTrayIcon icon(nullptr);
    icon.Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
    icon.SetHint("ZeltaTray bench GUID");
    icon.SetGuid(kBenchGuid);
    int refusedIdentity = 0;
    icon.OnIdentityRefused = [&refusedIdentity](TObject*) { ++refusedIdentity; };
    TRawWindow window(nullptr, nullptr);
    NOTIFYICONDATAW raw = RawNotifyData(window.Handle(), RawIcon, L"ZeltaTray bench GUID");
    raw.uFlags |= NIF_GUID;
    raw.guidItem = kBenchGuid;
    bool refused = false;
    TRow row = Compare(
        "add with a GUID (NIM_ADD, then NIM_DELETE)", Sized(50, 1),
        [&] {
            refused |= !icon.AddToTray();
            refused |= !icon.RemoveFromTray();
        },
        [&] {
            refused |= !RawSend(NIM_ADD, raw);
            refused |= !RawSend(NIM_DELETE, raw);
        });
    row.Note = refusedIdentity ? "the shell refused the GUID: added by window and number" : "the GUID accepted";
    if (refused)
        Fail("the shell refused an add or a delete with a GUID");
    Add(std::move(row));
}

} // namespace

void SendFigures()
{
    TZeltaTrayIcon icon(nullptr);
    icon.Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
    icon.SetHint("ZeltaTray bench A");
    if (!icon.AddToTray())
        Fail("the shell refused the project's icon");
    // The baseline sends the record the library sends: the full wide one.
    TRawWindow window(nullptr, nullptr);
    // LoadIcon, not LoadIconA or LoadIconW: IDI_APPLICATION is a resource name of the character set
    // the program is built with.
    const HICON rawIcon = LoadIcon(nullptr, IDI_APPLICATION);
    NOTIFYICONDATAW raw = RawNotifyData(window.Handle(), rawIcon, L"ZeltaTray bench A");
    if (!RawSend(NIM_ADD, raw))
        Fail("the shell refused the raw icon");

    const int calls = Sized(200, 2);
    bool refused = false;
    TRow update = Compare(
        "send: UpdateTray (NIM_MODIFY)", calls, [&] { refused |= !icon.UpdateTray(); },
        [&] { refused |= !RawSend(NIM_MODIFY, raw); });
    Add(update);

    const std::string hints[2] = {"ZeltaTray bench A", "ZeltaTray bench B"};
    int turn = 0;
    int rawTurn = 0;
    Add(Compare(
        "send: SetHint", calls, [&] { icon.SetHint(hints[++turn & 1]); },
        [&] {
            std::memset(raw.szTip, 0, sizeof raw.szTip);
            RawText(raw.szTip, hints[++rawTurn & 1]);
            refused |= !RawSend(NIM_MODIFY, raw);
        }));

    // A balloon is two sends, as the component makes it: the one shown is taken away, then the new one.
    const std::string title = "Bench";
    const std::string text = "A balloon";
    TRow balloon = Compare(
        "send: ShowBalloon (hide + show)", Sized(20, 1), [&] { icon.ShowBalloon(title, text, bikInfo, 10); },
        [&] {
            raw.uFlags |= NIF_INFO;
            raw.szInfo[0] = L'\0';
            RawSend(NIM_MODIFY, raw);
            RawText(raw.szInfo, text);
            RawText(raw.szInfoTitle, title);
            raw.uTimeout = 10000;
            raw.dwInfoFlags = NIIF_INFO;
            RawSend(NIM_MODIFY, raw);
            raw.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        });
    Add(balloon);
    icon.HideBalloon();
    raw.uFlags |= NIF_INFO;
    raw.szInfo[0] = L'\0';
    RawSend(NIM_MODIFY, raw);
    raw.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;

    {
        // What the full wide record costs a send against the ANSI version-2 record sent before it,
        // on an icon of its own.
        TRawWindow oldWindow(nullptr, nullptr);
        NOTIFYICONDATAA old = RawVersion2NotifyData(oldWindow.Handle(), rawIcon, "ZeltaTray bench A");
        if (!Shell_NotifyIconA(NIM_ADD, &old))
            Fail("the shell refused the version-2 icon");
        TRow wide = Compare(
            "send: full wide record vs the ANSI version-2 record", calls, [&] { refused |= !icon.UpdateTray(); },
            [&] { refused |= !Shell_NotifyIconA(NIM_MODIFY, &old); });
        wide.Note = "baseline: a raw modify of the old record";
        Add(std::move(wide));
        Shell_NotifyIconA(NIM_DELETE, &old);
    }
    {
        // What a program's own test pays per send: the test kit's recorder keeps a copy of each
        // record and forwards it to the real shell.
        TShellRecorder shell(TShellAnswer::Forward);
        TRow recorded = Compare(
            "test kit: a send recorded (TShellRecorder, forwarded)", calls, [&] { refused |= !icon.UpdateTray(); },
            [&] { refused |= !RawSend(NIM_MODIFY, raw); });
        recorded.Note = "baseline: a raw send, not recorded";
        Add(std::move(recorded));
    }

    if (refused)
        Fail("the shell refused a modify");
    RawSend(NIM_DELETE, raw);
    GuidRow(rawIcon);
}

// ---------------------------------------------------------------------------------------------
// Dispatch

namespace {

// How a kind of tray callback carries the icon and the event. Classic (and version 3) callbacks
// carry the identifier in WPARAM and the event in LPARAM; version 4 carries the event in the low
// word of LPARAM, the identifier in its high word and the screen position in WPARAM.
struct TCallbackKind {
    const char* Name;
    uint8_t NotifyBehavior;
    WPARAM (*WParam)(UINT Id);
    LPARAM (*LParam)(UINT Id, UINT Event);
    UINT (*RawId)(WPARAM, LPARAM);
};

const TCallbackKind kCallbackKinds[] = {
    {"classic", 0, [](UINT id) { return static_cast<WPARAM>(id); },
     [](UINT, UINT event) { return static_cast<LPARAM>(event); },
     [](WPARAM w, LPARAM) { return static_cast<UINT>(w); }},
    {"version 4", 2, [](UINT) { return static_cast<WPARAM>(MAKEWPARAM(1010, 760)); },
     [](UINT id, UINT event) { return static_cast<LPARAM>(MAKELPARAM(event, id)); },
     [](WPARAM, LPARAM l) { return static_cast<UINT>(HIWORD(l)); }},
};

// The raw side of a mouse move: the position from the cursor, or from WPARAM when the callback
// carries it, and the three modifier keys, as a program handling the move itself would read them.
struct TRawMouse {
    const TCallbackKind* Kind = nullptr;
    int Moves = 0;
    int Checksum = 0; // keeps the reads from being optimised away
};

LRESULT RawMouseProc(void* Context, HWND, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    auto* mouse = static_cast<TRawMouse*>(Context);
    if (Msg != TrayCallbackMessage || mouse->Kind->RawId(WParam, LParam) != 1)
        return -1;
    POINT pos{};
    if (mouse->Kind->NotifyBehavior == 2)
        pos = POINT{static_cast<SHORT>(LOWORD(WParam)), static_cast<SHORT>(HIWORD(WParam))};
    else
        GetCursorPos(&pos);
    const int keys =
        (GetAsyncKeyState(VK_SHIFT) < 0) + (GetAsyncKeyState(VK_CONTROL) < 0) + (GetAsyncKeyState(VK_MENU) < 0);
    ++mouse->Moves;
    mouse->Checksum += pos.x + pos.y + keys;
    return 0;
}

// The raw side of a dispatch: a table from identifier to counter, looked up once per message.
struct TRawDispatch {
    std::unordered_map<UINT_PTR, int*> Targets;
    const TCallbackKind* Kind = nullptr;
    UINT Message = 0;
};

LRESULT RawDispatchProc(void* Context, HWND, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    auto* dispatch = static_cast<TRawDispatch*>(Context);
    if (Msg != dispatch->Message)
        return -1;
    const UINT_PTR id = dispatch->Kind ? dispatch->Kind->RawId(WParam, LParam) : WParam;
    auto it = dispatch->Targets.find(id);
    if (it != dispatch->Targets.end())
        ++*it->second;
    return 0;
}

std::string Count(int n)
{
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

// One callback to the first of Icons live icons, as the shell sends it.
std::vector<double> CallbackRow(const TCallbackKind& kind, int icons)
{
    std::vector<std::unique_ptr<TZeltaTrayIcon>> live;
    int clicks = 0;
    for (int i = 0; i < icons; ++i) {
        live.push_back(std::make_unique<TZeltaTrayIcon>(nullptr));
        live.back()->SetNotifyBehavior(kind.NotifyBehavior);
    }
    live.front()->OnBalloonHintClick = [&clicks](TObject*) { ++clicks; };
    int rawClicks = 0;
    TRawDispatch dispatch;
    dispatch.Kind = &kind;
    dispatch.Message = TrayCallbackMessage;
    for (int i = 0; i < icons; ++i)
        dispatch.Targets[static_cast<UINT_PTR>(i + 1)] = &rawClicks;
    TRawWindow rawWindow(RawDispatchProc, &dispatch);
    const UINT id = live.front()->TrayId();
    const HWND trayWindow = TrayHandler->Window();
    TRow row = Compare(
        std::string("callback (") + kind.Name + "), " + Count(icons) + " live icons", Sized(20000, 10),
        [&] { SendMessageW(trayWindow, TrayCallbackMessage, kind.WParam(id), kind.LParam(id, NIN_BALLOONUSERCLICK)); },
        [&] {
            SendMessageW(rawWindow.Handle(), TrayCallbackMessage, kind.WParam(1), kind.LParam(1, NIN_BALLOONUSERCLICK));
        });
    if (clicks == 0 || rawClicks == 0)
        Fail("a callback reached no handler");
    std::vector<double> project = row.Project;
    Add(std::move(row));
    return project;
}

// A mouse move with an OnMouseMove handler, which receives the position and the modifier keys:
// the classic callback reads the cursor for them, a version-4 one carries the position.
void MouseMoveRow(const TCallbackKind& kind)
{
    TZeltaTrayIcon icon(nullptr);
    icon.SetNotifyBehavior(kind.NotifyBehavior);
    int moves = 0;
    icon.OnMouseMove = [&moves](TObject*, TShiftState, int, int) { ++moves; };
    TRawMouse raw;
    raw.Kind = &kind;
    TRawWindow rawWindow(RawMouseProc, &raw);
    const UINT id = icon.TrayId();
    const HWND trayWindow = TrayHandler->Window();
    Add(Compare(
        std::string("mouse-move callback with OnMouseMove (") + kind.Name + ")", Sized(2000, 10),
        [&] { SendMessageW(trayWindow, TrayCallbackMessage, kind.WParam(id), kind.LParam(id, WM_MOUSEMOVE)); },
        [&] { SendMessageW(rawWindow.Handle(), TrayCallbackMessage, kind.WParam(1), kind.LParam(1, WM_MOUSEMOVE)); }));
    if (moves == 0 || raw.Moves == 0)
        Fail("a mouse-move callback reached no handler");
}

std::vector<double> TickRow(int timers)
{
    std::vector<std::unique_ptr<TSimpleTimer>> live;
    int ticks = 0;
    for (int i = 0; i < timers; ++i) {
        live.push_back(TSimpleTimer::CreateWith(600000, [&ticks](TObject*) { ++ticks; }));
        live.back()->SetActive(true);
    }
    int rawTicks = 0;
    TRawDispatch dispatch;
    dispatch.Message = WM_TIMER;
    TRawWindow rawWindow(RawDispatchProc, &dispatch);
    for (int i = 0; i < timers; ++i) {
        SetTimer(rawWindow.Handle(), static_cast<UINT_PTR>(i + 1), 600000, nullptr);
        dispatch.Targets[static_cast<UINT_PTR>(i + 1)] = &rawTicks;
    }
    const UINT_PTR ident = live.front()->Ident();
    const HWND timerWindow = TimerHandler->Window();
    TRow row = Compare(
        "tick, " + Count(timers) + " running timers", Sized(20000, 10),
        [&] { SendMessageW(timerWindow, WM_TIMER, ident, 0); },
        [&] { SendMessageW(rawWindow.Handle(), WM_TIMER, 1, 0); });
    if (ticks == 0 || rawTicks == 0)
        Fail("a tick reached no handler");
    std::vector<double> project = row.Project;
    Add(std::move(row));
    return project;
}

} // namespace

void DispatchFigures()
{
    const int many = Sized(10000, 20);
    for (const TCallbackKind& kind : kCallbackKinds) {
        const std::vector<double> one = CallbackRow(kind, 1);
        const std::vector<double> lots = CallbackRow(kind, many);
        Add(Scaling(std::string("callback (") + kind.Name + "): " + Count(many) + " vs 1 live icons (project)", lots,
                    one));
    }
    for (const TCallbackKind& kind : kCallbackKinds)
        MouseMoveRow(kind);
    const int manyTimers = Sized(1000, 20);
    const std::vector<double> one = TickRow(1);
    const std::vector<double> lots = TickRow(manyTimers);
    Add(Scaling("tick: " + Count(manyTimers) + " vs 1 running timers (project)", lots, one));
}

} // namespace bench

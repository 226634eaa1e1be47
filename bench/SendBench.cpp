// Sends to the shell (a record refreshed in place, no allocation) and dispatch by identifier of the
// shell's callbacks and of timer ticks (one lookup, flat in the number of live objects).
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/shell/Shell.h>
#include <zeltatray/timer/SimpleTimer.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include "BenchCore.h"
#include "Figures.h"
#include "RawWindow.h"

using namespace zelta;

namespace bench {

namespace {

bool RawSend(DWORD Message, NOTIFYICONDATAA& Data)
{
    return Shell_NotifyIconA(Message, &Data) != FALSE;
}

} // namespace

void SendFigures()
{
    TZeltaTrayIcon icon(nullptr);
    icon.Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
    icon.SetHint("ZeltaTray bench A");
    if (!icon.AddToTray())
        Fail("the shell refused the project's icon");
    TRawWindow window(nullptr, nullptr);
    const HICON rawIcon = LoadIconA(nullptr, IDI_APPLICATION);
    NOTIFYICONDATAA raw = RawNotifyData(window.Handle(), rawIcon, "ZeltaTray bench A");
    if (!RawSend(NIM_ADD, raw))
        Fail("the shell refused the raw icon");

    const int calls = Sized(200, 2);
    bool refused = false;
    TRow update = Compare("send: UpdateTray (NIM_MODIFY)", calls,
                          [&] { refused |= !icon.UpdateTray(); }, [&] { refused |= !RawSend(NIM_MODIFY, raw); });
    Add(update);

    const std::string hints[2] = {"ZeltaTray bench A", "ZeltaTray bench B"};
    int turn = 0;
    int rawTurn = 0;
    Add(Compare("send: SetHint", calls, [&] { icon.SetHint(hints[++turn & 1]); },
                [&] {
                    std::memset(raw.szTip, 0, sizeof raw.szTip);
                    std::strncpy(raw.szTip, hints[++rawTurn & 1].c_str(), sizeof raw.szTip - 1);
                    refused |= !RawSend(NIM_MODIFY, raw);
                }));

    // A balloon is two sends, as the component makes it: the one shown is taken away, then the new one.
    const std::string title = "Bench";
    const std::string text = "A balloon";
    TRow balloon = Compare(
        "send: ShowBalloon (hide + show)", Sized(20, 1), [&] { icon.ShowBalloon(title, text, bikInfo, 10); },
        [&] {
            raw.uFlags |= NIF_INFO;
            raw.szInfo[0] = '\0';
            RawSend(NIM_MODIFY, raw);
            std::strncpy(raw.szInfo, text.c_str(), sizeof raw.szInfo - 1);
            std::strncpy(raw.szInfoTitle, title.c_str(), sizeof raw.szInfoTitle - 1);
            raw.uTimeout = 10000;
            raw.dwInfoFlags = NIIF_INFO;
            RawSend(NIM_MODIFY, raw);
            raw.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        });
    Add(balloon);
    icon.HideBalloon();
    raw.uFlags |= NIF_INFO;
    raw.szInfo[0] = '\0';
    RawSend(NIM_MODIFY, raw);
    raw.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;

    if (refused)
        Fail("the shell refused a modify");
    RawSend(NIM_DELETE, raw);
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
    const int keys = (GetAsyncKeyState(VK_SHIFT) < 0) + (GetAsyncKeyState(VK_CONTROL) < 0) + (GetAsyncKeyState(VK_MENU) < 0);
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
    TRow row = Compare(std::string("callback (") + kind.Name + "), " + Count(icons) + " live icons", Sized(20000, 10),
                       [&] { SendMessageW(trayWindow, TrayCallbackMessage, kind.WParam(id), kind.LParam(id, NIN_BALLOONUSERCLICK)); },
                       [&] { SendMessageW(rawWindow.Handle(), TrayCallbackMessage, kind.WParam(1), kind.LParam(1, NIN_BALLOONUSERCLICK)); });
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
    Add(Compare(std::string("mouse-move callback with OnMouseMove (") + kind.Name + ")", Sized(2000, 10),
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
    TRow row = Compare("tick, " + Count(timers) + " running timers", Sized(20000, 10),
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
        Add(Scaling(std::string("callback (") + kind.Name + "): " + Count(many) + " vs 1 live icons (project)", lots, one));
    }
    for (const TCallbackKind& kind : kCallbackKinds)
        MouseMoveRow(kind);
    const int manyTimers = Sized(1000, 20);
    const std::vector<double> one = TickRow(1);
    const std::vector<double> lots = TickRow(manyTimers);
    Add(Scaling("tick: " + Count(manyTimers) + " vs 1 running timers (project)", lots, one));
}

} // namespace bench

// Messages of the application window with 1, 1,000 and 10,000 live tray icons: each icon hooks the
// window, and every message runs all hooks. The baseline is a plain window whose procedure calls as
// many plain hook functions, each making the same tests a tray icon's hook makes.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>

#include "BenchCore.h"
#include "Figures.h"
#include "RawWindow.h"

using namespace zelta;

namespace bench {

namespace {

struct TRawIconState {
    bool MinimizeToTray = false;
    bool AwaitingStartup = false;
    bool Visible = false;
    int Seen = 0;
};

struct TRawHook {
    bool (*Hook)(TRawIconState& State, UINT Msg, WPARAM WParam);
    TRawIconState* State;
};

bool RawTrayHook(TRawIconState& State, UINT Msg, WPARAM WParam)
{
    if (Msg == WM_SIZE && WParam == SIZE_MINIMIZED && State.MinimizeToTray)
        ++State.Seen;
    if (Msg == WM_WINDOWPOSCHANGED && State.AwaitingStartup)
        ++State.Seen;
    if (Msg == WM_SYSCOMMAND && WParam == SC_RESTORE)
        ++State.Seen;
    if (TaskbarCreatedMessage != 0 && Msg == TaskbarCreatedMessage && State.Visible)
        ++State.Seen;
    return false;
}

LRESULT RawHookedProc(void* Context, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    auto& hooks = *static_cast<std::vector<TRawHook>*>(Context);
    for (const TRawHook& hook : hooks)
        if (hook.Hook(*hook.State, Msg, WParam))
            return 0;
    return DefWindowProcW(Wnd, Msg, WParam, LParam);
}

std::string Count(int n)
{
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

struct TPhase {
    std::vector<double> Message;
    std::vector<double> RawMessage;
    std::vector<double> AddRemove;
};

TPhase Phase(int icons)
{
    std::vector<std::unique_ptr<TZeltaTrayIcon>> live;
    for (int i = 0; i < icons; ++i)
        live.push_back(std::make_unique<TZeltaTrayIcon>(nullptr));
    std::vector<TRawIconState> states(static_cast<size_t>(icons));
    std::vector<TRawHook> hooks;
    for (TRawIconState& state : states)
        hooks.push_back(TRawHook{RawTrayHook, &state});
    TRawWindow raw(RawHookedProc, &hooks);
    const HWND app = Application->Handle();
    const UINT probe = WM_APP + 100;
    // Fewer calls with more hooks keep each repeat near the same length.
    const int calls = Sized(icons >= 10000 ? 50 : icons >= 1000 ? 500 : 20000, 3);

    TPhase phase;
    TRow message = Compare(
        "app-window message, " + Count(icons) + " live icons", calls, [&] { SendMessageW(app, probe, 0, 0); },
        [&] { SendMessageW(raw.Handle(), probe, 0, 0); });
    phase.Message = message.Project;
    phase.RawMessage = message.Baseline;
    Add(std::move(message));

    int key = 0;
    TRawIconState extra;
    TRow addRemove = Compare(
        "hook add + remove, " + Count(icons) + " hooks installed", Sized(5000, 3),
        [&] {
            Application->HookMainWindow(&key, [](TMessage&) { return false; });
            Application->UnhookMainWindow(&key);
        },
        [&] {
            hooks.push_back(TRawHook{RawTrayHook, &extra});
            hooks.pop_back();
        });
    addRemove.Note = "allocations: the hook's own record";
    phase.AddRemove = addRemove.Project;
    Add(std::move(addRemove));
    return phase;
}

} // namespace

void AppWindowFigures()
{
    const int sizes[3] = {1, Sized(1000, 10), Sized(10000, 100)};
    TPhase phases[3];
    for (int i = 0; i < 3; ++i)
        phases[i] = Phase(sizes[i]);
    TRow linear = Scaling("app-window message: " + Count(sizes[2]) + " vs " + Count(sizes[1]) + " icons (project)",
                          phases[2].Message, phases[1].Message);
    linear.Note = "target <= 12 (linear)";
    Add(std::move(linear));
    // The raw window's own growth over the same counts: past what the caches hold, memory alone makes
    // ten times the hooks cost more than ten times as much, for the raw hooks as for the project's.
    TRow rawLinear = Scaling("app-window message: " + Count(sizes[2]) + " vs " + Count(sizes[1]) + " hooks (raw)",
                             phases[2].RawMessage, phases[1].RawMessage);
    rawLinear.Note = "the baseline's own growth, for comparison";
    Add(std::move(rawLinear));
    TRow constant = Scaling("hook add + remove: " + Count(sizes[2]) + " vs 1 hooks (project)", phases[2].AddRemove,
                            phases[0].AddRemove);
    constant.Note = "constant time: about 1";
    Add(std::move(constant));
}

} // namespace bench

// One cycling step: the tick, the OnCycle event, the next image from the list and one modify to
// the real shell. The baseline is a plain window whose WM_TIMER takes the next image from a plain
// image list and sends one modify that changes the icon.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/shell/Shell.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconInternals.h>
#include <zeltatray/timer/internal/TimerHandler.h>

#include "BenchCore.h"
#include "Figures.h"
#include "RawWindow.h"

using namespace zelta;

namespace bench {

namespace {

constexpr COLORREF kColors[3] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};

// Data.hIcon is the icon last sent to the shell. The cycler owns it until the next step or the
// clean-up destroys it.
struct TRawCycler {
    HIMAGELIST List = nullptr;
    NOTIFYICONDATAW Data{};
    int Index = 0;
    int Steps = 0;
};

// Answers -1 to other messages, which sends them on to DefWindowProcW. The timer identifier is not
// looked at, so a sent WM_TIMER is enough and no timer has to run.
LRESULT RawCycleProc(void* Context, HWND, UINT Msg, WPARAM, LPARAM)
{
    if (Msg != WM_TIMER)
        return -1;
    auto& cycler = *static_cast<TRawCycler*>(Context);
    ++cycler.Steps;
    // From 0 the index goes 1, 2, 0 with three images. The list must not be empty, as its count is
    // the divisor.
    cycler.Index = (cycler.Index + 1) % ImageList_GetImageCount(cycler.List);
    // ImageList_GetIcon makes a new icon at each step, so the old handle is kept here to be
    // destroyed; otherwise every step would leak one.
    const HICON previous = cycler.Data.hIcon;
    cycler.Data.hIcon = ImageList_GetIcon(cycler.List, cycler.Index, ILD_NORMAL);
    Shell_NotifyIconW(NIM_MODIFY, &cycler.Data);
    DestroyIcon(previous); // after the shell has the new one
    return 0;
}

} // namespace

void CyclingFigures()
{
    TBitmap strip;
    strip.SetSize(48, 16);
    // Paints three cells of 16 pixels side by side; the second covers x from 16 up to, but not
    // including, 32.
    for (int i = 0; i < 3; ++i) {
        strip.Canvas().Brush().SetColor(static_cast<TColor>(kColors[i]));
        strip.Canvas().FillRect(RECT{16 * i, 0, 16 * i + 16, 16});
    }
    TImageList list(nullptr);
    list.AddMasked(strip, clNone);

    const TShellApi saved = Shell();
    int modifies = 0;
    // Counts the library's modifies and forwards every send to the real shell. The raw side calls
    // Shell_NotifyIconW directly, so it never enters this count.
    Shell().NotifyIcon = [&modifies](DWORD Message, const TNotifyIconData& Data) {
        modifies += Message == NIM_MODIFY;
        return RealShell().NotifyIcon(Message, Data);
    };
    {
        TZeltaTrayIcon icon(nullptr);
        int cycles = 0;
        icon.OnCycle = [&cycles](TObject*, int) { ++cycles; };
        icon.SetIconList(&list);
        icon.SetCycleInterval(600000); // only delivered ticks step it
        icon.SetCycleIcons(true);
        if (!icon.AddToTray())
            Fail("the shell refused the cycling icon");

        TRawCycler cycler;
        cycler.List = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0);
        ImageList_AddMasked(cycler.List, strip.Handle(), CLR_NONE);
        TRawWindow window(RawCycleProc, &cycler);
        cycler.Data = RawNotifyData(window.Handle(), ImageList_GetIcon(cycler.List, 0, ILD_NORMAL), L"raw cycling");
        if (!Shell_NotifyIconW(NIM_ADD, &cycler.Data))
            Fail("the shell refused the raw cycling icon");

        // The bench sends WM_TIMER to the library's timer window itself, with this icon's cycle
        // timer as the identifier, so a step runs at once instead of after the interval.
        const HWND timerWindow = TimerHandler->Window();
        const UINT_PTR ident = TTrayIconInternals::IconCycleTimer(icon).Ident();
        const int calls = Sized(200, 3);
        // Drops what set-up sent, so both counters start together at Compare's warm-up call. A
        // full run makes 1 + 7 * 200 = 1401 project calls; one modify for each cycle prints 1.00.
        modifies = 0;
        cycles = 0;
        TRow row = Compare(
            "cycling step (tick, OnCycle, next image, shell)", calls,
            [&] { SendMessageW(timerWindow, WM_TIMER, ident, 0); },
            [&] { SendMessageW(window.Handle(), WM_TIMER, 1, 0); });
        const double perStep = cycles ? static_cast<double>(modifies) / cycles : 0;
        char note[64];
        snprintf(note, sizeof note, "%.2f sends/step", perStep);
        row.Note = note;
        if (cycles == 0)
            Fail("no cycling step ran");
        Add(std::move(row));

        // The icon leaves the tray before its handle is destroyed.
        Shell_NotifyIconW(NIM_DELETE, &cycler.Data);
        DestroyIcon(cycler.Data.hIcon);
        ImageList_Destroy(cycler.List);
        icon.SetIconList(nullptr);
    }
    // Restored after the block, so the tray icon is destroyed while the counting function is still
    // in place. That function refers to the local modifies and must not stay installed after the
    // return.
    Shell() = saved;
}

} // namespace bench

// Random messages at the two shared windows (the tray window and the timer window) while two icons
// live: nothing crashes, and an icon raises events only for a message that names it or one of its
// timers. Seeded, so a failure repeats: set ZT_FUZZ_SEED to run another sequence.
//
// What is sent:
// - TrayCallbackMessage in the classic layout: identifiers of the live icons, of an icon that has
//   gone, 0, random 32-bit and 64-bit values, and 64-bit values whose low half names a live icon;
//   LPARAM one of the shell's notifications, one of them with its upper 32 bits set (forged: a
//   callback whose LPARAM is wider than 32 bits names no icon in any layout), or random.
// - TrayCallbackMessage in the version-4 layout: LPARAM with one of those identifiers' low 16 bits
//   in its high word and a notification in its low word, sometimes with its upper 32 bits set;
//   WPARAM a random position. The icons switch between the classic, version-3 and version-4
//   behaviours as the run goes, so each layout meets icons that speak it and icons that do not.
// - WM_TIMER with identifiers of the icons' timers, of a gone icon's timers, and random ones.
//   LPARAM is always 0: it is the address of a timer procedure.
// - Other messages with random parameters: value-only system messages from kValueMessages, and random
//   numbers from the private (WM_USER..0xBFFF) and registered (0xC000..0xFFFF) ranges.
// What is not sent (each legitimately destroys, moves, shows or reconfigures a window, opens a modal
// loop, or takes a pointer or a handle that a random number would fake): every other system message,
// among them WM_DESTROY and WM_NCDESTROY on the timer window, WM_CLOSE, WM_SETTEXT and WM_GETTEXT,
// WM_SHOWWINDOW, WM_SYSCOMMAND, WM_KEYDOWN/WM_SYSKEY* (menu loop), non-client messages (move loop),
// WM_NCCREATE/WM_CREATE, WM_WINDOWPOS*, WM_COPYDATA, WM_SETFONT, WM_SETICON, WM_SETCURSOR; and the
// registered "TaskbarCreated" message, which legitimately adds the icons to the shell again.
// Messages go to the windows with SendMessage, so no timer of the system elapses meanwhile.
// A second run sends callbacks as Wine's shell does, with SendNotifyMessage from another thread,
// while icons (text icons among them) are made and deleted: none reaches a dying icon.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Environment.h"
#include "support/TrayFixture.h"
#include <zeltatray/texticon/TextTrayIcon.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconInternals.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>
#include <zeltatray/timer/internal/TimerHandler.h>

using namespace zelta;

namespace {

// Whether a message parameter is one a shell makes from 32 bits (always so in a 32-bit build).
constexpr bool Fits32Bits(uint64_t Value)
{
    return Value <= 0xFFFFFFFFu;
}

constexpr int kTriples = 100000;

const UINT kValueMessages[] = {
    WM_NULL,          WM_ENABLE,        WM_CANCELMODE,   WM_GETTEXTLENGTH,  WM_QUERYOPEN,
    WM_ACTIVATEAPP,   WM_TIMECHANGE,    WM_FONTCHANGE,   WM_SYSCOLORCHANGE, WM_COMPACTING,
    WM_DISPLAYCHANGE, WM_USERCHANGED,   WM_THEMECHANGED, WM_MOUSEMOVE,      WM_LBUTTONDOWN,
    WM_LBUTTONUP,     WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,  WM_RBUTTONUP,      WM_MBUTTONDOWN,
    WM_MBUTTONUP,     WM_MOUSEWHEEL,    WM_CHAR,         WM_MOUSEHOVER,     WM_MOUSELEAVE,
};

const LPARAM kNotifications[] = {
    WM_MOUSEMOVE,       WM_LBUTTONDOWN,       WM_LBUTTONUP,   WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
    WM_RBUTTONUP,       WM_RBUTTONDBLCLK,     WM_MBUTTONDOWN, WM_MBUTTONUP,     WM_MBUTTONDBLCLK,
    WM_CONTEXTMENU,     NIN_SELECT,           NIN_KEYSELECT,  NIN_BALLOONSHOW,  NIN_BALLOONHIDE,
    NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK, WM_USER + 6,    WM_USER + 7, // NIN_POPUPOPEN, NIN_POPUPCLOSE
};

// Every event of one icon, counted; a Sender other than the icon is counted apart.
struct EventCounter {
    int events = 0;
    int wrongSender = 0;

    void Attach(TZeltaTrayIcon& Icon)
    {
        TZeltaTrayIcon* icon = &Icon;
        auto note = [this, icon](TObject* Sender) {
            ++events;
            if (Sender != icon)
                ++wrongSender;
        };
        Icon.OnClick = note;
        Icon.OnDblClick = note;
        Icon.OnMouseEnter = note;
        Icon.OnMouseExit = note;
        Icon.OnBalloonHintShow = note;
        Icon.OnBalloonHintHide = note;
        Icon.OnBalloonHintTimeout = note;
        Icon.OnBalloonHintClick = note;
        Icon.OnMinimizeToTray = note;
        Icon.OnMouseDown = [note](TObject* Sender, TMouseButton, TShiftState, int, int) { note(Sender); };
        Icon.OnMouseUp = [note](TObject* Sender, TMouseButton, TShiftState, int, int) { note(Sender); };
        Icon.OnMouseMove = [note](TObject* Sender, TShiftState, int, int) { note(Sender); };
        Icon.OnCycle = [note](TObject* Sender, int) { note(Sender); };
        Icon.OnStartup = [note](TObject* Sender, bool&) { note(Sender); };
        Icon.OnSelect = [note](TObject* Sender, bool) { note(Sender); };
    }
};

struct Triple {
    HWND window;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

std::string Describe(const Triple& t, int index)
{
    std::ostringstream text;
    text << "triple " << index << ": window " << t.window << ", message " << t.msg << ", wParam " << t.wParam
         << ", lParam " << t.lParam;
    return text.str();
}

class TrayFuzz : public TrayTest {
protected:
    uint64_t Next() { return rng_(); }
    size_t Below(size_t n) { return static_cast<size_t>(rng_() % n); }
    bool Chance(unsigned percent) { return rng_() % 100 < percent; }

    void Seed(uint64_t seed) { rng_.seed(seed); }

private:
    std::mt19937_64 rng_; // its sequence is fixed by the standard, so a seed repeats everywhere
};

uint64_t SeedFromEnvironment()
{
    const auto text = EnvironmentText("ZT_FUZZ_SEED");
    return text ? std::strtoull(text->c_str(), nullptr, 0) : 20240611u;
}

TEST_F(TrayFuzz, RandomMessagesReachOnlyTheIconsTheyName)
{
    const uint64_t seed = SeedFromEnvironment();
    SCOPED_TRACE("ZT_FUZZ_SEED=" + std::to_string(seed));
    Seed(seed);
    FeedCursor(0, 0);
    FeedKeys(0);
    FeedDoubleClickTime(500);

    // An icon that has gone: its identifier and its timers' identifiers name nothing any more.
    UINT goneId;
    std::vector<UINT_PTR> goneTimers;
    {
        TZeltaTrayIcon gone(nullptr);
        goneId = gone.TrayId();
        goneTimers = {TTrayIconInternals::IconCycleTimer(gone).Ident(),
                      TTrayIconInternals::ClickDelayTimer(gone).Ident(),
                      TTrayIconInternals::ExitPollTimer(gone).Ident()};
    }

    EventCounter counters[2];
    TZeltaTrayIcon a(nullptr);
    TZeltaTrayIcon b(nullptr);
    TZeltaTrayIcon* icons[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        counters[i].Attach(*icons[i]);
        icons[i]->SetWantEnterExitEvents(true);
    }
    TSimpleTimer keeper(60000, [](TObject*) {});
    ASSERT_TRUE(keeper.Activate()); // the timer window comes with the first start
    const HWND trayWindow = TrayHandler->Window();
    const HWND timerWindow = TimerHandler->Window();

    auto timersOf = [](const TZeltaTrayIcon& icon) {
        return std::vector<UINT_PTR>{TTrayIconInternals::IconCycleTimer(icon).Ident(),
                                     TTrayIconInternals::ClickDelayTimer(icon).Ident(),
                                     TTrayIconInternals::ExitPollTimer(icon).Ident()};
    };
    std::vector<UINT_PTR> timerIdents = timersOf(a);
    for (UINT_PTR ident : timersOf(b))
        timerIdents.push_back(ident);
    for (UINT_PTR ident : goneTimers)
        timerIdents.push_back(ident);

    auto pickIconId = [&]() -> WPARAM {
        switch (Below(8)) {
        case 0:
            return a.TrayId();
        case 1:
            return b.TrayId();
        case 2:
            return goneId;
        case 3:
            return 0;
        case 4:
            return static_cast<WPARAM>(static_cast<uint32_t>(Next()));
        case 5:
            return static_cast<WPARAM>((Next() | (uint64_t{1} << 32)) & ~uint64_t{0xFFFFFFFF}) |
                icons[Below(2)]->TrayId();
        case 6:
            return static_cast<WPARAM>(Next());
        default:
            return a.TrayId() + 2 + Below(3); // just past the live identifiers
        }
    };
    auto pickTimerIdent = [&]() -> WPARAM {
        if (Chance(80))
            return timerIdents[Below(timerIdents.size())];
        return Chance(50) ? static_cast<WPARAM>(Next()) : static_cast<WPARAM>(Below(64));
    };
    auto pickNotification = [&]() -> LPARAM {
        const size_t roll = Below(100);
        if (roll < 70)
            return kNotifications[Below(std::size(kNotifications))];
        if (roll < 85) // a notification the icons take, with upper bits set as no shell sets them
            return static_cast<LPARAM>(static_cast<uint64_t>(kNotifications[Below(std::size(kNotifications))]) |
                                       ((Next() | (uint64_t{1} << 32)) & ~uint64_t{0xFFFFFFFF}));
        return static_cast<LPARAM>(Next());
    };
    auto pickVersion4LParam = [&]() -> LPARAM {
        auto value =
            static_cast<uint64_t>(MAKELPARAM(static_cast<WORD>(pickNotification()), static_cast<WORD>(pickIconId())));
        if (Chance(10)) // not as a shell makes it
            value |= Next() & ~uint64_t{0xFFFFFFFF};
        return static_cast<LPARAM>(value);
    };
    // A version-4 callback's position: two 16-bit halves as the shell makes it, or now and then
    // wider, which names nothing, as a wider LPARAM does.
    auto pickVersion4WParam = [&]() -> WPARAM {
        if (Chance(10))
            return static_cast<WPARAM>(Next() | (uint64_t{1} << 32));
        return static_cast<WPARAM>(static_cast<uint32_t>(Next()));
    };
    auto pickOtherMessage = [&]() -> UINT {
        for (;;) {
            UINT msg;
            switch (Below(3)) {
            case 0:
                msg = kValueMessages[Below(std::size(kValueMessages))];
                break;
            case 1:
                msg = static_cast<UINT>(WM_USER + Below(0xC000 - WM_USER));
                break;
            default:
                msg = static_cast<UINT>(0xC000 + Below(0x4000));
                break;
            }
            if (msg != WM_TIMER && (TaskbarCreatedMessage == 0 || msg != TaskbarCreatedMessage))
                return msg;
        }
    };
    // Changes of the icons' and the input's state between triples, so the handlers meet them all.
    auto stir = [&]() {
        TZeltaTrayIcon& icon = *icons[Below(2)];
        switch (Below(7)) {
        case 0:
            icon.SetEnabled(!icon.Enabled());
            break;
        case 1:
            icon.SetWantEnterExitEvents(Chance(70));
            break;
        case 2:
            icon.SetLeftPopup(Chance(50));
            break;
        case 3:
            FeedCursor(static_cast<int>(Below(3)), static_cast<int>(Below(3)));
            break;
        case 4:
            FeedKeys(static_cast<TShiftState>(Below(8)));
            break;
        case 5:
            FeedCursorFailure();
            break;
        default:
            if (Chance(30)) // a shell send: rarer, it costs a round trip to the shell
                icon.SetNotifyBehavior(static_cast<uint8_t>(Below(3)));
            break;
        }
    };
    // Whether a triple is a callback as a shell makes it: the shell makes LPARAM from 32 bits in
    // every layout, so a wider one is forged and names no icon, whatever its lower half says.
    auto shellCallback = [&](const Triple& t) {
        return t.window == trayWindow && t.msg == TrayCallbackMessage && static_cast<uint64_t>(t.lParam) <= 0xFFFFFFFF;
    };
    // The icon a triple names, or -1. A callback names an icon in the layout that icon asked for: a
    // version-4 icon by the high word of LPARAM (with a 32-bit WPARAM, the position a shell makes),
    // any other by WPARAM.
    auto owner = [&](const Triple& t) -> int {
        const auto bits = static_cast<uint64_t>(t.lParam);
        if (shellCallback(t) && Fits32Bits(static_cast<uint64_t>(t.wParam)))
            for (int i = 0; i < 2; ++i)
                if (icons[i]->NotifyBehavior() == 2 && (bits >> 16) == icons[i]->TrayId())
                    return i;
        for (int i = 0; i < 2; ++i) {
            if (shellCallback(t) && t.wParam == icons[i]->TrayId() && icons[i]->NotifyBehavior() != 2)
                return i;
            if (t.window == timerWindow && t.msg == WM_TIMER)
                for (UINT_PTR ident : timersOf(*icons[i]))
                    if (t.wParam == ident)
                        return i;
        }
        return -1;
    };

    // A forged callback aimed at a classic or version-3 icon: its WPARAM names the icon and its
    // lower half is a notification the icon takes, but the upper half of LPARAM is set.
    auto wideAtAnOlderLayout = [&](const Triple& t) {
        const auto bits = static_cast<uint64_t>(t.lParam);
        if (t.window != trayWindow || t.msg != TrayCallbackMessage || bits <= 0xFFFFFFFF)
            return false;
        for (int i = 0; i < 2; ++i)
            if (t.wParam == icons[i]->TrayId() && icons[i]->NotifyBehavior() != 2)
                for (LPARAM notification : kNotifications)
                    if ((bits & 0xFFFFFFFF) == static_cast<uint64_t>(notification))
                        return true;
        return false;
    };

    int violations = 0;
    int version4Raised = 0; // triples that raised an event of a version-4 icon
    int wideAtOlder = 0;    // triples wideAtAnOlderLayout picks
    std::string firstViolation;
    int sent = 0;
    while (sent < kTriples) {
        if (Chance(3)) {
            stir();
            continue;
        }
        Triple t{};
        switch (Below(12)) {
        case 0:
        case 1:
        case 2:
        case 3:
            t = {trayWindow, TrayCallbackMessage, pickIconId(), pickNotification()};
            break;
        case 10:
        case 11:
            t = {trayWindow, TrayCallbackMessage, pickVersion4WParam(), pickVersion4LParam()};
            break;
        case 4:
        case 5:
            t = {timerWindow, WM_TIMER, pickTimerIdent(), 0};
            break;
        case 6: // each window's identifiers sent to the other window
            t = Chance(50) ? Triple{trayWindow, WM_TIMER, pickTimerIdent(), 0}
                           : Triple{timerWindow, TrayCallbackMessage, pickIconId(), pickNotification()};
            break;
        default:
            t = {Chance(50) ? trayWindow : timerWindow, pickOtherMessage(), static_cast<WPARAM>(Next()),
                 static_cast<LPARAM>(Next())};
            break;
        }
        const int before[2] = {counters[0].events, counters[1].events};
        SendMessageA(t.window, t.msg, t.wParam, t.lParam);
        ++sent;
        const int named = owner(t);
        wideAtOlder += wideAtAnOlderLayout(t);
        if (named >= 0 && icons[named]->NotifyBehavior() == 2 && counters[named].events != before[named])
            ++version4Raised;
        for (int i = 0; i < 2; ++i) {
            if (counters[i].events != before[i] && i != named) {
                if (violations++ == 0)
                    firstViolation = Describe(t, sent) + " raised an event of icon " + std::to_string(i);
            }
        }
    }

    EXPECT_EQ(violations, 0) << firstViolation;
    EXPECT_EQ(counters[0].wrongSender + counters[1].wrongSender, 0);
    // The run reached the handlers, not only the lookups that turn messages away.
    EXPECT_GT(counters[0].events, 1000);
    EXPECT_GT(counters[1].events, 1000);
    EXPECT_GT(version4Raised, 300) << "version-4 icons met their own layout";
    if constexpr (sizeof(LPARAM) > 4) {
        EXPECT_GT(wideAtOlder, 300) << "forged wide callbacks met the classic and version-3 icons";
    }
    EXPECT_TRUE(IsWindow(trayWindow));
    EXPECT_TRUE(IsWindow(timerWindow));
}

// The shell's callbacks as Wine's notification area delivers them (SendNotifyMessage, from another
// thread) while icons are made and deleted, text icons among them, with handlers that touch their
// icon: a callback that waits while its icon is deleted is handled inside the deletion, and must
// reach nothing there. Every callback names one of the icons made last, live or gone.
TEST_F(TrayFuzz, CallbacksFromAnotherThreadWhileIconsComeAndGo)
{
    const uint64_t seed = SeedFromEnvironment();
    SCOPED_TRACE("ZT_FUZZ_SEED=" + std::to_string(seed));
    Seed(seed);
    FeedCursor(0, 0);
    FeedKeys(0);
    HandleSentMessagesInRemovals();
    TZeltaTrayIcon anchor(nullptr); // keeps the shared window for the whole run
    const HWND trayWindow = TrayHandler->Window();

    constexpr int kRecent = 4;
    std::atomic<UINT> recentIds[kRecent];
    for (auto& id : recentIds)
        id = 0;
    // The shell thread sends a burst of callbacks for each round, while this thread does not pump:
    // they wait in its queue of sent messages, to be handled either by a pump of the live icon or
    // inside the icon's deletion.
    std::atomic<bool> stop{false};
    std::atomic<int> burstsAsked{0};
    std::atomic<int> burstsSent{0};
    std::atomic<int> notified{0};
    std::thread shell([&] {
        std::mt19937 rng(static_cast<unsigned>(seed));
        while (!stop) {
            const int asked = burstsAsked;
            if (asked == burstsSent) {
                Sleep(0);
                continue;
            }
            for (int n = 1 + static_cast<int>(rng() % 6); n > 0; --n) {
                const LPARAM notification = kNotifications[rng() % std::size(kNotifications)];
                // The newest icon half of the time, else any of the recent ones, gone or not.
                const UINT id = recentIds[rng() % 2 ? (asked - 1) % kRecent : rng() % kRecent].load();
                SendNotifyMessageW(trayWindow, TrayCallbackMessage, id, notification);
                ++notified;
            }
            burstsSent = asked;
        }
    });

    int dyingEvents = 0;
    int liveEvents = 0;
    constexpr int kRounds = 60; // each round adds and removes an icon: a round trip to the shell
    for (int round = 0; round < kRounds; ++round) {
        const bool text = Chance(50);
        TZeltaTrayIcon* icon = text ? new TTextTrayIcon(nullptr) : new TZeltaTrayIcon(nullptr);
        auto dying = std::make_shared<bool>(false);
        auto note = [&, dying, icon](TObject* Sender) {
            if (*dying || Sender != icon) {
                ++dyingEvents;
                return;
            }
            ++liveEvents;
            // Touches the icon's own part; now and then, as each write is a round trip to the shell.
            if (auto* textIcon = dynamic_cast<TTextTrayIcon*>(icon); textIcon && liveEvents % 8 == 0)
                textIcon->SetText(std::to_string(liveEvents % 100));
        };
        icon->OnMouseMove = [note](TObject* Sender, TShiftState, int, int) { note(Sender); };
        icon->OnMouseDown = [note](TObject* Sender, TMouseButton, TShiftState, int, int) { note(Sender); };
        icon->OnMouseUp = [note](TObject* Sender, TMouseButton, TShiftState, int, int) { note(Sender); };
        icon->OnClick = note;
        icon->OnMouseEnter = note;
        icon->OnBalloonHintShow = note;
        icon->OnSelect = [note](TObject* Sender, bool) { note(Sender); };
        icon->SetWantEnterExitEvents(Chance(50));
        icon->SetNotifyBehavior(static_cast<uint8_t>(Below(3)));
        icon->SetIconVisible(true);
        recentIds[round % kRecent] = icon->TrayId();
        burstsAsked = round + 1;
        while (burstsSent != round + 1)
            Sleep(0);
        // Half of the bursts reach the live icon, the other half wait for its deletion.
        MSG msg;
        if (Chance(50))
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        *dying = true;
        delete icon;
    }
    stop = true;
    shell.join();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);

    std::printf("rounds %d, callbacks sent %d, events on live icons %d\n", kRounds, notified.load(), liveEvents);
    EXPECT_EQ(dyingEvents, 0) << "events on a dying or gone icon";
    EXPECT_GT(liveEvents, 0) << "callbacks reached the live icons too";
    EXPECT_GT(notified.load(), kRounds);
    EXPECT_TRUE(IsWindow(trayWindow));
}

} // namespace

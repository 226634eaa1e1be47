// The tray icon component against the real shell: what it sends, when, and what the shell answers;
// its identity, the shared window's life, design mode and the removal notices of its owner.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zeltatray/forms/FormReader.h>
#include <zeltatray/controls/Forms.h>
#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/menus/Menus.h>
#include "support/IconPixels.h"
#include "support/TrayFixture.h"
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconInternals.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>

using namespace zelta;

namespace {

// Each test makes icons, writes their properties or sends messages to their shared window, then
// reads the recorded sends: the message, the record handed over and the shell's answer. ClearSends
// starts that list afresh, so a count after it covers only the step since then. The icons share
// one window through the global TrayHandler, which appears with the first icon and goes with the
// last, so leftover icons would upset tests that expect none. The fixture demands a ready shell
// before each of its tests, and a derived fixture adds an owner in design mode. The later tests
// build components from form text and check what loading sends, binds or rejects.
constexpr UINT kStanding = NIF_MESSAGE | NIF_ICON | NIF_TIP;

// A 32x32 picture in icon-file layout.
std::vector<uint8_t> SamplePicture()
{
    // Columns 0 to 15 are red and 16 to 31 blue, so reading the pixels at 0 and 31 tells this
    // picture from a blank, a single-coloured or a mirrored one.
    return MakeIconFile(
        {{32, [](int x, int) -> std::optional<COLORREF> { return x < 16 ? RGB(255, 0, 0) : RGB(0, 0, 255); }}});
}

std::wstring Tip(const TNotifyIconData& data)
{
    return FieldText(data.szTip);
}

// Looks at every unit, not just the first: a field whose first unit is zero may still hold the
// rest of an older, longer text. A count of zero gives true.
bool AllZero(const WCHAR* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (units[i] != 0)
            return false;
    return true;
}

class TrayIconTest : public TrayTest {
protected:
    // The base fixture is set up first because the readiness check relies on it. A fatal assertion
    // here makes the test framework skip the test body, so no test runs against a shell that isn't
    // there.
    void SetUp() override
    {
        TrayTest::SetUp();
        ASSERT_TRUE(TrayShellReady());
    }
};

TEST_F(TrayIconTest, ConstructionPreparesTheRecordAndSendsNothing)
{
    // The icon has no owner, so it lives on the stack and ends with the test, giving back its use
    // of the shared window.
    TZeltaTrayIcon icon(nullptr);
    EXPECT_TRUE(Sends().empty());
    const TNotifyIconData& data = icon.NotifyData();
    EXPECT_EQ(data.cbSize, sizeof(TNotifyIconData)) << "the full wide record, with the GUID and the balloon picture";
    EXPECT_EQ(data.hWnd, TrayHandler->Window());
    EXPECT_EQ(data.uID, icon.TrayId());
    EXPECT_EQ(data.uFlags, kStanding);
    // Written as a literal so that a change of the number is noticed: 2048 is WM_USER (1024) plus
    // 1024, within the range Windows leaves to a window class's private messages.
    EXPECT_EQ(data.uCallbackMessage, 2048u);
    EXPECT_FALSE(icon.IconVisible());
    EXPECT_TRUE(icon.ShowHint());
    EXPECT_TRUE(icon.Enabled());
    EXPECT_TRUE(icon.Icon()->Empty());
    EXPECT_FALSE(TTrayIconInternals::IconCycleTimer(icon).Active());
    EXPECT_FALSE(TTrayIconInternals::ClickDelayTimer(icon).Active());
    // The period is already set while the timer stands idle; starting it is a separate matter,
    // checked by the next line.
    EXPECT_EQ(TTrayIconInternals::ExitPollTimer(icon).Period(), 20u);
    EXPECT_FALSE(TTrayIconInternals::ExitPollTimer(icon).Active());
}

// The shell refuses a second add of an icon it holds; the modify that follows says it holds it, so
// the add's answer is that the icon is in the tray, and the intent stays.
TEST_F(TrayIconTest, SecondAddIsRefusedAndTheIntentStays)
{
    TZeltaTrayIcon icon(nullptr);
    icon.SetIconVisible(true);
    icon.SetIconVisible(true);
    // The first write gives one accepted add. The second is not dropped as a repeat: it gives a
    // refused add and the modify that asks about it, so 1 + 2 = 3.
    ASSERT_EQ(Sends().size(), 3u);
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_TRUE(Sends()[0].Result);
    EXPECT_EQ(Sends()[1].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_FALSE(Sends()[1].Result) << "the shell has the icon already";
    EXPECT_EQ(Sends()[2].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_TRUE(Sends()[2].Result) << "and says so";
    // Asked only after the sends were counted, because this call sends again itself.
    EXPECT_TRUE(icon.AddToTray()) << "the shell holds it";
    EXPECT_TRUE(icon.IconVisible());
}

TEST_F(TrayIconTest, DeleteWhileAbsentIsRefused)
{
    TZeltaTrayIcon icon(nullptr);
    // The delete goes to the shell even though no add came before it: the answer is the shell's
    // own, not one worked out from what the icon remembers.
    EXPECT_FALSE(icon.RemoveFromTray());
    EXPECT_FALSE(icon.IconVisible());
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_DELETE));
}

// A modify of an icon that is not meant to be shown would only be refused: none is sent, before the
// first add or after a remove, and the next add carries every value written meanwhile.
TEST_F(TrayIconTest, WritesWhileAbsentSendNothingAndAreCarriedByTheNextAdd)
{
    TZeltaTrayIcon icon(nullptr);
    TIcon picture;
    picture.LoadFromData(SamplePicture());
    // Writes the tip, the tip's switch and the picture, then asks for an update outright. The
    // setters must stay silent and the explicit update must answer false; the callers check
    // afterwards that the list of sends is still empty.
    auto writeAll = [&](const char* hint) {
        icon.SetHint(hint);
        icon.SetShowHint(true);
        icon.SetIcon(&picture);
        EXPECT_FALSE(icon.UpdateTray()) << "the shell does not hold the icon";
    };
    // Expects exactly one send, so the list must be empty before the icon is shown. The tip and
    // both halves of the picture are compared with what was written while the icon was away, which
    // shows that a single add delivers it all.
    auto expectAddCarries = [&](const wchar_t* tip) {
        ASSERT_EQ(Sends().size(), 1u);
        EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_ADD));
        EXPECT_TRUE(Sends()[0].Result);
        EXPECT_EQ(Tip(Sends()[0].Data), tip);
        ASSERT_NE(Sends()[0].Data.hIcon, nullptr);
        // The recorded data names the picture by its handle, so the pixels are read here, before a
        // later write can put another picture in its place.
        TIconPixels pixels = ReadIconPixels(Sends()[0].Data.hIcon);
        EXPECT_EQ(pixels.ColorAt(0, 0), RGB(255, 0, 0));
        EXPECT_EQ(pixels.ColorAt(31, 0), RGB(0, 0, 255));
    };

    writeAll("waiting");
    EXPECT_TRUE(Sends().empty()) << "never added";
    icon.SetIconVisible(true);
    expectAddCarries(L"waiting");

    icon.SetIconVisible(false);
    // Drops the delete sent by hiding the icon; otherwise the check for silence after the second
    // round of writes would count it.
    ClearSends();
    writeAll("back again");
    EXPECT_TRUE(Sends().empty()) << "removed";
    icon.SetIconVisible(true);
    expectAddCarries(L"back again");

    ClearSends();
    icon.SetHint("shown");
    ASSERT_EQ(Sends().size(), 1u) << "a shown icon's write is sent";
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_TRUE(Sends()[0].Result);
}

// Any process can send "TaskbarCreated". The shell that still holds the icon refuses the add again,
// and the icon's later changes must still reach it.
TEST_F(TrayIconTest, AForgedTaskbarCreatedLeavesAShownIconUpdating)
{
    TZeltaTrayIcon icon(nullptr);
    ASSERT_NE(TaskbarCreatedMessage, 0u) << "registered by the program's first icon";
    icon.SetIconVisible(true);
    ClearSends();
    // The window belongs to this thread, so SendMessageW calls its procedure directly and returns
    // once the message has been handled. The sends can be read at once, without a message loop.
    SendMessageW(TrayHandler->Window(), TaskbarCreatedMessage, 0, 0);
    ASSERT_EQ(Sends().size(), 2u);
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_FALSE(Sends()[0].Result) << "the shell holds the icon already";
    EXPECT_EQ(Sends()[1].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_TRUE(Sends()[1].Result) << "which the modify after the refused add tells";

    ClearSends();
    icon.SetHint("still shown");
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_TRUE(Sends()[0].Result);
    EXPECT_EQ(Tip(Sends()[0].Data), L"still shown");
}

TEST_F(TrayIconTest, LongHintIsCutTo127Units)
{
    TZeltaTrayIcon icon(nullptr);
    icon.SetIconVisible(true);
    // The tip field has 128 units, the last kept for the terminator. 'x' at index 126 is the last
    // unit that fits and 'y' at 127 the first that doesn't: a cut one unit early loses the 'x',
    // one unit late lets the 'y' in.
    std::string hint(200, 'h');
    hint[126] = 'x';
    hint[127] = 'y';
    icon.SetHint(hint);
    ASSERT_EQ(Sends().back().Message, static_cast<DWORD>(NIM_MODIFY));
    const TNotifyIconData& sent = Sends().back().Data;
    EXPECT_EQ(Tip(sent), std::wstring(126, L'h') + L'x');
    EXPECT_EQ(sent.szTip[127], 0);
}

TEST_F(TrayIconTest, TipIsEmptyUnlessThereIsAHintToShow)
{
    struct Case {
        const char* hint;
        bool showHint;
        bool tipExpected;
    } cases[] = {{"tip", true, true}, {"tip", false, false}, {"", true, false}, {"", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hint) + (c.showHint ? " shown" : " hidden"));
        TZeltaTrayIcon icon(nullptr);
        icon.SetIconVisible(true);
        // A tip is set first so that there is something to clear. Without it the field would be
        // zero from the start and the three cases without a tip would prove nothing.
        icon.SetHint("previous tip");
        icon.SetShowHint(c.showHint);
        icon.SetHint(c.hint);
        ASSERT_EQ(Sends().back().Message, static_cast<DWORD>(NIM_MODIFY));
        const TNotifyIconData& sent = Sends().back().Data;
        // Where no tip is expected the whole field must be zero. Ending it at the first unit alone
        // would leave "revious tip" behind in the record, and the check would fail.
        if (c.tipExpected)
            EXPECT_EQ(Tip(sent), L"tip");
        else
            EXPECT_TRUE(AllZero(sent.szTip, std::size(sent.szTip)));
    }
}

TEST_F(TrayIconTest, EmptyAndUnreadablePicturesGoWithoutAHandle)
{
    TZeltaTrayIcon icon(nullptr);
    icon.SetIconVisible(true);
    // A record without a picture is still a valid add: the handle is null and the shell takes it.
    EXPECT_EQ(Sends().back().Data.hIcon, nullptr);
    EXPECT_TRUE(Sends().back().Result);

    TIcon picture;
    picture.LoadFromData(SamplePicture());
    icon.SetIcon(&picture);
    EXPECT_NE(Sends().back().Data.hIcon, nullptr);

    ClearSends();
    TIcon empty;
    // Replacing a picture with an empty one must reach the shell as a null handle, or the taskbar
    // would go on showing the old picture.
    icon.SetIcon(&empty);
    ASSERT_EQ(Sends().size(), 1u) << "one write, one modify";
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(Sends()[0].Data.hIcon, nullptr);
    EXPECT_TRUE(icon.Icon()->Empty());

    ClearSends();
    // Seven bytes are more than the 6-byte header of an icon file but too few for the 16-byte
    // entry that follows it. The load must not throw here, and the icon stays in the tray with a
    // null handle.
    const uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7};
    icon.Icon()->LoadFromData(garbage, sizeof garbage); // its change notice updates the tray
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_EQ(Sends()[0].Data.hIcon, nullptr);
    EXPECT_TRUE(Sends()[0].Result);
}

TEST_F(TrayIconTest, NotifyBehaviorSetsTheVersionOfEachKnownBehaviour)
{
    TZeltaTrayIcon icon(nullptr);
    icon.SetIconVisible(true);
    // The balloon's time is given in seconds and stored in milliseconds. As it shares its member
    // with the version, a version that was not written would show up below as 7000.
    icon.ShowBalloon("t", "x", bikInfo, 7); // leaves 7000 in the shared timeout/version member
    // Version 4 and back also send a modify: the tip flag that version 4 needs comes and goes.
    struct Case {
        uint8_t behavior;
        UINT version;
        size_t sends;
    } cases[] = {{1, 3, 1}, {0, 0, 1}, {2, 4, 2}, {1, 3, 2}};
    // The rows run in order on one icon, so each count depends on the behaviour left by the row
    // before. Going from 0 to 2 turns the tip flag on and from 2 to 1 turns it off, two sends
    // each; from 0 to 1 and back the flag stays off, one send each. Reordering the rows changes
    // the counts.
    for (const Case& c : cases) {
        ClearSends();
        icon.SetNotifyBehavior(c.behavior);
        ASSERT_EQ(Sends().size(), c.sends);
        EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_SETVERSION));
        EXPECT_EQ(Sends()[0].Data.uVersion, c.version) << int(c.behavior);
    }
    // Puts 7000 back into the shared member, so that an unknown behaviour which left it alone
    // would be seen as 7000 instead of 0. The balloon's own sends are cleared before the write
    // under test.
    icon.ShowBalloon("t", "x", bikInfo, 7);
    ClearSends();
    icon.SetNotifyBehavior(3);
    ASSERT_EQ(Sends().size(), 1u) << "an unknown behaviour acts as 0 in full";
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_SETVERSION));
    EXPECT_EQ(Sends()[0].Data.uVersion, 0u) << "the shell is told version 0";
}

TEST(TrayModule, TaskbarCreatedIsRegisteredFrom471)
{
    // Windows gives the same number to everyone who registers the same text, so the test can get
    // the expected value by registering it too.
    const UINT registered = RegisterWindowMessageA("TaskbarCreated");
    // The version holds the major number in its high word and the minor in its low word:
    // 0x00040046 is 4.70 and 0x00040047 is 4.71, the first that registers. -1 must count as older
    // than both; taken as unsigned it would be the newest of all.
    struct Case {
        int32_t version;
        UINT expected;
    } cases[] = {{0x00040046, 0}, {0x00040047, registered}, {0x00060000, registered}, {-1, 0}};
    for (const Case& c : cases) {
        // Each call sets the global afresh, also back to 0: the last row follows two that
        // registered the message and must clear it again.
        RegisterTaskbarCreated(c.version);
        EXPECT_EQ(TaskbarCreatedMessage, c.expected) << std::hex << c.version;
    }
    // The last row left the global message number at 0. The real start-up step puts it back, which
    // tests that rely on the broadcast need.
    ZeltaTrayIconStartup(); // the real version, read from comctl32 here, is newer than 4.70
    EXPECT_EQ(TaskbarCreatedMessage, registered);
}

TEST_F(TrayIconTest, SharedWindowFollowsTheIcons)
{
    // Holds only if every earlier icon has been destroyed, as the handler lasts as long as its
    // users.
    ASSERT_EQ(TrayHandler, nullptr);
    auto first = std::make_unique<TZeltaTrayIcon>(nullptr);
    auto second = std::make_unique<TZeltaTrayIcon>(nullptr);
    ASSERT_NE(TrayHandler, nullptr);
    // Kept in a local because the handler is gone when the window is checked at the end.
    HWND window = TrayHandler->Window();
    EXPECT_EQ(TrayHandler->UserCount(), 2u);
    EXPECT_EQ(second->NotifyData().hWnd, window);
    EXPECT_NE(first->TrayId(), second->TrayId());
    first.reset();
    second.reset();
    EXPECT_EQ(TrayHandler, nullptr);
    EXPECT_FALSE(IsWindow(window));

    // Only the presence of a new window is checked, not that its handle differs from the old one:
    // Windows may use a handle's value again.
    TZeltaTrayIcon later(nullptr);
    ASSERT_NE(TrayHandler, nullptr);
    EXPECT_TRUE(IsWindow(later.NotifyData().hWnd));
    EXPECT_EQ(later.NotifyData().hWnd, TrayHandler->Window());
}

TEST_F(TrayIconTest, ShutdownStepFreesTheWindow)
{
    auto icon = std::make_unique<TZeltaTrayIcon>(nullptr);
    HWND window = TrayHandler->Window();
    // The step runs while an icon still uses the window, and frees it regardless of the user
    // count.
    ZeltaTrayIconShutdown();
    EXPECT_EQ(TrayHandler, nullptr);
    EXPECT_FALSE(IsWindow(window));
    icon.reset(); // its release finds no handler and makes none
    EXPECT_EQ(TrayHandler, nullptr);
}

TEST_F(TrayIconTest, DestroyingAShownIconRemovesItFirst)
{
    auto icon = std::make_unique<TZeltaTrayIcon>(nullptr);
    icon->SetIconVisible(true);
    // A copy, taken while the icon exists: the record is needed after the icon is destroyed, to
    // ask the shell about it.
    TNotifyIconData identity = icon->NotifyData();
    ClearSends();
    icon.reset();
    ASSERT_FALSE(Sends().empty());
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_TRUE(Sends()[0].Result);
    // The shell refuses to delete an icon it doesn't hold, so a refusal here shows that the delete
    // sent by the destructor took effect.
    EXPECT_FALSE(RealShell().NotifyIcon(NIM_DELETE, identity)) << "the shell no longer has it";
}

TEST_F(TrayIconTest, IdentifiersNameLiveIconsOnly)
{
    auto gone = std::make_unique<TZeltaTrayIcon>(nullptr);
    // Keeps the shared window alive when the first icon goes, so the stale number below is sent to
    // the window that used to know it.
    TZeltaTrayIcon keeper(nullptr);
    TEventLog log;
    log.Attach(*gone);
    const UINT staleId = gone->TrayId();
    gone.reset();
    TZeltaTrayIcon newer(nullptr);
    log.Attach(newer, "newer ");
    EXPECT_NE(newer.TrayId(), staleId) << "an identifier is not reused";
    SendMessageW(TrayHandler->Window(), TrayCallbackMessage, staleId, NIN_BALLOONSHOW);
    // The icon's own address must not pass for its number: callbacks find an icon by identifier
    // alone, and a pointer in the message is never followed.
    SendMessageW(TrayHandler->Window(), TrayCallbackMessage, reinterpret_cast<WPARAM>(&newer), NIN_BALLOONSHOW);
    EXPECT_TRUE(log.Entries().empty());
    // Shows that the same message does arrive when the number is right. Without this the empty log
    // above would also pass if no callback were delivered at all.
    SendCallback(newer, NIN_BALLOONSHOW);
    EXPECT_EQ(log.Entries(), std::vector<std::string>{"newer BalloonShow"});
}

// An icon that outlives the module's shut-down step keeps its number; a newer icon on the newer
// shared window gets another one, and the old icon's end takes nothing of the newer one's.
TEST_F(TrayIconTest, IdentifiersAreUniqueAcrossSharedWindows)
{
    auto survivor = std::make_unique<TZeltaTrayIcon>(nullptr);
    // Frees the first shared window while its icon lives on, so the next icon makes a second
    // window with a handler of its own.
    ZeltaTrayIconShutdown();
    TZeltaTrayIcon newer(nullptr);
    TEventLog log;
    log.Attach(newer);
    EXPECT_NE(newer.TrayId(), survivor->TrayId());
    HWND window = TrayHandler->Window();

    // The old icon gives back its use when a handler it never joined is in place. The user count
    // must stay 1: taking one off would destroy the newer icon's window.
    survivor.reset();
    ASSERT_NE(TrayHandler, nullptr) << "the newer window keeps its user";
    EXPECT_EQ(TrayHandler->Window(), window);
    EXPECT_EQ(TrayHandler->UserCount(), 1u);
    EXPECT_EQ(TrayHandler->Find(newer.TrayId()), &newer);
    SendCallback(newer, NIN_BALLOONSHOW);
    EXPECT_EQ(log.Entries(), std::vector<std::string>{"BalloonShow"});
}

// A copy that fails leaves the icon's change notice in place: later picture changes still reach
// the shell.
TEST_F(TrayIconTest, AFailedIconCopyKeepsTheChangeNotice)
{
    TZeltaTrayIcon icon(nullptr);
    icon.SetIconVisible(true);
    TIcon broken;
    broken.SetHandle(reinterpret_cast<HICON>(static_cast<uintptr_t>(0xDEAD0))); // no icon: it cannot be copied
    // The setter passes the failure on to its caller. What matters next is the state it leaves
    // behind: the icon's own picture must still report its changes.
    EXPECT_THROW(icon.SetIcon(&broken), Exception);

    ClearSends();
    icon.Icon()->LoadFromData(SamplePicture());
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_TRUE(Sends()[0].Result);
    EXPECT_NE(Sends()[0].Data.hIcon, nullptr);
    icon.SetIconVisible(false);
    broken.ReleaseHandle(); // nothing of ours to destroy
}

TEST_F(TrayIconTest, AFailedConstructionLeavesNothingNamingTheIcon)
{
    TZeltaTrayIcon keeper(nullptr);
    TWinControl owner(nullptr); // a control without a parent window cannot make its window
    ClearSends();
    // When a constructor throws, the language frees the memory but does not run that class's
    // destructor. The entry with the owner, the use of the window and the identifier must
    // therefore be undone on the way out, as the next lines check.
    EXPECT_THROW(new TZeltaTrayIcon(&owner), Exception);
    EXPECT_TRUE(Sends().empty()) << "the failed icon said nothing to the shell";
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(TrayHandler->UserCount(), 1u) << "its use of the shared window was given back";
    // Whatever number the failed icon was given, no callback can reach it: every identifier a
    // callback can carry names the keeper or nothing.
    int naming = 0;
    // Tries all 65536 values, since a version-4 callback carries the icon's number in 16 bits. The
    // counter is wider than that; a 16-bit one would wrap to 0 and the loop would not end.
    for (UINT id = 0; id <= 0xFFFF; ++id)
        if (TZeltaTrayIcon* found = TrayHandler->Find(id)) {
            ++naming;
            EXPECT_EQ(found, &keeper) << "identifier " << id;
        }
    EXPECT_EQ(naming, 1);
}

TEST_F(TrayIconTest, OwnersRemovalNoticesUnsetTheListAndTheMenu)
{
    // The form owns the three components and frees those still left when it goes out of scope, so
    // the icon is not deleted by hand.
    TComponent form(nullptr);
    auto* list = new TImageList(&form);
    auto* menu = new TPopupMenu(&form);
    auto* icon = new TZeltaTrayIcon(&form);
    icon->SetIconList(list);
    icon->SetPopupMenu(menu);
    icon->SetIconVisible(true);
    ClearSends();
    // Deleted while the icon is shown and still refers to it. The icon must drop its pointer, and
    // the change goes to the shell as a modify.
    delete list;
    EXPECT_EQ(icon->IconList(), nullptr);
    EXPECT_EQ(icon->IconIndex(), 0);
    ASSERT_FALSE(Sends().empty());
    EXPECT_EQ(Sends().back().Message, static_cast<DWORD>(NIM_MODIFY));
    delete menu;
    EXPECT_EQ(icon->PopupMenu(), nullptr);
}

// Design mode: the owner is hosted by a designer before the icon is made.
class DesignModeTest : public TrayIconTest {
protected:
    // Owns the icons the tests make with new, and frees them when the fixture object is destroyed.
    TComponent designer{nullptr};
    void SetUp() override
    {
        TrayIconTest::SetUp();
        designer.SetDesigning(true);
    }
};

TEST_F(DesignModeTest, ConstructionLoadsTheStockPictureAndSendsOnlyARefusedDelete)
{
    auto* icon = new TZeltaTrayIcon(&designer);
    EXPECT_FALSE(icon->Icon()->Empty()) << "the stock picture stands in for an empty one";
    // The picture's modify is not sent: the shell holds no icon yet.
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_FALSE(Sends()[0].Result);
}

TEST_F(DesignModeTest, WithoutPreviewNothingIsSent)
{
    auto* icon = new TZeltaTrayIcon(&designer);
    ClearSends();
    icon->SetIconVisible(true);
    // The wish to be shown is stored and reads back as true although nothing was sent; in design
    // mode it does not put the icon in the tray.
    EXPECT_TRUE(icon->IconVisible());
    EXPECT_FALSE(icon->AddToTray());
    icon->SetHint("tip");
    EXPECT_TRUE(Sends().empty());
    icon->SetNotifyBehavior(1);
    ASSERT_EQ(Sends().size(), 1u) << "the version is sent in design mode too";
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_SETVERSION));
}

TEST_F(DesignModeTest, PreviewShowsTheIconWithoutChangingIconVisible)
{
    auto* icon = new TZeltaTrayIcon(&designer);
    // Takes away the stock picture that construction loaded, so that the one found later must come
    // from switching the preview on.
    icon->Icon()->Clear();
    ClearSends();
    icon->SetDesignPreview(true);
    EXPECT_FALSE(icon->Icon()->Empty()) << "stock picture loaded";
    EXPECT_FALSE(icon->IconVisible());
    // Checks the last send rather than the count, so that what loading the picture may send
    // beforehand does not matter.
    ASSERT_FALSE(Sends().empty());
    EXPECT_EQ(Sends().back().Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_TRUE(Sends().back().Result);
    EXPECT_NE(Sends().back().Data.hIcon, nullptr);

    ClearSends();
    // In design mode only the preview switch takes the icon out of the tray; hiding it here sends
    // no delete.
    icon->SetIconVisible(false);
    EXPECT_TRUE(Sends().empty()) << "the preview icon stays";
    icon->SetHint("follows");
    ASSERT_EQ(Sends().size(), 1u);
    EXPECT_TRUE(Sends()[0].Result) << "the preview follows changes";

    ClearSends();
    icon->SetDesignPreview(false);
    ASSERT_FALSE(Sends().empty());
    EXPECT_EQ(Sends().back().Message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_TRUE(Sends().back().Result);
}

TEST_F(TrayIconTest, PreviewHasNoEffectAtRunTime)
{
    TZeltaTrayIcon icon(nullptr);
    icon.SetDesignPreview(true);
    EXPECT_TRUE(Sends().empty());
    EXPECT_TRUE(icon.Icon()->Empty());
}

TEST_F(TrayIconTest, FormTextAppliesStoredValuesInOrderThenLoaded)
{
    std::string picture;
    // Form text holds binary data as hexadecimal digits. Each byte becomes two of them, and the
    // third char of the buffer is for the terminator.
    for (uint8_t b : SamplePicture()) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        picture += hex;
    }
    // The order of the lines is part of the test. Hint and picture stand before IconVisible, so
    // the add it causes already carries both, and Menu1 stands before the icon that refers to it.
    std::string text = "object Root: TComponent\n"
                       "  object Menu1: TPopupMenu\n"
                       "    object Open1: TMenuItem\n      Caption = 'Open'\n      Default = True\n    end\n"
                       "  end\n"
                       "  object Tray1: TZeltaTrayIcon\n"
                       "    Left = 16\n    Top = 8\n"
                       "    Hint = 'stored tip'\n"
                       "    Icon.Data = {";
    text.append(picture);
    text.append("}\n"
                "    IconVisible = True\n"
                "    PopupMenu = Menu1\n"
                "  end\n"
                "end\n");
    TComponent root(nullptr);
    ReadComponentText(&root, text);
    auto* tray = dynamic_cast<TZeltaTrayIcon*>(root.FindComponent("Tray1"));
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->PopupMenu(), root.FindComponent("Menu1"));
    ASSERT_EQ(tray->PopupMenu()->Items()->Count(), 1);
    EXPECT_TRUE(tray->PopupMenu()->Items()->Items(0)->Default());
    // Hint and picture: nothing sent while the icon is not meant to be shown; the stored IconVisible
    // adds at once with both; Loaded: a modify, the second add (refused, and the modify after it
    // says the shell holds the icon), the version.
    std::vector<DWORD> messages;
    for (const TShellSend& send : Sends())
        messages.push_back(send.Message);
    EXPECT_EQ(messages, (std::vector<DWORD>{NIM_ADD, NIM_MODIFY, NIM_ADD, NIM_MODIFY, NIM_SETVERSION}));
    ASSERT_EQ(Sends().size(), 5u);
    EXPECT_TRUE(Sends()[0].Result);
    EXPECT_EQ(Tip(Sends()[0].Data), L"stored tip");
    EXPECT_NE(Sends()[0].Data.hIcon, nullptr);
    EXPECT_TRUE(Sends()[1].Result);
    EXPECT_FALSE(Sends()[2].Result);
    EXPECT_TRUE(Sends()[3].Result);
}

// Every event the component publishes binds from a form text to a handler of the root with the
// event's own signature, and the real message paths then raise it.
TEST_F(TrayIconTest, EventsOfEveryHandlerTypeBindFromAFormText)
{
    std::vector<std::string> calls;
    // The application owns the form, but the test deletes it itself at the end, so that it does
    // not stay until the application ends.
    auto* form = new TForm(Application.get());
    form->PublishHandler("TrayClick", std::function<void(TObject*)>([&](TObject*) { calls.push_back("Click"); }));
    form->PublishHandler("TrayDown", TMouseEvent([&](TObject*, TMouseButton b, TShiftState, int x, int y) {
                             calls.push_back("Down " + std::to_string(b) + " " + std::to_string(x) + "," +
                                             std::to_string(y));
                         }));
    form->PublishHandler("TrayUp", TMouseEvent([&](TObject*, TMouseButton b, TShiftState, int, int) {
                             calls.push_back("Up " + std::to_string(b));
                         }));
    form->PublishHandler("TrayMove", TMouseMoveEvent([&](TObject*, TShiftState, int x, int y) {
                             calls.push_back("Move " + std::to_string(x) + "," + std::to_string(y));
                         }));
    form->PublishHandler("TrayCycle",
                         TCycleEvent([&](TObject*, int next) { calls.push_back("Cycle " + std::to_string(next)); }));
    // The second argument is a reference: the handler answers through it whether the icon is to be
    // shown.
    form->PublishHandler("TrayStartup", TStartupEvent([&](TObject*, bool& show) {
                             calls.push_back("Startup");
                             show = true;
                         }));
    form->PublishHandler("TraySelect", TSelectEvent([&](TObject*, bool byKeyboard) {
                             calls.push_back(byKeyboard ? "Select keyboard" : "Select mouse");
                         }));
    ReadComponentText(form,
                      "object F: TForm\n"
                      "  object Tray1: TZeltaTrayIcon\n"
                      "    OnClick = TrayClick\n"
                      "    OnMouseDown = TrayDown\n"
                      "    OnMouseUp = TrayUp\n"
                      "    OnMouseMove = TrayMove\n"
                      "    OnCycle = TrayCycle\n"
                      "    OnStartup = TrayStartup\n"
                      "    OnSelect = TraySelect\n"
                      "  end\n"
                      "end\n");
    auto* tray = dynamic_cast<TZeltaTrayIcon*>(form->FindComponent("Tray1"));
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"Startup"}) << "asked by Loaded";

    calls.clear();
    // Ordinary callbacks carry no position, so the events report the cursor's. Feeding a fixed one
    // makes the expected "300,400" independent of the real mouse.
    FeedCursor(300, 400);
    SendCallback(*tray, WM_MOUSEMOVE);
    SendCallback(*tray, WM_LBUTTONDOWN);
    SendCallback(*tray, WM_LBUTTONUP);
    SendCallback(*tray, WM_RBUTTONDOWN);
    // A strip 32 wide in a list of 16-wide pictures gives two of them, so one step of the cycle
    // goes from picture 0 to 1, the "Cycle 1" expected below.
    auto list = TImageList::CreateSize(16, 16);
    TBitmap strip;
    strip.SetSize(32, 16);
    list->AddMasked(strip, clNone);
    tray->SetIconList(list.get());
    // Ten minutes, so the timer cannot fire by itself during the test; the single tick is
    // delivered by hand.
    tray->SetCycleInterval(600000);
    tray->SetCycleIcons(true);
    DeliverTick(TTrayIconInternals::IconCycleTimer(*tray));
    // The shell's selection notices come in the version-4 layout.
    tray->SetNotifyBehavior(2);
    SendVersion4Callback(*tray, NIN_KEYSELECT, 0, 0);
    SendVersion4Callback(*tray, NIN_SELECT, 0, 0);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Move 300,400", "Down 0 300,400", "Click", "Up 0", "Down 1 300,400", "Cycle 1",
                                        "Select keyboard", "Select mouse"}));
    tray->SetIconList(nullptr);
    // The handlers refer to the local list of calls, so the form goes while that list still
    // exists.
    delete form;
}

// A handler of another signature is an error that names the event.
TEST_F(TrayIconTest, AHandlerOfAnotherSignatureIsAnErrorNamingTheEvent)
{
    // The handler takes an object and two integers, which fits none of the six events. OnCycle
    // comes closest, with an object and one integer.
    for (const char* event : {"OnMouseDown", "OnMouseMove", "OnCycle", "OnStartup", "OnClick", "OnSelect"}) {
        SCOPED_TRACE(event);
        auto* form = new TForm(Application.get());
        form->PublishHandler("Wrong", std::function<void(TObject*, int, int)>([](TObject*, int, int) {}));
        try {
            ReadComponentText(form,
                              std::string("object F: TForm\n  object Tray1: TZeltaTrayIcon\n    ") + event +
                                  " = Wrong\n  end\nend\n");
            // Reached only if the reading raised nothing. It records the failure without leaving
            // the loop, so the form is still deleted and the other events are still tried.
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("Tray1.") + event), std::string::npos) << e.what();
        }
        delete form;
    }
}

// CycleInterval is an unsigned 32-bit number of milliseconds: all of that range reads, and nothing
// outside it wraps into it.
TEST_F(TrayIconTest, CycleIntervalFromAFormTextIsAnUnsigned32BitValue)
{
    struct Case {
        const char* stored;
        bool reads;
        uint32_t interval;
    };
    // The rows sit on the edges. 2147483648 is the first value a signed 32-bit number cannot hold;
    // if wrapping were allowed, -1 would become 4294967295 and 4294967296 would become 0. The
    // dollar sign marks a hexadecimal number, and True is no number at all.
    const Case cases[] = {
        {"0", true, 0},
        {"250", true, 250},
        {"2147483647", true, 2147483647u},
        {"2147483648", true, 2147483648u},
        {"$FFFFFFFF", true, 4294967295u},
        {"4294967295", true, 4294967295u},
        {"-1", false, 0},
        {"-2147483648", false, 0},
        {"4294967296", false, 0},
        {"True", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TComponent root(nullptr);
        const std::string text =
            std::string("object Root: TComponent\n  object Tray1: TZeltaTrayIcon\n    CycleIcons = True\n"
                        "    CycleInterval = ") +
            c.stored + "\n  end\nend\n";
        try {
            ReadComponentText(&root, text);
            // Fails for a row that should have raised an error but was read.
            EXPECT_TRUE(c.reads) << "read without an error";
            auto* tray = dynamic_cast<TZeltaTrayIcon*>(root.FindComponent("Tray1"));
            ASSERT_NE(tray, nullptr);
            // Reads the period from the timer itself, so a value narrowed on its way from the
            // property to the timer would be noticed.
            EXPECT_EQ(TTrayIconInternals::IconCycleTimer(*tray).Period(), c.interval)
                << "the period the timer is given";
        } catch (const EReadError& e) {
            EXPECT_FALSE(c.reads) << e.what();
            EXPECT_NE(std::string(e.what()).find("CycleInterval"), std::string::npos) << e.what();
        }
    }
}

} // namespace

// The test kit programs use for their own tray code: the recorder in the shell seam's place (what it
// keeps, what it answers, how it goes), its queries, and the drivers in each callback layout, both
// answering alone and in front of Wine's real shell.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <zeltatray/menus/Menus.h>
#include <zeltatray/testing/ShellRecorder.h>
#include <zeltatray/testing/TrayDriver.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconInternals.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>
#include "support/CodePages.h"
#include "support/TrayFixture.h"

using namespace zelta;

namespace {

using Events = std::vector<std::string>;

// Reduces a record to its message codes in order, so one comparison checks the whole sequence,
// including missing and surplus sends. The answers are dropped here, so a test that cares about
// them reads Result itself.
std::vector<DWORD> Messages(const std::vector<TShellSend>& Sends)
{
    std::vector<DWORD> messages;
    for (const TShellSend& send : Sends)
        messages.push_back(send.Message);
    return messages;
}

// Whether the real shell holds the icon: it removes only an icon it holds.
bool RealShellRemoves(const TZeltaTrayIcon& Icon)
{
    // Calls the Windows function directly instead of going through Shell(), so a recorder in the
    // seam's place neither records nor answers this delete. The icon is named by window and id,
    // the pair it was added under. On TRUE the real shell has really lost the icon while the
    // component still believes it is in the tray, which some tests use on purpose.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = TrayHandler->Window();
    data.uID = Icon.TrayId();
    return Shell_NotifyIconW(NIM_DELETE, &data) != FALSE;
}

// An icon with a picture and a tip, not yet in the tray.
class TTipIcon : public TZeltaTrayIcon {
public:
    explicit TTipIcon(const std::string& Tip) : TZeltaTrayIcon(nullptr)
    {
        Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
        SetHint(Tip);
    }
};

// ---------------------------------------------------------------------------------------------
// The recorder's record and queries

TEST(ShellRecorder, KeepsEverySendInOrderWithTheProgramsTexts)
{
    // The texts are deliberately not plain ASCII: ASCII bytes are the same in UTF-8 and in the
    // Windows ANSI code pages, so a wrong conversion on the way to the record would go unnoticed.
    TProgramCodePageScope utf8(CP_UTF8);
    const std::string tip = InCodePage(L"Заметка", CP_UTF8);
    const std::string title = InCodePage(L"Готово ✓", CP_UTF8);
    TShellRecorder shell;
    TTipIcon icon(tip);
    shell.ClearSends(); // the picture and the tip were sent, and refused, before the icon was added
    // Set before the add, so that the version goes out twice: once now, refused because the icon
    // is not held, and once more right after the add.
    icon.SetNotifyBehavior(2);
    ASSERT_TRUE(icon.AddToTray());
    icon.ShowBalloon(title, "done", bikWarning, 7);
    icon.RemoveFromTray();

    const auto& sends = shell.Sends();
    // Traced by index: 0 is SetNotifyBehavior's early version, 1 and 2 are the add and the version
    // that follows it, 4 is the modify that carries the balloon, and 5 is RemoveFromTray's delete.
    ASSERT_EQ(Messages(sends),
              (std::vector<DWORD>{NIM_SETVERSION, NIM_ADD, NIM_SETVERSION, NIM_MODIFY, NIM_MODIFY, NIM_DELETE}));
    EXPECT_FALSE(sends[0].Result) << "a version for an icon the shell does not hold yet";
    EXPECT_TRUE(sends[1].Result);
    EXPECT_EQ(sends[1].Tip, tip) << "the program's UTF-8 bytes, as it gave them";
    EXPECT_EQ(sends[1].Key.Id, icon.TrayId());
    // Behaviour 2 stands for shell version 4, so the version sent is 4 and not the number given to
    // SetNotifyBehavior.
    EXPECT_EQ(sends[2].TimeoutOrVersion, 4u);
    EXPECT_EQ(sends[4].BalloonTitle, title);
    EXPECT_EQ(sends[4].BalloonText, "done");
    EXPECT_EQ(shell.Count(NIM_ADD), 1);
    EXPECT_EQ(shell.Count(NIM_MODIFY), 2);
    // Count includes refused sends: one of these two is sends[0], whose Result is false.
    EXPECT_EQ(shell.Count(NIM_SETVERSION), 2);
    EXPECT_EQ(shell.Count(NIM_DELETE), 1);
    shell.ClearSends();
    EXPECT_EQ(shell.Count(NIM_ADD), 0);
}

TEST(ShellRecorder, IconsAreHeldAsTheShellHoldsThem)
{
    TShellRecorder shell;
    TTipIcon first("first");
    TTipIcon second("second");
    first.AddToTray();
    second.AddToTray();
    // Icons() lists the held icons in the order they were added, so the indexes below depend on
    // first being added before second.
    ASSERT_EQ(shell.Icons().size(), 2u);
    EXPECT_EQ(shell.Icons()[0].Tip, "first");
    EXPECT_EQ(shell.Icons()[1].Tip, "second");

    // FindIcon gives an empty result for an icon that is not held, so each lookup is asserted
    // before it is dereferenced; otherwise a failure here would crash the test program instead of
    // being reported.
    ASSERT_TRUE(shell.FindIcon(first));
    // The handle's value is kept because the record is about to change: after SetHandle the same
    // lookup gives the new picture.
    const HICON before = shell.FindIcon(first)->Picture;
    EXPECT_NE(before, nullptr);
    first.SetHint("renamed");
    first.Icon()->SetHandle(CopyStockIcon(IDI_WARNING));
    ASSERT_TRUE(shell.FindIcon("renamed"));
    ASSERT_TRUE(shell.FindIcon(first));
    // A lookup by tip goes by the tip the icon has now, so "renamed" and the component lead to the
    // same key, while the old tip finds nothing.
    EXPECT_EQ(shell.FindIcon("renamed")->Key, shell.FindIcon(first)->Key);
    EXPECT_NE(shell.FindIcon(first)->Picture, before) << "the new picture replaced the old";
    EXPECT_FALSE(shell.FindIcon("first"));
    // Zero is the version of an icon for which none was set; it becomes 4 once behaviour 2 is
    // chosen, this time without a new add because the icon is already held.
    EXPECT_EQ(shell.FindIcon(first)->Version, 0u);
    first.SetNotifyBehavior(2);
    ASSERT_TRUE(shell.FindIcon(first));
    EXPECT_EQ(shell.FindIcon(first)->Version, 4u);
    EXPECT_EQ(shell.FindIcon(first)->CallbackMessage, TrayCallbackMessage);

    second.RemoveFromTray();
    EXPECT_FALSE(shell.FindIcon(second));
    EXPECT_EQ(shell.Icons().size(), 1u);
}

// The shell hides an icon whose state says so; only a send whose mask names the state changes it.
TEST(ShellRecorder, VisibleFollowsTheHiddenState)
{
    TShellRecorder shell;
    TTipIcon icon("state");
    icon.AddToTray();
    // The rows build on one another, so their order matters. The first hides the icon; the second
    // and third have an empty mask and must leave it hidden whatever their state says; the fourth
    // names the state in its mask with the bit clear, and the icon shows again.
    struct Row {
        DWORD state, mask;
        bool visible;
    } rows[] = {{NIS_HIDDEN, NIS_HIDDEN, false}, {0, 0, false}, {NIS_HIDDEN, 0, false}, {0, NIS_HIDDEN, true}};
    for (const Row& row : rows) {
        // Starts from the component's own data so that the send names the right icon, then cuts
        // the flags down to the state, so tip and picture play no part in the change.
        TNotifyIconData data = icon.NotifyData();
        data.uFlags = NIF_STATE;
        data.dwState = row.state;
        data.dwStateMask = row.mask;
        ASSERT_TRUE(Shell().NotifyIcon(NIM_MODIFY, data));
        ASSERT_TRUE(shell.FindIcon(icon));
        EXPECT_EQ(shell.FindIcon(icon)->Visible, row.visible) << row.state << " " << row.mask;
    }
}

TEST(ShellRecorder, LastBalloonPerIconOutlivesItsHidingAndTheIcon)
{
    TShellRecorder shell;
    TTipIcon one("one");
    TTipIcon two("two");
    one.AddToTray();
    two.AddToTray();
    // Before a first balloon there is nothing to return, even though the icon is held.
    EXPECT_FALSE(shell.LastBalloon(one));
    one.ShowBalloon("First", "first text", bikInfo, 3);
    one.ShowBalloon("Failed", "job 7 failed", bikError, 9);
    two.ShowBalloon("Other", "other text", bikWarning, 5);
    // Hiding must not count as a balloon of its own: the lookup below still has to find "Failed",
    // the later of the two shown, and not an empty one.
    one.HideBalloon();

    const auto balloon = shell.LastBalloon("one");
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->Title, "Failed");
    EXPECT_EQ(balloon->Text, "job 7 failed");
    EXPECT_EQ(balloon->Kind, bikError);
    EXPECT_EQ(balloon->Seconds, 9u);
    ASSERT_TRUE(shell.LastBalloon(two));
    EXPECT_EQ(shell.LastBalloon(two)->Kind, bikWarning);
    one.RemoveFromTray();
    // A lookup by component still works after the removal, whereas one by tip has to find a held
    // icon first and so comes back empty.
    ASSERT_TRUE(shell.LastBalloon(one));
    EXPECT_EQ(shell.LastBalloon(one)->Text, "job 7 failed");
    EXPECT_FALSE(shell.LastBalloon("one")) << "no icon with that tip is held any more";
}

// ---------------------------------------------------------------------------------------------
// Answers

// Alone, it answers as a shell would and no shell hears of it.
TEST(ShellRecorder, AloneAnswersAsAShellWouldWithoutTheShell)
{
    // Made outside the recorder's scope, so that the record holds just what the block does and the
    // icon is still there to be checked once the recorder is gone.
    TTipIcon icon("alone");
    {
        TShellRecorder shell;
        EXPECT_FALSE(Shell().NotifyIcon(NIM_MODIFY, icon.NotifyData())) << "a change of an icon it does not hold";
        EXPECT_TRUE(icon.AddToTray());
        EXPECT_TRUE(icon.AddToTray()) << "a second add: refused, and the modify after it finds the icon held";
        EXPECT_TRUE(icon.UpdateTray());
        EXPECT_TRUE(icon.RemoveFromTray());
        EXPECT_FALSE(icon.RemoveFromTray());
        // Ends the block with the icon held by the recorder, so if any add had leaked through, the
        // real shell would still have the icon when it is asked below.
        EXPECT_TRUE(icon.AddToTray());
        std::vector<bool> answers;
        for (const TShellSend& send : shell.Sends())
            answers.push_back(send.Result);
        EXPECT_EQ(Messages(shell.Sends()),
                  (std::vector<DWORD>{NIM_MODIFY, NIM_ADD, NIM_ADD, NIM_MODIFY, NIM_MODIFY, NIM_DELETE, NIM_DELETE,
                                      NIM_ADD}));
        // Read beside the messages above: the modify before any add fails; the first add is taken;
        // the second add is refused but its modify succeeds; the update succeeds; the first delete
        // succeeds and the second finds nothing; the last add is taken.
        EXPECT_EQ(answers, (std::vector<bool>{false, true, false, true, true, true, false, true}));
    }
    EXPECT_FALSE(RealShellRemoves(icon)) << "the real shell never had it";
}

struct RefusalRow {
    const char* name;
    TShellAnswer answer;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const RefusalRow& Row, std::ostream* Out)
{
    *Out << Row.name;
}

class Refusals : public testing::TestWithParam<RefusalRow> { };

// Refused adds are as a missing taskbar: the program keeps its intent, and the icon comes with its
// next change (a refused modify of an icon meant to be shown is followed by an add) or the next
// "TaskbarCreated", whichever is first.
TEST_P(Refusals, TheNextAddsAreRefusedThenAcceptedAgain)
{
    if (GetParam().answer == TShellAnswer::Forward) {
        ASSERT_TRUE(TrayShellReady());
    }
    for (const bool byChange : {true, false}) {
        SCOPED_TRACE(byChange ? "then a change" : "then TaskbarCreated");
        TShellRecorder shell(GetParam().answer);
        TTipIcon icon("refused");
        // Two refusals for the two AddToTray calls below; the third add, whichever way it comes
        // about, is answered normally.
        shell.RefuseNext(NIM_ADD, 2);
        // The false answer needs both sends to fail: the add by script, and the modify after it
        // because nobody holds the icon. With Forward this also shows that a refused add is kept
        // from the real shell, which would otherwise accept the modify.
        EXPECT_FALSE(icon.AddToTray());
        EXPECT_FALSE(icon.AddToTray());
        // IconVisible tells what the program asked for, not what the shell holds, so it is true
        // while the list of icons is still empty.
        EXPECT_TRUE(icon.IconVisible());
        EXPECT_TRUE(shell.Icons().empty());
        EXPECT_EQ(shell.Count(NIM_MODIFY), 2) << "each refused add asks whether the shell holds the icon";
        if (byChange)
            EXPECT_TRUE(icon.UpdateTray()) << "the refused modify is followed by an add, which is taken";
        else
            TTrayDriver(shell).TaskbarCreated();
        EXPECT_TRUE(shell.FindIcon("refused"));
        // Two refused adds and the accepted one; a retry beyond that would show up here.
        EXPECT_EQ(shell.Count(NIM_ADD), 3);
        ASSERT_FALSE(shell.Sends().empty());
        EXPECT_TRUE(shell.Sends().back().Result);
        if (GetParam().answer == TShellAnswer::Forward) {
            EXPECT_TRUE(RealShellRemoves(icon)) << "the accepted add reached the real shell";
        }
    }
}

// The last argument turns each row's name into the end of the test's name, as in ".../Alone".
// GoogleTest requires these names to be unique and made of letters, digits and underscores, so a
// new row's name may hold no spaces.
INSTANTIATE_TEST_SUITE_P(Answers, Refusals,
                         testing::Values(RefusalRow{"Alone", TShellAnswer::Alone},
                                         RefusalRow{"Forward", TShellAnswer::Forward}),
                         [](const testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

TEST(ShellRecorder, ForwardGivesTheRealShellsAnswer)
{
    ASSERT_TRUE(TrayShellReady());
    TTipIcon icon("forwarded");
    TShellRecorder shell(TShellAnswer::Forward);
    // Without a count one send is refused: the first UpdateTray meets the refusal and the second
    // gets through to the real shell.
    shell.RefuseNext(NIM_MODIFY);
    ASSERT_TRUE(icon.AddToTray());
    // The add that follows a refused modify does not help here: the real shell still holds the
    // icon and refuses to add it twice, so the update as a whole fails.
    EXPECT_FALSE(icon.UpdateTray()) << "scripted";
    EXPECT_TRUE(icon.UpdateTray()) << "the real shell's answer again";
    // Takes the icon away behind the component's back, which sets up the next update: its modify
    // is refused by the real shell, and the add after it is accepted.
    EXPECT_TRUE(RealShellRemoves(icon));
    shell.ClearSends();
    EXPECT_TRUE(icon.UpdateTray()) << "the real shell no longer holds it: the add after its refusal brings it back";
    EXPECT_EQ(Messages(shell.Sends()), (std::vector<DWORD>{NIM_MODIFY, NIM_ADD}));
    EXPECT_FALSE(shell.Sends()[0].Result);
    EXPECT_TRUE(RealShellRemoves(icon));
}

// ---------------------------------------------------------------------------------------------
// Going away

// Afterwards the sends reach the real shell again, and the input reads are the previous ones.
void ExpectSeamRestored(TZeltaTrayIcon& Icon)
{
    // Relies on the caller having fed 1234 to an outer recorder made with Forward; another value,
    // or an outer recorder that answers alone, would fail here or at the add below.
    EXPECT_EQ(Shell().GetDoubleClickTime(), 1234u) << "the outer seam's input reads";
    EXPECT_TRUE(Icon.AddToTray()) << "the real shell, which never had it, takes it";
    EXPECT_TRUE(RealShellRemoves(Icon));
}

TEST(ShellRecorder, DestroyedItPutsThePreviousSeamBack)
{
    ASSERT_TRUE(TrayShellReady());
    TShellRecorder outer(TShellAnswer::Forward);
    outer.FeedDoubleClickTime(1234);
    TTipIcon icon("restored");
    {
        // Made without an argument, this recorder answers alone. The block ends its life, and the
        // checks after the block depend on that.
        TShellRecorder inner;
        inner.FeedDoubleClickTime(99);
        EXPECT_EQ(Shell().GetDoubleClickTime(), 99u);
        EXPECT_TRUE(icon.AddToTray());
    }
    EXPECT_EQ(outer.Count(NIM_ADD), 0) << "the inner recorder answered alone";
    ExpectSeamRestored(icon);
    // Exactly the add made inside ExpectSeamRestored; the delete there goes straight to Windows
    // and leaves no trace in the outer record.
    EXPECT_EQ(outer.Count(NIM_ADD), 1);
}

TEST(ShellRecorder, ATestThatThrowsLeavesNoRecorderBehind)
{
    ASSERT_TRUE(TrayShellReady());
    TShellRecorder outer(TShellAnswer::Forward);
    outer.FeedDoubleClickTime(1234);
    TTipIcon icon("thrown");
    // The recorder is a local of the lambda, so unwinding destroys it before EXPECT_THROW catches
    // the exception. The icon is captured by reference because it has to outlive the throw for the
    // check afterwards.
    const auto test = [&icon] {
        TShellRecorder shell;
        shell.FeedDoubleClickTime(99);
        icon.AddToTray();
        throw std::runtime_error("the test failed half-way");
    };
    EXPECT_THROW(test(), std::runtime_error);
    ExpectSeamRestored(icon);
}

// Two recorders live at once, destroyed in either order: the one made last is the seam; when the
// earlier one goes first, the later one forwards to (and at last puts back) what the earlier one
// stood on, so no send ever reaches a recorder that is gone.
struct RecorderOrderRow {
    const char* name;
    bool earlierGoesFirst;
};

const RecorderOrderRow recorderOrders[] = {
    {"in the order they were made", true},
    {"in reverse order", false},
};

TEST(ShellRecorder, TwoRecordersMayBeDestroyedInEitherOrder)
{
    ASSERT_TRUE(TrayShellReady());
    for (const RecorderOrderRow& row : recorderOrders) {
        SCOPED_TRACE(row.name);
        TShellRecorder outer(TShellAnswer::Forward);
        outer.FeedDoubleClickTime(1234);
        TTipIcon icon("two recorders");
        // Held by pointers so that reset() chooses the order of destruction; as plain locals they
        // would go in reverse order in both rows.
        auto earlier = std::make_unique<TShellRecorder>(TShellAnswer::Alone);
        earlier->FeedDoubleClickTime(55);
        auto later = std::make_unique<TShellRecorder>(TShellAnswer::Forward);
        later->FeedDoubleClickTime(99);
        EXPECT_EQ(Shell().GetDoubleClickTime(), 99u) << "the one made last is in the seam's place";
        ASSERT_TRUE(icon.AddToTray()) << "forwarded to the earlier one, which answers alone";
        // The add passes down the chain from later to earlier and stops there, because earlier
        // answers alone: one add in each of these two records and none in the outer one.
        EXPECT_EQ(later->Count(NIM_ADD), 1);
        EXPECT_EQ(earlier->Count(NIM_ADD), 1);
        EXPECT_EQ(outer.Count(NIM_ADD), 0);

        if (row.earlierGoesFirst) {
            earlier.reset();
            EXPECT_EQ(Shell().GetDoubleClickTime(), 99u) << "the later one is still the seam";
            // The icon was known to the earlier recorder alone, so the modify now forwarded
            // through outer reaches a real shell that does not hold it. The add that follows a
            // refused modify can then put the icon into the real tray, hence the delete at the end
            // of the loop.
            icon.SetHint("after the earlier one went");
            EXPECT_GE(later->Count(NIM_MODIFY), 1);
            EXPECT_GE(outer.Count(NIM_MODIFY), 1) << "the later one forwards to what the earlier one stood on";
            later.reset();
        } else {
            later.reset();
            EXPECT_EQ(Shell().GetDoubleClickTime(), 55u) << "the earlier one is the seam again";
            icon.SetHint("after the later one went");
            EXPECT_GE(earlier->Count(NIM_MODIFY), 1);
            EXPECT_EQ(outer.Count(NIM_MODIFY), 0) << "the earlier one answers alone";
            earlier.reset();
        }
        EXPECT_EQ(Shell().GetDoubleClickTime(), 1234u) << "the outer seam's input reads";
        // Taken as a baseline because the two branches leave different counts: at least one modify
        // when the earlier recorder went first, none otherwise.
        const int modifies = outer.Count(NIM_MODIFY);
        icon.SetHint("with both gone");
        EXPECT_EQ(outer.Count(NIM_MODIFY), modifies + 1) << "the sends reach the outer seam";
        RealShellRemoves(icon); // whatever the real shell took of it
    }
}

// ---------------------------------------------------------------------------------------------
// The drivers, in each layout, answering alone and in front of the real shell

struct DriverRow {
    const char* name;
    // The value given to SetNotifyBehavior: 0 for the classic layout, 1 for shell version 3 and 2
    // for version 4.
    uint8_t behavior;
    TShellAnswer answer;
};

// A failure names the row, not its bytes.
void PrintTo(const DriverRow& Row, std::ostream* Out)
{
    *Out << Row.name;
}

// Sets up an icon that is already in the tray under the row's layout, with its events logged and
// the pointer at a fixed place, so each test starts from a held icon and can compare whole event
// lists.
class Drivers : public testing::TestWithParam<DriverRow> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so without a real shell
        // the Forward rows fail here once instead of at each gesture.
        if (GetParam().answer == TShellAnswer::Forward) {
            ASSERT_TRUE(TrayShellReady());
        }
        log.Attach(icon);
        // Chosen before the add, so the icon is in the row's layout from the start.
        icon.SetNotifyBehavior(GetParam().behavior);
        ASSERT_TRUE(icon.AddToTray());
        // This point is the "310,220" in the expected entries; change them together.
        driver.SetPointer(POINT{310, 220});
    }

    bool Version4() const { return GetParam().behavior == 2; }

    // What the icon logs for a left click at the driver's pointer once the double-click wait is over:
    // version-4 shells add NIN_SELECT after the release.
    Events ClickEntries() const
    {
        // Click stands last because the icon holds it back until no second press can turn it into
        // a double click.
        Events entries{"Down L 8 310,220", "Up L 8 310,220"};
        if (Version4())
            entries.push_back("Select mouse");
        entries.push_back("Click");
        return entries;
    }

    // The order of these members matters. The recorder comes first because the driver is built on
    // it and the icon's sends must find it in the seam's place. Members are destroyed in reverse,
    // so the icon goes first, while the log and the recorder still exist.
    TShellRecorder shell{GetParam().answer};
    TTrayDriver driver{shell};
    TEventLog log;
    TTipIcon icon{"driven"};
};

TEST_P(Drivers, ClickWithoutWaitingForTheDoubleClickTime)
{
    shell.FeedDoubleClickTime(60000); // a click waits this long for a second press, unless ended
    ASSERT_TRUE(driver.Click("driven"));
    EXPECT_EQ(log.Entries(), ClickEntries());
    // The driver has ended the wait itself, so no late Click can turn up in the entries of the
    // next gesture.
    EXPECT_FALSE(TTrayIconInternals::ClickDelayTimer(icon).Active());

    log.Clear();
    icon.OnDblClick = nullptr; // with no double-click handler the release clicks at once
    ASSERT_TRUE(driver.Click(icon));
    // The release raises Click before its own Up entry, so Click moves ahead of Up here, where in
    // ClickEntries it comes last.
    Events atOnce{"Down L 8 310,220", "Click", "Up L 8 310,220"};
    if (Version4())
        atOnce.push_back("Select mouse");
    EXPECT_EQ(log.Entries(), atOnce);
}

TEST_P(Drivers, DoubleClickRaisesNoClick)
{
    ASSERT_TRUE(driver.DoubleClick("driven"));
    // DblClick takes the place of the second Down, and the second release still logs its Up. With
    // version 4 each of the two releases brings its own Select.
    const Events expected = Version4()
        ? Events{"Down L 8 310,220", "Up L 8 310,220", "Select mouse", "DblClick", "Up L 8 310,220", "Select mouse"}
        : Events{"Down L 8 310,220", "Up L 8 310,220", "DblClick", "Up L 8 310,220"};
    EXPECT_EQ(log.Entries(), expected);
    EXPECT_FALSE(TTrayIconInternals::ClickDelayTimer(icon).Active()) << "settled: the next click is a click";
    log.Clear();
    ASSERT_TRUE(driver.Click(icon));
    EXPECT_EQ(log.Entries(), ClickEntries());
}

// Every right click, whatever it picks, is the press and the release: classic shells send the
// release as WM_RBUTTONUP, version 3 and 4 shells as WM_CONTEXTMENU after it.
TEST_P(Drivers, RightClickPicksAMenuItemByCaption)
{
    TPopupMenu menu(nullptr);
    std::vector<std::string> chosen;
    for (const char* caption : {"Open", "-", "Disabled", "Quit"}) {
        auto* item = new TMenuItem(&menu);
        item->SetCaption(caption);
        item->SetEnabled(std::string(caption) != "Disabled");
        // The caption is captured by value since the loop variable is gone when the menu calls
        // back; the pointer stays valid because it points to a string literal.
        item->OnClick = [&chosen, caption](TObject*) { chosen.push_back(caption); };
        menu.Items()->Add(item);
    }
    icon.SetPopupMenu(&menu);
    const Events rightClick{"Down R 16 310,220", "Up R 16 310,220"};

    // The answer is true when the menu opened and the wish could be met, and the empty caption
    // asks just for opening and closing. A disabled or missing item gives false, though the menu
    // did open.
    struct Gesture {
        const char* caption;
        bool byTip;
        bool answer;
    } const gestures[] = {
        {"Quit", true, true},      {"Open", false, true}, {"Disabled", false, false},
        {"Missing", false, false}, {"", false, true}, // opened, and closed with no choice
    };
    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(std::string("choosing \"") + gesture.caption + "\"");
        log.Clear();
        EXPECT_EQ(gesture.byTip ? driver.RightClick("driven", gesture.caption)
                                : driver.RightClick(icon, gesture.caption),
                  gesture.answer);
        EXPECT_EQ(log.Entries(), rightClick);
    }
    // One entry per successful pick, in gesture order: the disabled item, the missing one and the
    // empty choice ran no handler.
    EXPECT_EQ(chosen, (std::vector<std::string>{"Quit", "Open"}));

    // With no menu the same gesture fails for another reason, yet the icon still sees press and
    // release. It also frees the icon, which outlives this local menu, from pointing to it.
    icon.SetPopupMenu(nullptr);
    log.Clear();
    EXPECT_FALSE(driver.RightClick(icon, "Open")) << "no menu opened";
    EXPECT_EQ(log.Entries(), rightClick);
}

TEST_P(Drivers, BalloonClickAndTimeout)
{
    icon.ShowBalloon("Title", "Text", bikInfo, 5);
    ASSERT_TRUE(driver.BalloonClick(icon));
    ASSERT_TRUE(driver.BalloonTimeout("driven"));
    EXPECT_EQ(log.Entries(), (Events{"BalloonClick", "BalloonTimeout"}));
}

TEST_P(Drivers, TaskbarCreatedBringsTheIconBackWithItsVersion)
{
    // Drops the add made in SetUp, so that the count and the first send below belong to the new
    // taskbar alone.
    shell.ClearSends();
    driver.TaskbarCreated();
    ASSERT_TRUE(shell.FindIcon(icon));
    EXPECT_EQ(shell.FindIcon(icon)->Version, Version4() ? 4u : GetParam().behavior == 1 ? 3u : 0u);
    EXPECT_EQ(shell.Count(NIM_ADD), 1);
    ASSERT_FALSE(shell.Sends().empty());
    EXPECT_EQ(shell.Sends()[0].Message, static_cast<DWORD>(NIM_ADD)) << "the add comes first";
    // An add of an icon that is still held is refused, so an accepted one shows that the icon had
    // been let go before it was added again.
    EXPECT_TRUE(shell.Sends()[0].Result);
}

TEST_P(Drivers, NothingReachesAnIconTheShellDoesNotHold)
{
    // The icon object and its handlers are still alive, so the false answers and the empty log
    // come from the shell no longer holding it, whether it is looked up by component or by tip.
    icon.RemoveFromTray();
    EXPECT_FALSE(driver.Click(icon));
    EXPECT_FALSE(driver.DoubleClick(icon));
    EXPECT_FALSE(driver.RightClick(icon));
    EXPECT_FALSE(driver.BalloonClick("driven"));
    EXPECT_FALSE(driver.BalloonTimeout(icon));
    EXPECT_EQ(log.Entries(), Events{});
}

// Three layouts times two ways of answering: each test above runs six times, and the expected
// events are the same with and without the real shell behind the recorder.
INSTANTIATE_TEST_SUITE_P(Layouts, Drivers,
                         testing::Values(DriverRow{"ClassicAlone", 0, TShellAnswer::Alone},
                                         DriverRow{"Version3Alone", 1, TShellAnswer::Alone},
                                         DriverRow{"Version4Alone", 2, TShellAnswer::Alone},
                                         DriverRow{"ClassicRealShell", 0, TShellAnswer::Forward},
                                         DriverRow{"Version3RealShell", 1, TShellAnswer::Forward},
                                         DriverRow{"Version4RealShell", 2, TShellAnswer::Forward}),
                         [](const testing::TestParamInfo<DriverRow>& info) { return std::string(info.param.name); });

} // namespace

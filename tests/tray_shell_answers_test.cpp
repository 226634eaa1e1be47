// What the shell's answers mean, against Wine's real notification area through the test kit's
// recorder: an add the shell answered "no" while it took the icon, an add refused for want of a
// taskbar, an icon that another process deleted from the taskbar, a forged "TaskbarCreated" while
// the shell holds an icon with a GUID, and descendants that override the three shell operations.
// No private record of the shell's holdings decides whether a change is sent: while IconVisible,
// every change sends; a refused modify is followed by one add with the whole record; a refused add
// by a modify that tells whether the shell holds the icon already.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <zeltatray/graphics/Icon.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>
#include "support/Forger.h"
#include "support/TrayFixture.h"

using namespace zelta;

namespace {

// A send as "ADD ok", "MODIFY refused", "ADD guid refused"...
std::vector<std::string> Described(const std::vector<TShellSend>& Sends)
{
    std::vector<std::string> described;
    for (const TShellSend& send : Sends) {
        const char* kind = send.Message == NIM_ADD ? "ADD"
            : send.Message == NIM_MODIFY           ? "MODIFY"
            : send.Message == NIM_DELETE           ? "DELETE"
            : send.Message == NIM_SETVERSION       ? "SETVERSION"
                                                   : "?";
        described.push_back(std::string(kind) + ((send.Data.uFlags & NIF_GUID) ? " guid" : "") +
                            (send.Result ? " ok" : " refused"));
    }
    return described;
}

// Whether Wine's shell holds the icon: it takes a modify only of an icon it holds. The modify
// carries the icon's record as it stands, so it changes nothing.
bool RealShellHolds(const TZeltaTrayIcon& Icon)
{
    return RealShell().NotifyIcon(NIM_MODIFY, Icon.NotifyData());
}

// An icon with a picture and a tip, not yet in the tray; it leaves the real shell when it goes.
class TTipIcon : public TZeltaTrayIcon {
public:
    explicit TTipIcon(const std::string& Tip) : TZeltaTrayIcon(nullptr)
    {
        Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
        SetHint(Tip);
    }
};

// A descendant whose add, when the component's own is refused, is its own send: a program that
// adds its icon another way (its own record, a retry) is not silenced by it.
class TOwnAddIcon : public TTipIcon {
public:
    using TTipIcon::TTipIcon;
    bool AddToTray() override
    {
        if (TTipIcon::AddToTray())
            return true;
        return Shell().NotifyIcon(NIM_ADD, NotifyData());
    }
};

constexpr GUID kGuid = {0x6c1f0a52, 0x93d7, 0x4e0b, {0xa4, 0x18, 0x5e, 0x27, 0xc9, 0x3b, 0x0d, 0x71}};

class TrayShellAnswers : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        ASSERT_TRUE(TrayShellReady());
    }
};

// ---------------------------------------------------------------------------------------------
// A refused add: late acceptance and a missing taskbar

enum class FirstAdd {
    TakenButAnsweredNo, // the shell takes the icon, but the call answers no, as Shell_NotifyIcon does
                        // when it gives up waiting for a busy taskbar at log-on
    Refused,            // no taskbar yet: the shell takes nothing
};

struct AddRow {
    const char* name;
    bool ownAdd; // the icon is a TOwnAddIcon
    FirstAdd shell;
    bool added; // AddToTray's answer
    std::vector<std::string> addSends;
    std::vector<std::string> hintSends; // of SetHint("second") afterwards
};

const AddRow addRows[] = {
    {"taken, but answered no", false, FirstAdd::TakenButAnsweredNo, true, {"ADD refused", "MODIFY ok"}, {"MODIFY ok"}},
    {"refused: no taskbar yet",
     false,
     FirstAdd::Refused,
     false,
     {"ADD refused", "MODIFY refused"},
     {"MODIFY refused", "ADD ok"}},
    {"refused, then added by the descendant's own send",
     true,
     FirstAdd::Refused,
     true,
     {"ADD refused", "MODIFY refused", "ADD ok"},
     {"MODIFY ok"}},
};

TEST_F(TrayShellAnswers, ARefusedAddLeavesTheIconAnsweringAndItsChangesSent)
{
    for (const AddRow& row : addRows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TTipIcon> icon =
            row.ownAdd ? std::make_unique<TOwnAddIcon>("first") : std::make_unique<TTipIcon>("first");
        int adds = 0;
        const FirstAdd first = row.shell;
        RefuseSends([&adds, first](DWORD Message, const TNotifyIconData& Data) {
            if (Message != NIM_ADD || adds++ > 0)
                return false;
            if (first == FirstAdd::TakenButAnsweredNo)
                RealShell().NotifyIcon(NIM_ADD, Data);
            return true;
        });
        ClearSends();
        EXPECT_EQ(icon->AddToTray(), row.added);
        EXPECT_EQ(Described(Sends()), row.addSends);
        EXPECT_TRUE(icon->IconVisible());

        ClearSends();
        icon->SetHint("second");
        EXPECT_EQ(Described(Sends()), row.hintSends);
        ASSERT_FALSE(Sends().empty());
        EXPECT_EQ(Sends().back().Tip, "second") << "the shell shows the second tip";
        EXPECT_TRUE(RealShellHolds(*icon)) << "the shell holds the icon now";

        ClearSends();
        EXPECT_TRUE(icon->ShowBalloon("Title", "Text", bikInfo, 10)) << "the balloon reaches the shell";
        EXPECT_EQ(Described(Sends()), (std::vector<std::string>{"MODIFY ok", "MODIFY ok"}));
        ASSERT_EQ(Sends().size(), 2u);
        EXPECT_EQ(Sends()[1].BalloonText, "Text");
        icon->SetIconVisible(false);
        RefuseSends(nullptr);
    }
}

// An icon not meant to be shown sends nothing: the shell would refuse it.
TEST_F(TrayShellAnswers, AnIconNotMeantToBeShownSendsNothing)
{
    TTipIcon icon("never shown");
    ClearSends();
    icon.SetHint("still not shown");
    EXPECT_FALSE(icon.UpdateTray());
    EXPECT_FALSE(icon.ShowBalloon("Title", "Text", bikWarning, 10));
    EXPECT_FALSE(icon.HideBalloon());
    EXPECT_TRUE(Sends().empty());
    EXPECT_FALSE(RealShellHolds(icon));
}

// ---------------------------------------------------------------------------------------------
// An icon the shell has lost: deleted from Wine's taskbar by another process

struct LostRow {
    const char* name;
    std::function<bool(TZeltaTrayIcon&)> change;
    std::vector<std::string> sends;
};

TEST_F(TrayShellAnswers, AnIconDeletedFromTheTaskbarByAnotherProcessComesBackWithItsNextChange)
{
    TIcon other;
    other.SetHandle(CopyStockIcon(IDI_WARNING));
    const LostRow rows[] = {
        {"a new tip",
         [](TZeltaTrayIcon& Icon) {
             Icon.SetHint("after the loss");
             return Icon.UpdateTray();
         },
         // The write's own modify brings it back; the answer asked for afterwards is a plain modify.
         {"MODIFY refused", "ADD ok", "MODIFY ok"}},
        {"the balloon of \"Показать\"",
         [](TZeltaTrayIcon& Icon) { return Icon.ShowBalloon("Заголовок", "Текст", bikWarning, 10); },
         {"MODIFY refused", "ADD ok", "MODIFY ok"}},
        {"a balloon taken away", [](TZeltaTrayIcon& Icon) { return Icon.HideBalloon(); }, {"MODIFY refused", "ADD ok"}},
        {"a new picture",
         [&other](TZeltaTrayIcon& Icon) {
             Icon.SetIcon(&other);
             return Icon.UpdateTray();
         },
         {"MODIFY refused", "ADD ok", "MODIFY ok"}},
        {"a version",
         [](TZeltaTrayIcon& Icon) {
             Icon.SetNotifyBehavior(1);
             return Icon.UpdateTray();
         },
         {"SETVERSION refused", "MODIFY refused", "ADD ok", "SETVERSION ok"}},
    };
    for (const LostRow& row : rows) {
        SCOPED_TRACE(row.name);
        TTipIcon icon("lost");
        ASSERT_TRUE(icon.AddToTray());
        const std::wstring deletion = L"delete-icon " +
            ForgerNumber(reinterpret_cast<UINT_PTR>(TrayHandler->Window())) + L" " + ForgerNumber(icon.TrayId());
        ASSERT_EQ(RunForger(deletion), 0) << "the other process's NIM_DELETE";
        ASSERT_FALSE(RealShellHolds(icon)) << "gone from the taskbar";
        ClearSends();
        EXPECT_TRUE(row.change(icon)) << "the change's answer is the add's";
        std::vector<std::string> sends = Described(Sends());
        if (sends.size() > row.sends.size())
            sends.resize(row.sends.size()); // the plain modify asked for afterwards
        EXPECT_EQ(sends, row.sends);
        EXPECT_TRUE(RealShellHolds(icon)) << "back in the taskbar";
    }
}

// ---------------------------------------------------------------------------------------------
// A forged "TaskbarCreated" while the shell holds an icon with a GUID

TEST_F(TrayShellAnswers, AForgedTaskbarCreatedWhileTheShellHoldsAGuidIconAddsNoSecondIcon)
{
    struct Row {
        const char* name;
        TForgery from;
        bool guidKeyed; // a shell that refuses a second add of a GUID it holds, and would take one without it
    } const rows[] = {
        {"Wine's shell, forged by another thread", TForgery::OtherThread, false},
        {"Wine's shell, forged by another process", TForgery::OtherProcess, false},
        {"a shell that tells icons apart by GUID", TForgery::OtherProcess, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RefuseSends(nullptr);
        TTipIcon icon("with a GUID");
        // Registered by now: the first icon of a program registers the broadcast.
        ASSERT_NE(TaskbarCreatedMessage, 0u);
        int refusals = 0;
        icon.OnIdentityRefused = [&refusals](TObject*) { ++refusals; };
        icon.SetGuid(kGuid);
        ASSERT_TRUE(icon.AddToTray());
        if (row.guidKeyed)
            RefuseSends([](DWORD Message, const TNotifyIconData& Data) {
                return Message == NIM_ADD && (Data.uFlags & NIF_GUID) != 0;
            });
        ClearSends();
        ASSERT_TRUE(SendForged(row.from, TrayHandler->Window(), {{TaskbarCreatedMessage, 0, 0}}));
        EXPECT_EQ(Described(Sends()), (std::vector<std::string>{"ADD guid refused", "MODIFY guid ok"}))
            << "the modify after the refused add finds the icon held: no add without the GUID";
        EXPECT_EQ(refusals, 0);
        ASSERT_TRUE(icon.Guid().has_value());
        EXPECT_TRUE(IsEqualGUID(*icon.Guid(), kGuid));
        EXPECT_TRUE(icon.NotifyData().uFlags & NIF_GUID) << "the icon keeps its identity";
        icon.SetIconVisible(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Descendants take the same decisions through their overrides

class TLoggingIcon : public TTipIcon {
public:
    explicit TLoggingIcon(std::vector<std::string>& Log) : TTipIcon("logged"), log_(Log) { }
    // A C++ destructor cannot reach the override from the base's: the descendant calls it itself.
    ~TLoggingIcon() override { RemoveFromTray(); }

    bool AddToTray() override
    {
        log_.push_back("AddToTray");
        return TTipIcon::AddToTray();
    }
    bool RemoveFromTray() override
    {
        log_.push_back("RemoveFromTray");
        return TTipIcon::RemoveFromTray();
    }
    bool UpdateTray() override
    {
        log_.push_back("UpdateTray");
        return TTipIcon::UpdateTray();
    }

private:
    std::vector<std::string>& log_;
};

TEST_F(TrayShellAnswers, ADescendantsOverridesTakeEveryAddRemoveAndUpdate)
{
    std::vector<std::string> log;
    auto icon = std::make_unique<TLoggingIcon>(log);
    ASSERT_TRUE(icon->AddToTray());
    struct Row {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> calls;
    } const rows[] = {
        {"a change of an icon the shell lost",
         [&icon] {
             RealShell().NotifyIcon(NIM_DELETE, icon->NotifyData());
             icon->SetHint("lost");
         },
         {"UpdateTray", "AddToTray"}},
        {"a balloon", [&icon] { icon->ShowBalloon("Title", "Text", bikInfo, 10); }, {"UpdateTray", "UpdateTray"}},
        {"TaskbarCreated", [] { BroadcastTaskbarCreated(); }, {"AddToTray"}},
        {"IconVisible false", [&icon] { icon->SetIconVisible(false); }, {"RemoveFromTray"}},
        {"IconVisible true", [&icon] { icon->SetIconVisible(true); }, {"AddToTray"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        row.act();
        EXPECT_EQ(log, row.calls);
    }
    EXPECT_TRUE(RealShellHolds(*icon));
    log.clear();
    icon.reset();
    EXPECT_EQ(log, std::vector<std::string>{"RemoveFromTray"}) << "from the descendant's own destructor";
}

} // namespace

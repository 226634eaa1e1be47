// The icon's identity for the shell (window and number, and a GUID when one is set) in every send,
// the fall-back when the shell refuses the GUID, the add again after "TaskbarCreated", and where
// the icon is on screen. Every send is recorded on its way to Wine's real notification area, which
// takes a GUID in an add but goes by window and number.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TrayFixture.h"
#include <zeltatray/tray/ZeltaTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>

using namespace zelta;

namespace {

constexpr UINT kStanding = NIF_MESSAGE | NIF_ICON | NIF_TIP; // 7
constexpr GUID kFirstGuid = {0x6c1d3a52, 0x1f0b, 0x4e7a, {0x9d, 0x41, 0x2b, 0x77, 0x0e, 0x5c, 0x83, 0x16}};
constexpr GUID kSecondGuid = {0xa93f0e21, 0x77c4, 0x4b0d, {0x86, 0x1e, 0x53, 0x0a, 0xd2, 0x9f, 0x41, 0xc8}};

bool SameGuid(const GUID& A, const GUID& B)
{
    return IsEqualGUID(A, B) != FALSE;
}

// What a send says about the icon's identity, in a form a failed check prints.
std::string Identity(const TShellSend& Send)
{
    char text[160];
    const GUID& g = Send.Data.guidItem;
    std::snprintf(text, sizeof text, "message %lu flags %#x guid %08lx-%04x window %p number %u",
                  static_cast<unsigned long>(Send.Message), Send.Data.uFlags, static_cast<unsigned long>(g.Data1),
                  g.Data2, static_cast<void*>(Send.Data.hWnd), Send.Data.uID);
    return text;
}

class TrayIdentity : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        ASSERT_TRUE(TrayShellReady()) << "the shell's notification area is needed";
    }

    static std::unique_ptr<TZeltaTrayIcon> PictureIcon()
    {
        auto icon = std::make_unique<TZeltaTrayIcon>(nullptr);
        icon->Icon()->SetHandle(CopyStockIcon(IDI_APPLICATION));
        icon->SetHint("identity test");
        return icon;
    }

    // Every recorded send names the icon by window and number, and by Guid exactly when it is given.
    void ExpectIdentity(const TZeltaTrayIcon& Icon, const GUID* Guid)
    {
        for (const TShellSend& send : Sends()) {
            SCOPED_TRACE(Identity(send));
            EXPECT_EQ(send.Data.hWnd, TrayHandler->Window());
            EXPECT_EQ(send.Data.uID, Icon.TrayId());
            EXPECT_EQ((send.Data.uFlags & NIF_GUID) != 0, Guid != nullptr);
            EXPECT_TRUE(SameGuid(send.Data.guidItem, Guid ? *Guid : GUID{}));
        }
    }

    int Count(DWORD Message) const
    {
        int count = 0;
        for (const TShellSend& send : Sends())
            count += send.Message == Message;
        return count;
    }
};

// Each operation of the component, with and without a GUID: the same sends, the same answers from
// the shell, and the GUID flag and value in every one of them exactly when a GUID is set.
TEST_F(TrayIdentity, EverySendCarriesTheIdentity)
{
    for (bool withGuid : {false, true}) {
        SCOPED_TRACE(withGuid ? "with a GUID" : "by window and number");
        auto icon = PictureIcon();
        if (withGuid)
            icon->SetGuid(kFirstGuid);
        icon->SetNotifyBehavior(1);
        ClearSends();

        ASSERT_TRUE(icon->AddToTray());
        icon->SetHint("changed");
        EXPECT_TRUE(icon->ShowBalloon("Title", "Text", bikInfo, 1));
        icon->SetNotifyBehavior(2);
        EXPECT_TRUE(icon->RemoveFromTray());

        const std::vector<DWORD> expected{NIM_ADD,    NIM_SETVERSION, NIM_MODIFY, NIM_MODIFY,
                                          NIM_MODIFY, NIM_SETVERSION, NIM_MODIFY, NIM_DELETE};
        std::vector<DWORD> messages;
        for (const TShellSend& send : Sends()) {
            messages.push_back(send.Message);
            EXPECT_TRUE(send.Result) << Identity(send);
        }
        EXPECT_EQ(messages, expected);
        ExpectIdentity(*icon, withGuid ? &kFirstGuid : nullptr);
        EXPECT_EQ(Sends().front().Data.uFlags, kStanding | (withGuid ? NIF_GUID : 0u));
        EXPECT_FALSE(RealShell().NotifyIcon(NIM_MODIFY, icon->NotifyData())) << "deleted: the shell has it no more";
    }
}

// The shell refuses the GUID (another executable's path holds it): the icon is added once more
// without it, the program hears of it once, and the icon goes by window and number from then on,
// also when added again and when given another GUID.
TEST_F(TrayIdentity, ARefusedGuidFallsBackToWindowAndNumberForTheIconsLife)
{
    RefuseSends(
        [](DWORD Message, const TNotifyIconData& Data) { return Message == NIM_ADD && (Data.uFlags & NIF_GUID); });
    auto icon = PictureIcon();
    int refusals = 0;
    icon->OnIdentityRefused = [&refusals, &icon](TObject* Sender) {
        EXPECT_EQ(Sender, icon.get());
        ++refusals;
    };
    icon->SetGuid(kFirstGuid);
    ClearSends();

    ASSERT_TRUE(icon->AddToTray());
    ASSERT_EQ(Sends().size(), 3u) << "the refused add, the modify that finds no such icon, then one more add";
    EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_FALSE(Sends()[0].Result);
    EXPECT_EQ(Sends()[0].Data.uFlags, kStanding | NIF_GUID);
    EXPECT_TRUE(SameGuid(Sends()[0].Data.guidItem, kFirstGuid));
    EXPECT_EQ(Sends()[1].Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_FALSE(Sends()[1].Result) << "the shell does not hold the icon";
    EXPECT_EQ(Sends()[1].Data.uFlags, kStanding | NIF_GUID) << "asked under the identity it has";
    EXPECT_EQ(Sends()[2].Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_TRUE(Sends()[2].Result);
    EXPECT_EQ(Sends()[2].Data.uFlags, kStanding);
    EXPECT_EQ(refusals, 1);

    ClearSends();
    icon->SetHint("later");
    icon->ShowBalloon("Title", "Text", bikInfo, 1);
    icon->SetGuid(kSecondGuid); // kept, but the icon's identity stays
    ASSERT_TRUE(RealShell().NotifyIcon(NIM_DELETE, icon->NotifyData())) << "removed from outside";
    SendMessageW(TrayHandler->Window(), TaskbarCreatedMessage, 0, 0);
    icon->SetIconVisible(false);
    const std::vector<DWORD> expected{NIM_MODIFY, NIM_MODIFY, NIM_MODIFY, NIM_ADD, NIM_DELETE};
    std::vector<DWORD> messages;
    for (const TShellSend& send : Sends()) {
        messages.push_back(send.Message);
        EXPECT_TRUE(send.Result) << Identity(send);
    }
    EXPECT_EQ(messages, expected) << "no send for the new GUID, one add after TaskbarCreated";
    ExpectIdentity(*icon, nullptr);
    EXPECT_EQ(refusals, 1) << "told once";
}

// An add refused with the GUID is not a refusal of the GUID when the shell holds the icon already
// (a forged "TaskbarCreated"): the modify after it says so, the icon is held under its GUID, and no
// add without it is tried. Refused with the GUID and without it too (no shell takes any icon), the
// GUID was not the reason either. Either way the icon keeps its GUID and nothing is reported.
TEST_F(TrayIdentity, AnAddRefusedAlsoWithoutTheGuidKeepsIt)
{
    struct Row {
        const char* name;
        bool shellTakesNothing;
        bool answer;
        std::vector<std::pair<DWORD, UINT>> sends; // message and flags
    } const rows[] = {
        {"the shell holds it already",
         false,
         true,
         {{NIM_ADD, kStanding | NIF_GUID}, {NIM_MODIFY, kStanding | NIF_GUID}}},
        {"no shell takes it",
         true,
         false,
         {{NIM_ADD, kStanding | NIF_GUID}, {NIM_MODIFY, kStanding | NIF_GUID}, {NIM_ADD, kStanding}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RefuseSends(nullptr);
        auto icon = PictureIcon();
        int refusals = 0;
        icon->OnIdentityRefused = [&refusals](TObject*) { ++refusals; };
        icon->SetGuid(kFirstGuid);
        ASSERT_TRUE(icon->AddToTray());
        if (row.shellTakesNothing)
            RefuseSends([](DWORD Message, const TNotifyIconData&) { return Message != NIM_DELETE; });
        ClearSends();

        EXPECT_EQ(icon->AddToTray(), row.answer);
        ASSERT_EQ(Sends().size(), row.sends.size());
        for (size_t i = 0; i < row.sends.size(); ++i) {
            EXPECT_EQ(Sends()[i].Message, row.sends[i].first) << i;
            EXPECT_EQ(Sends()[i].Data.uFlags, row.sends[i].second) << i;
        }
        EXPECT_FALSE(Sends()[0].Result);
        EXPECT_EQ(Sends()[1].Result, row.answer);
        EXPECT_EQ(refusals, 0);

        RefuseSends(nullptr);
        ClearSends();
        icon->SetHint("still with its GUID");
        ASSERT_FALSE(Sends().empty());
        EXPECT_TRUE(Sends().back().Result);
        ExpectIdentity(*icon, &kFirstGuid);
    }
}

// A new GUID on a shown icon: removed under the identity it was added with, added under the new one
// (with its version); the same GUID again sends nothing; a hidden icon just keeps the value.
TEST_F(TrayIdentity, ANewGuidOnAShownIconRemovesAndAddsItAgain)
{
    auto icon = PictureIcon();
    icon->SetNotifyBehavior(2);
    ASSERT_TRUE(icon->AddToTray());
    struct Step {
        const char* name;
        std::optional<GUID> value;
        const GUID* removedWith; // the identity of the delete; nullptr: window and number
        const GUID* addedWith;
    } steps[] = {
        {"first GUID", kFirstGuid, nullptr, &kFirstGuid},
        {"another GUID", kSecondGuid, &kFirstGuid, &kSecondGuid},
        {"unset", std::nullopt, &kSecondGuid, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ClearSends();
        icon->SetGuid(step.value);
        ASSERT_EQ(Sends().size(), 3u);
        EXPECT_EQ(Sends()[0].Message, static_cast<DWORD>(NIM_DELETE));
        EXPECT_EQ(Sends()[1].Message, static_cast<DWORD>(NIM_ADD));
        EXPECT_EQ(Sends()[2].Message, static_cast<DWORD>(NIM_SETVERSION));
        for (size_t i = 0; i < Sends().size(); ++i) {
            const GUID* expected = i == 0 ? step.removedWith : step.addedWith;
            SCOPED_TRACE(Identity(Sends()[i]));
            EXPECT_TRUE(Sends()[i].Result);
            EXPECT_EQ((Sends()[i].Data.uFlags & NIF_GUID) != 0, expected != nullptr);
            EXPECT_TRUE(SameGuid(Sends()[i].Data.guidItem, expected ? *expected : GUID{}));
        }
        ClearSends();
        icon->SetGuid(step.value);
        EXPECT_TRUE(Sends().empty()) << "the same identity again";
    }
    icon->SetIconVisible(false);
    ClearSends();
    icon->SetGuid(kFirstGuid);
    EXPECT_TRUE(Sends().empty()) << "a hidden icon is not added";
    icon->SetIconVisible(true);
    ExpectIdentity(*icon, &kFirstGuid);
}

// The shell made its taskbar again: an icon with a GUID comes back once, with it, and the shell
// has it (a second add of it is refused).
TEST_F(TrayIdentity, TaskbarCreatedAddsTheIconAgainWithItsGuid)
{
    auto icon = PictureIcon();
    ASSERT_NE(TaskbarCreatedMessage, 0u) << "registered by the program's first icon";
    icon->SetGuid(kFirstGuid);
    ASSERT_TRUE(icon->AddToTray());
    ASSERT_TRUE(RealShell().NotifyIcon(NIM_DELETE, icon->NotifyData())) << "removed from outside";
    ClearSends();

    SendMessageW(TrayHandler->Window(), TaskbarCreatedMessage, 0, 0);
    ASSERT_EQ(Count(NIM_ADD), 1);
    EXPECT_EQ(Sends().size(), 1u);
    EXPECT_TRUE(Sends()[0].Result);
    ExpectIdentity(*icon, &kFirstGuid);
    EXPECT_FALSE(RealShell().NotifyIcon(NIM_ADD, icon->NotifyData())) << "back, once";

    ClearSends();
    icon.reset();
    ASSERT_EQ(Count(NIM_DELETE), 1);
    EXPECT_TRUE(Sends()[0].Result);
    EXPECT_TRUE(Sends()[0].Data.uFlags & NIF_GUID) << "deleted by GUID and by window and number";
}

// ---------------------------------------------------------------------------------------------
// Where the icon is

// Where the shell answers (Windows 7 and later), its answer, asked by the icon's identity.
TEST_F(TrayIdentity, IconRectIsTheShellsAnswerWhereItGivesOne)
{
    std::vector<TNotifyIconIdentifier> asked;
    Shell().GetIconRect = [&asked](const TNotifyIconIdentifier& Icon, RECT& Rect) {
        asked.push_back(Icon);
        Rect = RECT{600, 380, 620, 400};
        return S_OK;
    };
    auto icon = PictureIcon();
    EXPECT_EQ(icon->IconRect().Source, irsUnknown) << "not in the notification area";
    EXPECT_TRUE(asked.empty());
    ASSERT_TRUE(icon->AddToTray());
    for (const GUID* guid : {static_cast<const GUID*>(nullptr), &kFirstGuid}) {
        SCOPED_TRACE(guid ? "with a GUID" : "by window and number");
        icon->SetGuid(guid ? std::optional<GUID>(*guid) : std::nullopt);
        asked.clear();
        const TIconRect place = icon->IconRect();
        EXPECT_EQ(place.Source, irsShell);
        const RECT expected{600, 380, 620, 400};
        EXPECT_TRUE(EqualRect(&place.Rect, &expected));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].cbSize, sizeof(TNotifyIconIdentifier));
        EXPECT_EQ(asked[0].hWnd, TrayHandler->Window());
        EXPECT_EQ(asked[0].uID, icon->TrayId());
        EXPECT_TRUE(SameGuid(asked[0].guidItem, guid ? *guid : GUID{}));
    }
}

// Wine's shell does not say (E_NOTIMPL): the place of the last version-4 callback on the icon
// stands in, as a square of the tray picture's size around it; a balloon's callback does not move
// it, nor does one at a position on no monitor; neither the older callbacks nor a removed icon have
// one.
TEST_F(TrayIdentity, IconRectFollowsTheLastVersion4CallbackWhereTheShellDoesNotSay)
{
    auto icon = PictureIcon();
    ASSERT_TRUE(icon->AddToTray());
    TNotifyIconIdentifier identifier{sizeof(TNotifyIconIdentifier), TrayHandler->Window(), icon->TrayId(), GUID{}};
    RECT shellRect{};
    ASSERT_FALSE(SUCCEEDED(RealShell().GetIconRect(identifier, shellRect))) << "this shell does not say";

    SendCallback(*icon, WM_MOUSEMOVE);
    EXPECT_EQ(icon->IconRect().Source, irsUnknown) << "a classic callback carries no position";
    icon->SetNotifyBehavior(2);
    EXPECT_EQ(icon->IconRect().Source, irsUnknown);

    const TIconMetrics size = icon->TrayIconMetrics();
    struct Step {
        const char* name;
        UINT notification;
        POINT at;
        POINT expected; // the centre IconRect answers afterwards
    } steps[] = {
        {"a move", WM_MOUSEMOVE, {610, 390}, {610, 390}},
        {"a balloon shown elsewhere", NIN_BALLOONSHOW, {20, 30}, {610, 390}},
        {"a key selection", WM_USER + 1, {600, 385}, {600, 385}},
        {"a right release at the screen's left edge", WM_RBUTTONUP, {0, 300}, {0, 300}},
        // Any process can send the callback: a position on no monitor is no place of the icon's.
        {"a forged release where no monitor is", WM_RBUTTONUP, {-1500, 300}, {0, 300}},
        {"a forged move at the smallest position", WM_MOUSEMOVE, {-32768, -32768}, {0, 300}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        SendVersion4Callback(*icon, step.notification, step.at.x, step.at.y);
        const TIconRect place = icon->IconRect();
        EXPECT_EQ(place.Source, irsCallback);
        EXPECT_EQ(place.Rect.left, step.expected.x - size.Width / 2);
        EXPECT_EQ(place.Rect.top, step.expected.y - size.Height / 2);
        EXPECT_EQ(place.Rect.right - place.Rect.left, size.Width);
        EXPECT_EQ(place.Rect.bottom - place.Rect.top, size.Height);
    }
    ASSERT_TRUE(icon->RemoveFromTray());
    EXPECT_EQ(icon->IconRect().Source, irsUnknown);
    ASSERT_TRUE(icon->AddToTray());
    EXPECT_EQ(icon->IconRect().Source, irsUnknown) << "the old place is forgotten with the icon";
}

// GUID_NULL names no icon: it is no identity, as std::nullopt is. The sends go by window and
// number, and on a shown icon with a GUID it is a change of identity like any other.
TEST_F(TrayIdentity, GuidNullIsNoIdentity)
{
    struct Row {
        const char* name;
        bool shownWithGuid;
        std::vector<std::pair<DWORD, bool>> sends; // of SetGuid(GUID_NULL): message, with NIF_GUID
    } const rows[] = {
        {"an icon with no GUID", false, {}},
        // Removed under the identity it has, added again by window and number.
        {"a shown icon with a GUID", true, {{NIM_DELETE, true}, {NIM_ADD, false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto icon = PictureIcon();
        if (row.shownWithGuid) {
            icon->SetGuid(kFirstGuid);
            ASSERT_TRUE(icon->AddToTray());
        }
        ClearSends();
        icon->SetGuid(GUID{});
        EXPECT_FALSE(icon->Guid().has_value()) << "no identity";
        std::vector<std::pair<DWORD, bool>> sends;
        for (const TShellSend& send : Sends()) {
            sends.emplace_back(send.Message, (send.Data.uFlags & NIF_GUID) != 0);
            EXPECT_TRUE(send.Result) << Identity(send);
        }
        EXPECT_EQ(sends, row.sends);
        ClearSends();
        icon->SetHint("by window and number");
        ExpectIdentity(*icon, nullptr);
        ClearSends();
        icon->SetGuid(std::nullopt);
        EXPECT_TRUE(Sends().empty()) << "the same as no GUID: nothing changes";
        icon->SetIconVisible(false);
    }
}

// The place a version-4 callback carried belongs to the layout it came in: after a change of
// NotifyBehavior it is unknown until a callback of the new layout carries one.
TEST_F(TrayIdentity, IconRectForgetsThePlaceWhenTheBehaviourChanges)
{
    auto icon = PictureIcon();
    ASSERT_TRUE(icon->AddToTray());
    icon->SetNotifyBehavior(2);
    SendVersion4Callback(*icon, WM_MOUSEMOVE, 610, 390);
    ASSERT_EQ(icon->IconRect().Source, irsCallback);
    for (uint8_t behavior : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE(static_cast<int>(behavior));
        icon->SetNotifyBehavior(behavior);
        EXPECT_EQ(icon->IconRect().Source, irsUnknown);
        SendVersion4Callback(*icon, WM_MOUSEMOVE, 610, 390);
        EXPECT_EQ(icon->IconRect().Source, behavior == 2 ? irsCallback : irsUnknown)
            << "only a callback in the layout the icon asked for";
    }
}

} // namespace

// The shell registration alone, against the test kit's recording shell answering as a shell holding
// the icons would: what each send hands over, what the shell's answers lead to (it keeps no record of
// its own of what the shell holds), the GUID and its fall-back, the version, the picture sent and
// the icon's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zeltatray/graphics/Icon.h>
#include <zeltatray/testing/ShellRecorder.h>
#include <zeltatray/tray/internal/ShellRegistration.h>
#include "support/IconPixels.h"

using namespace zelta;

namespace {

using Log = std::vector<std::string>;
using TAdded = TShellRegistration::TAdded;

// The recorder answers alone, so the window is only the key the icon is known by.
const HWND kWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5A10));
constexpr UINT kId = 7;
constexpr UINT kCallback = WM_USER + 1024;
constexpr UINT kStanding = NIF_MESSAGE | NIF_ICON | NIF_TIP;
constexpr GUID kGuid = {0x1b7e6f30, 0x52a4, 0x4c19, {0x8e, 0x0d, 0x61, 0x3f, 0x9a, 0x27, 0xc4, 0x55}};
constexpr GUID kOtherGuid = {0x93c2d5a8, 0x0e61, 0x47f3, {0xa1, 0x5b, 0x2c, 0x84, 0x7d, 0x19, 0xe0, 0x36}};

const char* MessageName(DWORD Message)
{
    switch (Message) {
    case NIM_ADD:
        return "ADD";
    case NIM_MODIFY:
        return "MODIFY";
    case NIM_DELETE:
        return "DELETE";
    case NIM_SETVERSION:
        return "SETVERSION";
    default:
        return "?";
    }
}

// Each send as "ADD ok", "ADD guid refused", "MODIFY ok"...
Log SendsOf(const TShellRecorder& Shell)
{
    Log log;
    for (const TShellSend& send : Shell.Sends())
        log.push_back(std::string(MessageName(send.Message)) + ((send.Flags & NIF_GUID) ? " guid" : "") +
                      (send.Result ? " ok" : " refused"));
    return log;
}

class ShellRegistration : public testing::Test {
protected:
    TShellRecorder shell_{TShellAnswer::Alone};
    TShellRegistration registration_{kWindow, kId, kCallback};
};

TEST_F(ShellRegistration, TheRecordNamesTheIconAndNothingIsSent)
{
    const TNotifyIconData& record = registration_.Record();
    EXPECT_EQ(record.cbSize, sizeof(TNotifyIconData));
    EXPECT_EQ(record.hWnd, kWindow);
    EXPECT_EQ(record.uID, kId);
    EXPECT_EQ(record.uCallbackMessage, kCallback);
    EXPECT_EQ(record.uFlags, kStanding);
    EXPECT_FALSE(shell_.FindIcon(TIconKey{kWindow, kId}).has_value());
    EXPECT_TRUE(shell_.Sends().empty());
}

// Steps: A add, L add after a refused modify, D delete, M modify; a, d, m: the shell refuses the next
// send of that kind. Every step sends: the shell's answer, not a record of the registration's, says
// whether it holds the icon, and a refused add asks it with a modify.
struct HoldRow {
    const char* name;
    const char* steps;
    Log sends;
    bool held; // by the shell, at the end
};

const HoldRow kHolds[] = {
    {"AModifyGoesWhateverWentBefore", "M", {"MODIFY refused"}, false},
    {"AnAcceptedAddHoldsIt", "A M", {"ADD ok", "MODIFY ok"}, true},
    {"ARefusedAddAsksWhetherTheShellHoldsIt", "a A M", {"ADD refused", "MODIFY refused", "MODIFY refused"}, false},
    {"AnAddAfterARefusedModifyAsksNothingMore", "a L", {"ADD refused"}, false},
    {"ADeleteLetsItGo", "A D M", {"ADD ok", "DELETE ok", "MODIFY refused"}, false},
    {"ARefusedDeleteLeavesItWithTheShell", "A d D M", {"ADD ok", "DELETE refused", "MODIFY ok"}, true},
    {"ASecondAddRefusedFindsItHeld", "A A M", {"ADD ok", "ADD refused", "MODIFY ok", "MODIFY ok"}, true},
    {"ARefusedModifyChangesNothing", "A m M M", {"ADD ok", "MODIFY refused", "MODIFY ok"}, true},
    {"AddedAgainAfterADelete", "A D A M", {"ADD ok", "DELETE ok", "ADD ok", "MODIFY ok"}, true},
};

TEST_F(ShellRegistration, WhatTheAnswersLeadTo)
{
    for (const HoldRow& row : kHolds) {
        SCOPED_TRACE(row.name);
        TShellRecorder shell(TShellAnswer::Alone);
        TShellRegistration registration(kWindow, kId, kCallback);
        for (const char* step = row.steps; *step; ++step) {
            switch (*step) {
            case 'A':
                registration.Add();
                break;
            case 'L':
                registration.AddLost();
                break;
            case 'D':
                registration.Delete();
                break;
            case 'M':
                registration.Modify();
                break;
            case 'a':
                shell.RefuseNext(NIM_ADD);
                break;
            case 'd':
                shell.RefuseNext(NIM_DELETE);
                break;
            case 'm':
                shell.RefuseNext(NIM_MODIFY);
                break;
            default:
                break;
            }
        }
        EXPECT_EQ(SendsOf(shell), row.sends);
        EXPECT_EQ(shell.FindIcon(TIconKey{kWindow, kId}).has_value(), row.held);
    }
}

enum class Refusing { Nothing, AddsWithGuid, EveryAdd };

struct GuidRow {
    const char* name;
    bool guid;
    bool heldBefore; // the shell took an add of the icon before this one
    Refusing refusing;
    TAdded added;
    Log sends; // of the add in question
    bool refusedAfter;
    bool guidInRecordAfter;
};

const GuidRow kGuids[] = {
    {"NoGuid", false, false, Refusing::Nothing, TAdded::Added, {"ADD ok"}, false, false},
    {"TheGuidGoesWithTheAdd", true, false, Refusing::Nothing, TAdded::Added, {"ADD guid ok"}, false, true},
    {"ARefusedGuidIsDroppedAndTheIconAddedWithout",
     true,
     false,
     Refusing::AddsWithGuid,
     TAdded::AddedWithoutGuid,
     {"ADD guid refused", "MODIFY guid refused", "ADD ok"},
     true,
     false},
    {"RefusedWithoutTheGuidTooTheIconKeepsIt",
     true,
     false,
     Refusing::EveryAdd,
     TAdded::Refused,
     {"ADD guid refused", "MODIFY guid refused", "ADD refused"},
     false,
     true},
    {"ARefusalWithoutAGuidIsNotTriedAgain",
     false,
     false,
     Refusing::EveryAdd,
     TAdded::Refused,
     {"ADD refused", "MODIFY refused"},
     false,
     false},
    // A forged "TaskbarCreated" while the shell holds the icon: no second icon without the GUID.
    {"AGuidIconTheShellHoldsIsHeldUnderItsGuidWithoutFallBack",
     true,
     true,
     Refusing::Nothing,
     TAdded::Held,
     {"ADD guid refused", "MODIFY guid ok"},
     false,
     true},
};

TEST_F(ShellRegistration, AnAddFallsBackToWindowAndNumberWhenOnlyTheGuidWasRefused)
{
    for (const GuidRow& row : kGuids) {
        SCOPED_TRACE(row.name);
        TShellRecorder shell(TShellAnswer::Alone);
        if (row.refusing != Refusing::Nothing) {
            const bool everyAdd = row.refusing == Refusing::EveryAdd;
            shell.RefuseWhen([everyAdd](DWORD Message, const TNotifyIconData& Data) {
                return Message == NIM_ADD && (everyAdd || (Data.uFlags & NIF_GUID) != 0);
            });
        }
        TShellRegistration registration(kWindow, kId, kCallback);
        if (row.guid)
            registration.SetGuid(kGuid);
        if (row.heldBefore) {
            ASSERT_EQ(registration.Add(), TAdded::Added);
            shell.ClearSends();
        }
        EXPECT_EQ(registration.Add(), row.added);
        EXPECT_EQ(SendsOf(shell), row.sends);
        EXPECT_EQ(registration.GuidRefused(), row.refusedAfter);
        const TNotifyIconData& record = registration.Record();
        EXPECT_EQ((record.uFlags & NIF_GUID) != 0, row.guidInRecordAfter);
        EXPECT_EQ(IsEqualGUID(record.guidItem, kGuid) != FALSE, row.guidInRecordAfter);
        EXPECT_EQ(shell.FindIcon(TIconKey{kWindow, kId}).has_value(), row.added != TAdded::Refused);
    }
}

TEST_F(ShellRegistration, ARefusedGuidStaysRefusedForTheRegistrationsLife)
{
    shell_.RefuseNext(NIM_ADD);
    registration_.SetGuid(kGuid);
    ASSERT_EQ(registration_.Add(), TAdded::AddedWithoutGuid);
    registration_.SetGuid(kOtherGuid);
    EXPECT_TRUE(IsEqualGUID(*registration_.Guid(), kOtherGuid));
    EXPECT_EQ(registration_.Record().uFlags & NIF_GUID, 0u) << "the shell goes by window and number now";
    const GUID none{};
    EXPECT_TRUE(IsEqualGUID(registration_.Record().guidItem, none));
    registration_.SetGuid(std::nullopt);
    EXPECT_FALSE(registration_.Guid().has_value());
    EXPECT_EQ(registration_.Record().uFlags, kStanding);
}

struct VersionRow {
    uint8_t from;
    uint8_t to;
    std::optional<UINT> sent; // the version NIM_SETVERSION asks for; none: no send (an unknown
                              // behaviour acts as 0 in full, and the shell is told so)
    bool flagsChange;
    bool showTip;
    std::optional<UINT> sentAgain; // what SendVersionAgain asks for
};

const VersionRow kVersions[] = {
    {0, 0, 0u, false, false, std::nullopt},
    {0, 1, 3u, false, false, 3u},
    {0, 2, 4u, true, true, 4u},
    {0, 3, 0u, false, false, std::nullopt},
    {2, 0, 0u, true, false, std::nullopt},
    {2, 2, 4u, false, true, 4u},
    {2, 7, 0u, true, false, std::nullopt},
    {2, 255, 0u, true, false, std::nullopt},
    {1, 2, 4u, true, true, 4u},
};

std::optional<UINT> VersionSent(const TShellRecorder& Shell)
{
    std::optional<UINT> version;
    for (const TShellSend& send : Shell.Sends())
        if (send.Message == NIM_SETVERSION)
            version = send.TimeoutOrVersion;
    return version;
}

TEST_F(ShellRegistration, EachBehaviourAsksForItsVersionAndTheTipFlagFollows)
{
    for (const VersionRow& row : kVersions) {
        SCOPED_TRACE(std::to_string(row.from) + " to " + std::to_string(row.to));
        TShellRecorder shell(TShellAnswer::Alone);
        TShellRegistration registration(kWindow, kId, kCallback);
        registration.SetBehavior(row.from);
        shell.ClearSends();
        EXPECT_EQ(registration.SetBehavior(row.to), row.flagsChange);
        EXPECT_EQ(registration.Behavior(), row.to);
        EXPECT_EQ(VersionSent(shell), row.sent);
        EXPECT_EQ(shell.Sends().size(), row.sent ? 1u : 0u);
        EXPECT_EQ((registration.Record().uFlags & NIF_SHOWTIP) != 0, row.showTip);
        EXPECT_EQ(registration.StandingFlags(), registration.Record().uFlags);
        EXPECT_EQ(registration.SpeaksVersion4(), row.to == 2);

        // A balloon's time shares the record's member with the version: asked again, it is set afresh.
        registration.Record().uTimeout = 12345;
        shell.ClearSends();
        registration.SendVersionAgain();
        EXPECT_EQ(VersionSent(shell), row.sentAgain);
    }
}

struct PlaceRow {
    const char* name;
    bool shellSays;
    std::optional<POINT> heard;
    bool forgotten;
    int size;
    TIconRectSource source;
    RECT rect;
};

constexpr RECT kShellRect{600, 740, 616, 756};

const PlaceRow kPlaces[] = {
    {"TheShellsAnswer", true, std::nullopt, false, 16, irsShell, kShellRect},
    {"TheShellsAnswerBeforeACallbacksPosition", true, POINT{100, 200}, false, 16, irsShell, kShellRect},
    {"ASquareAroundTheLastCallback", false, POINT{100, 200}, false, 16, irsCallback, {92, 192, 108, 208}},
    {"ASquareOfTheTraysSizeAtTheScreensCorner", false, POINT{3, 3}, false, 24, irsCallback, {-9, -9, 15, 15}},
    // Any process can send a version-4 callback with any position: one on no monitor is no place.
    {"APositionOnNoMonitorIsNoPlace", false, POINT{-5, 3}, false, 24, irsUnknown, {0, 0, 0, 0}},
    {"AForgedPositionLeavesTheLastPlace", false, POINT{-32768, -32768}, false, 16, irsUnknown, {0, 0, 0, 0}},
    {"AForgottenPlaceIsUnknown", false, POINT{100, 200}, true, 16, irsUnknown, {0, 0, 0, 0}},
    {"NeitherSaysUnknown", false, std::nullopt, false, 16, irsUnknown, {0, 0, 0, 0}},
};

TEST_F(ShellRegistration, TheIconsPlace)
{
    for (const PlaceRow& row : kPlaces) {
        SCOPED_TRACE(row.name);
        TShellRegistration registration(kWindow, kId, kCallback);
        registration.SetGuid(kGuid);
        std::vector<TNotifyIconIdentifier> asked;
        Shell().GetIconRect = [&asked, &row](const TNotifyIconIdentifier& Icon, RECT& Rect) {
            asked.push_back(Icon);
            if (!row.shellSays)
                return E_NOTIMPL;
            Rect = kShellRect;
            return S_OK;
        };
        if (row.heard)
            registration.HeardAt(*row.heard);
        if (row.forgotten)
            registration.ForgetPlace();
        const TIconRect place = registration.Place(TIconMetrics{row.size, row.size, 96});
        EXPECT_EQ(place.Source, row.source);
        EXPECT_TRUE(EqualRect(&place.Rect, &row.rect))
            << place.Rect.left << "," << place.Rect.top << " " << place.Rect.right << "," << place.Rect.bottom;
        ASSERT_EQ(asked.size(), 1u) << "the shell is asked first, every time";
        EXPECT_EQ(asked[0].cbSize, sizeof(TNotifyIconIdentifier));
        EXPECT_EQ(asked[0].hWnd, kWindow);
        EXPECT_EQ(asked[0].uID, kId);
        EXPECT_TRUE(IsEqualGUID(asked[0].guidItem, kGuid)) << "the identity the sends carry";
    }
}

std::vector<uint8_t> SolidIconFile(int Size)
{
    return MakeIconFile({{Size, [](int, int) { return std::optional<COLORREF>(RGB(0, 128, 255)); }}});
}

struct PictureRow {
    const char* name;
    int size;                  // the picture's size; 0 for none
    bool readable;             // false: data that cannot be read
    std::optional<int> madeAt; // the width the picture is said to be made at (ExpectPicture)
    enum { None, Itself, Copy } sent;
};

// Wine's shell misreads the mask of a picture whose width is no multiple of 16: such a picture goes
// as a copy whose alpha says what the mask says; a picture said to be made at a width decides by it.
const PictureRow kPictures[] = {
    {"NoPicture", 0, true, std::nullopt, PictureRow::None},
    {"UnreadableDataGoesAsNone", 16, false, std::nullopt, PictureRow::None},
    {"SixteenWideGoesAsItIs", 16, true, std::nullopt, PictureRow::Itself},
    {"TwentyWideGoesAsACopy", 20, true, std::nullopt, PictureRow::Copy},
    {"TwentyFourWideGoesAsACopy", 24, true, std::nullopt, PictureRow::Copy},
    {"MadeAtSixteenGoesAsItIs", 20, true, 16, PictureRow::Itself},
    {"MadeAtTwentyGoesAsACopy", 20, true, 20, PictureRow::Copy},
};

TEST_F(ShellRegistration, ThePictureSent)
{
    for (const PictureRow& row : kPictures) {
        SCOPED_TRACE(row.name);
        TShellRegistration registration(kWindow, kId, kCallback);
        TIcon picture;
        if (row.size) {
            picture.SetHandleSize(row.size, row.size);
            std::vector<uint8_t> data = SolidIconFile(row.size);
            if (!row.readable)
                data.resize(10);
            picture.LoadFromData(data);
        }
        if (row.madeAt)
            registration.ExpectPicture(picture.Handle(), *row.madeAt);
        EXPECT_NO_THROW(registration.PutPicture(picture));
        const HICON sent = registration.Record().hIcon;
        switch (row.sent) {
        case PictureRow::None:
            EXPECT_EQ(sent, nullptr);
            break;
        case PictureRow::Itself:
            EXPECT_EQ(sent, picture.Handle());
            break;
        case PictureRow::Copy:
            EXPECT_NE(sent, nullptr);
            EXPECT_NE(sent, picture.Handle());
            EXPECT_EQ(ReadIconPixels(sent).Width, row.size);
            break;
        }
    }
}

TEST_F(ShellRegistration, TheTipIsCutBetweenCharactersAtTheRecordsLimit)
{
    registration_.PutTip("tip");
    EXPECT_EQ(std::wstring(registration_.Record().szTip), L"tip");
    registration_.PutTip(std::string(200, 'x'));
    EXPECT_EQ(std::wstring(registration_.Record().szTip), std::wstring(127, L'x'));
    registration_.PutTip({});
    EXPECT_EQ(registration_.Record().szTip[0], L'\0');
}

} // namespace

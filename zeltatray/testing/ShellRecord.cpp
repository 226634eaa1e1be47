#include <zeltatray/testing/ShellRecord.h>

#include <cwchar>

#include <zeltatray/base/Text.h>

namespace zelta {

namespace {

// A text of the wide record, up to its terminating zero, in the program's code page.
template <size_t Capacity>
std::string TextOf(const WCHAR (&Text)[Capacity])
{
    return FromWide(std::wstring_view(Text, wcsnlen(Text, Capacity)));
}

} // namespace

// Every member a test sees is read here and nowhere else, so a change of the record's layout or
// character width touches this function only.
TShellSend ReadSend(DWORD Message, const TNotifyIconData& Data, bool Result)
{
    TShellSend send;
    send.Message = Message;
    send.Data = Data;
    send.Result = Result;
    send.Key = TIconKey{Data.hWnd, Data.uID};
    send.Flags = Data.uFlags;
    send.CallbackMessage = Data.uCallbackMessage;
    send.Picture = Data.hIcon;
    send.Tip = TextOf(Data.szTip);
    send.State = Data.dwState;
    send.StateMask = Data.dwStateMask;
    send.BalloonTitle = TextOf(Data.szInfoTitle);
    send.BalloonText = TextOf(Data.szInfo);
    send.BalloonFlags = Data.dwInfoFlags;
    send.TimeoutOrVersion = Data.uTimeout;
    return send;
}

TNotifyIconData RecordNaming(const TIconKey& Key)
{
    TNotifyIconData data{};
    data.cbSize = sizeof data;
    data.hWnd = Key.Window;
    data.uID = Key.Id;
    return data;
}

bool BalloonOf(const TShellSend& Send, TBalloon& Balloon)
{
    if (!(Send.Flags & NIF_INFO) || Send.BalloonText.empty() || Send.Message == NIM_SETVERSION ||
        Send.Message == NIM_SETFOCUS || Send.Message == NIM_DELETE)
        return false;
    Balloon.Title = Send.BalloonTitle;
    Balloon.Text = Send.BalloonText;
    // NIIF_NONE, NIIF_INFO, NIIF_WARNING and NIIF_ERROR are the kinds' own numbers.
    Balloon.Kind = static_cast<TBalloonIconKind>(Send.BalloonFlags & 3);
    Balloon.Seconds = Send.TimeoutOrVersion / 1000;
    return true;
}

void ApplySend(const TShellSend& Send, TShownIcon& Icon)
{
    Icon.Key = Send.Key;
    if (Send.Message == NIM_SETVERSION) {
        Icon.Version = Send.TimeoutOrVersion;
        return;
    }
    if (Send.Message == NIM_SETFOCUS)
        return; // names the icon only; the shell reads nothing else of the record

    if (Send.Flags & NIF_MESSAGE)
        Icon.CallbackMessage = Send.CallbackMessage;
    if (Send.Flags & NIF_ICON)
        Icon.Picture = Send.Picture;
    if (Send.Flags & NIF_TIP)
        Icon.Tip = Send.Tip;
    if ((Send.Flags & NIF_STATE) && (Send.StateMask & NIS_HIDDEN))
        Icon.Visible = !(Send.State & NIS_HIDDEN);
}

} // namespace zelta

// The tray icon component: its life, its notification record and the shell operations.
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>
#include <cstring>

#include <zeltatray/base/internal/Diagnostics.h>
#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Handles.h>
#include <zeltatray/menus/Menus.h>
#include <zeltatray/tray/TrayIconHost.h>
#include <zeltatray/base/Text.h>
#include <zeltatray/windows/internal/MessageFilter.h>

namespace zelta {

namespace {

constexpr UINT kStandingFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP; // 7
// A version-4 icon shows the standard tip only when it asks for it (NIF_SHOWTIP); the record's
// guidItem names the icon when NIF_GUID is set.
// The version each NotifyBehavior asks the shell for: classic, 3 and 4.
constexpr UINT kVersionOfBehavior[] = {0, 3, 4};
void ReportSwallowed(const char* where, const std::exception& e)
{
    char line[128];
    std::snprintf(line, sizeof line, "TZeltaTrayIcon: %s", where);
    ReportDiagnostic(line, e.what());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Life

// One constructor delegating to the other: each would otherwise carry its own copy of every member's
// initialisation and clean-up.
TZeltaTrayIcon::TZeltaTrayIcon(TComponent* AOwner) : TZeltaTrayIcon(AOwner, true)
{
}

TZeltaTrayIcon::TZeltaTrayIcon(TComponent* AOwner, bool WantsDefaultIconWhileConstructing) : TComponent(AOwner)
{
    Construct(WantsDefaultIconWhileConstructing);
}

void TZeltaTrayIcon::Construct(bool WantsDefaultIconNow)
{
    defaultIconWanted_ = WantsDefaultIconNow;
    AcquireTrayHandler();
    try {
        trayId_ = TrayHandler->Register(*this);
    } catch (...) {
        ReleaseTrayHandler();
        throw;
    }
    try {
        ConstructRegistered(WantsDefaultIconNow);
    } catch (...) {
        // No destructor runs for an object whose constructor failed: nothing may keep naming it,
        // neither a hook nor the identifier a callback is looked up by.
        Unhook();
        TrayHandler->Unregister(trayId_);
        ReleaseTrayHandler();
        throw;
    }
}

void TZeltaTrayIcon::ConstructRegistered(bool WantsDefaultIconNow)
{
    icon_ = std::make_unique<TIcon>();
    // Pictures from data, files and resources are made at the notification area's size.
    const TIconMetrics metrics = TrayIconMetrics();
    icon_->SetHandleSize(metrics.Width, metrics.Height);
    icon_->OnChange = [this](TObject* sender) { IconChanged(sender); };

    std::memset(&notifyData_, 0, sizeof notifyData_);
    notifyData_.cbSize = sizeof notifyData_;
    notifyData_.hWnd = TrayHandler->Window();
    notifyData_.uID = trayId_;
    notifyData_.uFlags = kStandingFlags;
    notifyData_.uCallbackMessage = TrayCallbackMessage;

    iconCycleTimer_ = std::make_unique<TSimpleTimer>();
    iconCycleTimer_->SetOnElapsed([this](TObject* sender) { CycleTimerTick(sender); });
    clickDelayTimer_ = std::make_unique<TSimpleTimer>();
    clickDelayTimer_->SetOnElapsed([this](TObject* sender) { ClickTimerTick(sender); });
    exitPollTimer_ = TSimpleTimer::CreateWith(20, [this](TObject* sender) { ExitTimerTick(sender); });
    cursorOutside_ = true;

    designPreview_ = false;
    ApplyPreview(WantsDefaultIconNow);

    // Last: the host's hooks may call back into a complete icon.
    if (!IsDesigning())
        if (const TTrayIconHostFactory makeHost = TrayIconHostFactory())
            host_ = makeHost(*this);
}

TZeltaTrayIcon::~TZeltaTrayIcon()
{
    Retire();
    // A destructor cannot pass an exception on; the teardown of hooks and handler runs regardless.
    try {
        SetIconVisible(false);
        designPreview_ = false;
        ApplyPreview(defaultIconWanted_);
    } catch (const std::exception& e) {
        ReportSwallowed("removing the icon", e);
    }
    icon_.reset(); // a destructor, so it cannot throw
    if (releasesHandler_) {
        releasesHandler_ = false;
        ReleaseTrayHandler();
    }
}

void TZeltaTrayIcon::Retire()
{
    if (retired_)
        return;
    retired_ = true;
    // Only the shared window this icon is registered with has a use of it to give back: after the
    // module's shut-down step, a newer window belongs to newer icons. The use is kept until the
    // icon has left the shell, whose record names that window.
    releasesHandler_ = IsLive(trayId_, this);
    if (releasesHandler_)
        TrayHandler->Unregister(trayId_);
    Unhook();
    hoverFromShell_ = false;
    iconCycleTimer_.reset();
    clickDelayTimer_.reset();
    exitPollTimer_.reset();
}

bool TZeltaTrayIcon::IsLive(UINT TrayId, const TZeltaTrayIcon* Icon)
{
    return TrayHandler && TrayHandler->Find(TrayId) == Icon;
}

void TZeltaTrayIcon::Unhook()
{
    host_.reset();
}

void TZeltaTrayIcon::Loaded()
{
    TComponent::Loaded();
    if (host_ && !host_->StartupDecision())
        return; // the handler destroyed this component
    UpdateTray();
    const UINT trayId = trayId_;
    SetIconVisible(iconVisible_);
    if (!IsLive(trayId, this))
        return; // an OnIdentityRefused handler destroyed this component
    SetCycleIcons(cycleIcons_);
    SetWantEnterExitEvents(wantEnterExitEvents_);
    SetNotifyBehavior(notifyBehavior_);
}

void TZeltaTrayIcon::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (iconList_ && AComponent == iconList_) {
        iconList_ = nullptr;
        SetIconList(nullptr);
    }
    if (popupMenu_ && AComponent == popupMenu_)
        popupMenu_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Properties

void TZeltaTrayIcon::IconChanged(TObject*)
{
    shellPicture_.Invalidate();
    if (fetchingListImage_)
        return; // the cycling code sends the record itself, once
    listImageShown_ = false;
    UpdateTray();
}

TIconMetrics TZeltaTrayIcon::TrayIconMetrics() const
{
    return TrayHandler ? TrayHandler->IconMetrics() : SmallIconMetrics(TaskbarDpi());
}

void TZeltaTrayIcon::TrayIconSizeChanged()
{
    const TIconMetrics metrics = TrayIconMetrics();
    // A picture from data or a file is made again, and its change notice updates the shell.
    if (icon_->SetHandleSize(metrics.Width, metrics.Height))
        return;
    if (iconList_ && listImageShown_)
        ShowListImage(); // quietly: the one update follows
    UpdateTray();
}

void TZeltaTrayIcon::SetIcon(const TIcon* Value)
{
    listImageShown_ = false;
    // The copy's own notice is not wanted (one send follows), but the notice must be back whatever
    // the copy does: every later picture change reaches the shell through it.
    icon_->OnChange = nullptr;
    shellPicture_.Invalidate();
    TScopeExit reattach([this] { icon_->OnChange = [this](TObject* sender) { IconChanged(sender); }; });
    icon_->Assign(Value);
    reattach.Run();
    UpdateTray();
}

void TZeltaTrayIcon::SetHint(const std::string& Value)
{
    hint_ = Value;
    StoreTip();
    UpdateTray();
}

void TZeltaTrayIcon::SetShowHint(bool Value)
{
    showHint_ = Value;
    StoreTip();
    UpdateTray();
}

// The tip is converted here, once, not at every send that carries it.
void TZeltaTrayIcon::StoreTip()
{
    // The tip ends at the hint's first zero character, if it holds one.
    CopyWholeChars(notifyData_.szTip, showHint_ ? std::string_view(hint_.c_str()) : std::string_view());
}

void TZeltaTrayIcon::SetIconVisible(bool Value)
{
    if (Value)
        AddToTray();
    else
        RemoveFromTray();
}

void TZeltaTrayIcon::SetDesignPreview(bool Value)
{
    designPreview_ = Value;
    ApplyPreview(WantsDefaultIcon());
}

// In design mode the preview icon enters or leaves the tray without changing IconVisible.
void TZeltaTrayIcon::ApplyPreview(bool WantsDefaultIconNow)
{
    const TScopeExit restore([this, was = applyingPreview_] { applyingPreview_ = was; });
    applyingPreview_ = true;
    if (!IsDesigning())
        return;
    if (icon_->Handle() == nullptr && WantsDefaultIconNow)
        icon_->SetHandle(CopyStockIcon(IDI_WINLOGO));
    SetIconVisible(designPreview_);
}

void TZeltaTrayIcon::SetNotifyBehavior(uint8_t Value)
{
    notifyBehavior_ = Value;
    // The shell's word on a hover belongs to the layout it was said in.
    ForgetShellHover();
    const UINT flags = StandingFlags();
    const bool tipFlagChanged = flags != notifyData_.uFlags;
    notifyData_.uFlags = flags;
    // An unknown behaviour acts as 0 and asks for no version: uVersion may hold a balloon's timeout.
    if (Value < std::size(kVersionOfBehavior)) {
        notifyData_.uVersion = kVersionOfBehavior[Value];
        Shell().NotifyIcon(NIM_SETVERSION, notifyData_);
    }
    // The shell learns whether to show the tip from an add or a modify.
    if (tipFlagChanged && iconVisible_)
        UpdateTray();
}

UINT TZeltaTrayIcon::StandingFlags() const
{
    const UINT flags = SpeaksVersion4() ? kStandingFlags | NIF_SHOWTIP : kStandingFlags;
    return SendsGuid() ? flags | NIF_GUID : flags;
}

// The shell forgets an icon's version with the icon: an icon added again that asked for a newer
// one than the oldest must ask again, or it would get the oldest callbacks from then on. The
// version is set afresh: a balloon's timeout shares its member in the record.
void TZeltaTrayIcon::SendVersionAgain()
{
    if (notifyBehavior_ == 0 || notifyBehavior_ >= std::size(kVersionOfBehavior))
        return;
    notifyData_.uVersion = kVersionOfBehavior[notifyBehavior_];
    Shell().NotifyIcon(NIM_SETVERSION, notifyData_);
}

void TZeltaTrayIcon::TaskbarCreated()
{
    // shellHoldsIcon_ stays as it is: a new shell accepts the add, and a forged notice leaves the shell
    // holding the icon, refusing the add, and still taking its changes.
    lastShellPos_.reset(); // the new taskbar may put the icon elsewhere
    if (iconVisible_)
        AddToTray(); // with its version
}

// ---------------------------------------------------------------------------------------------
// The program's windows, through the host

bool TZeltaTrayIcon::AppWindowHook(TMessage& Message)
{
    return host_ && host_->AppWindowHook(Message);
}

void TZeltaTrayIcon::SendToTray()
{
    HideMainWindow();
    SetIconVisible(true);
}

void TZeltaTrayIcon::HideMainWindow()
{
    if (host_)
        host_->HideMainWindow();
}

void TZeltaTrayIcon::HideTaskbarButton()
{
    if (host_)
        host_->HideTaskbarButton();
}

// ---------------------------------------------------------------------------------------------
// The shell operations

bool TZeltaTrayIcon::WantsDefaultIcon()
{
    return true;
}

bool TZeltaTrayIcon::PrepareNotifyData()
{
    if (IsDesigning() && !applyingPreview_ && !designPreview_)
        return false;
    try {
        notifyData_.hIcon = shellPicture_.For(icon_->Handle());
    } catch (const EReadError&) {
        notifyData_.hIcon = nullptr; // unreadable picture data: the icon goes without a picture
    }
    return true;
}

bool TZeltaTrayIcon::SendToShell(DWORD Message)
{
    bool allowed = !IsDesigning() || applyingPreview_;
    const bool sent = allowed && PrepareNotifyData();
    const bool accepted = sent && Shell().NotifyIcon(Message, notifyData_);
    shellPicture_.Sent();
    if (Message == NIM_ADD && accepted)
        shellHoldsIcon_ = true;
    else if (Message == NIM_DELETE && sent)
        shellHoldsIcon_ = false; // refused or not, the shell holds no such icon now
    return accepted;
}

bool TZeltaTrayIcon::AddToTray()
{
    if (!applyingPreview_)
        iconVisible_ = true; // the intent, kept whatever the shell answers
    bool fellBack = false;
    if (!SendToShell(NIM_ADD)) {
        if (!SendsGuid() || !AddWithoutGuid())
            return false;
        fellBack = true;
    }
    SendVersionAgain();
    if (fellBack) {
        ReportDiagnostic("TZeltaTrayIcon", "the shell refused the icon's GUID; it goes by window and number");
        // The last step: the handler may destroy this component.
        Raise(OnIdentityRefused, this);
    }
    return true;
}

bool TZeltaTrayIcon::RemoveFromTray()
{
    if (!applyingPreview_)
        iconVisible_ = false;
    // A removed icon hears no more of the shell's hover; the poll takes over again.
    ForgetShellHover();
    lastShellPos_.reset();
    return SendToShell(NIM_DELETE);
}

} // namespace zelta

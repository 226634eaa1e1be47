// The tray icon component: its life, its properties and the shell operations, over its parts (the
// shell registration, the click and hover trackers, the cycler).
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <string_view>

#include <zeltatray/base/internal/BoundedText.h>
#include <zeltatray/base/internal/Diagnostics.h>
#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Handles.h>
#include <zeltatray/graphics/Theme.h>
#include <zeltatray/menus/Menus.h>
#include <zeltatray/tray/TrayIconHost.h>
#include <zeltatray/tray/internal/ClickTracker.h>
#include <zeltatray/tray/internal/HoverTracker.h>
#include <zeltatray/tray/internal/IconCycler.h>
#include <zeltatray/tray/internal/GuiWork.h>
#include <zeltatray/tray/internal/ShellRegistration.h>
#include <zeltatray/tray/internal/TrayIconHandler.h>

namespace zelta {

namespace {

void ReportSwallowed(const char* where, const std::exception& e)
{
    char buffer[128];
    TBoundedText line(buffer);
    line.AddText("TZeltaTrayIcon: ").AddText(where);
    ReportDiagnostic(line.Text(), e.what());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Life

namespace {

// Before the inherited constructor, which joins the owner's components: an icon made on another
// thread than the GUI thread touches nothing.
TComponent* CheckedOwner(TComponent* AOwner)
{
    RequireGuiThread("TZeltaTrayIcon::TZeltaTrayIcon");
    return AOwner;
}

} // namespace

// One constructor delegating to the other: each would otherwise carry its own copy of every member's
// initialisation and clean-up.
TZeltaTrayIcon::TZeltaTrayIcon(TComponent* AOwner) : TZeltaTrayIcon(AOwner, true)
{
}

TZeltaTrayIcon::TZeltaTrayIcon(TComponent* AOwner, bool WantsDefaultIconWhileConstructing)
    : TComponent(CheckedOwner(AOwner))
{
    Construct(WantsDefaultIconWhileConstructing);
}

void TZeltaTrayIcon::Construct(bool WantsDefaultIconNow)
{
    defaultIconWanted_ = WantsDefaultIconNow;
    AcquireTrayHandler();
    UINT trayId = 0;
    try {
        trayId = TrayHandler->Register(*this);
    } catch (...) {
        ReleaseTrayHandler();
        throw;
    }
    try {
        ConstructRegistered(trayId, WantsDefaultIconNow);
    } catch (...) {
        // No destructor runs for an object whose constructor failed: nothing may keep naming it,
        // neither a hook nor the identifier a callback is looked up by.
        Unhook();
        TrayHandler->Unregister(trayId);
        ReleaseTrayHandler();
        throw;
    }
}

void TZeltaTrayIcon::ConstructRegistered(UINT TrayId, bool WantsDefaultIconNow)
{
    icon_ = std::make_unique<TIcon>();
    lightIcon_ = std::make_unique<TIcon>();
    // Pictures from data, files and resources are made at the notification area's size.
    const TIconMetrics metrics = TrayIconMetrics();
    icon_->SetHandleSize(metrics.Width, metrics.Height);
    lightIcon_->SetHandleSize(metrics.Width, metrics.Height);
    // The theme as it is kept now; the shared window tells the icon of a change.
    taskbarLight_ = ThemeSettings().TaskbarLight;
    highContrast_ = ThemeSettings().HighContrast;
    MakeParts(TrayId);
    icon_->OnChange = [this](TObject* sender) { IconChanged(sender); };
    lightIcon_->OnChange = [this](TObject*) { LightIconChanged(); };

    designPreview_ = false;
    ApplyPreview(WantsDefaultIconNow);

    // Last: the host's hooks may call back into a complete icon.
    if (!IsDesigning())
        if (const TTrayIconHostFactory makeHost = TrayIconHostFactory())
            host_ = makeHost(*this);
}

// Before the first change notice of the picture: every part is there for it.
void TZeltaTrayIcon::MakeParts(UINT TrayId)
{
    shell_ = std::make_unique<TShellRegistration>(TrayHandler->Window(), TrayId, TrayCallbackMessage);
    // The callbacks held back while the icon was in the shell are due.
    shell_->SetCallsEnded([] {
        if (TrayHandler)
            TrayHandler->ShellCallsEnded();
    });
    TCycledIcon cycled;
    cycled.Picture = icon_.get();
    cycled.PictureSize = [this] { return TrayIconMetrics(); };
    cycled.AnnounceStep = [this] { return AnnounceCycle(); };
    cycled.SendPicture = [this] { UpdateTray(); };
    cycled.LightTaskbar = [this] { return taskbarLight_; };
    cycler_ = std::make_unique<TIconCycler>(std::move(cycled));
    clicks_ = std::make_unique<TClickTracker>([this] { Click(); });
    hover_ = std::make_unique<THoverTracker>([this] { MouseExit(); });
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
    lightIcon_.reset();
    if (releasesHandler_) {
        releasesHandler_ = false;
        ReleaseTrayHandler();
    }
}

void TZeltaTrayIcon::Retire()
{
    if (!LifeToken().Alive())
        return; // retired already
    // First: code that raised an event, and is still on the stack, sees the icon gone from here on.
    EndLife();
    // Only the shared window this icon is registered with has a use of it to give back: after the
    // module's shut-down step, a newer window belongs to newer icons. The use is kept until the
    // icon has left the shell, whose record names that window.
    releasesHandler_ = TrayHandler && TrayHandler->Find(TrayId()) == this;
    if (releasesHandler_)
        TrayHandler->Unregister(TrayId());
    Unhook();
    cycler_->Retire();
    clicks_->Retire();
    hover_->Retire();
}

void TZeltaTrayIcon::Unhook()
{
    host_.reset();
}

void TZeltaTrayIcon::Loaded()
{
    RequireGuiThread("TZeltaTrayIcon::Loaded");
    TComponent::Loaded();
    if (host_ && !host_->StartupDecision())
        return; // the handler destroyed this component
    UpdateTray();
    const TLifeToken life = LifeToken();
    SetIconVisible(iconVisible_);
    if (!life.Alive())
        return; // an OnIdentityRefused handler destroyed this component
    SetCycleIcons(cycler_->Cycling());
    SetWantEnterExitEvents(hover_->Wanted());
    SetNotifyBehavior(shell_->Behavior());
}

void TZeltaTrayIcon::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (cycler_->List() && AComponent == cycler_->List())
        SetIconList(nullptr);
    if (cycler_->LightList() && AComponent == cycler_->LightList())
        SetIconListOnLightTaskbar(nullptr);
    if (popupMenu_ && AComponent == popupMenu_)
        popupMenu_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Properties

UINT TZeltaTrayIcon::TrayId() const
{
    return shell_->Record().uID;
}

const TNotifyIconData& TZeltaTrayIcon::NotifyData() const
{
    return shell_->Record();
}

void TZeltaTrayIcon::IconChanged(TObject*)
{
    shell_->PictureChanged();
    if (cycler_->PictureChanged()) // not the cycler's own fetch, which sends the record itself, once
        UpdateTray();
}

TIconMetrics TZeltaTrayIcon::TrayIconMetrics() const
{
    return TrayHandler ? TrayHandler->IconMetrics() : SmallIconMetrics(TaskbarDpi());
}

void TZeltaTrayIcon::TrayIconSizeChanged()
{
    const TIconMetrics metrics = TrayIconMetrics();
    // The picture for a light taskbar first; the one update follows, from Icon's notice or below.
    if (RemakeLightIcon(metrics))
        shell_->PictureChanged();
    // A picture from data or a file is made again, and its change notice updates the shell.
    if (icon_->SetHandleSize(metrics.Width, metrics.Height))
        return;
    cycler_->FetchAgainAtNewSize(); // quietly: the one update follows
    UpdateTray();
}

void TZeltaTrayIcon::SetHint(const std::string& Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetHint");
    hint_ = Value;
    StoreTip();
    UpdateTray();
}

void TZeltaTrayIcon::SetShowHint(bool Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetShowHint");
    showHint_ = Value;
    StoreTip();
    UpdateTray();
}

void TZeltaTrayIcon::StoreTip()
{
    // The tip ends at the hint's first zero character, if it holds one.
    shell_->PutTip(showHint_ ? std::string_view(hint_.c_str()) : std::string_view());
}

void TZeltaTrayIcon::SetEnabled(bool Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetEnabled");
    enabled_ = Value;
}

void TZeltaTrayIcon::SetPopupMenu(TPopupMenu* Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetPopupMenu");
    popupMenu_ = Value;
}

void TZeltaTrayIcon::SetLeftPopup(bool Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetLeftPopup");
    leftPopup_ = Value;
}

void TZeltaTrayIcon::SetMinimizeToTray(bool Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetMinimizeToTray");
    minimizeToTray_ = Value;
}

void TZeltaTrayIcon::SetIconVisible(bool Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetIconVisible");
    if (Value)
        AddToTray();
    else
        RemoveFromTray();
}

void TZeltaTrayIcon::SetDesignPreview(bool Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetDesignPreview");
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

bool TZeltaTrayIcon::WantEnterExitEvents() const
{
    return hover_->Wanted();
}

void TZeltaTrayIcon::SetWantEnterExitEvents(bool Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetWantEnterExitEvents");
    hover_->SetWanted(Value);
}

uint8_t TZeltaTrayIcon::NotifyBehavior() const
{
    return shell_->Behavior();
}

void TZeltaTrayIcon::SetNotifyBehavior(uint8_t Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetNotifyBehavior");
    // The shell's word on a hover, and the place a callback carried, belong to the layout they
    // came in.
    hover_->ForgetShell();
    shell_->ForgetPlace();
    // The shell learns whether to show the tip from an add or a modify.
    if (shell_->SetBehavior(Value) && iconVisible_)
        UpdateTray();
}

bool TZeltaTrayIcon::SpeaksVersion4() const
{
    return shell_->SpeaksVersion4();
}

bool TZeltaTrayIcon::InShellCall() const
{
    return shell_->InShellCall();
}

void TZeltaTrayIcon::TaskbarCreated()
{
    // What the shell holds stays as it was: a new shell accepts the add, and a forged notice leaves
    // the shell holding the icon, refusing the add, and still taking its changes.
    shell_->ForgetPlace(); // the new taskbar may put the icon elsewhere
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
    RequireGuiThread("TZeltaTrayIcon::SendToTray");
    HideMainWindow();
    SetIconVisible(true);
}

void TZeltaTrayIcon::HideMainWindow()
{
    RequireGuiThread("TZeltaTrayIcon::HideMainWindow");
    if (host_)
        host_->HideMainWindow();
}

void TZeltaTrayIcon::HideTaskbarButton()
{
    RequireGuiThread("TZeltaTrayIcon::HideTaskbarButton");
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
    shell_->PutPicture(ShownPicture());
    return true;
}

bool TZeltaTrayIcon::ReadyToSend()
{
    if ((!IsDesigning() || applyingPreview_) && PrepareNotifyData())
        return true;
    shell_->NothingSent();
    return false;
}

bool TZeltaTrayIcon::AddToTray()
{
    RequireGuiThread("TZeltaTrayIcon::AddToTray");
    if (!applyingPreview_)
        iconVisible_ = true; // the intent, kept whatever the shell answers
    if (!ReadyToSend())
        return false;
    // After a refused modify the shell surely lacks the icon: asking once more would only be refused.
    const TShellRegistration::TAdded added = addingLost_ ? shell_->AddLost() : shell_->Add();
    if (added == TShellRegistration::TAdded::Refused)
        return false; // added again at the next change, or the next "TaskbarCreated"
    // The shell forgets an icon's version with the icon; one it held all along (an add it took
    // after the call timed out) may never have heard it.
    shell_->SendVersionAgain();
    if (added == TShellRegistration::TAdded::AddedWithoutGuid) {
        ReportDiagnostic("TZeltaTrayIcon", "the shell refused the icon's GUID; it goes by window and number");
        // The last step: the handler may destroy this component.
        Raise(OnIdentityRefused, this);
    }
    return true;
}

bool TZeltaTrayIcon::RemoveFromTray()
{
    RequireGuiThread("TZeltaTrayIcon::RemoveFromTray");
    if (!applyingPreview_)
        iconVisible_ = false;
    // A removed icon hears no more of the shell's hover; the poll takes over again.
    hover_->ForgetShell();
    shell_->ForgetPlace();
    return ReadyToSend() && shell_->Delete();
}

// A designer's icon shows only its preview, whatever IconVisible says.
bool TZeltaTrayIcon::MeantToBeShown() const
{
    return IsDesigning() ? designPreview_ : iconVisible_;
}

bool TZeltaTrayIcon::UpdateTray()
{
    RequireGuiThread("TZeltaTrayIcon::UpdateTray");
    // The picture is made even when nothing is sent: a picture that cannot be made fails the
    // property write that changed it, not a later add.
    if (!PrepareNotifyData())
        return false;
    if (!MeantToBeShown()) {
        shell_->NothingSent(); // the shell would refuse it; the next add carries the current values
        return false;
    }
    if (shell_->Modify())
        return true;
    // While a preview is applied, the preview's own add or delete follows.
    return !applyingPreview_ && AddLostIcon();
}

// The shell refused to change an icon that is meant to be shown: it has lost it (removed from
// outside, a taskbar that took the sends for a while) or never took it (an add it answered no on a
// busy log-on). One add with the whole record, the balloon's members included when the change was
// one, through AddToTray (a descendant's too); the change's answer is that add's.
bool TZeltaTrayIcon::AddLostIcon()
{
    const TScopeExit done([this, was = addingLost_] { addingLost_ = was; });
    addingLost_ = true;
    return AddToTray();
}

} // namespace zelta

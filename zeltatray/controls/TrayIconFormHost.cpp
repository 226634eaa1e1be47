// Ties a tray icon to the program's windows: minimize to tray, the start-up decision, the restore
// command, and the foreground for its popup menu. The icon asks through TTrayIconHost and knows no
// form; this host knows the application object and the icon's owner form.
#include <zeltatray/controls/internal/TrayIconFormHost.h>

#include <memory>

#include <zeltatray/base/Events.h>
#include <zeltatray/controls/Forms.h>
#include <zeltatray/tray/TrayIconHost.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

namespace zelta {

namespace {

class TTrayIconFormHost final : public TTrayIconHost {
public:
    explicit TTrayIconFormHost(TZeltaTrayIcon& Icon) : icon_(Icon), owner_(dynamic_cast<TWinControl*>(Icon.Owner()))
    {
        // The application window's hook first, then the owner's subclass: the order the hooks have
        // always been installed in.
        if (Application) {
            Application->HookMainWindow(&icon_, [this](TMessage& message) { return AppWindowHook(message); });
            hookedMainWindow_ = true;
        }
        if (owner_) {
            // Asking for the handle makes the window of a form that is still being read.
            ownerSubclass_ = std::make_unique<TWindowSubclass>(
                owner_->Handle(), [this](TMessage& message) { return OwnerWindowProc(message); });
        }
    }

    ~TTrayIconFormHost() override
    {
        if (hookedMainWindow_ && Application)
            Application->UnhookMainWindow(&icon_);
        // Leaving the subclass chain restores whatever procedure comes next, whatever the order in
        // which the components of a form are removed.
        ownerSubclass_.reset();
    }

    TTrayIconFormHost(const TTrayIconFormHost&) = delete;
    TTrayIconFormHost& operator=(const TTrayIconFormHost&) = delete;

    bool AppWindowHook(TMessage& Message) override
    {
        if (Message.Msg == WM_SIZE && Message.WParam == SIZE_MINIMIZED && icon_.MinimizeToTray())
            icon_.SendToTray();

        if (Message.Msg == WM_WINDOWPOSCHANGED && awaitingMdiStartup_ && Application->MainForm()) {
            // Cleared before asking: hiding the taskbar button moves this window again, and that
            // message comes back here while the question is still being answered.
            awaitingMdiStartup_ = false;
            // An MDI main form is shown before any Loaded of its children can hide it, so the
            // start-up question is asked again here and can only hide the taskbar button.
            if (Application->MainForm()->FormStyle() == fsMDIForm) {
                bool showMainForm = true;
                const TLifeToken life = icon_.LifeToken();
                Raise(icon_.OnStartup, &icon_, showMainForm);
                if (!showMainForm)
                    HideTaskbarButton();
                if (!life.Alive())
                    return false;
            }
        }

        // Compared without masking the low bits: a restore with extra bits set is not ours to take.
        if (Message.Msg == WM_SYSCOMMAND && Message.WParam == SC_RESTORE) {
            if (TForm* mainForm = Application->MainForm())
                mainForm->SetVisible(true);
        }

        return false; // the application and the later hooks see every message
    }

    void HideMainWindow() override
    {
        if (!owner_ || !Application)
            return;
        TForm* mainForm = Application->MainForm();
        if (!mainForm) // as during the main form's own construction
            return;
        mainForm->SetVisible(false);
        HideTaskbarButton();
    }

    void HideTaskbarButton() override
    {
        if (Application && IsWindowVisible(Application->Handle()))
            ShowWindow(Application->Handle(), SW_HIDE);
    }

    bool StartupDecision() override
    {
        if (!owner_)
            return true;
        bool showMainForm = true;
        const TLifeToken life = icon_.LifeToken();
        Raise(icon_.OnStartup, &icon_, showMainForm);
        if (!life.Alive()) {
            // The answer still stands; only the icon's own step is gone.
            if (!showMainForm && Application)
                Application->SetShowMainForm(false);
            return false;
        }
        if (!showMainForm) {
            Application->SetShowMainForm(false);
            HideMainWindow();
        }
        return true;
    }

    bool BringToForegroundForMenu() override
    {
        if (!Application)
            return false;
        // The waiting messages are handled first so the switch has taken effect.
        SetForegroundWindow(Application->Handle());
        Application->ProcessMessages();
        return true;
    }

    bool EndMenuForeground() override
    {
        if (!owner_)
            return false;
        PostMessageA(owner_->Handle(), WM_NULL, 0, 0);
        return true;
    }

private:
    bool OwnerWindowProc(TMessage& Message)
    {
        if (Message.Msg == WM_SHOWWINDOW) {
            if (Message.WParam == 1 && Message.LParam == 0) {
                // The form is being shown: bring the program to the front.
                if (Application)
                    SetForegroundWindow(Application->Handle());
                SetForegroundWindow(ownerSubclass_->Window());
            } else if (Message.WParam == 0 && Message.LParam == SW_PARENTCLOSING && Application &&
                       !Application->Terminated()) {
                // Hidden because the application window is being minimized.
                return MinimizeStep(Message);
            }
        } else if (Message.Msg == WM_SYSCOMMAND && Message.WParam == SC_MINIMIZE) {
            return MinimizeStep(Message);
        }
        return false;
    }

    // Takes the minimize over when the program asked for it with OnMinimizeToTray; answers whether it did.
    bool MinimizeStep(TMessage& Message)
    {
        if (!icon_.MinimizeToTray() || !icon_.OnMinimizeToTray)
            return false;
        Message.Result = 1;
        const TLifeToken life = icon_.LifeToken();
        Raise(icon_.OnMinimizeToTray, &icon_);
        if (life.Alive())
            icon_.SendToTray();
        return true;
    }

    TZeltaTrayIcon& icon_; ///< the icon this host serves; it owns the host
    TWinControl* owner_;   ///< the icon's owner when it is a windowed control (a form); borrowed
    bool hookedMainWindow_ = false;
    bool awaitingMdiStartup_ = true;
    /// The owner's window procedure chain entry; empty when the owner is no control. The subclass chain
    /// keeps the form's previous procedure, so unhooking in any order stays sound.
    std::unique_ptr<TWindowSubclass> ownerSubclass_;
};

std::unique_ptr<TTrayIconHost> MakeFormHost(TZeltaTrayIcon& Icon)
{
    return std::make_unique<TTrayIconFormHost>(Icon);
}

} // namespace

void InstallTrayIconFormHost()
{
    SetTrayIconHostFactory(MakeFormHost);
}

} // namespace zelta

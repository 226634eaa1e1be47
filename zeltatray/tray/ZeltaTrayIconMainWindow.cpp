// Ties a tray icon to the program's windows: minimize to tray, the start-up decision, the restore
// command. (The shared tray window adds the icons again when the shell re-creates the taskbar.)
#include <zeltatray/controls/Forms.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

namespace zelta {

bool TZeltaTrayIcon::AppWindowHook(TMessage& Message)
{
    if (Message.Msg == WM_SIZE && Message.WParam == SIZE_MINIMIZED && minimizeToTray_)
        SendToTray();

    if (Message.Msg == WM_WINDOWPOSCHANGED && awaitingMdiStartup_ && Application->MainForm()) {
        // Cleared before asking: hiding the taskbar button moves this window again, and that
        // message comes back here while the question is still being answered.
        awaitingMdiStartup_ = false;
        // An MDI main form is shown before any Loaded of its children can hide it, so the
        // start-up question is asked again here and can only hide the taskbar button.
        if (Application->MainForm()->FormStyle() == fsMDIForm) {
            bool showMainForm = true;
            const UINT trayId = trayId_;
            Raise(OnStartup, this, showMainForm);
            if (!showMainForm)
                HideTaskbarButton();
            if (!IsLive(trayId, this))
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

void TZeltaTrayIcon::HookOwnerWindow()
{
    auto* owner = dynamic_cast<TWinControl*>(Owner());
    if (!owner)
        return;
    // Asking for the handle makes the window of a form that is still being read.
    ownerWndProcStub_ = std::make_unique<TWindowSubclass>(
        owner->Handle(), [this](TMessage& message) { return OwnerWindowProc(message); });
}

void TZeltaTrayIcon::UnhookOwnerWindow()
{
    // Leaving the subclass chain restores whatever procedure comes next, whatever the order in
    // which the components of a form are removed.
    ownerWndProcStub_.reset();
}

bool TZeltaTrayIcon::OwnerWindowProc(TMessage& Message)
{
    if (Message.Msg == WM_SHOWWINDOW) {
        if (Message.WParam == 1 && Message.LParam == 0) {
            // The form is being shown: bring the program to the front.
            SetForegroundWindow(Application->Handle());
            SetForegroundWindow(ownerWndProcStub_->Window());
        } else if (Message.WParam == 0 && Message.LParam == SW_PARENTCLOSING && !Application->Terminated()) {
            // Hidden because the application window is being minimized.
            return MinimizeStep(Message);
        }
    } else if (Message.Msg == WM_SYSCOMMAND && Message.WParam == SC_MINIMIZE) {
        return MinimizeStep(Message);
    }
    return false;
}

// Takes the minimize over when the program asked for it with OnMinimizeToTray; answers whether it did.
bool TZeltaTrayIcon::MinimizeStep(TMessage& Message)
{
    if (!minimizeToTray_ || !OnMinimizeToTray)
        return false;
    Message.Result = 1;
    const UINT trayId = trayId_;
    Raise(OnMinimizeToTray, this);
    if (IsLive(trayId, this))
        SendToTray();
    return true;
}

void TZeltaTrayIcon::SendToTray()
{
    HideMainWindow();
    SetIconVisible(true);
}

void TZeltaTrayIcon::HideMainWindow()
{
    if (!dynamic_cast<TWinControl*>(Owner()) || !Application)
        return;
    TForm* mainForm = Application->MainForm();
    if (!mainForm) // as during the main form's own construction
        return;
    mainForm->SetVisible(false);
    HideTaskbarButton();
}

void TZeltaTrayIcon::HideTaskbarButton()
{
    if (Application && IsWindowVisible(Application->Handle()))
        ShowWindow(Application->Handle(), SW_HIDE);
}

bool TZeltaTrayIcon::StartupDecision()
{
    if (!dynamic_cast<TWinControl*>(Owner()) || IsDesigning())
        return true;
    bool showMainForm = true;
    const UINT trayId = trayId_;
    Raise(OnStartup, this, showMainForm);
    if (!IsLive(trayId, this)) {
        // The answer still stands; only this component's own step is gone.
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

} // namespace zelta

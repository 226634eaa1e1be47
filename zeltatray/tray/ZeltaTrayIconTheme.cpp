// The tray icon on a light or a dark taskbar: the pictures that stand in for Icon and IconList while
// the taskbar is light, and the change of theme the shared window reports.
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <zeltatray/base/Handles.h>
#include <zeltatray/graphics/Theme.h>
#include <zeltatray/tray/internal/GuiWork.h>
#include <zeltatray/tray/internal/IconCycler.h>
#include <zeltatray/tray/internal/ShellRegistration.h>

namespace zelta {

void TZeltaTrayIcon::SetIconOnLightTaskbar(const TIcon* Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetIconOnLightTaskbar");
    lightIcon_->Assign(Value); // its change notice updates the shell, once, where it is shown
}

TCustomImageList* TZeltaTrayIcon::IconListOnLightTaskbar() const
{
    return cycler_->LightList();
}

void TZeltaTrayIcon::SetIconListOnLightTaskbar(TCustomImageList* Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetIconListOnLightTaskbar");
    cycler_->SetLightList(Value);
}

const TIcon& TZeltaTrayIcon::ShownPicture() const
{
    // A list image in Icon came from the list in use, which already follows the taskbar.
    if (taskbarLight_ && !cycler_->ShowsListImage() && !lightIcon_->Empty())
        return *lightIcon_;
    return *icon_;
}

void TZeltaTrayIcon::LightIconChanged()
{
    // On a dark taskbar, or while a list image shows, the shell shows Icon: nothing of it changed.
    if (!taskbarLight_ || cycler_->ShowsListImage())
        return;
    shell_->PictureChanged();
    UpdateTray();
}

bool TZeltaTrayIcon::RemakeLightIcon(const TIconMetrics& Metrics)
{
    lightIcon_->OnChange = nullptr;
    const TScopeExit reattach([this] { lightIcon_->OnChange = [this](TObject*) { LightIconChanged(); }; });
    return lightIcon_->SetHandleSize(Metrics.Width, Metrics.Height);
}

void TZeltaTrayIcon::FollowTaskbarTheme()
{
    const TThemeSettings& theme = ThemeSettings();
    const bool lightChanged = theme.TaskbarLight != taskbarLight_;
    if (!lightChanged && theme.HighContrast == highContrast_)
        return; // made after the change, or told of one that is not the icon's
    taskbarLight_ = theme.TaskbarLight;
    highContrast_ = theme.HighContrast;
    const TLifeToken life = LifeToken();
    TaskbarThemeChanged(lightChanged);
    // The last step: the handler may destroy this component.
    if (life.Alive())
        Raise(OnTaskbarThemeChange, this);
}

void TZeltaTrayIcon::TaskbarThemeChanged(bool LightChanged)
{
    if (!LightChanged)
        return; // the pictures are the same in high contrast
    const bool listImageFetched = cycler_->TaskbarThemeChanged();
    const bool ownPictureSwapped = !cycler_->ShowsListImage() && !lightIcon_->Empty();
    // A program that set neither picture for a light taskbar sees no send at all.
    if (!listImageFetched && !ownPictureSwapped)
        return;
    shell_->PictureChanged();
    UpdateTray();
}

} // namespace zelta

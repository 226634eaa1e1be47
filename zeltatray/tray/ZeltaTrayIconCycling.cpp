// The tray picture from an image list and its animation (the cycler holds both).
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <zeltatray/base/Handles.h>
#include <zeltatray/tray/internal/IconCycler.h>
#include <zeltatray/tray/internal/GuiWork.h>
#include <zeltatray/tray/internal/ShellRegistration.h>

namespace zelta {

TCustomImageList* TZeltaTrayIcon::IconList() const
{
    return cycler_->List();
}

void TZeltaTrayIcon::SetIconList(TCustomImageList* Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetIconList");
    cycler_->SetList(Value);
}

int TZeltaTrayIcon::IconIndex() const
{
    return cycler_->Index();
}

void TZeltaTrayIcon::SetIconIndex(int Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetIconIndex");
    cycler_->SetIndex(Value);
}

bool TZeltaTrayIcon::CycleIcons() const
{
    return cycler_->Cycling();
}

void TZeltaTrayIcon::SetCycleIcons(bool Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetCycleIcons");
    cycler_->SetCycling(Value);
}

uint32_t TZeltaTrayIcon::CycleInterval() const
{
    return cycler_->Interval();
}

void TZeltaTrayIcon::SetCycleInterval(uint32_t Value)
{
    RequireGuiThread("TZeltaTrayIcon::SetCycleInterval");
    cycler_->SetInterval(Value);
}

bool TZeltaTrayIcon::AnnounceCycle()
{
    const TLifeToken life = LifeToken();
    Cycle();
    return life.Alive();
}

void TZeltaTrayIcon::Cycle()
{
    if (OnCycle) // the next index is worked out only for a handler
        Raise(OnCycle, this, cycler_->NextIndex());
}

} // namespace zelta

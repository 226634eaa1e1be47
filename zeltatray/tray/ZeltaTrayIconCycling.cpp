// Taking the tray picture from an image list and animating through it.
#include <zeltatray/tray/ZeltaTrayIcon.h>

#include <zeltatray/base/Handles.h>

namespace zelta {

void TZeltaTrayIcon::SetIconList(TCustomImageList* Value)
{
    iconList_ = Value;
    SetIconIndex(0);
}

void TZeltaTrayIcon::SetIconIndex(int Value)
{
    if (iconList_) {
        // Clamped above only: a negative index is kept and gives no picture.
        const int count = iconList_->Count();
        iconIndex_ = Value >= count ? count - 1 : Value;
        ShowListImage();
    } else {
        iconIndex_ = 0;
        listImageShown_ = false;
    }
    UpdateTray();
}

void TZeltaTrayIcon::SetCycleIcons(bool Value)
{
    cycleIcons_ = Value;
    if (Value) {
        SetIconIndex(0);
        iconCycleTimer_->SetPeriod(cycleInterval_);
        iconCycleTimer_->SetActive(true); // refused while the interval is 0
    } else {
        iconCycleTimer_->SetActive(false);
    }
}

void TZeltaTrayIcon::SetCycleInterval(uint32_t Value)
{
    cycleInterval_ = Value;
    SetCycleIcons(cycleIcons_);
}

// Puts the list's image of IconIndex into Icon, at the tray's picture size (a list of another size
// is stretched), without its change notice: the caller sends the record once, picture and all,
// rather than once for the picture and again for the record.
void TZeltaTrayIcon::ShowListImage()
{
    const TIconMetrics metrics = TrayIconMetrics();
    fetchingListImage_ = true;
    {
        const TScopeExit fetched([this] { fetchingListImage_ = false; });
        iconList_->GetIcon(iconIndex_, *icon_, metrics.Width, metrics.Height);
    }
    listImageShown_ = true;
    listChangeShown_ = iconList_->ChangeCount();
}

void TZeltaTrayIcon::CycleTimerTick(TObject*)
{
    if (!iconList_)
        return;
    // The step starts from the list's image of IconIndex. It is usually showing already (the
    // previous step or write put it there), and then fetching and sending it again would change
    // nothing the shell shows; a picture set from elsewhere since, or a list whose images changed,
    // is fetched again.
    if (!listImageShown_ || listChangeShown_ != iconList_->ChangeCount()) {
        const TIconMetrics metrics = TrayIconMetrics();
        iconList_->GetIcon(iconIndex_, *icon_, metrics.Width, metrics.Height); // its change notice sends it
    }
    const UINT trayId = trayId_;
    Cycle();
    // The handler may have destroyed this component, written IconIndex, or unset the list: then
    // there is no count to read, and the step ends here.
    if (!IsLive(trayId, this) || !iconList_)
        return;
    SetIconIndex(NextIconIndex());
}

void TZeltaTrayIcon::Cycle()
{
    if (OnCycle) // the next index is worked out only for a handler
        Raise(OnCycle, this, NextIconIndex());
}

int TZeltaTrayIcon::NextIconIndex() const
{
    // After the last image comes the first; without a list there is only 0.
    const int count = iconList_ ? iconList_->Count() : 0;
    return iconIndex_ < count - 1 ? iconIndex_ + 1 : 0;
}

} // namespace zelta

// The tray picture taken from an image list, and the animation through the list.
#include <zeltatray/tray/internal/IconCycler.h>

#include <utility>

#include <zeltatray/base/Handles.h>

namespace zelta {

TIconCycler::TIconCycler(TCycledIcon Icon) : icon_(std::move(Icon)), timer_(std::make_unique<TSimpleTimer>())
{
    timer_->SetOnElapsed([this](TObject*) { Tick(); });
}

TIconCycler::~TIconCycler() = default;

void TIconCycler::SetList(TCustomImageList* Value)
{
    list_ = Value;
    SetIndex(0);
}

void TIconCycler::SetLightList(TCustomImageList* Value)
{
    TCustomImageList* const before = list_ ? ListInUse() : nullptr;
    lightList_ = Value;
    // Sent only when the picture now comes from another list: on a dark taskbar nothing changes.
    if (list_ && shown_ && ListInUse() != before) {
        ShowListImage();
        icon_.SendPicture();
    }
}

bool TIconCycler::TaskbarThemeChanged()
{
    // Only an icon with a list for each taskbar shows another image now.
    if (!list_ || !lightList_ || !shown_)
        return false;
    ShowListImage();
    return true;
}

TCustomImageList* TIconCycler::ListInUse() const
{
    return lightList_ && icon_.LightTaskbar && icon_.LightTaskbar() ? lightList_ : list_;
}

void TIconCycler::SetIndex(int Value)
{
    if (list_) {
        // Clamped above only: a negative index is kept and gives no picture.
        const int count = ListInUse()->Count();
        index_ = Value >= count ? count - 1 : Value;
        ShowListImage();
    } else {
        index_ = 0;
        shown_ = false;
    }
    icon_.SendPicture();
}

int TIconCycler::NextIndex() const
{
    // Without a list there is only 0.
    const int count = list_ ? ListInUse()->Count() : 0;
    return index_ < count - 1 ? index_ + 1 : 0;
}

void TIconCycler::SetCycling(bool Value)
{
    cycling_ = Value;
    if (Value) {
        SetIndex(0);
        if (timer_) {
            timer_->SetPeriod(interval_);
            timer_->SetActive(true); // refused while the interval is 0
        }
    } else if (timer_) {
        timer_->SetActive(false);
    }
}

void TIconCycler::SetInterval(uint32_t Value)
{
    interval_ = Value;
    SetCycling(cycling_);
}

bool TIconCycler::PictureChanged()
{
    if (fetching_)
        return false; // the fetch's own notice: the caller sends the record itself, once
    shown_ = false;
    return true;
}

void TIconCycler::FetchAgainAtNewSize()
{
    if (list_ && shown_)
        ShowListImage();
}

// Puts the list's image of the index into the picture, at the tray's picture size (a list of another
// size is stretched), without its change notice: the caller sends the record once, picture and all,
// rather than once for the picture and again for the record.
void TIconCycler::ShowListImage()
{
    const TIconMetrics size = icon_.PictureSize();
    TCustomImageList* list = ListInUse();
    fetching_ = true;
    {
        const TScopeExit fetched([this] { fetching_ = false; });
        list->GetIcon(index_, *icon_.Picture, size.Width, size.Height);
    }
    shown_ = true;
    changeShown_ = list->ChangeCount();
}

void TIconCycler::Tick()
{
    if (!list_)
        return;
    // The step starts from the list's image of the index. It is usually showing already (the
    // previous step or write put it there), and then fetching and sending it again would change
    // nothing the shell shows; a picture set from elsewhere since, or a list whose images changed,
    // is fetched again, and its change notice sends it.
    if (!shown_ || changeShown_ != ListInUse()->ChangeCount()) {
        const TIconMetrics size = icon_.PictureSize();
        ListInUse()->GetIcon(index_, *icon_.Picture, size.Width, size.Height);
    }
    // The handler may destroy the icon (and this cycler), write the index, or unset the list: then
    // there is no count to read, and the step ends here.
    if (!icon_.AnnounceStep() || !list_)
        return;
    SetIndex(NextIndex());
}

} // namespace zelta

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

void TIconCycler::SetIndex(int Value)
{
    if (list_) {
        // Clamped above only: a negative index is kept and gives no picture.
        const int count = list_->Count();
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
    const int count = list_ ? list_->Count() : 0;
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
    fetching_ = true;
    {
        const TScopeExit fetched([this] { fetching_ = false; });
        list_->GetIcon(index_, *icon_.Picture, size.Width, size.Height);
    }
    shown_ = true;
    changeShown_ = list_->ChangeCount();
}

void TIconCycler::Tick()
{
    if (!list_)
        return;
    // The step starts from the list's image of the index. It is usually showing already (the
    // previous step or write put it there), and then fetching and sending it again would change
    // nothing the shell shows; a picture set from elsewhere since, or a list whose images changed,
    // is fetched again, and its change notice sends it.
    if (!shown_ || changeShown_ != list_->ChangeCount()) {
        const TIconMetrics size = icon_.PictureSize();
        list_->GetIcon(index_, *icon_.Picture, size.Width, size.Height);
    }
    // The handler may destroy the icon (and this cycler), write the index, or unset the list: then
    // there is no count to read, and the step ends here.
    if (!icon_.AnnounceStep() || !list_)
        return;
    SetIndex(NextIndex());
}

} // namespace zelta

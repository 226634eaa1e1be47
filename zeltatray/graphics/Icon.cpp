#include <zeltatray/graphics/Icon.h>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Events.h>

namespace zelta {

HICON TIcon::Handle() const
{
    if (!handle_ && !data_.empty())
        handle_ = fromData_(data_, handleSize_);
    return handle_.get();
}

void TIcon::SetHandle(HICON Value)
{
    if (Value == handle_.get()) {
        data_.clear();
        Changed();
        return;
    }
    Replace({}, TIconHandle(Value));
}

// Puts the new picture in place and tells the owner before the old handle is destroyed: whoever
// shows the picture (the shell) gets the new handle first and never holds a dead one.
void TIcon::Replace(std::vector<uint8_t> Data, TIconHandle Handle, std::optional<TLoadSource> Source)
{
    TIconHandle previous = std::move(handle_);
    data_ = std::move(Data);
    handle_ = std::move(Handle);
    source_ = std::move(Source);
    Changed();
}

bool TIcon::SetHandleSize(int Width, int Height)
{
    if (Width == handleSize_.cx && Height == handleSize_.cy)
        return false;
    handleSize_ = {Width, Height};
    if (!data_.empty()) {
        TIconHandle remade;
        try {
            remade = fromData_(data_, handleSize_);
        } catch (const EReadError&) {
            // Unreadable data stays unreadable: Handle reports it, as before.
        }
        Replace(std::move(data_), std::move(remade));
        return true;
    }
    if (source_) {
        TLoadSource source = *source_;
        TIconHandle reloaded;
        try {
            reloaded = (this->*source.Loader)(source);
        } catch (const EReadError&) {
            return false; // the file went away: the picture already shown is better than none
        }
        Replace({}, std::move(reloaded), std::move(source));
        return true;
    }
    return false;
}

HICON TIcon::ReleaseHandle()
{
    const HICON icon = Handle();
    if (!icon)
        return nullptr;
    static_cast<void>(handle_.release()); // the caller's now: `icon` above
    data_.clear();
    Changed();
    return icon;
}

void TIcon::Clear()
{
    Replace({}, TIconHandle());
}

void TIcon::Assign(const TPersistent* Source)
{
    if (!Source) {
        Clear();
        return;
    }
    const auto* icon = dynamic_cast<const TIcon*>(Source);
    if (!icon) {
        TPersistent::Assign(Source);
        return;
    }
    if (icon == this)
        return;
    if (!icon->data_.empty()) {
        // The data, not the handle: this icon makes its own handle when asked.
        fromData_ = icon->fromData_;
        Replace(icon->data_, TIconHandle());
    } else if (icon->handle_) {
        TIconHandle copy(CopyIcon(icon->handle_.get()));
        if (!copy)
            RaiseLastOSError("Cannot copy an icon");
        Replace({}, std::move(copy), icon->source_); // a loaded picture can still be loaded again
    } else {
        Replace({}, TIconHandle());
    }
}

void TIcon::Changed()
{
    Raise(OnChange, this);
}

HICON CopyStockIcon(LPCWSTR Id)
{
    const HICON shared = LoadIconW(nullptr, Id); // shared by the system: never destroyed
    if (!shared)
        return nullptr;
    TIconHandle copy(CopyIcon(shared));
    return copy.release(); // the caller owns it from here
}

HICON CopyStockIcon(LPCSTR Id)
{
    // The stock icons are numbers (IDI_*), the same under either character width.
    return IS_INTRESOURCE(Id) ? CopyStockIcon(reinterpret_cast<LPCWSTR>(Id)) : nullptr;
}

} // namespace zelta

/*
 * Picks the handle the shell gets: the picture itself, or a cached alpha copy when its mask would
 * be misread, remade only for a new or stale picture.
 */
#include <zeltatray/tray/internal/ShellPicture.h>

#include <zeltatray/graphics/AlphaIcon.h>
#include <zeltatray/graphics/internal/IconBitmaps.h>

namespace zelta {

HICON TShellPicture::For(HICON Picture)
{
    if (stale_ || Picture != source_) {
        // Moved, not destroyed: the caller's record may still hold this handle until For returns.
        if (copy_)
            retired_ = std::move(copy_);
        source_ = Picture;
        stale_ = false;
        const bool misread =
            Picture == expected_ ? ShellMisreadsMaskOfWidth(expectedWidth_) : Picture && ShellMisreadsMask(Picture);
        // The expected width serves one change of picture only.
        expected_ = nullptr;
        if (Picture && misread)
            copy_ = CreateAlphaIcon(Picture); // 0 when the picture needs none: it goes as it is
    }
    return copy_ ? copy_.get() : Picture;
}

bool TShellPicture::ShellMisreadsMask(HICON Picture)
{
    TIconBitmaps bitmaps;
    BITMAP shape{};
    return ReadIconBitmaps(Picture, bitmaps) && bitmaps.mask && GetObjectW(bitmaps.mask.get(), sizeof shape, &shape) &&
        ShellMisreadsMaskOfWidth(shape.bmWidth);
}

} // namespace zelta

#include <zeltatray/menus/internal/MenuPictures.h>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/internal/OptionalFunction.h>
#include <zeltatray/base/internal/SystemVersion.h>
#include <zeltatray/graphics/AlphaIcon.h>
#include <zeltatray/graphics/Bitmap.h>
#include <zeltatray/graphics/IconScaling.h>
#include <zeltatray/graphics/ImageList.h>
#include <zeltatray/menus/Menus.h>

namespace zelta {

namespace {

// Whether the program's windows are drawn in a visual style: uxtheme's IsAppThemed, looked up on the
// first menu with a picture (a program that shows none need not load uxtheme).
bool AppThemed()
{
    static const TOptionalFunction<BOOL(WINAPI*)()> isAppThemed(L"uxtheme.dll", "IsAppThemed");
    return isAppThemed && isAppThemed();
}

TMenuPictureWayQuery& WayQuery()
{
    static TMenuPictureWayQuery query = SystemMenuPictureWay;
    return query;
}

} // namespace

TMenuPictureWay SystemMenuPictureWay()
{
    const TSystemVersion& version = SystemVersion();
    // Wine answers as the Windows release of its prefix and draws its visual styles, but its menus
    // copy an item's bitmap without the alpha.
    if (version.Major >= 6 && !version.Wine && AppThemed())
        return TMenuPictureWay::SystemBlends;
    return TMenuPictureWay::OwnerDraws;
}

TMenuPictureWayQuery ReplaceMenuPictureWayQuery(TMenuPictureWayQuery Query)
{
    const TMenuPictureWayQuery previous = WayQuery();
    WayQuery() = Query ? Query : SystemMenuPictureWay;
    return previous;
}

TMenuPictures::TMenuPictures(const TCustomImageList* Images, int Width, int Height)
    : images_(Images), width_(Width), height_(Height), way_(WayQuery()())
{
}

void TMenuPictures::Attach(const TMenuItem& Item, MENUITEMINFOW& Info)
{
    const TIconHandle icon = IconOf(Item);
    if (!icon)
        return;
    TBitmapHandle bitmap = CreatePremultipliedBitmap(icon.get());
    if (!bitmap)
        return;
    bitmaps_.push_back(std::move(bitmap));
    Info.fMask |= MIIM_BITMAP;
    if (way_ == TMenuPictureWay::SystemBlends) {
        Info.hbmpItem = bitmaps_.back().get();
        return;
    }
    Info.fMask |= MIIM_DATA;
    Info.hbmpItem = HBMMENU_CALLBACK;
    Info.dwItemData = bitmaps_.size(); // the picture's place, from 1: 0 names none
}

bool TMenuPictures::Measure(MEASUREITEMSTRUCT& Item) const
{
    if (Item.CtlType != ODT_MENU || !Named(Item.itemData))
        return false;
    Item.itemWidth = static_cast<UINT>(width_);
    Item.itemHeight = static_cast<UINT>(height_);
    return true;
}

bool TMenuPictures::Draw(const DRAWITEMSTRUCT& Item) const
{
    const HBITMAP picture = Item.CtlType == ODT_MENU ? Named(Item.itemData) : nullptr;
    if (!picture || !Item.hDC)
        return false;
    const TBitmapDC source(picture);
    const int top = Item.rcItem.top + (Item.rcItem.bottom - Item.rcItem.top - height_) / 2;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(Item.hDC, Item.rcItem.left, top, width_, height_, source.get(), 0, 0, width_, height_, blend);
    return true;
}

HBITMAP TMenuPictures::Named(ULONG_PTR ItemData) const
{
    if (way_ != TMenuPictureWay::OwnerDraws || ItemData == 0 || ItemData > bitmaps_.size())
        return nullptr;
    return bitmaps_[ItemData - 1].get();
}

TIconHandle TMenuPictures::IconOf(const TMenuItem& Item) const
{
    const int index = Item.ImageIndex();
    if (images_ && index >= 0 && index < images_->Count()) {
        TIcon image;
        images_->GetIcon(index, image, width_, height_);
        return TIconHandle(image.ReleaseHandle());
    }
    if (Item.Icon()->Empty())
        return TIconHandle();
    try {
        return CreateIconAtSize(*Item.Icon(), width_, height_);
    } catch (const EReadError&) {
        return TIconHandle(); // a menu that opens without the picture beats one that does not open
    }
}

} // namespace zelta

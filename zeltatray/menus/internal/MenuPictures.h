#pragma once
// The pictures of one shown menu's items: made at the menu's picture size when the menu is built,
// held while it is open, destroyed after it.
#include <windows.h>

#include <vector>

#include <zeltatray/base/Handles.h>

namespace zelta {

class TCustomImageList;
class TMenuItem;

/// How a menu item's picture reaches the screen.
enum class TMenuPictureWay {
    /// The item carries the picture as a 32-bit bitmap with premultiplied alpha (hbmpItem), which
    /// the system draws through its alpha and in its visual style (dark menus included): Windows
    /// Vista and later with visual styles.
    SystemBlends,
    /// The item asks its menu's owner to draw the picture (HBMMENU_CALLBACK, then WM_MEASUREITEM and
    /// WM_DRAWITEM): where the system would copy such a bitmap without its alpha and show its
    /// transparent pixels black, as Windows before Vista, classic menus and Wine do. On Vista and
    /// later this would turn the menu's visual style off, so it is not used there.
    OwnerDraws,
};

/// Answers the way of the running system.
using TMenuPictureWayQuery = TMenuPictureWay (*)();
/// The running system's way, as TMenuPictureWay says it.
TMenuPictureWay SystemMenuPictureWay();
/// Puts Query in place (null: the system's again) and answers the one it replaces; a test stands in
/// for a system of the other way with it.
TMenuPictureWayQuery ReplaceMenuPictureWayQuery(TMenuPictureWayQuery Query);

/// The pictures a shown menu's items carry, each a 32-bit bitmap with premultiplied alpha, so its
/// transparent pixels show the menu behind them whichever way it is drawn.
class TMenuPictures {
public:
    /// Pictures of Width x Height pixels, taken from Images (borrowed for the build; may be null)
    /// or from the items' own icons, shown the way the system wants now.
    TMenuPictures(const TCustomImageList* Images, int Width, int Height);

    /// Puts Item's picture into Info (MIIM_BITMAP, with MIIM_DATA naming it when the owner draws it):
    /// the image of Images that its ImageIndex names, else its own Icon. Nothing when it has neither,
    /// or when the picture cannot be read or made: the item is then shown as one without a picture.
    void Attach(const TMenuItem& Item, MENUITEMINFOW& Info);

    /// WM_MEASUREITEM for an owner-drawn picture: its size. False for an item that names none of
    /// these pictures.
    bool Measure(MEASUREITEMSTRUCT& Item) const;
    /// WM_DRAWITEM for an owner-drawn picture: blended through its alpha at the left of the
    /// rectangle, centred in its height. False for an item that names none of these pictures.
    bool Draw(const DRAWITEMSTRUCT& Item) const;

private:
    TIconHandle IconOf(const TMenuItem& Item) const;
    /// The picture an owner-draw message's item data names, or null.
    HBITMAP Named(ULONG_PTR ItemData) const;

    const TCustomImageList* images_; ///< borrowed, for the build only
    int width_;
    int height_;
    TMenuPictureWay way_;
    std::vector<TBitmapHandle> bitmaps_; ///< owned; one per item with a picture
};

} // namespace zelta

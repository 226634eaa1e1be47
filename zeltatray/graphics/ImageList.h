#pragma once
/// \file
/// Image lists: same-sized images with a mask in one system image list, the icon fitted and drawn
/// the way a list does it, and the version of the common-controls library the lists come from.
/// The list is held by a Handles.h owner, so LiveGdiObjects() sees it. Everything runs on the GUI thread.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include <zeltatray/graphics/Bitmap.h>
#include <zeltatray/graphics/Colors.h>
#include <zeltatray/base/Component.h>
#include <zeltatray/base/Handles.h>
#include <zeltatray/graphics/Icon.h>

namespace zelta {

/// Draws Icon fitted to Width x Height at the top left of Dc, through its mask, the way an image list
/// fits and draws it: a larger icon made smaller with smoothing and an exact mask (CreateScaledIcon),
/// a smaller icon scaled up by nearest pixels, colour and mask apart (a picture drawn for 96 DPI on a
/// larger square). Throws EInvalidOperation "Invalid image size" for
/// an empty icon.
void DrawIconFitted(HDC Dc, const TIcon& Icon, int Width, int Height);

/// Same-sized images, each with a mask, held in one system image list (colour 24-bit + mask).
class TCustomImageList : public TComponent {
public:
    /// A 16x16 list.
    explicit TCustomImageList(TComponent* AOwner) : TCustomImageList(AOwner, 16, 16) { }
    /// A list of Width x Height images (pixels). Raises EOSError when the system cannot make the list.
    TCustomImageList(TComponent* AOwner, int Width, int Height);

    std::string ClassName() const override { return "TCustomImageList"; }

    /// How many images the list holds. Virtual, as the fitted GetIcon is, so that a tray icon reaches
    /// the list through the object it was given: a program with no image list links none of the
    /// list code.
    virtual int Count() const;
    /// The width of every image, in pixels.
    int Width() const { return width_; }
    /// The height of every image, in pixels.
    int Height() const { return height_; }
    /// The list, owned by this object.
    HIMAGELIST Handle() const { return list_.get(); }

    /// Adds Image cut into Width-wide images (its top Height rows); pixels of exactly MaskColor become
    /// transparent, none for clNone. Image is left unchanged. Returns the index of the first image
    /// added. Throws EInvalidOperation "Invalid image size" for an image smaller than the list's size.
    int AddMasked(const TBitmap& Image, TColor MaskColor);
    /// Adds the icon, a larger one scaled down to the list's size. Returns its index. Throws
    /// EInvalidOperation "Invalid image size" for an icon smaller than the list's size (or empty).
    int AddIcon(const TIcon& Image);
    /// Makes Image Width x Height, fills it with its canvas brush colour and draws image Index over
    /// it through the mask. An Index naming no image leaves just the fill.
    void GetBitmap(int Index, TBitmap& Image) const;
    /// Gives Image a new icon of image Index with its mask; an Index naming no image empties Image.
    /// Image's OnChange fires either way.
    void GetIcon(int Index, TIcon& Image) const;
    /// The same, the icon fitted to Width x Height when the list's size differs: made smaller with
    /// smoothing and an exact mask, larger by the system's icon scaling (CreateScaledIcon).
    virtual void GetIcon(int Index, TIcon& Image, int Width, int Height) const;
    /// Removes every image (and counts a change).
    void Clear();
    /// Counts the changes to the images (adds and clears): a user of an image can tell that the list
    /// may hold another one at the same index now.
    uint32_t ChangeCount() const { return changes_; }

private:
    int AddWithMask(HBITMAP Colour, HBITMAP Mask);

    int width_;
    int height_;
    TImageListHandle list_; ///< owned
    uint32_t changes_ = 0;
};

/// An image list as a form text names it: TCustomImageList under its published class name.
class TImageList : public TCustomImageList {
public:
    /// Makes an empty list: 16x16 images by default, or Width x Height pixels. Raises EOSError as the base does.
    using TCustomImageList::TCustomImageList;
    std::string ClassName() const override { return "TImageList"; }

    /// A list of Width x Height images without an owner; the caller owns it.
    static std::unique_ptr<TImageList> CreateSize(int Width, int Height)
    {
        return std::make_unique<TImageList>(nullptr, Width, Height);
    }
};

/// The version of the common controls (comctl32.dll) as the program has them: major in the high 16
/// bits, minor in the low 16; 0xFFFFFFFF when it cannot be read. Once the library is loaded, the
/// version it reports of itself (the copy the program's manifest picked); before, the version of the
/// system's copy, read without loading it.
DWORD GetComCtlVersion();

} // namespace zelta

#pragma once
// Graphics of the component layer over GDI: colours, icons, fonts, bitmaps with a canvas, image
// lists with a mask. Every GDI object made here is held by a Handles.h owner, so LiveGdiObjects()
// sees it. Everything runs on the GUI thread.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <zeltatray/platform/Component.h>
#include <zeltatray/platform/Handles.h>

namespace zelta {

// ---------------------------------------------------------------------------------------------
// Colours

// An RGB value (0x00BBGGRR), or a system colour: a negative value whose low byte is the
// COLOR_* index, or one of the two markers clNone / clDefault.
using TColor = int32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | COLOR_SCROLLBAR;
constexpr TColor clBackground = clSystemColor | COLOR_BACKGROUND;
constexpr TColor clActiveCaption = clSystemColor | COLOR_ACTIVECAPTION;
constexpr TColor clInactiveCaption = clSystemColor | COLOR_INACTIVECAPTION;
constexpr TColor clMenu = clSystemColor | COLOR_MENU;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clWindowFrame = clSystemColor | COLOR_WINDOWFRAME;
constexpr TColor clMenuText = clSystemColor | COLOR_MENUTEXT;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clCaptionText = clSystemColor | COLOR_CAPTIONTEXT;
constexpr TColor clActiveBorder = clSystemColor | COLOR_ACTIVEBORDER;
constexpr TColor clInactiveBorder = clSystemColor | COLOR_INACTIVEBORDER;
constexpr TColor clAppWorkSpace = clSystemColor | COLOR_APPWORKSPACE;
constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
constexpr TColor clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
constexpr TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
constexpr TColor clInactiveCaptionText = clSystemColor | COLOR_INACTIVECAPTIONTEXT;
constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TColor cl3DDkShadow = clSystemColor | COLOR_3DDKSHADOW;
constexpr TColor cl3DLight = clSystemColor | COLOR_3DLIGHT;
constexpr TColor clInfoText = clSystemColor | COLOR_INFOTEXT;
constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK;

// A system colour (negative) gives GetSysColor of its low byte; any other value is returned as it is.
COLORREF ColorToRGB(TColor Color);

// ---------------------------------------------------------------------------------------------
// Icons

// A picture held as icon-file data (ICONDIR, entries, images) and/or an icon handle.
class TIcon : public TPersistent {
public:
    TIcon() = default;
    TIcon(const TIcon&) = delete;
    TIcon& operator=(const TIcon&) = delete;

    std::string ClassName() const override { return "TIcon"; }

    // The icon handle, made on first use from the stored data (the entry nearest HandleSize, or the
    // system's large icon size while that is 0 x 0). 0 for an empty picture. Throws EReadError when
    // the stored data cannot be read. The icon keeps ownership.
    HICON Handle() const;
    // Takes ownership of Value as the picture (pass CopyIcon of a shared or stock icon); drops
    // stored data. 0 empties the picture.
    void SetHandle(HICON Value);
    // Hands the handle (made from the data if needed) to the caller, who destroys it; the picture is
    // empty afterwards. 0 for an empty picture.
    HICON ReleaseHandle();

    // Stores icon-file data as the picture. Nothing is parsed yet: unreadable data shows when Handle is read.
    void LoadFromData(const uint8_t* Data, size_t Size);
    void LoadFromData(const std::vector<uint8_t>& Data) { LoadFromData(Data.data(), Data.size()); }

    // Loads an .ico file, or an icon resource of a module (0: the program's own), as a handle at
    // HandleSize, or at the system's small-icon size (the size of a notification-area picture) while
    // that is 0 x 0: the best image in it is picked, or scaled when none has that size. The picture
    // remembers where it came from, to load again at another HandleSize. FileName and Name are in the
    // program's code page. Throws EReadError, with the system's reason, when there is no such icon;
    // the picture is then unchanged.
    void LoadFromFile(const std::string& FileName);
    void LoadFromResourceName(HINSTANCE Instance, const std::string& Name);
    void LoadFromResourceID(HINSTANCE Instance, int Id);

    // The size the handle is made for: 0 x 0 (the default) keeps the system's sizes above. A tray
    // icon sets the size of a notification-area picture, so high-DPI screens get a picture made for
    // them rather than one the shell stretches.
    SIZE HandleSize() const { return handleSize_; }
    // A new size makes a picture from data, a file or a resource again at once (a handle that was set
    // stays as it is) and then reports the change through OnChange, the new handle in place before
    // the old one goes. Answers whether it did; false also when a file cannot be read again, which
    // keeps the picture as it was.
    bool SetHandleSize(int Width, int Height);

    void Clear();
    bool Empty() const { return data_.empty() && !handle_; }
    // Size of the picture in pixels; 0 when empty. Makes the handle (and so may throw EReadError).
    int Width() const;
    int Height() const;

    // From a TIcon: copies its data, or a CopyIcon of its handle. nullptr or an empty icon empties
    // this one. Other classes fail with EConvertError.
    void Assign(const TPersistent* Source) override;

    // Called, with this icon as Sender, after every change of the picture.
    TNotifyEvent OnChange;

private:
    void Changed();
    SIZE Size() const;

    // Where a loaded picture came from: a file (Name) or a module's resource (Name, or Id when Name
    // is empty).
    struct TLoadSource {
        bool FromFile = false;
        HINSTANCE Instance = nullptr;
        std::wstring Name;
        WORD Id = 0;
    };
    TIconHandle Load(const TLoadSource& Source) const;
    void Replace(std::vector<uint8_t> Data, TIconHandle Handle, std::optional<TLoadSource> Source = std::nullopt);

    std::vector<uint8_t> data_;    // icon-file data; empty when the picture is only a handle
    mutable TIconHandle handle_;   // owned; made from data_ on demand
    std::optional<TLoadSource> source_;   // set while the picture is one loaded from a file or resource
    SIZE handleSize_{0, 0};
};

// A copy, owned by the caller, of a system icon (IDI_APPLICATION, IDI_WINLOGO, ...); 0 if there is none.
HICON CopyStockIcon(LPCSTR Id);
HICON CopyStockIcon(LPCWSTR Id);

// ---------------------------------------------------------------------------------------------
// Fonts

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

class TFont : public TPersistent {
public:
    TFont() = default;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    std::string ClassName() const override { return "TFont"; }

    // The face name, in the program's code page.
    const std::string& Name() const { return name_; }
    void SetName(const std::string& Value);
    // Character height in pixels (negative) or cell height (positive), as in LOGFONT.
    int Height() const { return height_; }
    void SetHeight(int Value);
    // Points at 96 pixels per inch: Size = -Height * 72 / 96, rounded.
    int Size() const;
    void SetSize(int Value);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    BYTE Charset() const { return charset_; }
    void SetCharset(BYTE Value);

    // The font, made on first use and remade after a change. The font keeps ownership.
    HFONT Handle() const;

    // From a TFont: copies name, height, style, colour and charset, then one OnChange.
    void Assign(const TPersistent* Source) override;

    // Called, with this font as Sender, after a setter changed a value.
    TNotifyEvent OnChange;

private:
    void Changed();

    std::string name_ = "MS Sans Serif";
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    BYTE charset_ = DEFAULT_CHARSET;
    mutable TFontHandle handle_;   // owned; made on demand
};

// ---------------------------------------------------------------------------------------------
// Bitmaps and their canvas

class TBrush {
public:
    TBrush() = default;
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;

    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    // A solid brush of Color, made on first use. The brush keeps ownership.
    HBRUSH Handle() const;

private:
    TColor color_ = clWhite;
    mutable TBrushHandle handle_;   // owned; made on demand
};

class TBitmap;

// Draws on a bitmap (the canvas of a TBitmap) or on a DC lent by the caller. Each operation selects
// what it needs and puts the DC back as it was.
class TCanvas {
public:
    // A canvas over Dc, which the caller owns and keeps alive while the canvas is used.
    explicit TCanvas(HDC Dc) : dc_(Dc) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBrush& Brush() { return brush_; }
    const TBrush& Brush() const { return brush_; }
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }

    void FillRect(const RECT& Rect);
    // A one-pixel frame in the brush colour.
    void FrameRect(const RECT& Rect);
    int TextWidth(const std::string& Text) const;
    int TextHeight(const std::string& Text) const;
    // Texts are in the program's code page (Text.h), measured and drawn through the wide API.
    // Text in the font and its colour, on an opaque background of the brush colour.
    // windows.h may map the name TextOut to TextOutA or TextOutW, depending on UNICODE; defined
    // here, it is the same forwarder under either name, in every translation unit.
    void TextOut(int X, int Y, const std::string& Text) { DrawTextAt(X, Y, Text); }
    void DrawTextAt(int X, int Y, const std::string& Text);
    // Copies Graphic with its top-left corner at (X, Y). A transparent bitmap leaves the pixels
    // of exactly its TransparentColor undrawn.
    void Draw(int X, int Y, const TBitmap& Graphic);
    COLORREF Pixels(int X, int Y) const;
    void SetPixels(int X, int Y, TColor Color);

private:
    friend class TBitmap;
    friend class TBitmapPaint;
    explicit TCanvas(const TBitmap& Owner) : bitmap_(&Owner) {}

    template <typename Action>
    auto WithDC(Action&& action) const;

    HDC dc_ = nullptr;                   // borrowed; used when the canvas has no bitmap
    const TBitmap* bitmap_ = nullptr;    // borrowed: the bitmap owning this canvas
    HDC heldDc_ = nullptr;               // borrowed from a TBitmapPaint while one is open
    TBrush brush_;
    TFont font_;
};

// A 24-bit DIB section with a canvas. A size change keeps the pixels of the overlap and fills the
// new area with the canvas brush colour.
class TBitmap : public TPersistent {
public:
    TBitmap() : canvas_(*this) {}
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    std::string ClassName() const override { return "TBitmap"; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int Value) { SetSize(Value, height_); }
    void SetHeight(int Value) { SetSize(width_, Value); }
    // Negative sizes count as 0; a 0 side makes the bitmap empty.
    void SetSize(int NewWidth, int NewHeight);
    bool Empty() const { return !handle_; }

    TCanvas& Canvas() { return canvas_; }
    const TCanvas& Canvas() const { return canvas_; }

    // When Transparent, drawing this bitmap leaves the pixels of exactly TransparentColor undrawn.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value) { transparent_ = Value; }
    // The stored colour, or for clDefault the colour of the bottom-left pixel.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor Value) { transparentColor_ = Value; }

    // The bitmap, owned by this object; never selected into a DC between calls. 0 when empty.
    HBITMAP Handle() const { return handle_.get(); }

    // From a TBitmap: a copy of its size, pixels and transparent settings. nullptr empties this one.
    void Assign(const TPersistent* Source) override;

private:
    TBitmapHandle handle_;   // owned
    int width_ = 0;
    int height_ = 0;
    bool transparent_ = false;
    TColor transparentColor_ = clDefault;
    TCanvas canvas_;
};

// A memory DC with a bitmap selected for the life of this object (bitmap 0: the DC's default one).
class TBitmapDC {
public:
    explicit TBitmapDC(HBITMAP Bitmap);
    TBitmapDC(const TBitmapDC&) = delete;
    TBitmapDC& operator=(const TBitmapDC&) = delete;
    HDC get() const { return dc_.get(); }

private:
    TMemoryDC dc_;
    TSelectGuard select_;
};

// A new 24-bit DIB section of the given size, content undefined. Throws EOutOfResources on failure.
TBitmapHandle CreateColorBitmap(int Width, int Height);

// Keeps one memory DC with Bitmap selected while it lives, and lets the bitmap's canvas draw through
// it: a run of canvas operations then costs one DC rather than one each. Meanwhile the bitmap is not
// resized and not drawn onto another canvas (it is selected here and cannot be selected twice).
class TBitmapPaint {
public:
    explicit TBitmapPaint(TBitmap& Bitmap);
    ~TBitmapPaint();
    TBitmapPaint(const TBitmapPaint&) = delete;
    TBitmapPaint& operator=(const TBitmapPaint&) = delete;
    HDC get() const { return dc_.get(); }

private:
    TCanvas& canvas_;   // borrowed: the bitmap's own canvas
    TBitmapDC dc_;
};

// A new icon of the top-left Width x Height pixels of Image. Pixels of exactly MaskColor are
// transparent and black in the colour half (as an image list leaves masked pixels); clNone makes
// every pixel opaque. Throws EInvalidOperation "Invalid image size" for a smaller (or empty) image.
TIconHandle CreateIconFromBitmap(const TBitmap& Image, int Width, int Height, TColor MaskColor);

// Draws Icon fitted to Width x Height at the top left of Dc, through its mask, the way an image list
// fits and draws it: nearest pixels, colour and mask scaled apart, a smaller icon scaled up (a
// picture drawn for 96 DPI on a larger square). Throws EInvalidOperation "Invalid image size" for
// an empty icon.
void DrawIconFitted(HDC Dc, const TIcon& Icon, int Width, int Height);

// ---------------------------------------------------------------------------------------------
// Image lists

// Same-sized images, each with a mask, held in one system image list (colour 24-bit + mask).
class TCustomImageList : public TComponent {
public:
    // A 16x16 list.
    explicit TCustomImageList(TComponent* AOwner) : TCustomImageList(AOwner, 16, 16) {}
    TCustomImageList(TComponent* AOwner, int Width, int Height);

    std::string ClassName() const override { return "TCustomImageList"; }

    int Count() const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The list, owned by this object.
    HIMAGELIST Handle() const { return list_.get(); }

    // Adds Image cut into Width-wide images (its top Height rows); pixels of exactly MaskColor become
    // transparent, none for clNone. Image is left unchanged. Returns the index of the first image
    // added. Throws EInvalidOperation "Invalid image size" for an image smaller than the list's size.
    int AddMasked(const TBitmap& Image, TColor MaskColor);
    // Adds the icon, a larger one scaled down to the list's size. Returns its index. Throws
    // EInvalidOperation "Invalid image size" for an icon smaller than the list's size (or empty).
    int AddIcon(const TIcon& Image);
    // Makes Image Width x Height, fills it with its canvas brush colour and draws image Index over
    // it through the mask. An Index naming no image leaves just the fill.
    void GetBitmap(int Index, TBitmap& Image) const;
    // Gives Image a new icon of image Index with its mask; an Index naming no image empties Image.
    // Image's OnChange fires either way.
    void GetIcon(int Index, TIcon& Image) const;
    // The same, the icon stretched to Width x Height when the list's size differs.
    void GetIcon(int Index, TIcon& Image, int Width, int Height) const;
    void Clear();

private:
    int AddWithMask(HBITMAP Colour, HBITMAP Mask);

    int width_;
    int height_;
    TImageListHandle list_;   // owned
};

class TImageList : public TCustomImageList {
public:
    using TCustomImageList::TCustomImageList;
    std::string ClassName() const override { return "TImageList"; }

    // A list of Width x Height images without an owner; the caller owns it.
    static std::unique_ptr<TImageList> CreateSize(int Width, int Height)
    {
        return std::make_unique<TImageList>(nullptr, Width, Height);
    }
};

// ---------------------------------------------------------------------------------------------
// The common controls

// The file version of comctl32.dll: major in the high 16 bits, minor in the low 16;
// 0xFFFFFFFF when it cannot be read. Read once.
DWORD GetComCtlVersion();

} // namespace zelta

/*
 * Checks the pictures of popup menu items by opening a real menu and looking at it from inside its
 * loop through TMenuDriver. One check reads the items' data and bitmaps, or has the owner measure
 * and draw them, for both ways a picture can reach the menu; the other captures the shown item
 * from the screen. The expected pixels are computed here from the same colour rule that builds the
 * icon file. What needs the open menu is copied out in the driver's callback, and the comparisons
 * follow once Popup has returned.
 */
#include "support/MenuPictureCases.h"

#include <gtest/gtest.h>

#include <string>

#include <zeltatray/base/Handles.h>
#include <zeltatray/graphics/ImageList.h>
#include <zeltatray/menus/Menus.h>
#include <zeltatray/menus/internal/MenuPictures.h>
#include "support/MenuDriver.h"
#include "support/TraySlot.h"

using namespace zelta;

namespace {

constexpr COLORREF kListColor = RGB(0x10, 0x60, 0xF0);

// The shown value of an opaque pixel of Color in a premultiplied 32-bit bitmap: 0xAARRGGBB.
uint32_t Opaque(COLORREF Color)
{
    // COLORREF keeps red in its low byte, so the channels change places: kListColor becomes
    // 0xFF1060F0. At full alpha the premultiplied colour is the colour itself.
    return 0xFF000000u | (uint32_t{GetRValue(Color)} << 16) | (uint32_t{GetGValue(Color)} << 8) | GetBValue(Color);
}

// A transparent pixel is 0 as a whole, since premultiplying with alpha 0 leaves no colour.
std::vector<uint32_t> Expected(const TIconPixels& Picture)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < Picture.Height; ++y)
        for (int x = 0; x < Picture.Width; ++x)
            pixels.push_back(Picture.TransparentAt(x, y) ? 0u : Opaque(Picture.ColorAt(x, y)));
    return pixels;
}

// The side of the picture file's image nearest Side, as the library picks it.
int NearestSide(int Side)
{
    // The comparison is strict, so a tie keeps the smaller side: 20 is 4 away from both 16 and 24
    // and gives 16, while 40 gives 32.
    int best = 16;
    for (int s : {16, 24, 32})
        if (std::abs(s - Side) < std::abs(best - Side))
            best = s;
    return best;
}

TMenuItem* AddItem(TMenuItem* Parent, const std::string& Caption)
{
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(Caption);
    Parent->Add(item);
    return item;
}

// What one menu item held while the menu was open. The pixels are copies; Handle is kept to be
// compared, not to be read after the menu has closed.
struct TShownItem {
    UINT Type = 0;
    UINT State = 0;
    HBITMAP Handle = nullptr;
    ULONG_PTR Data = 0;
    TArgbPixels Bitmap;  // what the item carries, when that is a bitmap
    SIZE Measured{0, 0}; // what the owner answers to WM_MEASUREITEM, when the owner draws it
    TIconPixels Drawn;   // what the owner draws for WM_DRAWITEM on a fill of kFill
};

// Differs from the colours of the test pictures, so background left showing cannot pass for a part
// of one.
constexpr COLORREF kFill = RGB(0x33, 0x66, 0x99);

// The owner's answers for an item whose picture it draws, asked as the menu asks: sent on the
// menu's own thread.
void AskOwner(HWND Owner, TShownItem& Item, int Side)
{
    // Item.Data is what tells the owner which picture is meant. When the message is answered with
    // 0, Measured keeps its 0 x 0.
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, 0, 0, 0, Item.Data};
    if (SendMessageW(Owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)))
        Item.Measured = {static_cast<LONG>(measure.itemWidth), static_cast<LONG>(measure.itemHeight)};
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), Side, -Side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const TBitmapHandle canvas(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const TMemoryDC dc(CreateCompatibleDC(nullptr));
    {
        // The scope takes the canvas out of the DC before its pixels are read: GetDIBits needs a
        // bitmap that is not selected into one.
        const TSelectGuard select(dc.get(), canvas.get());
        const TBrushHandle fill(CreateSolidBrush(kFill));
        RECT all{0, 0, Side, Side};
        FillRect(dc.get(), &all, fill.get());
        DRAWITEMSTRUCT draw{ODT_MENU, 0, 0, ODA_DRAWENTIRE, 0, nullptr, dc.get(), all, Item.Data};
        // An owner that does not answer leaves Drawn empty.
        if (!SendMessageW(Owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)))
            return;
    }
    Item.Drawn = ReadBitmapPixels(canvas.get());
}

TShownItem ReadItem(HMENU Menu, UINT Pos)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_BITMAP | MIIM_DATA;
    GetMenuItemInfoW(Menu, Pos, TRUE, &info);
    TShownItem item;
    item.Type = info.fType;
    item.State = info.fState;
    item.Handle = info.hbmpItem;
    item.Data = info.dwItemData;
    // HBMMENU_CALLBACK is a marker value and not a bitmap, so there is nothing to read from it.
    if (info.hbmpItem != HBMMENU_CALLBACK)
        item.Bitmap = ReadArgb(info.hbmpItem);
    return item;
}

// Picture drawn over kFill, as the owner must draw it.
TIconPixels OverFill(const TIconPixels& Picture)
{
    TIconPixels drawn = Picture;
    for (size_t i = 0; i < drawn.Color.size(); ++i)
        if (drawn.Transparent[i])
            drawn.Color[i] = kFill;
    // ReadBitmapPixels reports opaque pixels throughout and the comparison includes the mask, so
    // the mask must be cleared here too.
    drawn.Transparent.assign(drawn.Color.size(), false);
    return drawn;
}

TIconPixels Solid(int Side, COLORREF Color)
{
    TIconPixels pixels;
    pixels.Width = Side;
    pixels.Height = Side;
    pixels.Color.assign(static_cast<size_t>(Side * Side), Color);
    pixels.Transparent.assign(pixels.Color.size(), false);
    return pixels;
}

} // namespace

// The colours differ by side, so a wrongly chosen image shows, and by half, so a mirrored one
// does. Half 0 lies on and below the diagonal; sides other than 16 and 24 share the last pair.
COLORREF MenuPictureColor(int Side, int Half)
{
    switch (Side) {
    case 16:
        return Half ? RGB(0x20, 0x20, 0xC0) : RGB(0xC0, 0x20, 0x20);
    case 24:
        return Half ? RGB(0xA0, 0xA0, 0x20) : RGB(0x20, 0xA0, 0x20);
    default:
        return Half ? RGB(0x20, 0x80, 0x80) : RGB(0x80, 0x20, 0x80);
    }
}

// Makes one image per side with a transparent border one pixel wide. Its rule for border and
// halves must stay the same as in MenuPicturePixels, which gives the expected pixels.
std::vector<uint8_t> MenuPictureFile(const std::vector<int>& Sides)
{
    std::vector<TIconDrawing> drawings;
    for (int side : Sides)
        drawings.push_back({side, [side](int x, int y) -> std::optional<COLORREF> {
                                if (x == 0 || y == 0 || x == side - 1 || y == side - 1)
                                    return std::nullopt;
                                return MenuPictureColor(side, x > y ? 1 : 0);
                            }});
    return MakeIconFile(drawings);
}

TIconPixels MenuPicturePixels(int Side)
{
    TIconPixels pixels;
    pixels.Width = Side;
    pixels.Height = Side;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const bool frame = x == 0 || y == 0 || x == Side - 1 || y == Side - 1;
            pixels.Transparent.push_back(frame);
            // Transparent pixels are black, as MakeIconFile stores them.
            pixels.Color.push_back(frame ? 0 : MenuPictureColor(Side, x > y ? 1 : 0));
        }
    return pixels;
}

// Reads the pixels as 32-bit values with their alpha, whatever the bitmap's depth; BitsPerPixel
// still tells the real one. A null or unreadable handle gives an empty result, and a partial read
// keeps the size but drops the pixels.
TArgbPixels ReadArgb(HBITMAP Bitmap)
{
    BITMAP shape{};
    if (!Bitmap || !GetObjectW(Bitmap, sizeof shape, &shape))
        return {};
    TArgbPixels result{shape.bmWidth, shape.bmHeight, shape.bmBitsPixel, {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = shape.bmWidth;
    info.bmiHeader.biHeight = -shape.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    result.Pixels.resize(static_cast<size_t>(shape.bmWidth) * static_cast<size_t>(shape.bmHeight));
    const TWindowDC screen(nullptr);
    if (GetDIBits(screen.get(), Bitmap, 0, static_cast<UINT>(shape.bmHeight), result.Pixels.data(), &info,
                  DIB_RGB_COLORS) != shape.bmHeight)
        result.Pixels.clear();
    return result;
}

// Rect is in screen coordinates. The copy is deselected at the end of the inner scope, before it
// is read back.
TIconPixels CaptureScreen(const RECT& Rect)
{
    const int width = Rect.right - Rect.left;
    const int height = Rect.bottom - Rect.top;
    const TWindowDC dc(nullptr);
    const TMemoryDC memory(CreateCompatibleDC(dc.get()));
    const TBitmapHandle copy(CreateCompatibleBitmap(dc.get(), width, height));
    {
        const TSelectGuard select(memory.get(), copy.get());
        BitBlt(memory.get(), 0, 0, width, height, dc.get(), Rect.left, Rect.top, SRCCOPY);
    }
    return ReadBitmapPixels(copy.get());
}

namespace {

// The shown menu's items, both ways: the system's (owner-drawn pictures on Wine) and the stand-in
// of a system that blends item bitmaps itself.
void ExpectShownItemsAt(int Side, TMenuPictureWay Way)
{
    // The list's one image is a single colour, so at another Side it must still equal Solid(Side,
    // kListColor).
    TImageList list(nullptr, 16, 16);
    TIcon listPicture;
    listPicture.LoadFromData(MakeIconFile({{16, [](int, int) { return std::optional<COLORREF>(kListColor); }}}));
    ASSERT_EQ(list.AddIcon(listPicture), 0);
    const std::vector<uint8_t> pictureFile = MenuPictureFile({16, 24, 32});

    // The order of the top-level items is that of the rows table below, and the callback picks
    // items by position: 1, 2 and 7. A new item must be added to both.
    TPopupMenu menu(nullptr);
    menu.SetImages(&list);
    AddItem(menu.Items(), "Plain");
    AddItem(menu.Items(), "Icon")->Icon()->LoadFromData(pictureFile);
    AddItem(menu.Items(), "List")->SetImageIndex(0);
    TMenuItem* both = AddItem(menu.Items(), "List before icon");
    both->SetImageIndex(0);
    both->Icon()->LoadFromData(pictureFile);
    TMenuItem* past = AddItem(menu.Items(), "Index past the list");
    past->SetImageIndex(5);
    past->Icon()->LoadFromData(pictureFile);
    AddItem(menu.Items(), "Unreadable")->Icon()->LoadFromData(std::vector<uint8_t>{1, 2, 3});
    TMenuItem* radio = AddItem(menu.Items(), "Radio");
    radio->SetRadioItem(true);
    radio->SetChecked(true);
    radio->Icon()->LoadFromData(pictureFile);
    TMenuItem* more = AddItem(menu.Items(), "More");
    more->Icon()->LoadFromData(pictureFile);
    AddItem(more, "Inner")->SetImageIndex(0);

    // Counted before the menu is shown, to be compared after it has closed.
    const long bitmapsBefore = TBitmapHandle::Live();
    std::vector<TShownItem> shown;
    TShownItem inner;
    HMENU fromMessage = nullptr;
    // Starts at -1, so the 0 expected later also proves that the callback got as far as asking.
    SIZE forged{-1, -1};
    TMenuDriver driver(menu, [&](HWND MenuWindow, HMENU Menu) {
        fromMessage = Menu;
        // The menu the open menu window shows, asked of the window itself.
        const auto open = reinterpret_cast<HMENU>(SendMessageW(MenuWindow, MN_GETHMENU, 0, 0));
        for (int i = 0; i < GetMenuItemCount(open); ++i)
            shown.push_back(ReadItem(open, static_cast<UINT>(i)));
        // Item 7 is "More"; its submenu is read through its handle, without being opened.
        inner = ReadItem(GetSubMenu(open, 7), 0);
        // The pointers into shown stay good because nothing is added to it from here on.
        for (TShownItem* item : {&shown[1], &shown[2], &inner})
            if (item->Handle == HBMMENU_CALLBACK)
                AskOwner(menu.WindowHandle(), *item, Side);
        // Item data that names no picture: the owner leaves the message to the default answer.
        TShownItem none;
        none.Data = 99;
        AskOwner(menu.WindowHandle(), none, Side);
        forged = none.Measured;
        EndMenu();
    });
    menu.Popup(100, 100);

    ASSERT_FALSE(driver.TimedOut);
    ASSERT_EQ(shown.size(), 8u);
    // The icon's expected picture has the side NearestSide gives, while the checks below want Side
    // itself. Both hold only for 16, 24 and 32; for 20 the expected picture would be 16 pixels
    // wide.
    const TIconPixels iconPicture = MenuPicturePixels(NearestSide(Side));
    const TIconPixels listImage = Solid(Side, kListColor);
    struct Row {
        const char* name;
        const TIconPixels* picture; // null: none
    };
    const Row rows[] = {
        {"no picture", nullptr},
        {"the icon's image for the size", &iconPicture},
        {"the list's image", &listImage},
        {"the list's image before the icon", &listImage},
        {"an index past the list: the icon", &iconPicture},
        {"unreadable data: none", nullptr},
        {"a radio item's icon", &iconPicture},
        {"a submenu item's icon", &iconPicture},
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const TShownItem& item = shown[i];
        // No picture means neither a bitmap nor the callback marker.
        if (!rows[i].picture) {
            EXPECT_EQ(item.Handle, nullptr);
            continue;
        }
        if (Way == TMenuPictureWay::SystemBlends) {
            // The bitmap itself, at the menu's DPI, premultiplied: the system blends it.
            EXPECT_EQ(item.Bitmap.Width, Side);
            EXPECT_EQ(item.Bitmap.Height, Side);
            EXPECT_EQ(item.Bitmap.BitsPerPixel, 32);
            EXPECT_EQ(item.Bitmap.Pixels, Expected(*rows[i].picture));
        } else {
            EXPECT_EQ(item.Handle, HBMMENU_CALLBACK);
            // The data must not be 0, as it is what the owner is asked with.
            EXPECT_NE(item.Data, 0u);
        }
    }
    if (Way == TMenuPictureWay::OwnerDraws) {
        // What the owner answers for them: the size at the menu's DPI, and the picture blended.
        for (const TShownItem* item : {&shown[1], &shown[2], &inner}) {
            EXPECT_EQ(item->Measured.cx, Side);
            EXPECT_EQ(item->Measured.cy, Side);
        }
        EXPECT_EQ(shown[1].Drawn, OverFill(iconPicture));
        EXPECT_EQ(shown[2].Drawn, listImage);
        EXPECT_EQ(inner.Drawn, listImage);
        // The unknown data 99 must have left the measured size at 0.
        EXPECT_EQ(forged.cx, 0);
    } else {
        EXPECT_EQ(inner.Bitmap.Width, Side);
        EXPECT_EQ(inner.Bitmap.Pixels, Expected(listImage));
    }
    // A picture must not cost a radio item its mark: type and checked state are both still there,
    // and an ordinary item does not gain the type.
    EXPECT_TRUE(shown[6].Type & MFT_RADIOCHECK);
    EXPECT_TRUE(shown[6].State & MFS_CHECKED);
    EXPECT_FALSE(shown[1].Type & MFT_RADIOCHECK);
    EXPECT_NE(fromMessage, nullptr);
    EXPECT_EQ(TBitmapHandle::Live(), bitmapsBefore) << "the pictures went with the menu";
}

// A fixed answer for ReplaceMenuPictureWayQuery, so the blending way is tested on systems that
// work the other way too.
TMenuPictureWay Blends()
{
    return TMenuPictureWay::SystemBlends;
}

} // namespace

void ExpectShownMenuItemBitmapsAt(int Side)
{
    {
        SCOPED_TRACE("the system's way");
        ExpectShownItemsAt(Side, SystemMenuPictureWay());
    }
    {
        SCOPED_TRACE("a system that blends item bitmaps");
        // A failed ASSERT returns from ExpectShownItemsAt alone, so the call with nullptr below is
        // still reached.
        ReplaceMenuPictureWayQuery(Blends);
        ExpectShownItemsAt(Side, TMenuPictureWay::SystemBlends);
        ReplaceMenuPictureWayQuery(nullptr);
    }
}

// Checks the pixels that reach the screen instead of the item's data. As above, the expected
// picture comes from NearestSide(Side).
void ExpectMenuPicturesOnScreenAt(int Side)
{
    TPopupMenu menu(nullptr);
    AddItem(menu.Items(), "Picture")->Icon()->LoadFromData(MenuPictureFile({16, 24, 32}));
    AddItem(menu.Items(), "Plain");
    TIconPixels item;
    RECT itemRect{};
    TMenuDriver driver(menu, [&](HWND MenuWindow, HMENU) {
        const auto open = reinterpret_cast<HMENU>(SendMessageW(MenuWindow, MN_GETHMENU, 0, 0));
        // Paints what is still pending, and GdiFlush then completes the batched drawing, so the
        // capture does not come too early.
        UpdateWindow(MenuWindow);
        GdiFlush();
        // If the rectangle cannot be had, item stays empty and the width check after the loop
        // fails.
        if (GetMenuItemRect(nullptr, open, 0, &itemRect))
            item = CaptureScreen(itemRect);
        EndMenu();
    });
    menu.Popup(100, 100);

    ASSERT_FALSE(driver.TimedOut);
    // The item also holds a caption, so it must be wider than the picture. These checks come
    // before ColorAt(0, 0), which throws on an empty capture.
    ASSERT_GT(item.Width, Side);
    ASSERT_GE(item.Height, Side);
    // The menu behind the picture: the item's own top-left pixel, where nothing is drawn.
    TIconPixels behind = item;
    // Takes the menu's background to be one plain colour across the item.
    std::fill(behind.Color.begin(), behind.Color.end(), item.ColorAt(0, 0));
    const TIconPixels picture = MenuPicturePixels(NearestSide(Side));
    std::string why;
    EXPECT_TRUE(ShowsPictureExactly(behind, item, picture, &why))
        << why << " (item " << itemRect.right - itemRect.left << "x" << itemRect.bottom - itemRect.top << ")";
}

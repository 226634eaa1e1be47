// Graphics over real GDI: icons from icon-file data, fonts, the bitmap canvas, image lists with a
// mask, the common-controls version, and no leaked GDI object.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/shell/Shell.h>
#include "support/IconPixels.h"

using namespace zelta;

namespace {

// Tests paint with clRed, clGreen and clBlue and then compare with these values, so the green has
// to be the half-bright one. Full green is clLime, which a test further down compares with RGB(0,
// 255, 0).
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The same picture at any size: the top-left quarter square transparent, the left half `left`,
// the right half blue. Scaling an image of it by a whole factor gives it again.
TIconDrawing Pattern(int size, COLORREF left)
{
    // The returned drawing outlives this call, so the lambda captures `size` and `left` by value;
    // a reference capture would dangle.
    return {size, [size, left](int x, int y) -> std::optional<COLORREF> {
                // Integer division keeps the edges exact only for sizes divisible by 4. At size
                // 16, x and y from 0 to 3 are transparent, the rest of columns 0 to 7 is `left`,
                // and columns 8 to 15 are blue.
                if (x < size / 4 && y < size / 4)
                    return std::nullopt;
                return x < size / 2 ? left : kBlue;
            }};
}

// Returns void because ASSERT macros leave the function with a plain return. A failure here ends
// this helper only; the calling test goes on with its next statement.
void ExpectPattern(const TIconPixels& pixels, int size, COLORREF left)
{
    ASSERT_EQ(pixels.Width, size);
    ASSERT_EQ(pixels.Height, size);
    const TIconDrawing drawing = Pattern(size, left);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::optional<COLORREF> want = drawing.Pixel(x, y);
            // An empty optional stands for a transparent pixel. The colour is compared only where
            // the drawing has one.
            ASSERT_EQ(pixels.TransparentAt(x, y), !want) << "at " << x << "," << y;
            if (want) {
                ASSERT_EQ(pixels.ColorAt(x, y), *want) << "at " << x << "," << y;
            }
        }
}

// Runs the action and returns the message of the EInvalidOperation it throws. Without one, the
// result is a text that matches no expected message, so the caller's comparison fails and prints
// it. Exceptions of other types pass through to the test framework.
template <typename Action>
std::string InvalidOperationMessage(Action action)
{
    try {
        action();
    } catch (const EInvalidOperation& e) {
        return e.Message();
    }
    return "no EInvalidOperation";
}

// ---------------------------------------------------------------------------------------------
// Icons

TEST(Icon, DataGivesAHandleOfTheImageNearestTheLargeIconSize)
{
    // The cases below take 32 as the large icon size. Where the system uses another size, the
    // choice between the images could differ, so the test stops here instead of failing in a
    // confusing way.
    ASSERT_EQ(GetSystemMetrics(SM_CXICON), 32);
    struct Case {
        const char* name;
        std::vector<TIconDrawing> images;
        int size;
        COLORREF left;
    };
    // The pair of images comes in both orders, so code that simply took the first or the last
    // entry would fail one case. The left colour tells which image was used: green for 16, red for
    // 32. A lone 16x16 image keeps its own size and is not stretched to 32.
    const Case cases[] = {
        {"one 16x16 image", {Pattern(16, kGreen)}, 16, kGreen},
        {"one 32x32 image", {Pattern(32, kRed)}, 32, kRed},
        {"16 then 32", {Pattern(16, kGreen), Pattern(32, kRed)}, 32, kRed},
        {"32 then 16", {Pattern(32, kRed), Pattern(16, kGreen)}, 32, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIcon icon;
        icon.LoadFromData(MakeIconFile(c.images));
        ASSERT_FALSE(icon.Empty());
        EXPECT_EQ(icon.Width(), c.size);
        EXPECT_EQ(icon.Height(), c.size);
        ExpectPattern(ReadIconPixels(icon.Handle()), c.size, c.left);
    }

    // No data is a valid way to get an empty icon: reading the handle and the width then gives
    // null and 0 and does not throw.
    TIcon none;
    none.LoadFromData(nullptr, 0);
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(none.Handle(), nullptr);
    EXPECT_EQ(none.Width(), 0);
}

TEST(Icon, UnreadableDataThrowsReadErrorWhenTheHandleIsRead)
{
    const std::vector<uint8_t> good = MakeIconFile({Pattern(16, kRed)});
    // Copies the good file and overwrites bytes in place, so the length stays the same. The offset
    // plus the number of bytes must stay within the file, as std::copy does not check it.
    auto patched = [&](size_t offset, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> data = good;
        std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
        return data;
    };
    const std::string text = "this is not an icon file at all";
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    };
    // Offsets follow the icon file layout: a 6-byte header with the type at 2 and the count at 4,
    // then one 16-byte directory entry whose last field, the image offset, is at 6 + 12 = 18. The
    // image therefore starts at 22 with its 40-byte header. Cutting the file at 12 bytes leaves
    // the header and 6 bytes of the entry.
    const Case cases[] = {
        {"garbage", std::vector<uint8_t>(text.begin(), text.end())},
        {"shorter than the header", {0, 0, 1}},
        {"directory cut short", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"image cut short", std::vector<uint8_t>(good.begin(), good.end() - 40)},
        {"cursor, not icon", patched(2, {2, 0})},
        {"no entries", patched(4, {0, 0})},
        {"image offset past the end", patched(18, {0xFF, 0xFF, 0, 0})},
        {"image header garbage", patched(22, std::vector<uint8_t>(40, 0xAB))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIcon icon;
        // Loading accepts the bytes without decoding them, so the icon counts as not empty.
        // Decoding happens when the handle or the width is read, and the second read must throw as
        // well, not settle for an empty icon after the first failure.
        EXPECT_NO_THROW(icon.LoadFromData(c.data));
        EXPECT_FALSE(icon.Empty());
        EXPECT_THROW(icon.Handle(), EReadError);
        EXPECT_THROW(icon.Width(), EReadError);
    }
}

TEST(Icon, AssignCopiesOrEmptiesAndEveryChangeNotifiesOnce)
{
    // The two sources cover both ways an icon can hold its picture: file data that is still to be
    // decoded, and a ready handle.
    TIcon fromData;
    fromData.LoadFromData(MakeIconFile({Pattern(16, kRed)}));
    TIcon fromHandle;
    fromHandle.SetHandle(CopyStockIcon(IDI_WINLOGO));
    ASSERT_NE(fromHandle.Handle(), nullptr);
    const TIcon empty;

    TIcon icon;
    int changes = 0;
    TObject* sender = nullptr;
    icon.OnChange = [&](TObject* s) {
        ++changes;
        sender = s;
    };
    // Resets the counter and the sender first, so calls made outside this helper, such as the
    // refills below, do not affect the count.
    auto expectOneChange = [&](const char* what, const std::function<void()>& change) {
        SCOPED_TRACE(what);
        changes = 0;
        sender = nullptr;
        change();
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(sender, &icon);
    };

    expectOneChange("assign data", [&] { icon.Assign(&fromData); });
    // Equal pictures in different handles: each icon destroys its own, so sharing one would leave
    // the other icon with a dead handle.
    EXPECT_NE(icon.Handle(), fromData.Handle());
    ExpectPattern(ReadIconPixels(icon.Handle()), 16, kRed);

    expectOneChange("assign a handle", [&] { icon.Assign(&fromHandle); });
    EXPECT_NE(icon.Handle(), fromHandle.Handle());
    EXPECT_EQ(icon.Width(), fromHandle.Width());
    expectOneChange("clear", [&] { icon.Clear(); });
    EXPECT_TRUE(icon.Empty());
    // Reading the source after the copy was cleared shows that clearing destroyed only the copy's
    // handle.
    EXPECT_EQ(ReadIconPixels(fromHandle.Handle()).Width, fromHandle.Width()) << "the source keeps its own handle";

    // Fills the icon again, so that the next step has a picture to remove.
    icon.Assign(&fromData);
    expectOneChange("assign an empty icon", [&] { icon.Assign(&empty); });
    EXPECT_TRUE(icon.Empty());
    icon.Assign(&fromData);
    expectOneChange("assign nothing", [&] { icon.Assign(nullptr); });
    EXPECT_TRUE(icon.Empty());

    expectOneChange("set a handle", [&] { icon.SetHandle(CopyStockIcon(IDI_WINLOGO)); });
    EXPECT_FALSE(icon.Empty());
    expectOneChange("load data", [&] { icon.LoadFromData(MakeIconFile({Pattern(32, kGreen)})); });
    EXPECT_EQ(icon.Width(), 32);
    HICON released = nullptr;
    // Releasing hands the icon handle to the caller, leaves the object empty and still counts as
    // one change. The caller must then call DestroyIcon, as is done below once the handle has
    // proved to be alive.
    expectOneChange("release the handle", [&] { released = icon.ReleaseHandle(); });
    EXPECT_TRUE(icon.Empty());
    EXPECT_EQ(ReadIconPixels(released).Width, 32);
    DestroyIcon(released);

    // Assigning an object of an unsuitable class must fail before anything is changed, so no
    // notification may be sent.
    changes = 0;
    TFont font;
    try {
        icon.Assign(&font);
        ADD_FAILURE() << "assigning a font succeeded";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TFont to a TIcon");
    }
    EXPECT_EQ(changes, 0);
}

// ---------------------------------------------------------------------------------------------
// Colours and fonts

bool IconAlive(HICON icon)
{
    // GetIconInfo fails for a destroyed handle, which makes it a test of life. On success it
    // creates two bitmaps that belong to the caller, so both are deleted here. A monochrome icon
    // has no colour bitmap, and DeleteObject on null does no harm.
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return false;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

TEST(Icon, ListenersSeeTheNewPictureWhileTheOldHandleStillLives)
{
    // Whoever shows the picture (the shell) must get the new handle before the old one is destroyed.
    TIcon icon;
    // Set before the listener is attached, so the first picture is not recorded as a replacement.
    icon.SetHandle(CopyStockIcon(IDI_APPLICATION));
    HICON previous = icon.Handle();
    std::vector<HICON> replaced;
    std::vector<bool> aliveDuringChange;
    // While the listener runs, `previous` still names the old handle, so its state is recorded
    // first and only then is the new handle read. After Clear the new one is null.
    icon.OnChange = [&](TObject*) {
        aliveDuringChange.push_back(IconAlive(previous));
        replaced.push_back(previous);
        previous = icon.Handle();
    };
    TIcon other;
    other.SetHandle(CopyStockIcon(IDI_WINLOGO));
    icon.Assign(&other);
    icon.SetHandle(CopyStockIcon(IDI_QUESTION));
    icon.Clear();
    // One entry each for Assign, SetHandle and Clear, taken while the listener ran. The loop below
    // looks at the same three handles after the calls have returned, when they must be gone.
    EXPECT_EQ(aliveDuringChange, (std::vector<bool>{true, true, true}));
    for (HICON h : replaced)
        EXPECT_FALSE(IconAlive(h)) << "destroyed once the change was told";
}

// Files and resources load at the small-icon size, from the best image in them; a missing one is an
// EReadError with the system's reason, and the picture stays as it was.
TEST(Icon, FilesAndResourcesLoadAtTheSmallIconSize)
{
    const int smallSize = GetSystemMetrics(SM_CXSMICON);
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring path = std::wstring(folder) + L"zt_icon_test.ico";
    // The 16x16 image stands between the other two, so taking the first or the last entry would
    // fail. Each image has its own left colour, which shows the one chosen.
    const std::vector<uint8_t> file = MakeIconFile({Pattern(32, kGreen), Pattern(16, kRed), Pattern(48, kBlue)});
    const HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    const bool wrote = WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    // The file was opened without sharing, so it must be closed before the icon can open it.
    // Closing before the assertion also keeps a failed write from leaving the handle open.
    CloseHandle(out);
    ASSERT_TRUE(wrote);
    char narrow[MAX_PATH * 2];
    // The length -1 makes the conversion include the terminating zero. The code page has to be the
    // one the program uses for its narrow strings, since LoadFromFile takes the path in that form.
    WideCharToMultiByte(ProgramCodePage(), 0, path.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);

    TIcon icon;
    icon.LoadFromFile(narrow);
    EXPECT_EQ(icon.Width(), smallSize);
    // Column 1 at half height lies in the left half and below the transparent quarter. For size 16
    // that is (1, 8), where the pattern shows its `left` colour.
    EXPECT_EQ(ReadIconPixels(icon.Handle()).ColorAt(1, smallSize / 2), kRed) << "the 16x16 image";
    // The deletion also sets up the "missing file" case below, which loads the same path again.
    DeleteFileW(path.c_str());

    // The application icon linked into every test executable, by name and by a number it does not have.
    TIcon resource;
    resource.LoadFromResourceName(nullptr, "MAINICON");
    EXPECT_EQ(resource.Width(), smallSize);
    EXPECT_EQ(resource.Height(), smallSize);

    struct Case {
        const char* what;
        std::function<void(TIcon&)> load;
    };
    // Resource numbers have 16 bits, so 0x10000 cannot be one. Cut to 16 bits it would turn into
    // 0, which is why it has a case of its own.
    const Case failures[] = {
        {"missing file", [&](TIcon& i) { i.LoadFromFile(narrow); }},
        {"missing name", [](TIcon& i) { i.LoadFromResourceName(nullptr, "NO_SUCH_ICON"); }},
        {"missing number", [](TIcon& i) { i.LoadFromResourceID(nullptr, 4711); }},
        {"not a number", [](TIcon& i) { i.LoadFromResourceID(nullptr, 0x10000); }},
    };
    // The cases share one icon that already has a picture. Comparing handles before and after
    // shows that a failed load neither clears nor remakes it.
    for (const Case& c : failures) {
        const HICON before = resource.Handle();
        try {
            c.load(resource);
            ADD_FAILURE() << c.what << " loaded";
        } catch (const EReadError& e) {
            // "Cannot load the icon ...: <the system's reason>"
            const std::string message = e.what();
            // rfind with position 0 can match only at the start of the text, so this tests for a
            // prefix.
            EXPECT_EQ(message.rfind("Cannot load the icon", 0), 0u) << message;
            EXPECT_NE(message.find(": "), std::string::npos) << c.what << ": " << message;
        }
        EXPECT_EQ(resource.Handle(), before) << c.what;
    }
}

TEST(Errors, FailedSystemCallsCarryTheSystemsText)
{
    // The raising function takes the code from the thread's last error, so no other system call
    // may come between these two.
    SetLastError(ERROR_FILE_NOT_FOUND);
    try {
        RaiseLastOSError("Cannot open x");
        ADD_FAILURE();
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
        EXPECT_EQ(std::string(e.what()), "Cannot open x: " + SystemErrorText(ERROR_FILE_NOT_FOUND));
        EXPECT_GT(SystemErrorText(ERROR_FILE_NOT_FOUND).size(), 5u);
        // System messages normally end with a line break. It has to be cut off, since the text is
        // placed at the end of an exception message.
        EXPECT_NE(SystemErrorText(ERROR_FILE_NOT_FOUND).back(), '\n');
    }
    EXPECT_EQ(SystemErrorText(0), "");
}

TEST(Color, SystemColorsComeFromTheSystemAndOthersPassAsTheyAre)
{
    const std::pair<TColor, int> system[] = {{clBtnFace, COLOR_BTNFACE},
                                             {clWindowText, COLOR_WINDOWTEXT},
                                             {clWindow, COLOR_WINDOW},
                                             {clHighlight, COLOR_HIGHLIGHT}};
    for (auto [color, index] : system)
        EXPECT_EQ(ColorToRGB(color), GetSysColor(index)) << "system colour " << index;
    // clNone and clDefault are special values, not system colours, so they too must come through
    // with their bits unchanged.
    for (TColor color : {clBlack, clRed, clWhite, TColor{0x123456}, clNone, clDefault})
        EXPECT_EQ(ColorToRGB(color), static_cast<COLORREF>(color));
}

TEST(Font, SizeIsPointsOfTheHeightAt96Dpi)
{
    // The size is the height times 72 / 96, rounded to the nearest whole number: 11 gives 8.25 and
    // so 8, 13 gives 9.75 and so 10. The way back, 10 * 96 / 72 = 13.3, gives 13 again, so these
    // pairs hold in both directions. A negative height means the character height without the
    // internal leading.
    const std::pair<int, int> heightToSize[] = {{-11, 8}, {-13, 10}, {-16, 12}, {-21, 16}};
    for (auto [height, size] : heightToSize) {
        TFont font;
        font.SetHeight(height);
        EXPECT_EQ(font.Size(), size) << "height " << height;
        TFont sized;
        sized.SetSize(size);
        EXPECT_EQ(sized.Height(), height) << "size " << size;
    }
}

TEST(Font, ChangesNotifyAndRemakeTheHandle)
{
    TFont font;
    int changes = 0;
    font.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &font);
        ++changes;
    };
    // Asks GDI what the handle really holds, so the test sees the font that was made and not just
    // the values stored in the object.
    auto logFont = [](const TFont& f) {
        LOGFONTA lf{};
        GetObjectA(f.Handle(), sizeof lf, &lf);
        return lf;
    };
    // Reading the handle here makes GDI create the font before the changes below. The later read
    // can show the new values only if the handle was made again.
    EXPECT_EQ(logFont(font).lfHeight, -11);
    EXPECT_EQ(logFont(font).lfWeight, FW_NORMAL);

    font.SetStyle(fsBold | fsItalic);
    font.SetStyle(fsBold | fsItalic); // the same value: no change
    font.SetHeight(-20);
    font.SetName("Arial");
    font.SetCharset(RUSSIAN_CHARSET);
    font.SetColor(clRed);
    // Six setter calls give five changes, because the repeated style does not count. The colour
    // counts although it is not part of a LOGFONT.
    EXPECT_EQ(changes, 5);
    const LOGFONTA lf = logFont(font);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_FALSE(lf.lfUnderline);
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(lf.lfCharSet, RUSSIAN_CHARSET);

    TFont copy;
    int copyChanges = 0;
    copy.OnChange = [&](TObject*) { ++copyChanges; };
    copy.Assign(&font);
    // Assign copies several properties but reports them as a single change.
    EXPECT_EQ(copyChanges, 1);
    EXPECT_EQ(copy.Color(), clRed);
    const LOGFONTA copied = logFont(copy);
    EXPECT_EQ(copied.lfHeight, -20);
    EXPECT_EQ(copied.lfWeight, FW_BOLD);
    EXPECT_STREQ(copied.lfFaceName, "Arial");
    EXPECT_EQ(copied.lfCharSet, RUSSIAN_CHARSET);
}

// ---------------------------------------------------------------------------------------------
// Bitmaps and the canvas

TEST(Canvas, TextOutPaintsTheWholeCellOverTheOldBackground)
{
    TBitmap bitmap;
    bitmap.Canvas().Brush().SetColor(clGreen);
    bitmap.SetSize(60, 30); // new pixels take the brush colour
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(clYellow);
    canvas.Font().SetColor(clBlue);
    const std::string text = "Hi";
    // Measured with the font that TextOut will use, since these numbers define the cell checked
    // below.
    const int width = canvas.TextWidth(text);
    const int height = canvas.TextHeight(text);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    canvas.TextOut(5, 5, text);

    const TIconPixels pixels = ReadBitmapPixels(bitmap.Handle());
    int background = 0, ink = 0;
    for (int y = 0; y < pixels.Height; ++y)
        for (int x = 0; x < pixels.Width; ++x) {
            const COLORREF color = pixels.ColorAt(x, y);
            // The cell includes its left and top edges and excludes the right and bottom ones, so
            // it covers columns 5 to 5 + width - 1.
            const bool inCell = x >= 5 && x < 5 + width && y >= 5 && y < 5 + height;
            if (!inCell) {
                ASSERT_EQ(color, static_cast<COLORREF>(clGreen)) << "outside the cell at " << x << "," << y;
                continue;
            }
            // No green may remain in the cell. Whatever is not pure yellow counts as ink, so the
            // mixed colours at smoothed glyph edges count too.
            ASSERT_NE(color, static_cast<COLORREF>(clGreen)) << "old background in the cell at " << x << "," << y;
            (color == static_cast<COLORREF>(clYellow) ? background : ink)++;
        }
    EXPECT_GT(background, 0);
    EXPECT_GT(ink, 0);
}

TEST(Canvas, FillRectAndFrameRectUseTheBrush)
{
    TBitmap bitmap;
    bitmap.SetSize(10, 10); // white
    bitmap.Canvas().Brush().SetColor(clRed);
    // The right and bottom limits are excluded, so the frame lies on rows and columns 1 and 8.
    // Pixel (8, 5) is on its right side and (2, 2) is just inside it.
    bitmap.Canvas().FrameRect(RECT{1, 1, 9, 9});
    bitmap.Canvas().Brush().SetColor(clBlue);
    bitmap.Canvas().FillRect(RECT{4, 4, 6, 6});
    const TIconPixels pixels = ReadBitmapPixels(bitmap.Handle());
    EXPECT_EQ(pixels.ColorAt(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(pixels.ColorAt(1, 1), kRed);
    EXPECT_EQ(pixels.ColorAt(8, 5), kRed);
    EXPECT_EQ(pixels.ColorAt(2, 2), RGB(255, 255, 255)) << "the frame is one pixel wide";
    EXPECT_EQ(pixels.ColorAt(5, 5), kBlue);
    EXPECT_EQ(pixels.ColorAt(6, 6), RGB(255, 255, 255)) << "the rectangle excludes its right and bottom edges";
}

TEST(Canvas, OverALentDcDrawsAndPutsTheDcBack)
{
    TBitmap bitmap;
    bitmap.SetSize(40, 20);
    const TBitmapDC dc(bitmap.Handle());
    // These settings differ from a new DC's defaults, so a canvas that reset the DC to defaults
    // instead of restoring it would be noticed.
    SetBkMode(dc.get(), TRANSPARENT);
    SetTextColor(dc.get(), kGreen);
    const HGDIOBJ font = GetCurrentObject(dc.get(), OBJ_FONT);

    TCanvas canvas(dc.get());
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(RECT{0, 0, 2, 2});
    canvas.TextOut(4, 2, "x");
    EXPECT_EQ(canvas.Pixels(1, 1), kRed);
    EXPECT_EQ(canvas.Pixels(4, 2), kRed) << "text background in the brush colour";
    // The canvas still exists at this point, so the lender's settings must be back after each
    // drawing call and not only when the canvas is destroyed.
    EXPECT_EQ(GetBkMode(dc.get()), TRANSPARENT);
    EXPECT_EQ(GetTextColor(dc.get()), kGreen);
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), font);
}

TEST(Canvas, DrawLeavesTheTransparentColorUndrawn)
{
    struct Case {
        const char* name;
        bool transparent;
        TColor transparentColor;
        COLORREF centre; // what the target shows under the source's centre
    };
    const Case cases[] = {
        {"opaque", false, clRed, kRed},
        {"transparent red", true, clRed, kGreen},
        {"transparent, default colour from the bottom-left pixel", true, clDefault, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is a blue 4x4 square with a red 2x2 centre. Its bottom-left pixel is blue, so
        // with clDefault the blue border stays undrawn and the red centre is painted.
        TBitmap source;
        source.Canvas().Brush().SetColor(clBlue);
        source.SetSize(4, 4);
        source.Canvas().Brush().SetColor(clRed);
        source.Canvas().FillRect(RECT{1, 1, 3, 3});
        source.SetTransparent(c.transparent);
        source.SetTransparentColor(c.transparentColor);
        TBitmap target;
        target.Canvas().Brush().SetColor(clGreen);
        target.SetSize(8, 8);

        // Drawn at (2, 2), the source covers 2 to 5 in both directions. Its corner lands on (2, 2)
        // and its centre on (3, 3), while (1, 1) and (6, 6) lie just outside and must stay green.
        target.Canvas().Draw(2, 2, source);
        const bool blueUndrawn = c.transparent && c.transparentColor == clDefault;
        EXPECT_EQ(target.Canvas().Pixels(3, 3), c.centre);
        EXPECT_EQ(target.Canvas().Pixels(2, 2), blueUndrawn ? kGreen : kBlue);
        EXPECT_EQ(target.Canvas().Pixels(1, 1), kGreen);
        EXPECT_EQ(target.Canvas().Pixels(6, 6), kGreen);
    }
}

TEST(Bitmap, ResizeKeepsTheOverlapAndAssignCopiesDeeply)
{
    TBitmap bitmap;
    bitmap.Canvas().Brush().SetColor(clRed);
    bitmap.SetSize(4, 4);
    bitmap.Canvas().SetPixels(1, 1, clBlue);
    bitmap.Canvas().Brush().SetColor(clGreen);
    // Going from 4x4 to 6x3 keeps a 4x3 overlap and loses the last row. Pixel (3, 2) is the far
    // corner of the overlap and stays red; columns 4 and 5 are new and take the green brush.
    bitmap.SetSize(6, 3);
    bitmap.SetTransparent(true);
    bitmap.SetTransparentColor(clBlue);
    EXPECT_EQ(bitmap.Canvas().Pixels(1, 1), kBlue);
    EXPECT_EQ(bitmap.Canvas().Pixels(3, 2), kRed);
    EXPECT_EQ(bitmap.Canvas().Pixels(5, 0), kGreen);

    TBitmap copy;
    copy.Assign(&bitmap);
    // Changes the original after copying. If both shared their pixels, the copy would show white
    // here instead of blue.
    bitmap.Canvas().SetPixels(1, 1, clWhite);
    EXPECT_EQ(copy.Width(), 6);
    EXPECT_EQ(copy.Height(), 3);
    EXPECT_NE(copy.Handle(), bitmap.Handle());
    EXPECT_EQ(copy.Canvas().Pixels(1, 1), kBlue);
    EXPECT_EQ(copy.Canvas().Pixels(5, 0), kGreen);
    EXPECT_TRUE(copy.Transparent());
    EXPECT_EQ(copy.TransparentColor(), clBlue);

    // One zero side is enough to make the bitmap empty, even though the height was 3.
    copy.SetWidth(0);
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(copy.Handle(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Image lists

TEST(ImageList, AddMaskedMakesExactlyTheMaskColorTransparent)
{
    // Two 16x16 images side by side on white: red squares, one almost-white pixel, a blue row.
    TBitmap strip;
    strip.SetSize(32, 16);
    strip.Canvas().Brush().SetColor(clRed);
    strip.Canvas().FillRect(RECT{2, 2, 6, 6});
    // Columns 21 to 23 of the strip are columns 5 to 7 of the second image. This square has 9
    // pixels and the one in the first image has 16.
    strip.Canvas().FillRect(RECT{21, 5, 24, 8});
    // Differs from white by one step in the blue channel. A mask that matched nearly equal colours
    // would swallow this pixel.
    strip.Canvas().SetPixels(10, 10, 0xFEFFFF);
    strip.Canvas().Brush().SetColor(clBlue);
    strip.Canvas().FillRect(RECT{0, 15, 32, 16});
    const TIconPixels source = ReadBitmapPixels(strip.Handle());

    struct Case {
        const char* name;
        TColor maskColor;
        int transparent[2]; // per image
    };
    // Each image has 256 pixels. With white as the mask, the first loses its square, the
    // almost-white pixel and the blue row: 256 - 16 - 1 - 16 = 223. The second gives 256 - 9 - 16
    // = 231. With red, only the squares become transparent.
    const Case cases[] = {
        {"white", clWhite, {256 - 16 - 1 - 16, 256 - 9 - 16}},
        {"red", clRed, {16, 9}},
        {"none", clNone, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = TImageList::CreateSize(16, 16);
        // The result is the index of the first image added. The 32-pixel strip is cut into two
        // images by the list's width of 16.
        EXPECT_EQ(list->AddMasked(strip, c.maskColor), 0);
        ASSERT_EQ(list->Count(), 2);
        for (int image = 0; image < 2; ++image) {
            TIcon icon;
            list->GetIcon(image, icon);
            const TIconPixels pixels = ReadIconPixels(icon.Handle());
            ASSERT_EQ(pixels.Width, 16);
            ASSERT_EQ(pixels.Height, 16);
            EXPECT_EQ(pixels.TransparentCount(), c.transparent[image]) << "image " << image;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const COLORREF want = source.ColorAt(image * 16 + x, y);
                    // clNone means that there is no mask, so it is ruled out before any colour is
                    // compared.
                    const bool masked = c.maskColor != clNone && want == ColorToRGB(c.maskColor);
                    ASSERT_EQ(pixels.TransparentAt(x, y), masked) << "image " << image << " at " << x << "," << y;
                    if (!masked) {
                        ASSERT_EQ(pixels.ColorAt(x, y), want) << "image " << image << " at " << x << "," << y;
                    }
                }
        }
    }
    EXPECT_EQ(ReadBitmapPixels(strip.Handle()).Color, source.Color) << "the caller's bitmap is left unchanged";
}

TEST(ImageList, RejectsImagesSmallerThanTheList)
{
    const auto list = TImageList::CreateSize(16, 16);
    TBitmap narrow, low, empty;
    // Each bitmap fails in one direction only: this one is a pixel too narrow, and the next is
    // wide enough for two images but a pixel too low.
    narrow.SetSize(15, 16);
    low.SetSize(32, 15);
    TIcon smallIcon, none;
    smallIcon.LoadFromData(MakeIconFile({Pattern(8, kRed)}));
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"narrow bitmap", [&] { list->AddMasked(narrow, clWhite); }},
        {"low bitmap", [&] { list->AddMasked(low, clNone); }},
        {"empty bitmap", [&] { list->AddMasked(empty, clWhite); }},
        {"8x8 icon", [&] { list->AddIcon(smallIcon); }},
        {"empty icon", [&] { list->AddIcon(none); }},
    };
    for (const auto& [name, add] : cases)
        EXPECT_EQ(InvalidOperationMessage(add), "Invalid image size") << name;
    // A rejected image must leave nothing behind in the list.
    EXPECT_EQ(list->Count(), 0);
}

TEST(ImageList, AddIconFitsTheIconToTheListSize)
{
    const auto list = TImageList::CreateSize(16, 16);
    // These are whole multiples of 16, so shrinking by 1, 2 or 3 gives the 16x16 pattern exactly.
    // Other sizes could blend colours at the edges and fail the comparison.
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        TIcon icon;
        icon.LoadFromData(MakeIconFile({Pattern(size, kRed)}));
        const int index = list->AddIcon(icon);
        EXPECT_EQ(index, list->Count() - 1);
        TIcon back;
        list->GetIcon(index, back);
        ExpectPattern(ReadIconPixels(back.Handle()), 16, kRed);
    }
}

TEST(ImageList, GetBitmapShowsTheBrushWhereTheImageIsTransparent)
{
    TCustomImageList list(nullptr);
    TIcon icon;
    icon.LoadFromData(MakeIconFile({Pattern(16, kRed)}));
    list.AddIcon(icon);

    TBitmap bitmap;
    // The size is wrong on purpose, to show that GetBitmap sets it to that of the list. The brush
    // is set afterwards, so any lime found later was painted by GetBitmap.
    bitmap.SetSize(3, 40);
    bitmap.Canvas().Brush().SetColor(clLime);
    list.GetBitmap(0, bitmap);
    ASSERT_EQ(bitmap.Width(), 16);
    ASSERT_EQ(bitmap.Height(), 16);
    const TIconPixels pixels = ReadBitmapPixels(bitmap.Handle());
    const TIconDrawing drawing = Pattern(16, kRed);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(pixels.ColorAt(x, y), drawing.Pixel(x, y).value_or(RGB(0, 255, 0))) << "at " << x << "," << y;

    bitmap.Canvas().Brush().SetColor(clYellow);
    list.GetBitmap(1, bitmap); // no such image: just the fill
    const TIconPixels filled = ReadBitmapPixels(bitmap.Handle());
    // 256 is 16 * 16, so the whole bitmap is yellow and nothing of the picture drawn before
    // remains.
    EXPECT_EQ(std::count(filled.Color.begin(), filled.Color.end(), RGB(255, 255, 0)), 256);
}

TEST(ImageList, GetIconOfAMissingImageEmptiesTheIcon)
{
    TImageList list(nullptr);
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    list.AddMasked(bitmap, clNone);
    // The list holds one image, so only index 0 is valid. The values tried are below the range,
    // just past its end and far beyond it.
    for (int index : {-1, 1, 100}) {
        SCOPED_TRACE(index);
        TIcon icon;
        icon.SetHandle(CopyStockIcon(IDI_WINLOGO));
        int changes = 0;
        // Attached after the icon got its handle, so only the change made by GetIcon is counted.
        icon.OnChange = [&](TObject*) { ++changes; };
        list.GetIcon(index, icon);
        EXPECT_TRUE(icon.Empty());
        EXPECT_EQ(changes, 1);
    }
}

TEST(ImageList, IsDestroyedWithItsOwner)
{
    const long before = LiveGdiObjects();
    {
        TComponent owner(nullptr);
        // The owner deletes the list at the end of this block. Deleting it here as well would
        // destroy it twice.
        const auto* list = new TImageList(&owner);
        EXPECT_EQ(owner.ComponentCount(), 1);
        EXPECT_EQ(list->ClassName(), "TImageList");
        EXPECT_EQ(list->Width(), 16);
        EXPECT_EQ(list->Height(), 16);
        // The list holds GDI objects as soon as it is built. Without this check, the equal counts
        // after the block would prove nothing.
        EXPECT_GT(LiveGdiObjects(), before);
    }
    EXPECT_EQ(LiveGdiObjects(), before);
}

// ---------------------------------------------------------------------------------------------
// Common controls and resources

// The version is the one comctl32 itself gives through DllGetVersion, asked here of a library
// loaded by this test: major in the high word, minor in the low.
TEST(ComCtl, VersionIsTheOneComCtl32Reports)
{
    const HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    using TDllGetVersion = HRESULT(CALLBACK*)(DLLVERSIONINFO*);
    const auto getVersion =
        reinterpret_cast<TDllGetVersion>(reinterpret_cast<void (*)()>(GetProcAddress(comctl, "DllGetVersion")));
    ASSERT_NE(getVersion, nullptr);
    DLLVERSIONINFO info{};
    // DllGetVersion reads cbSize to learn which structure it was given, so it has to be set before
    // the call.
    info.cbSize = sizeof info;
    ASSERT_EQ(getVersion(&info), S_OK);
    // The function pointer must not be used after this. The numbers needed below are already
    // copied into `info`.
    FreeLibrary(comctl);

    const DWORD version = GetComCtlVersion();
    ASSERT_NE(version, 0xFFFFFFFFu);
    // As an example, major 5 and minor 82 are packed as 0x00050052.
    EXPECT_EQ(HIWORD(version), info.dwMajorVersion);
    EXPECT_EQ(LOWORD(version), info.dwMinorVersion);
    EXPECT_GE(info.dwMajorVersion, 5u);
}

TEST(Graphics, TextIconCyclesLeaveNoGdiObjects)
{
    const long before = LiveGdiObjects();
    long peak = before;
    for (int i = 0; i < 1000; ++i) {
        TBitmap bitmap;
        bitmap.Canvas().Brush().SetColor(clBlack);
        bitmap.SetSize(16, 16);
        bitmap.Canvas().Font().SetColor(clWhite);
        bitmap.Canvas().Font().SetStyle(fsBold);
        // The remainder keeps the text to one or two digits, so the drawing work stays about the
        // same through the loop.
        bitmap.Canvas().TextOut(1, 1, std::to_string(i % 100));
        const auto list = TImageList::CreateSize(16, 16);
        list->AddMasked(bitmap, clBlack);
        TIcon icon;
        list->GetIcon(0, icon);
        ASSERT_NE(icon.Handle(), nullptr);
        // Measured while the bitmap, the list and the icon of this pass still exist; they are
        // destroyed at the end of the pass.
        peak = std::max(peak, LiveGdiObjects());
    }
    // Shows that the counter does see the objects made in the loop, so the equality below has
    // meaning. A single object left behind per pass would put the final count 1000 above the
    // start.
    EXPECT_GT(peak, before);
    EXPECT_EQ(LiveGdiObjects(), before);
}

} // namespace

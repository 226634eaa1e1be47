// The text tray icon on real GDI: the picture drawn from the text, its fill and transparency with
// and without a background icon, the frame, text placement, line splitting, redraws, errors, leaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/forms/FormReader.h>
#include <zeltatray/base/Handles.h>
#include "support/CodePages.h"
#include "support/IconPixels.h"
#include "support/TextReference.h"
#include "support/TrayFixture.h"
#include <zeltatray/texticon/TextTrayIcon.h>
#include <zeltatray/tray/internal/TrayIconInternals.h>
#include <zeltatray/texticon/internal/TextLines.h>

using namespace zelta;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// A font colour whose inverse is unlike every other colour of these pictures.
constexpr TColor kFontColor = RGB(0x20, 0x40, 0xC0);
constexpr COLORREF kInverseFontColor = RGB(0xDF, 0xBF, 0x3F);

class TextIconTest : public TrayTest {
protected:
    int Modifies() const
    {
        return static_cast<int>(
            std::count_if(Sends().begin(), Sends().end(), [](const TShellSend& s) { return s.Message == NIM_MODIFY; }));
    }
};

TIconPixels IconPixelsOf(const TTextTrayIcon& icon)
{
    return ReadIconPixels(icon.Icon()->Handle());
}

TIconPixels SquarePixelsOf(const TTextTrayIcon& icon)
{
    return ReadBitmapPixels(icon.TextBitmap()->Handle());
}

std::vector<uint8_t> SolidIconFile(int size, COLORREF color)
{
    return MakeIconFile({{size, [color](int, int) { return std::optional<COLORREF>(color); }}});
}

// Three stripes: transparent on the left, the button face in the middle, red on the right.
std::optional<COLORREF> StripedBackgroundPixel(int x, int)
{
    if (x < 5)
        return std::nullopt;
    if (x < 10)
        return ColorToRGB(clBtnFace);
    return kRed;
}

// Compares every pixel of Actual with Expected (transparency, and the colour of opaque pixels);
// reports the first few differences.
void ExpectPixels(const TIconPixels& actual, const std::function<std::pair<bool, COLORREF>(int x, int y)>& expected)
{
    ASSERT_EQ(actual.Width, 16);
    ASSERT_EQ(actual.Height, 16);
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const auto [transparent, color] = expected(x, y);
            const bool ok = actual.TransparentAt(x, y) == transparent && (transparent || actual.ColorAt(x, y) == color);
            if (!ok && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": transparent " << actual.TransparentAt(x, y)
                              << " colour " << std::hex << actual.ColorAt(x, y) << ", expected transparent "
                              << transparent << " colour " << color;
        }
    EXPECT_EQ(wrong, 0);
}

// ---------------------------------------------------------------------------------------------
// The picture

TEST_F(TextIconTest, FillAndTransparencyFollowBackgroundAndColor)
{
    struct Case {
        const char* name;
        bool background;
        TColor color;
        COLORREF fill;
        bool fillTransparentWithoutBackground;
    };
    const COLORREF btnFace = ColorToRGB(clBtnFace);
    const Case cases[] = {
        {"no background, clNone: the text alone", false, clNone, kInverseFontColor, true},
        {"no background, the font colour", false, kFontColor, kInverseFontColor, false},
        {"no background, another colour", false, clBtnFace, btnFace, false},
        {"background, clNone", true, clNone, kInverseFontColor, true},
        {"background, the font colour", true, kFontColor, kInverseFontColor, true},
        // Also every button-face pixel of the background becomes transparent.
        {"background, another colour", true, clBtnFace, btnFace, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTextTrayIcon icon(nullptr);
        icon.Font()->SetColor(kFontColor);
        icon.Font()->SetStyle(fsBold);
        if (c.background) {
            TIcon background;
            background.LoadFromData(MakeIconFile({{16, StripedBackgroundPixel}}));
            icon.SetBackgroundIcon(&background);
        }
        icon.SetColor(c.color);
        icon.SetText("8");

        const TIconPixels square = SquarePixelsOf(icon);
        ASSERT_EQ(square.Width, 16);
        const auto fillCount = std::count(square.Color.begin(), square.Color.end(), c.fill);
        EXPECT_GT(fillCount, 150) << "the square is filled with the expected colour";
        EXPECT_LT(fillCount, 256) << "the text is drawn";

        ExpectPixels(IconPixelsOf(icon), [&](int x, int y) -> std::pair<bool, COLORREF> {
            const COLORREF drawn = square.ColorAt(x, y);
            if (drawn != c.fill)
                return {false, drawn}; // text
            if (!c.background)
                return {c.fillTransparentWithoutBackground, c.fill};
            const std::optional<COLORREF> below = StripedBackgroundPixel(x, y);
            if (!below || *below == c.fill)
                return {true, 0};
            return {false, *below};
        });
    }
}

TEST_F(TextIconTest, FillIsTheInverseFontColorForClNoneAndForTheFontColorItself)
{
    struct Case {
        TColor font;
        TColor color;
    };
    const Case cases[] = {
        {clWindowText, clNone}, {clWindowText, clWindowText}, {kFontColor, clNone}, {kFontColor, kFontColor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "font " << c.font << " colour " << c.color);
        TTextTrayIcon icon(nullptr);
        icon.Font()->SetColor(c.font);
        icon.SetColor(c.color);
        icon.PaintText();
        const COLORREF inverse = ColorToRGB(c.font) ^ 0xFFFFFF;
        EXPECT_EQ(static_cast<COLORREF>(icon.TransparentColor()), inverse);
        EXPECT_EQ(SquarePixelsOf(icon).ColorAt(0, 0), inverse);
    }
}

TEST_F(TextIconTest, BorderIsDrawnOverTheText)
{
    TTextTrayIcon icon(nullptr);
    icon.Font()->SetColor(clBlack);
    icon.Font()->SetHeight(-24);
    icon.Font()->SetStyle(fsBold);
    icon.SetColor(clWhite);
    icon.SetBorderColor(clRed);
    icon.SetText("MW");
    auto onEdge = [](int x, int y) { return x == 0 || y == 0 || x == 15 || y == 15; };

    // Without the frame the text reaches the edge, so the frame below really covers text.
    const TIconPixels plain = IconPixelsOf(icon);
    int edgeText = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            edgeText += onEdge(x, y) && plain.ColorAt(x, y) != RGB(255, 255, 255);
    ASSERT_GT(edgeText, 0);

    icon.SetBorder(true);
    const TIconPixels framed = IconPixelsOf(icon);
    ExpectPixels(framed, [&](int x, int y) -> std::pair<bool, COLORREF> {
        return {false, onEdge(x, y) ? kRed : plain.ColorAt(x, y)};
    });
}

// The picture as an image list composes it from the same square: the background added to a list
// and drawn over the fill, the square drawn over it without its fill, then the result added masked
// by the fill colour and taken out as an icon. The component makes it without a list; this holds
// the two to the same pixels, the colour under transparent pixels included (the shell draws it).
TIconPixels ImageListPicture(const TTextTrayIcon& icon, COLORREF fill)
{
    auto list = TImageList::CreateSize(16, 16);
    TIcon picture;
    if (icon.BackgroundIcon()->Empty()) {
        list->AddMasked(*icon.TextBitmap(), icon.TransparentColor());
        list->GetIcon(0, picture);
        return ReadIconPixels(picture.Handle());
    }
    list->AddIcon(*icon.BackgroundIcon());
    TBitmap merged;
    merged.Canvas().Brush().SetColor(static_cast<TColor>(fill));
    list->GetBitmap(0, merged);
    TBitmap text;
    text.Assign(icon.TextBitmap());
    text.SetTransparent(true);
    text.SetTransparentColor(icon.TransparentColor());
    merged.Canvas().Draw(0, 0, text);
    list->AddMasked(merged, static_cast<TColor>(fill));
    list->GetIcon(1, picture);
    return ReadIconPixels(picture.Handle());
}

TEST_F(TextIconTest, PictureIsTheOneAnImageListComposes)
{
    struct Case {
        const char* name;
        TColor color;
        bool border;
        std::function<void(TIcon&)> background; // none when empty
    };
    const Case cases[] = {
        {"text alone, clNone", clNone, false, {}},
        {"text on the button face", clBtnFace, false, {}},
        {"text on white, framed", clWhite, true, {}},
        {"striped background, clNone", clNone, false,
         [](TIcon& b) {
             b.LoadFromData(MakeIconFile({{16, StripedBackgroundPixel}}));
         }},
        {"striped background, button face", clBtnFace, false,
         [](TIcon& b) {
             b.LoadFromData(MakeIconFile({{16, StripedBackgroundPixel}}));
         }},
        {"larger background", clNone, true, [](TIcon& b) { b.LoadFromData(SolidIconFile(32, kBlue)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTextTrayIcon icon(nullptr);
        icon.Font()->SetColor(kFontColor);
        if (c.background) {
            TIcon background;
            c.background(background);
            icon.SetBackgroundIcon(&background);
        }
        icon.SetBorder(c.border);
        icon.SetColor(c.color);
        icon.SetText("7");
        const COLORREF fill = c.color == clNone ? kInverseFontColor : ColorToRGB(c.color);
        const TIconPixels expected = ImageListPicture(icon, fill);
        const TIconPixels actual = IconPixelsOf(icon);
        ASSERT_EQ(actual.Width, 16);
        EXPECT_EQ(actual.Transparent, expected.Transparent);
        EXPECT_EQ(actual.Color, expected.Color);
    }
}

TEST_F(TextIconTest, CreatedInCodeHasNoPictureUntilAPropertyIsWritten)
{
    TTextTrayIcon icon(nullptr);
    EXPECT_TRUE(icon.Icon()->Empty());
    EXPECT_TRUE(icon.TextBitmap()->Empty());
    EXPECT_EQ(Modifies(), 0);

    icon.SetBorder(false);
    const TIconPixels pixels = IconPixelsOf(icon);
    ASSERT_EQ(pixels.Width, 16);
    EXPECT_EQ(pixels.ColorAt(0, 0), ColorToRGB(clBtnFace));
    EXPECT_EQ(pixels.TransparentCount(), 0);
}

// A descendant that wants the stock logo as background gets it in a designer, through the
// constructor that takes the answer.
class TLogoTextIcon : public TTextTrayIcon {
public:
    explicit TLogoTextIcon(TComponent* AOwner) : TTextTrayIcon(AOwner, true) { }
    bool WantsDefaultBackground() override { return true; }
};

TEST_F(TextIconTest, InADesignerOnlyADescendantWantingItGetsTheLogoBackground)
{
    TComponent form(nullptr);
    form.SetDesigning(true);
    auto* plain = new TTextTrayIcon(&form); // owned by the form
    auto* logo = new TLogoTextIcon(&form);
    EXPECT_TRUE(plain->BackgroundIcon()->Empty());
    EXPECT_TRUE(plain->Icon()->Empty());
    EXPECT_FALSE(logo->BackgroundIcon()->Empty());
    EXPECT_EQ(IconPixelsOf(*logo).Width, 16);
}

// ---------------------------------------------------------------------------------------------
// Placement

// Measures with given sizes and records where each line goes (and still draws it).
class TMeasuredTextIcon : public TTextTrayIcon {
public:
    using TTextTrayIcon::TTextTrayIcon;

    struct TPlaced {
        int X;
        int Y;
        std::string Line;
        bool operator==(const TPlaced&) const = default;
    };

    std::map<std::string, int> Widths; // unlisted lines are 7 wide
    int Height = 13;
    std::vector<TPlaced> Placed;

protected:
    int LineWidth(const TCanvas&, const std::string& Line) const override
    {
        const auto found = Widths.find(Line);
        return found == Widths.end() ? 7 : found->second;
    }
    int LineHeight(const TCanvas&, const std::string&) const override { return Height; }
    void DrawLine(TCanvas& Canvas, int X, int Y, const std::string& Line) override
    {
        Placed.push_back({X, Y, Line});
        TTextTrayIcon::DrawLine(Canvas, X, Y, Line);
    }
};

std::ostream& operator<<(std::ostream& out, const TMeasuredTextIcon::TPlaced& p)
{
    return out << "'" << p.Line << "' at " << p.X << "," << p.Y;
}

TEST_F(TextIconTest, LinesAreCentredInFifteenPixelsThenOffset)
{
    struct Case {
        const char* text;
        int width;
        int offsetX;
        int lineDistance;
        std::vector<TMeasuredTextIcon::TPlaced> expected;
    };
    const Case cases[] = {
        {"A", 7, 0, 0, {{4, 1, "A"}}},
        {"A", 7, -2, 0, {{2, 1, "A"}}},
        {"A", 20, 0, 0, {{-2, 1, "A"}}},                // wider than the square: starts left of it
        {"A\rB", 7, 0, 0, {{4, -5, "A"}, {4, 8, "B"}}}, // (15 - 26) / 2 rounds toward zero
        {"A\rB", 7, 0, -5, {{4, 0, "A"}, {4, 8, "B"}}}, // lines 8 apart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " width " << c.width << " offset " << c.offsetX << " distance "
                                        << c.lineDistance);
        TMeasuredTextIcon icon(nullptr);
        icon.Widths["A"] = c.width;
        icon.Options()->SetOffsetX(c.offsetX);
        icon.Options()->SetLineDistance(c.lineDistance);
        icon.Placed.clear();
        icon.SetText(c.text);
        EXPECT_EQ(icon.Placed, c.expected);
    }
}

// A text of any number of lines draws only the lines that can appear in the square, each where
// the whole block puts it. Worked by hand, with lines 13 high, "step" the line height plus the
// distance: the block of n lines is n * step high and starts at (15 - n * step) / 2 (rounded toward
// zero) plus the offset; line i is at start + i * step, and shows when it meets one of the rows
// 0..15 (-13 < y < 16).
TEST_F(TextIconTest, OnlyTheLinesThatCanAppearAreDrawn)
{
    using TPlaced = TMeasuredTextIcon::TPlaced;
    struct Case {
        int lines;
        int lineDistance;
        int offsetY;
        std::vector<TPlaced> expected;
    };
    const Case cases[] = {
        // step 13, start (15 - 2600013) / 2 = -1299999: the middle line 100000 at 1, as one line is.
        {200001, 0, 0, {{4, -12, "99999"}, {4, 1, "100000"}, {4, 14, "100001"}}},
        // start -649999: line 50000 at 1.
        {200001, 0, 650000, {{4, -12, "49999"}, {4, 1, "50000"}, {4, 14, "50001"}}},
        // step -13, start (15 + 2600013) / 2 = 1300014: line 100000 at 14, each next one 13 higher.
        {200001, -26, 0, {{4, 14, "100000"}, {4, 1, "100001"}, {4, -12, "100002"}}},
        // step 53, start -5300019 - 7 = -5300026: line 100000 at -26, line 100001 at 27, none between.
        {200001, 40, -7, {}},
        // step 0: every line at 15 / 2 = 7.
        {3, -13, 0, {{4, 7, "0"}, {4, 7, "1"}, {4, 7, "2"}}},
        {7, -13, 100, {}}, // all at 107
        // The whole block off the square: the last line at -699999, the first at 700001, the
        // nearest at 700014.
        {200001, 0, -2000000, {}},
        {200001, 0, 2000000, {}},
        {200001, -26, 2000000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, distance " << c.lineDistance << ", offset "
                                        << c.offsetY);
        std::string text;
        for (int i = 0; i < c.lines; ++i)
            text += (i ? "\r" : "") + std::to_string(i);
        TMeasuredTextIcon icon(nullptr);
        ASSERT_EQ(icon.Height, 13) << "the table's line height";
        icon.Options()->SetLineDistance(c.lineDistance);
        icon.Options()->SetOffsetY(c.offsetY);
        icon.Placed.clear();
        icon.SetText(text);
        EXPECT_EQ(icon.Placed, c.expected);
    }
}

// The square the text icon draws for one line: 16x16 filled white, the text in black Tahoma of
// height -9, drawn with the wide API alone.
TIconPixels DrawnWithTheWideApi(const std::wstring& text)
{
    return DrawTextReference(16, {L"Tahoma", -9, false, {text}, 0, 0, 0, 0, RGB(255, 255, 255)}, RGB(0, 0, 0));
}

// The icon's text is in the program's code page, whatever the system's is: a Russian word is drawn
// as that word, pixel for pixel what the wide API draws with the same font, in code page 1251 and in
// UTF-8 alike.
TEST_F(TextIconTest, RussianTextIsDrawnAsItsCharactersInTheProgramsCodePage)
{
    const std::wstring word = L"Мир";
    const TIconPixels expected = DrawnWithTheWideApi(word);
    ASSERT_EQ(expected.Width, 16);
    ASSERT_GT(
        std::count_if(expected.Color.begin(), expected.Color.end(), [](COLORREF c) { return c != RGB(255, 255, 255); }),
        10)
        << "the word has ink";
    // Not a picture any text would give: the same bytes read in the system's code page look otherwise.
    const std::wstring misread = FromCodePage(InCodePage(word, 1251), GetACP());
    ASSERT_NE(misread, word);
    EXPECT_NE(DrawnWithTheWideApi(misread).Color, expected.Color);

    for (UINT codePage : {1251u, static_cast<UINT>(CP_UTF8)}) {
        SCOPED_TRACE(codePage);
        const TProgramCodePageScope scope(codePage);
        const std::string text = InCodePage(word, codePage);
        ASSERT_FALSE(text.empty());
        TTextTrayIcon icon(nullptr);
        icon.Font()->SetName("Tahoma");
        icon.Font()->SetHeight(-9);
        icon.Font()->SetColor(clBlack);
        icon.SetColor(clWhite);
        icon.SetText(text);
        const TIconPixels drawn = SquarePixelsOf(icon);
        ASSERT_EQ(drawn.Width, 16);
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (drawn.ColorAt(x, y) != expected.ColorAt(x, y) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << drawn.ColorAt(x, y)
                                  << ", the wide API drew " << expected.ColorAt(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(TextSplitting, CarriageReturnsSeparateLinesAndNothingElseDoes)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"ABC", {"ABC"}},     {"", {""}},       {"AB\r\nCD", {"AB", "\nCD"}},
        {"AB\r", {"AB", ""}}, {"\r", {"", ""}}, {"A\r\rB", {"A", "", "B"}},
    };
    TTextTrayIcon icon(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        icon.SetText(c.text);
        std::vector<std::string> lines{"left over"};
        SplitLines(icon.Text(), lines);
        EXPECT_EQ(lines, c.lines);
    }
    EXPECT_EQ(FirstLine("AB\rCD\rEF"), "AB");
    EXPECT_EQ(FirstLine("ABC"), "ABC");
    EXPECT_EQ(FirstLine("\rX"), "");
}

// ---------------------------------------------------------------------------------------------
// Redraws

TEST_F(TextIconTest, EveryTextWriteRedrawsButAnUnchangedOffsetDoesNot)
{
    TTextTrayIcon icon(nullptr);
    icon.SetIconVisible(true); // a redraw reaches the shell as a modify of the shown icon
    icon.SetText("5");
    ClearSends();
    icon.SetText("5");
    icon.SetText("5");
    EXPECT_EQ(Modifies(), 2);

    ClearSends();
    icon.Options()->SetOffsetX(0);
    EXPECT_EQ(Modifies(), 0);
    icon.Options()->SetOffsetX(3);
    EXPECT_EQ(Modifies(), 1);
}

TEST_F(TextIconTest, TextWriteStopsCycling)
{
    TImageList list(nullptr, 16, 16);
    TIcon red;
    red.LoadFromData(SolidIconFile(16, kRed));
    list.AddIcon(red);
    list.AddIcon(red);
    TTextTrayIcon icon(nullptr); // destroyed before the list it borrows
    icon.SetIconList(&list);
    icon.SetCycleInterval(50);
    icon.SetCycleIcons(true);
    ASSERT_TRUE(TTrayIconInternals::IconCycleTimer(icon).Active());

    icon.SetText("1");
    EXPECT_FALSE(icon.CycleIcons());
    EXPECT_FALSE(TTrayIconInternals::IconCycleTimer(icon).Active());
    EXPECT_EQ(IconPixelsOf(icon).ColorAt(0, 0), ColorToRGB(clBtnFace)) << "the text square, not the list's image";
}

// ---------------------------------------------------------------------------------------------
// Background icons

TEST_F(TextIconTest, LargerBackgroundIsFittedAndSmallerIsRefused)
{
    TTextTrayIcon icon(nullptr);
    icon.SetIconVisible(true); // a redraw reaches the shell as a modify of the shown icon
    icon.SetColor(clNone);
    TIcon large;
    large.LoadFromData(SolidIconFile(32, kBlue));
    icon.SetBackgroundIcon(&large);
    const TIconPixels fitted = IconPixelsOf(icon);
    ASSERT_EQ(fitted.Width, 16);
    EXPECT_EQ(fitted.ColorAt(0, 0), kBlue);
    EXPECT_EQ(fitted.ColorAt(15, 15), kBlue);
    EXPECT_EQ(fitted.TransparentCount(), 0);

    TIcon smallIcon;
    smallIcon.LoadFromData(SolidIconFile(8, kRed));
    ClearSends();
    try {
        icon.SetBackgroundIcon(&smallIcon);
        ADD_FAILURE() << "an 8x8 background was accepted";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Invalid image size");
    }
    const TIconPixels kept = IconPixelsOf(icon);
    EXPECT_EQ(kept.Color, fitted.Color);
    EXPECT_EQ(kept.Transparent, fitted.Transparent);
    EXPECT_EQ(Modifies(), 0);
}

// ---------------------------------------------------------------------------------------------
// Options

TEST_F(TextIconTest, OptionsWriteCopiesTheValuesAndRedrawsOnceWithAllOfThem)
{
    TMeasuredTextIcon icon(nullptr);
    icon.SetIconVisible(true); // a redraw reaches the shell as a modify of the shown icon
    icon.SetText("A\rB");
    TOffsetOptions* own = icon.Options();

    TOffsetOptions source;
    int sourceChanges = 0;
    source.SetOffsetX(1);
    source.SetOffsetY(2);
    source.SetLineDistance(3);
    source.OnChange = [&](TObject*) { ++sourceChanges; };
    icon.Placed.clear();
    ClearSends();
    icon.SetOptions(&source);

    // One redraw, after the three values were in place: line height 13 + 3, top (15 - 32) / 2 + 2.
    EXPECT_EQ(Modifies(), 1);
    EXPECT_EQ(sourceChanges, 0);
    const std::vector<TMeasuredTextIcon::TPlaced> expected{{5, -6, "A"}, {5, 10, "B"}};
    EXPECT_EQ(icon.Placed, expected);

    // The component kept its own options, still watched: a later change redraws.
    EXPECT_EQ(icon.Options(), own);
    ClearSends();
    source.SetOffsetX(9);
    EXPECT_EQ(Modifies(), 0);
    own->SetOffsetX(9);
    EXPECT_EQ(Modifies(), 1);
}

TEST_F(TextIconTest, OptionsWriteOfNothingFailsAndChangesNothing)
{
    TTextTrayIcon icon(nullptr);
    icon.SetIconVisible(true); // a redraw reaches the shell as a modify of the shown icon
    icon.Options()->SetOffsetX(4);
    ClearSends();
    try {
        icon.SetOptions(nullptr);
        ADD_FAILURE() << "nullptr was accepted";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a nil to a TOffsetOptions");
    }
    EXPECT_EQ(icon.Options()->OffsetX(), 4);
    EXPECT_EQ(Modifies(), 0);

    try {
        icon.Options()->Assign(nullptr);
        ADD_FAILURE() << "Assign(nullptr) was accepted";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a nil to a TOffsetOptions");
    }
}

// A refused background is not kept: the next writes draw over the previous background as before.
TEST_F(TextIconTest, ARefusedBackgroundLeavesThePreviousOneForLaterDrawing)
{
    TTextTrayIcon icon(nullptr);
    icon.SetIconVisible(true); // a redraw reaches the shell as a modify of the shown icon
    icon.SetColor(clNone);
    TIcon blue;
    blue.LoadFromData(SolidIconFile(16, kBlue));
    icon.SetBackgroundIcon(&blue);
    TIcon smallIcon;
    smallIcon.LoadFromData(SolidIconFile(8, kRed));
    EXPECT_THROW(icon.SetBackgroundIcon(&smallIcon), EInvalidOperation);

    ClearSends();
    EXPECT_NO_THROW(icon.SetText("B"));
    EXPECT_NO_THROW(icon.SetBorder(true));
    EXPECT_EQ(Modifies(), 2);
    const TIconPixels pixels = IconPixelsOf(icon);
    ASSERT_EQ(pixels.Width, 16);
    EXPECT_EQ(pixels.ColorAt(8, 1), kBlue) << "drawn over the previous background";
}

// ---------------------------------------------------------------------------------------------
// Reading from a form text

TEST_F(TextIconTest, FormTextAppliesTheStoredProperties)
{
    std::string background;
    for (uint8_t b : SolidIconFile(16, kBlue)) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        background += hex;
    }
    TComponent root(nullptr);
    ReadComponentText(&root,
                      "object Root: TComponent\n"
                      "  object TextTray1: TTextTrayIcon\n"
                      "    Hint = 'inherited'\n"
                      "    BackgroundIcon.Data = {" +
                          background +
                          "}\n"
                          "    Text = 'A'#13'B'\n"
                          "    Font.Charset = DEFAULT_CHARSET\n"
                          "    Font.Color = clBlack\n"
                          "    Font.Height = -9\n"
                          "    Font.Name = 'Tahoma'\n"
                          "    Font.Style = [fsBold, fsItalic]\n"
                          "    Color = clWhite\n"
                          "    Border = True\n"
                          "    BorderColor = clRed\n"
                          "    Options.OffsetX = 1\n"
                          "    Options.OffsetY = -1\n"
                          "    Options.LineDistance = -2\n"
                          "  end\n"
                          "end\n");
    auto* icon = dynamic_cast<TTextTrayIcon*>(root.FindComponent("TextTray1"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Hint(), "inherited");
    EXPECT_EQ(icon->Text(), "A\rB");
    EXPECT_EQ(icon->Font()->Style(), TFontStyles{fsBold | fsItalic});
    EXPECT_EQ(icon->Font()->Height(), -9);
    EXPECT_EQ(icon->Options()->LineDistance(), -2);

    // The picture: a red frame around black text over the blue background.
    const TIconPixels pixels = IconPixelsOf(*icon);
    ASSERT_EQ(pixels.Width, 16);
    int frame = 0, behind = 0, text = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const COLORREF c = pixels.ColorAt(x, y);
            const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
            frame += edge && c == kRed;
            behind += !edge && c == kBlue;
            text += !edge && c == RGB(0, 0, 0);
        }
    EXPECT_EQ(frame, 60);
    EXPECT_GT(behind, 100);
    EXPECT_GT(text, 4);
}

// ---------------------------------------------------------------------------------------------
// Resources

// The count is exact after every redraw, so a leak of one object shows at the redraw that leaks it;
// 300 redraws go three times through 100 texts, one and two digits wide.
TEST_F(TextIconTest, RedrawsLeaveNoGdiObjects)
{
    // The shell is not what this measures: sends are answered here, so the loop stays fast.
    Shell().NotifyIcon = [](DWORD, const TNotifyIconData&) { return true; };
    TTextTrayIcon icon(nullptr);
    icon.SetText("0");
    const long before = LiveGdiObjects();
    for (int i = 1; i <= 300; ++i) {
        icon.SetText(std::to_string(i % 100));
        ASSERT_EQ(LiveGdiObjects(), before) << "after redraw " << i;
    }
    EXPECT_EQ(IconPixelsOf(icon).Width, 16);
}

} // namespace

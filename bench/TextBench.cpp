// The text icon's redraw on a text change, against a raw GDI routine that draws the identical
// picture: one memory DC and DIB section, the font made once, the text centred, the fill colour
// masked, CreateIconIndirect, the previous icon destroyed. The shell is not part of this figure.
#include <windows.h>

#include <cstring>
#include <string>

#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/shell/Shell.h>
#include <zeltatray/texticon/TextTrayIcon.h>

#include "BenchCore.h"
#include "Figures.h"
#include "support/IconPixels.h"

using namespace zelta;

namespace bench {

namespace {

constexpr int kSquare = 16;

class TRawTextIcon {
public:
    TRawTextIcon()
        : font_(CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif")),
          textColor_(GetSysColor(COLOR_WINDOWTEXT)), fillColor_(textColor_ ^ 0xFFFFFF),
          fill_(CreateSolidBrush(fillColor_))
    {
    }
    ~TRawTextIcon()
    {
        if (icon_)
            DestroyIcon(icon_);
        DeleteObject(fill_);
        DeleteObject(font_);
    }
    HICON Icon() const { return icon_; }

    void Draw(const std::string& text)
    {
        const BITMAPINFO info = Rgb24DibInfo(kSquare, kSquare);
        void* bits = nullptr;
        HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ oldBitmap = SelectObject(dc, colour);
        const RECT all{0, 0, kSquare, kSquare};
        FillRect(dc, &all, fill_);
        HGDIOBJ oldFont = SelectObject(dc, font_);
        SIZE size{};
        GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, fillColor_);
        SetTextColor(dc, textColor_);
        TextOutA(dc, (15 - size.cx) / 2, (15 - size.cy) / 2, text.data(), static_cast<int>(text.size()));
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteDC(dc);
        GdiFlush();
        // The fill becomes transparent: black in the colour half, a set bit in the mask.
        BYTE maskBits[kSquare * 2] = {};
        const int stride = (kSquare * 3 + 3) & ~3;
        for (int y = 0; y < kSquare; ++y) {
            BYTE* row = static_cast<BYTE*>(bits) + (kSquare - 1 - y) * stride;
            for (int x = 0; x < kSquare; ++x) {
                BYTE* p = row + x * 3;
                if (RGB(p[2], p[1], p[0]) == fillColor_) {
                    p[0] = p[1] = p[2] = 0;
                    maskBits[y * 2 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
                }
            }
        }
        HBITMAP mask = CreateBitmap(kSquare, kSquare, 1, 1, maskBits);
        ICONINFO iconInfo{TRUE, 0, 0, mask, colour};
        HICON next = CreateIconIndirect(&iconInfo);
        DeleteObject(mask);
        DeleteObject(colour);
        if (icon_)
            DestroyIcon(icon_);
        icon_ = next;
    }

private:
    HFONT font_;
    COLORREF textColor_;
    COLORREF fillColor_;
    HBRUSH fill_;
    HICON icon_ = nullptr;
};

} // namespace

void TextFigures()
{
    const TShellApi saved = Shell();
    int sends = 0;
    Shell().NotifyIcon = [&sends](DWORD, const TNotifyIconData&) {
        ++sends;
        return true;
    };
    {
        TTextTrayIcon icon(nullptr);
        icon.SetColor(clNone); // the fill shows the tray through: the masked way, the costlier one
        icon.SetText("00");
        TRawTextIcon raw;
        const std::string texts[2] = {"12", "34"};
        int turn = 0;
        int rawTurn = 0;
        TRow row = Compare(
            "text redraw: TTextTrayIcon text change (no shell)", Sized(2000, 5),
            [&] { icon.SetText(texts[++turn & 1]); }, [&] { raw.Draw(texts[++rawTurn & 1]); });
        for (const char* text : {"42", "8", "MW"}) {
            icon.SetText(text);
            raw.Draw(text);
            const TIconPixels drawn = ReadIconPixels(icon.Icon()->Handle());
            if (drawn.Color.empty() || drawn != ReadIconPixels(raw.Icon()))
                Fail(std::string("the text icon's pixels differ from the raw routine's for ") + text);
        }
        row.Note = "identical pixels checked";
        Add(std::move(row));
    }
    {
        // Only the lines the square can show cost anything: a text of 200,000 line breaks against one
        // of ten lines, both redrawn by a change of their first line. The baseline here is the
        // project itself at the small size; a ratio near 1 is the figure asked for.
        const auto lines = [](int Count, char First) {
            std::string text(1, First);
            for (int i = 1; i < Count; ++i)
                text += "\r" + std::to_string(i % 10);
            return text;
        };
        const std::string many[2] = {lines(200001, 'A'), lines(200001, 'B')};
        const std::string ten[2] = {lines(10, 'A'), lines(10, 'B')};
        TTextTrayIcon manyIcon(nullptr);
        TTextTrayIcon tenIcon(nullptr);
        int turn = 0;
        int tenTurn = 0;
        TRow row = Compare(
            "text redraw: 200,000 line breaks vs 10 lines (both the project)", Sized(200, 2),
            [&] { manyIcon.SetText(many[++turn & 1]); }, [&] { tenIcon.SetText(ten[++tenTurn & 1]); });
        row.Note = "baseline: the same icon with a ten-line text";
        Add(std::move(row));
    }
    Shell() = saved;
}

} // namespace bench

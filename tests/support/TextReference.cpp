/*
 * Draws text lines and a border with plain GDI calls into a 24-bit DIB section, then returns its
 * pixels. The background goes first, the text over it and the frames last, so a border covers any
 * text it meets. One line is centred by its own height, while several share a fixed line pitch.
 */
#include "support/TextReference.h"

#include <zeltatray/base/Handles.h>

using namespace zelta;

TIconPixels DrawTextReference(int Side, const TTextReference& r, COLORREF TextColor, COLORREF BorderColor)
{
    const BITMAPINFO info = Rgb24DibInfo(Side, Side);
    void* bits = nullptr;
    const TBitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const TMemoryDC dc(CreateCompatibleDC(nullptr));
    {
        // The inner scope ends the selections before the pixels are read: GetDIBits, for one,
        // requires a bitmap that is not selected into a DC.
        const TSelectGuard selectBitmap(dc.get(), bitmap.get());
        const TBrushHandle fill(CreateSolidBrush(r.Fill));
        const RECT all{0, 0, Side, Side};
        FillRect(dc.get(), &all, fill.get());
        const TFontHandle font(CreateFontW(r.FontHeight, 0, 0, 0, r.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                           DEFAULT_PITCH | FF_DONTCARE, r.Face));
        const TSelectGuard selectFont(dc.get(), font.get());
        SetBkMode(dc.get(), OPAQUE);
        SetBkColor(dc.get(), r.Fill);
        SetTextColor(dc.get(), TextColor);
        auto extent = [&](const std::wstring& text) {
            SIZE size{};
            GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
            return size;
        };
        if (r.Lines.size() == 1) {
            const SIZE size = extent(r.Lines[0]);
            // With Side 16 and text 7 wide, the left edge is (15 - 7) / 2 = 4, before the offset.
            TextOutW(dc.get(), (Side - 1 - size.cx) / 2 + r.OffsetX, (Side - 1 - size.cy) / 2 + r.OffsetY,
                     r.Lines[0].c_str(), static_cast<int>(r.Lines[0].size()));
        } else if (r.Lines.size() > 1) {
            // The second line's height, measured with a carriage return in front, sets the pitch
            // for all lines. With Side 32, two lines and a pitch of 13, top is (31 - 26) / 2 = 2
            // and the lines start at 2 and 15.
            const int height = extent(L"\r" + r.Lines[1]).cy + r.LineDistance;
            const int count = static_cast<int>(r.Lines.size());
            const int top = (Side - 1 - count * height) / 2 + r.OffsetY;
            for (int i = 0; i < count; ++i)
                TextOutW(dc.get(), (Side - 1 - extent(r.Lines[i]).cx) / 2 + r.OffsetX, top + i * height,
                         r.Lines[i].c_str(), static_cast<int>(r.Lines[i].size()));
        }
        const TBrushHandle border(CreateSolidBrush(BorderColor));
        for (int i = 0; i < r.BorderWidth; ++i) {
            // FrameRect draws one pixel thick, so each pass moves inward: for Side 16, first 0 to
            // 16, then 1 to 15.
            const RECT frame{i, i, Side - i, Side - i};
            FrameRect(dc.get(), &frame, border.get());
        }
    }
    return ReadBitmapPixels(bitmap.get());
}

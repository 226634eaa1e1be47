/*
 * Keeps a font as plain values and builds the GDI font only when Handle is called. A setter
 * ignores an equal value; otherwise it stores the new one and drops the cached font before raising
 * OnChange, so a handler that reads Handle gets the new look. An HFONT obtained earlier must
 * therefore be fetched again after a change.
 */
#include <zeltatray/graphics/Font.h>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Text.h>
#include <zeltatray/base/Events.h>

namespace zelta {

void TFont::SetName(const std::string& Value)
{
    if (Value == name_)
        return;
    name_ = Value;
    Changed();
}

void TFont::SetHeight(int Value)
{
    if (Value == height_)
        return;
    height_ = Value;
    Changed();
}

int TFont::Size() const
{
    // Height -11 gives 8 (8.25 rounded); a positive cell height gives a negative size.
    return -MulDiv(height_, 72, 96);
}

void TFont::SetSize(int Value)
{
    // 9 points become height -12.
    SetHeight(-MulDiv(Value, 96, 72));
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value == style_)
        return;
    style_ = Value;
    Changed();
}

void TFont::SetColor(TColor Value)
{
    if (Value == color_)
        return;
    color_ = Value;
    Changed();
}

void TFont::SetCharset(BYTE Value)
{
    if (Value == charset_)
        return;
    charset_ = Value;
    Changed();
}

HFONT TFont::Handle() const
{
    if (!handle_) {
        LOGFONTW font{};
        font.lfHeight = height_;
        font.lfWeight = (style_ & fsBold) ? FW_BOLD : FW_NORMAL;
        font.lfItalic = (style_ & fsItalic) != 0;
        font.lfUnderline = (style_ & fsUnderline) != 0;
        font.lfStrikeOut = (style_ & fsStrikeOut) != 0;
        font.lfCharSet = charset_;
        font.lfOutPrecision = OUT_DEFAULT_PRECIS;
        font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        font.lfQuality = DEFAULT_QUALITY;
        font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
        // A face name is at most LF_FACESIZE - 1 characters; a longer one names no font anyway.
        const std::wstring face = ToWide(name_);
        // copy adds no terminator; the zeroed struct leaves the last element 0.
        face.copy(font.lfFaceName, LF_FACESIZE - 1);
        handle_.reset(CreateFontIndirectW(&font));
        // A failure leaves handle_ empty, so the next call tries again.
        if (!handle_)
            RaiseLastOSError("Cannot create the font " + name_);
    }
    return handle_.get();
}

void TFont::Assign(const TPersistent* Source)
{
    const auto* font = dynamic_cast<const TFont*>(Source);
    if (!font) {
        // A null Source also ends up here.
        TPersistent::Assign(Source);
        return;
    }
    if (font == this)
        return;
    // Written directly, since each setter could raise its own OnChange.
    name_ = font->name_;
    height_ = font->height_;
    style_ = font->style_;
    color_ = font->color_;
    charset_ = font->charset_;
    // One notice for the whole copy, the font remade on next use.
    handle_.reset();
    Raise(OnChange, this);
}

void TFont::Changed()
{
    handle_.reset(); // remade with the new values on next use
    Raise(OnChange, this);
}

} // namespace zelta

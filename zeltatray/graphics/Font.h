#pragma once
/// \file
/// A font description that makes its GDI font on first use, held by a Handles.h owner.
#include <windows.h>

#include <string>

#include <zeltatray/graphics/Colors.h>
#include <zeltatray/base/Component.h>
#include <zeltatray/base/Handles.h>

namespace zelta {

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

class TFont : public TPersistent {
public:
    TFont() = default;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    std::string ClassName() const override { return "TFont"; }

    /// The face name, in the program's code page.
    const std::string& Name() const { return name_; }
    void SetName(const std::string& Value);
    /// Character height in pixels (negative) or cell height (positive), as in LOGFONT.
    int Height() const { return height_; }
    void SetHeight(int Value);
    /// Points at 96 pixels per inch: Size = -Height * 72 / 96, rounded.
    int Size() const;
    void SetSize(int Value);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    BYTE Charset() const { return charset_; }
    void SetCharset(BYTE Value);

    /// The font, made on first use and remade after a change. The font keeps ownership.
    HFONT Handle() const;

    /// From a TFont: copies name, height, style, colour and charset, then one OnChange.
    void Assign(const TPersistent* Source) override;

    /// Called, with this font as Sender, after a setter changed a value.
    TNotifyEvent OnChange;

private:
    void Changed();

    std::string name_ = "MS Sans Serif";
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    BYTE charset_ = DEFAULT_CHARSET;
    mutable TFontHandle handle_;   ///< owned; made on demand
};

} // namespace zelta

#pragma once
/// \file
/// A font description that makes its GDI font on first use, held by a Handles.h owner.
#include <windows.h>

#include <string>

#include <zeltatray/graphics/Colors.h>
#include <zeltatray/base/Component.h>
#include <zeltatray/base/Handles.h>

namespace zelta {

/// A font's style bits.
enum TFontStyle : unsigned {
    fsBold = 1,
    /**< bold (FW_BOLD) */ fsItalic = 2,
    /**< italic */ fsUnderline = 4,
    /**< underlined */ fsStrikeOut = 8 /**< struck out */
};
/// A set of TFontStyle bits, or'ed together; 0 for a regular font.
using TFontStyles = unsigned;

/// A font's description (face, height, style, colour, character set) and the GDI font made from it;
/// every change reports through OnChange. Not copyable: Assign copies the values.
class TFont : public TPersistent {
public:
    /// "MS Sans Serif", height -11 (8 points at 96 DPI), clWindowText, DEFAULT_CHARSET, no style;
    /// no GDI font is made until Handle is read.
    TFont() = default;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    std::string ClassName() const override { return "TFont"; }

    /// The face name, in the program's code page.
    const std::string& Name() const { return name_; }
    /// Sets Name ("MS Sans Serif" by default); a change raises OnChange.
    void SetName(const std::string& Value);
    /// Character height in pixels (negative) or cell height (positive), as in LOGFONT.
    int Height() const { return height_; }
    /// Sets Height (-11 by default: 8 points at 96 DPI); a change raises OnChange.
    void SetHeight(int Value);
    /// Points at 96 pixels per inch: Size = -Height * 72 / 96, rounded.
    int Size() const;
    /// Sets Height from Value points at 96 DPI: Height = -Value * 96 / 72, rounded.
    void SetSize(int Value);
    /// The style bits (TFontStyle); 0 by default.
    TFontStyles Style() const { return style_; }
    /// Sets Style; a change raises OnChange.
    void SetStyle(TFontStyles Value);
    /// The text's colour; clWindowText by default. A canvas draws its text in it.
    TColor Color() const { return color_; }
    /// Sets Color; a change raises OnChange.
    void SetColor(TColor Value);
    /// The character set (LOGFONT's lfCharSet); DEFAULT_CHARSET by default.
    BYTE Charset() const { return charset_; }
    /// Sets Charset; a change raises OnChange.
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
    mutable TFontHandle handle_; ///< owned; made on demand
};

} // namespace zelta

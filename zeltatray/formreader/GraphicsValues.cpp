// The readings of stored values as the graphics types (colours, charsets, font styles): apart from
// the stored values themselves, so that the parser knows nothing of graphics.
#include <zeltatray/formreader/GraphicsValues.h>

#include <cstdint>
#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

#include <zeltatray/base/Exceptions.h>

namespace zelta {

namespace {

// One row type serves all three tables: values are held as int, and the reader that searches a
// table casts the result back to its own type.
struct TNamedValue {
    const char* Name;
    int Value;
};

const TNamedValue kColors[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clTaskbarText", clTaskbarText},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
};

const TNamedValue kCharsets[] = {
    {"ANSI_CHARSET", ANSI_CHARSET},
    {"DEFAULT_CHARSET", DEFAULT_CHARSET},
    {"SYMBOL_CHARSET", SYMBOL_CHARSET},
    {"MAC_CHARSET", MAC_CHARSET},
    {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET},
    {"HANGEUL_CHARSET", HANGEUL_CHARSET},
    {"JOHAB_CHARSET", JOHAB_CHARSET},
    {"GB2312_CHARSET", GB2312_CHARSET},
    {"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET},
    {"GREEK_CHARSET", GREEK_CHARSET},
    {"TURKISH_CHARSET", TURKISH_CHARSET},
    {"VIETNAMESE_CHARSET", VIETNAMESE_CHARSET},
    {"HEBREW_CHARSET", HEBREW_CHARSET},
    {"ARABIC_CHARSET", ARABIC_CHARSET},
    {"BALTIC_CHARSET", BALTIC_CHARSET},
    {"RUSSIAN_CHARSET", RUSSIAN_CHARSET},
    {"THAI_CHARSET", THAI_CHARSET},
    {"EASTEUROPE_CHARSET", EASTEUROPE_CHARSET},
    {"OEM_CHARSET", OEM_CHARSET},
};

const TNamedValue kFontStyles[] = {
    {"fsBold", fsBold},
    {"fsItalic", fsItalic},
    {"fsUnderline", fsUnderline},
    {"fsStrikeOut", fsStrikeOut},
};

// N is deduced from the array, so a table can gain rows without a count to update. The scan is
// linear and case-sensitive: clred does not match clRed. Null means the name is absent, which each
// caller turns into its own EReadError.
template <size_t N>
const TNamedValue* FindNamed(const TNamedValue (&Table)[N], const std::string& Name)
{
    auto it = std::find_if(std::begin(Table), std::end(Table), [&](const TNamedValue& v) { return Name == v.Name; });
    return it != std::end(Table) ? it : nullptr;
}

} // namespace

TColor ReadColor(const TPropValue& Value)
{
    if (Value.Kind() == TValueKind::Integer) {
        // Written either as a signed 32-bit value or as its unsigned hex form ($FF00000F).
        const int64_t number = Value.AsInteger64();
        // The limits join the signed and unsigned 32-bit ranges, so both spellings of one colour
        // pass: $FF00000F arrives as 4278190095, and its signed form is -16777201.
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<uint32_t>::max())
            throw EReadError("Colour " + std::to_string(number) + " is out of range");
        // Going through uint32_t keeps the low 32 bits, so 4278190095 and -16777201 both end as
        // FF00000F.
        return static_cast<TColor>(static_cast<uint32_t>(number));
    }
    // Integers have already returned, so whatever is not a bare name stops here. A quoted 'clRed'
    // is a string and is refused, not looked up.
    Value.Expect(TValueKind::Identifier, "a colour");
    if (const TNamedValue* colour = FindNamed(kColors, Value.AsIdent()))
        return static_cast<TColor>(colour->Value);
    throw EReadError("Unknown colour " + Value.AsIdent());
}

BYTE ReadCharset(const TPropValue& Value)
{
    if (Value.Kind() == TValueKind::Integer) {
        const int64_t number = Value.AsInteger64();
        // Checked before the cast because BYTE keeps only the low eight bits: 256 would otherwise
        // turn silently into 0, which is ANSI_CHARSET.
        if (number < 0 || number > 255)
            throw EReadError("Charset " + std::to_string(number) + " is out of range");
        return static_cast<BYTE>(number);
    }
    Value.Expect(TValueKind::Identifier, "a charset");
    if (const TNamedValue* charset = FindNamed(kCharsets, Value.AsIdent()))
        return static_cast<BYTE>(charset->Value);
    throw EReadError("Unknown charset " + Value.AsIdent());
}

TFontStyles ReadFontStyles(const TPropValue& Value)
{
    // Starting from 0 makes the empty set [] mean no styles at all.
    TFontStyles styles = 0;
    // SetItems raises EReadError for a value that is not a set, so a single style still needs its
    // brackets: [fsBold], not fsBold.
    for (const std::string& item : Value.SetItems()) {
        const TNamedValue* style = FindNamed(kFontStyles, item);
        if (!style)
            throw EReadError("Unknown font style " + item);
        // Styles are merged with a bitwise or, so their order does not matter and a repeated name
        // changes nothing. An unknown name throws before anything is returned, so a caller never
        // gets a partly read set.
        styles |= static_cast<TFontStyles>(style->Value);
    }
    return styles;
}

} // namespace zelta

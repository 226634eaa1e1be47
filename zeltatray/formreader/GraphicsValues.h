#pragma once
/// \file
/// Stored values read as the graphics types components take: colours, charsets and font styles.
/// Apart from TPropValue, so that the form text's parser knows nothing of graphics.
#include <windows.h>

#include <zeltatray/formreader/PropValue.h>
#include <zeltatray/graphics/Colors.h>
#include <zeltatray/graphics/Font.h>

namespace zelta {

/// A colour: a name (clBlack, clWhite, clNone, clBtnFace, clWindowText, ...) or an integer, signed
/// or in its unsigned hex form; EReadError otherwise.
TColor ReadColor(const TPropValue& Value);
/// A charset: a name (DEFAULT_CHARSET, ANSI_CHARSET, RUSSIAN_CHARSET, ...) or an integer from 0 to
/// 255; EReadError otherwise.
BYTE ReadCharset(const TPropValue& Value);
/// A set of font styles ([fsBold, fsItalic, fsUnderline, fsStrikeOut]); EReadError otherwise.
TFontStyles ReadFontStyles(const TPropValue& Value);

} // namespace zelta

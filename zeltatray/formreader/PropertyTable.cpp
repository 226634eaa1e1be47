/*
 * Builds the shared font rows afresh on each call; a class's table copies them in through Nested
 * under a prefix, as in Font.Height.
 */
#include <zeltatray/formreader/PropertyTable.h>

namespace zelta {

TPropertyTable<TFont> FontProperties()
{
    return TPropertyTable<TFont>()
        .Property<&TFont::SetCharset, ReadCharset>("Charset")
        .Property<&TFont::SetColor, ReadColor>("Color")
        .Property<&TFont::SetHeight>("Height")
        .Property<&TFont::SetSize>("Size")
        .Property<&TFont::SetName>("Name")
        .Property<&TFont::SetStyle, ReadFontStyles>("Style");
}

} // namespace zelta

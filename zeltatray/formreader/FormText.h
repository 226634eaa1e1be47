#pragma once
/// \file
/// The form text: a small format of our own, stored as an RT_RCDATA resource of the
/// executable (UTF-8):
///
///   object Form1: TForm1
///     Left = 192
///     Caption = 'Form1'            strings in single quotes, '' for a quote, + joins pieces
///     Color = clBtnFace            identifiers: True/False, colour and charset names, handlers, components
///     Font.Style = [fsBold]        sets
///     OnCreate = FormCreate
///     object Button1: TButton      child objects, created by registered class name
///       Caption = 'Показать'
///       OnClick = Button1Click
///     end
///     object Tray1: TSomeTray
///       Icon.Data = {              binary data as hex, may span lines
///         0000010001002020...}
///     end
///   end
///
/// The parser reads such a text into a tree of objects and their stored values; it knows no
/// component: the class registry (ComponentClasses.h) and the reader (FormReader.h) give it meaning.
#include <string>
#include <vector>

#include <zeltatray/formreader/PropValue.h>

namespace zelta {

/// Objects nest at most this many levels deep in a text (the root is level 1).
constexpr int MaxObjectNesting = 256;

/// One stored property of an object in a form text.
struct TPropertyText {
    std::string Name; ///< the property's name, maybe nested ("Font.Height")
    TPropValue Value; ///< the stored value
    int Line;         ///< the line of the text it is on (from 1), for messages
};

/// One object of a form text, with its properties and the objects inside it, before anything is made.
struct TObjectText {
    std::string Name;                      ///< the object's name; may be empty
    std::string ClassName;                 ///< the class to make it of ("TButton")
    int Line = 0;                          ///< the line of the text its header is on (from 1)
    std::vector<TPropertyText> Properties; ///< its stored properties, in the text's order
    std::vector<TObjectText> Children;     ///< the objects inside it, in the text's order

    /// How messages name the object: its name, or its class when it has none.
    const std::string& Label() const { return Name.empty() ? ClassName : Name; }
};

/// Reads the whole text into a tree first, so that a syntax error is reported before anything is
/// made. EReadError naming the line for a text it cannot read.
TObjectText ParseFormText(const std::string& Text);

/// " (line N)": how messages say where in the text.
std::string LineSuffix(int Line);

} // namespace zelta

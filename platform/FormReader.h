#pragma once
// Reading a form from text: a small format of our own, stored as an RT_RCDATA resource of the
// executable (UTF-8):
//
//   object Form1: TForm1
//     Left = 192
//     Caption = 'Form1'            strings in single quotes, '' for a quote, + joins pieces
//     Color = clBtnFace            identifiers: True/False, colour and charset names, handlers, components
//     Font.Style = [fsBold]        sets
//     OnCreate = FormCreate
//     object Button1: TButton      child objects, created by registered class name
//       Caption = 'Показать'
//       OnClick = Button1Click
//     end
//     object Tray1: TSomeTray
//       Icon.Data = {              binary data as hex, may span lines
//         0000010001002020...}
//     end
//   end
//
// Classes are known to the reader through a registry. A module registers each of its classes in
// the .cpp that defines the class, with a static TComponentClassRegistrar object; the registry is a
// function-local static, so the order in which modules initialise does not matter. A static library
// keeps an object file only when something refers to it: a class that a program creates only from
// a form text must have its .cpp referenced by the program (it is, once the form's code uses the
// class).
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <zeltatray/platform/Component.h>
#include <zeltatray/platform/Exceptions.h>
#include <zeltatray/platform/Graphics.h>

namespace zelta {

enum class TValueKind { Integer, String, Identifier, Set, Binary };

// One stored property value as read from the text.
class TPropValue {
public:
    static TPropValue Integer(int64_t Value);
    static TPropValue String(std::string Utf8);
    static TPropValue Identifier(std::string Name);
    static TPropValue Set(std::vector<std::string> Items);
    static TPropValue Binary(std::vector<uint8_t> Bytes);

    TValueKind Kind() const { return kind_; }

    // The helpers below throw EReadError when the value is not of a kind they accept.
    int AsInteger() const;
    // An unsigned 32-bit value: 0 to 4294967295 (a negative number is an error, not a wrap).
    uint32_t AsCardinal() const;
    // True or False.
    bool AsBool() const;
    // A colour name (clBlack, clWhite, clNone, clBtnFace, clWindowText, clWindow, ...) or an integer.
    TColor AsColor() const;
    // A charset name (DEFAULT_CHARSET, ANSI_CHARSET, RUSSIAN_CHARSET, ...) or an integer.
    BYTE AsCharset() const;
    // A string as stored (UTF-8).
    const std::string& AsUtf8() const;
    // A string in UTF-16.
    std::wstring AsWide() const;
    // A string in the program's code page (ProgramCodePage()): what every text property of a
    // component takes. EReadError naming the first character (as #code) that code page lacks.
    std::string AsAnsi() const;
    // An identifier (a handler, a component, an enumeration value).
    const std::string& AsIdent() const;
    const std::vector<uint8_t>& Bytes() const;
    const std::vector<std::string>& SetItems() const;
    // A set of font styles ([fsBold, fsItalic, fsUnderline, fsStrikeOut]).
    TFontStyles AsFontStyles() const;

private:
    TPropValue() = default;
    void Expect(TValueKind Kind, const char* What) const;

    TValueKind kind_ = TValueKind::Integer;
    int64_t integer_ = 0;
    std::string text_;                 // the string (UTF-8) or the identifier
    std::vector<std::string> items_;   // set members
    std::vector<uint8_t> bytes_;       // binary data
};

// What a property setter may ask of the reading in progress.
class TReaderContext {
public:
    explicit TReaderContext(TComponent* Root) : root_(Root) {}
    TReaderContext(const TReaderContext&) = delete;
    TReaderContext& operator=(const TReaderContext&) = delete;

    TComponent* Root() const { return root_; }
    // The root form's published handler of that name, of the event's own signature. Throws
    // EReadError naming it when there is none, or when the handler has another signature.
    template <class Signature = void(TObject*)>
    std::function<Signature> Handler(const std::string& Name) const
    {
        if (const auto* handler = std::any_cast<std::function<Signature>>(&PublishedHandler(Name)))
            return *handler;
        throw EReadError("Handler " + Name + " does not have the signature of this event");
    }
    // The root itself (by its name) or a component the root owns; null for an unknown name.
    TComponent* FindComponent(const std::string& Name) const;
    // Runs Action once every object of the text exists (before any Loaded): how a property that names
    // another component (PopupMenu = PopupMenu1) finds one stored further down.
    void DeferReference(std::function<void()> Action);

private:
    friend class TFormTextReader;
    // The root form's published handler of that name; EReadError when there is none.
    const std::any& PublishedHandler(const std::string& Name) const;

    struct TDeferred {
        std::function<void()> Action;
        std::string Where;   // "Object.Property", for the error message
    };

    TComponent* root_;              // borrowed
    std::string where_;             // the property being applied now
    std::vector<TDeferred> deferred_;
};

// A row of a class's table, type-erased: it casts Instance to the row's class without checking,
// because the reader has checked the object against every class of its chain (IsInstance) before it
// applies any row. Rows are made by TPropertyTable (PropertyTable.h), which checks at compile time
// that each row belongs to a base of its class.
using TPropertySetter = std::function<void(TComponent& Instance, const TPropValue& Value, TReaderContext& Context)>;

struct TPropertyInfo {
    std::string Name;   // may be nested: "Font.Height", "Icon.Data"
    TPropertySetter Setter;
};

struct TComponentClassInfo {
    std::string ClassName;
    std::string ParentClassName;   // its properties are inherited; empty for none
    // Makes an instance owned by Owner. Empty for a class that only serves as a root or a base.
    std::function<TComponent*(TComponent* Owner)> Factory;
    std::vector<TPropertyInfo> Properties;   // in declared order
    // Called for an object of this class read inside another one (the root for a top-level child),
    // before its name and properties are set. When no class of the chain has one, a TWinControl
    // inside a TWinControl gets it as Parent.
    std::function<void(TComponent& Instance, TComponent& Enclosing)> SetParentComponent;
    // Whether an object is of this class, so that the rows may be applied to it. A class with rows
    // and without this check is refused by the reader.
    std::function<bool(const TComponent& Instance)> IsInstance;
};

// Adds a class to the registry; a class of the same name is replaced.
void RegisterComponentClass(TComponentClassInfo Info);
// The registered class of that name, or null.
const TComponentClassInfo* FindComponentClass(const std::string& ClassName);

// Registers a class at static initialisation: one per class, in the .cpp that defines it.
struct TComponentClassRegistrar {
    explicit TComponentClassRegistrar(TComponentClassInfo Info) { RegisterComponentClass(std::move(Info)); }
};

// Reads a form text into Root (normally at the end of the form's constructor, after its fields and
// handlers are published): the root and each component read are csLoading meanwhile; the root's
// properties are applied in stored order; each child object is made by class name with the root as
// owner, given its name and the root's published field, then its properties in stored order. After
// the whole text: deferred references resolve, Loaded runs on each child in creation order and then
// on the root, then a root TForm's OnCreate fires. Throws EReadError (naming the class, property,
// handler or line) for anything it cannot read; the text is checked for unknown classes and
// properties before any component is made, and every object is checked against its class before a
// property of it is applied. Objects nest at most MaxObjectNesting levels deep (the root is level 1).
constexpr int MaxObjectNesting = 256;
void ReadComponentText(TComponent* Root, const std::string& Text);
// The same from the executable's RT_RCDATA resource of that name. EReadError when it is missing.
void ReadComponentResource(TComponent* Root, const wchar_t* ResourceName);

} // namespace zelta

/*
 * Builds live components from their text form. TTextParser reads the whole text into a tree of
 * TObjectText nodes holding TPropValue values; TFormTextReader checks the tree's classes and
 * properties against the class registry, then creates the children through their factories and
 * applies properties through their setters. References that setters put off run once the whole
 * tree exists, then Loaded is called on the children and the root, and a form gets DoCreate last.
 * Classes must be registered before a text naming them is read.
 */
#include <zeltatray/platform/FormReader.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <limits>

#include <zeltatray/platform/Forms.h>
#include <zeltatray/platform/PropertyTable.h>
#include <zeltatray/platform/Shell.h>
#include <zeltatray/platform/Text.h>

namespace zelta {

// ---------------------------------------------------------------------------------------------
// Values

namespace {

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

// Compares names exactly, case included, and returns nullptr for an unknown name so that the
// caller can word its own error.
template <size_t N>
const TNamedValue* FindNamed(const TNamedValue (&Table)[N], const std::string& Name)
{
    auto it = std::find_if(std::begin(Table), std::end(Table), [&](const TNamedValue& v) { return Name == v.Name; });
    return it != std::end(Table) ? it : nullptr;
}

bool SameAscii(const std::string& A, const char* B)
{
    return _stricmp(A.c_str(), B) == 0;
}

std::wstring Utf8ToWide(const std::string& Text)
{
    // The conversion calls report a length of zero as a failure, so empty text has to be answered
    // before them.
    if (Text.empty())
        return {};
    // The first call only measures, the second fills the buffer. MB_ERR_INVALID_CHARS makes
    // malformed bytes fail here instead of turning into replacement characters.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), static_cast<int>(Text.size()),
                                           nullptr, 0);
    if (length <= 0)
        throw EReadError("Invalid UTF-8 text");
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), static_cast<int>(Text.size()), wide.data(), length);
    return wide;
}

std::string WideToCodePage(const std::wstring& Text, UINT CodePage)
{
    if (Text.empty())
        return {};
    // With no flags a character the code page lacks is replaced, not reported, so this conversion
    // can lose text. WideToCodePageExactly is the variant that refuses such text.
    const int length =
        WideCharToMultiByte(CodePage, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        throw EReadError("Text cannot be converted to code page " + std::to_string(CodePage));
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CodePage, 0, Text.data(), static_cast<int>(Text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

// The characters of Text as code points (a surrogate pair is one).
std::vector<uint32_t> CodePoints(const std::wstring& Text)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; i < Text.size(); ++i) {
        const uint32_t unit = Text[i];
        // A high unit counts as half of a pair only when a low unit follows; a lone one is kept as
        // its own value. For D83D DE00 the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) {
            points.push_back(0x10000 + ((unit - 0xD800) << 10) + (Text[i + 1] - 0xDC00));
            ++i;
        } else {
            points.push_back(unit);
        }
    }
    return points;
}

// Whether CodePage holds Text exactly: converted there and back it is unchanged. (No silent '?'
// nor best-fit look-alike; works alike for code pages that refuse the checking flags.)
bool RoundTrips(const std::wstring& Text, UINT CodePage)
{
    const std::string bytes = WideToCodePage(Text, CodePage);
    if (bytes.empty())
        return Text.empty();
    const int length = MultiByteToWideChar(CodePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring back(static_cast<size_t>(std::max(length, 0)), L'\0');
    if (length > 0)
        MultiByteToWideChar(CodePage, 0, bytes.data(), static_cast<int>(bytes.size()), back.data(), length);
    return back == Text;
}

// Text in CodePage; EReadError naming the first character that code page lacks.
std::string WideToCodePageExactly(const std::wstring& Text, UINT CodePage)
{
    if (RoundTrips(Text, CodePage))
        return WideToCodePage(Text, CodePage);
    // The text as a whole failed, so each character is tried by itself to find one to name in the
    // message.
    for (uint32_t point : CodePoints(Text)) {
        std::wstring one;
        if (point >= 0x10000) {
            // Splits the code point back into its pair, since half a pair would not survive
            // conversion alone: 0x1F600 less 0x10000 is 0xF600, which gives D800 + 0x3D and DC00 +
            // 0x200.
            one += static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
            one += static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            one += static_cast<wchar_t>(point);
        }
        if (!RoundTrips(one, CodePage))
            throw EReadError("Character #" + std::to_string(point) + " is not in the program's code page " +
                             std::to_string(CodePage));
    }
    // Reached when each character converts alone but the text as a whole does not come back
    // unchanged.
    throw EReadError("Text cannot be converted to the program's code page " + std::to_string(CodePage));
}

const char* KindName(TValueKind Kind)
{
    switch (Kind) {
    case TValueKind::Integer:
        return "an integer";
    case TValueKind::String:
        return "a string";
    case TValueKind::Identifier:
        return "an identifier";
    case TValueKind::Set:
        return "a set";
    case TValueKind::Binary:
        return "binary data";
    }
    return "a value";
}

} // namespace

// Like the other makers below, sets the kind and the one field that goes with it. The accessors
// test the kind before they touch a field, so the fields left at their defaults are not read by
// mistake.
TPropValue TPropValue::Integer(int64_t Value)
{
    TPropValue v;
    v.kind_ = TValueKind::Integer;
    v.integer_ = Value;
    return v;
}

TPropValue TPropValue::String(std::string Utf8)
{
    TPropValue v;
    v.kind_ = TValueKind::String;
    v.text_ = std::move(Utf8);
    return v;
}

TPropValue TPropValue::Identifier(std::string Name)
{
    TPropValue v;
    v.kind_ = TValueKind::Identifier;
    v.text_ = std::move(Name);
    return v;
}

TPropValue TPropValue::Set(std::vector<std::string> Items)
{
    TPropValue v;
    v.kind_ = TValueKind::Set;
    v.items_ = std::move(Items);
    return v;
}

TPropValue TPropValue::Binary(std::vector<uint8_t> Bytes)
{
    TPropValue v;
    v.kind_ = TValueKind::Binary;
    v.bytes_ = std::move(Bytes);
    return v;
}

// What is the accessor's wording for the kind it wants; the kind found is added from the value. A
// string given to AsInteger reads "an integer expected, a string found".
void TPropValue::Expect(TValueKind Kind, const char* What) const
{
    if (kind_ != Kind)
        throw EReadError(std::string("Invalid property value: ") + What + " expected, " + KindName(kind_) + " found");
}

int TPropValue::AsInteger() const
{
    Expect(TValueKind::Integer, "an integer");
    // The parser keeps 64 bits, so narrowing is checked here: 3000000000 is refused, although
    // AsCardinal accepts it.
    if (integer_ < std::numeric_limits<int>::min() || integer_ > std::numeric_limits<int>::max())
        throw EReadError("Integer " + std::to_string(integer_) + " is out of range");
    return static_cast<int>(integer_);
}

uint32_t TPropValue::AsCardinal() const
{
    Expect(TValueKind::Integer, "an integer");
    if (integer_ < 0 || integer_ > std::numeric_limits<uint32_t>::max())
        throw EReadError("Integer " + std::to_string(integer_) + " is out of range (0 to 4294967295)");
    return static_cast<uint32_t>(integer_);
}

bool TPropValue::AsBool() const
{
    Expect(TValueKind::Identifier, "True or False");
    // Case is ignored for these two words, unlike the colour, charset and font style names, which
    // must match exactly.
    if (SameAscii(text_, "True"))
        return true;
    if (SameAscii(text_, "False"))
        return false;
    throw EReadError("Invalid property value: True or False expected, " + text_ + " found");
}

TColor TPropValue::AsColor() const
{
    if (kind_ == TValueKind::Integer) {
        // Written either as a signed 32-bit value or as its unsigned hex form ($FF00000F).
        if (integer_ < std::numeric_limits<int32_t>::min() || integer_ > std::numeric_limits<uint32_t>::max())
            throw EReadError("Colour " + std::to_string(integer_) + " is out of range");
        // Going through uint32_t gives both spellings the same bits: -16777201 and $FF00000F each
        // arrive as 0xFF00000F.
        return static_cast<TColor>(static_cast<uint32_t>(integer_));
    }
    Expect(TValueKind::Identifier, "a colour");
    if (const TNamedValue* colour = FindNamed(kColors, text_))
        return static_cast<TColor>(colour->Value);
    throw EReadError("Unknown colour " + text_);
}

BYTE TPropValue::AsCharset() const
{
    if (kind_ == TValueKind::Integer) {
        // A charset is stored in a BYTE, so a larger number would be cut silently: 256 would
        // become 0.
        if (integer_ < 0 || integer_ > 255)
            throw EReadError("Charset " + std::to_string(integer_) + " is out of range");
        return static_cast<BYTE>(integer_);
    }
    Expect(TValueKind::Identifier, "a charset");
    if (const TNamedValue* charset = FindNamed(kCharsets, text_))
        return static_cast<BYTE>(charset->Value);
    throw EReadError("Unknown charset " + text_);
}

const std::string& TPropValue::AsUtf8() const
{
    Expect(TValueKind::String, "a string");
    return text_;
}

std::wstring TPropValue::AsWide() const
{
    return Utf8ToWide(AsUtf8());
}

std::string TPropValue::AsAnsi() const
{
    // Goes from UTF-8 by way of UTF-16 to the program's code page, and raises EReadError rather
    // than drop a character that page lacks.
    return WideToCodePageExactly(AsWide(), ProgramCodePage());
}

const std::string& TPropValue::AsIdent() const
{
    Expect(TValueKind::Identifier, "an identifier");
    return text_;
}

const std::vector<uint8_t>& TPropValue::Bytes() const
{
    Expect(TValueKind::Binary, "binary data");
    return bytes_;
}

const std::vector<std::string>& TPropValue::SetItems() const
{
    Expect(TValueKind::Set, "a set");
    return items_;
}

TFontStyles TPropValue::AsFontStyles() const
{
    // An empty set yields no styles, and a style named twice has no further effect because the
    // bits are combined with OR.
    TFontStyles styles = 0;
    for (const std::string& item : SetItems()) {
        const TNamedValue* style = FindNamed(kFontStyles, item);
        if (!style)
            throw EReadError("Unknown font style " + item);
        styles |= static_cast<TFontStyles>(style->Value);
    }
    return styles;
}

// ---------------------------------------------------------------------------------------------
// The class registry

namespace {

// A deque: registering a class keeps the addresses of those registered before.
std::deque<TComponentClassInfo>& Registry()
{
    // A function-local static is built at its first use, so registrars that run during static
    // initialisation find it ready whatever order the source files are initialised in.
    static std::deque<TComponentClassInfo> classes;
    return classes;
}

// The ancestors of a class, nearest first. Bounded, so a registration naming itself as parent
// cannot loop.
template <class Visit>
void ForEachInChain(const TComponentClassInfo* Info, Visit&& visit)
{
    // Parents are looked up by name at each step, so a parent may be registered after its
    // descendants. An unregistered parent simply ends the walk, as does a visitor returning true.
    for (int depth = 0; Info && depth < 64; ++depth) {
        if (visit(*Info))
            return;
        Info = Info->ParentClassName.empty() ? nullptr : FindComponentClass(Info->ParentClassName);
    }
}

// The nearest class wins, so a descendant's row hides an ancestor's row of the same name. The
// result points into the registry and is valid until that class is registered again; a null Info
// finds nothing.
const TPropertyInfo* FindProperty(const TComponentClassInfo* Info, const std::string& Name)
{
    const TPropertyInfo* found = nullptr;
    ForEachInChain(Info, [&](const TComponentClassInfo& cls) {
        for (const TPropertyInfo& property : cls.Properties)
            if (property.Name == Name) {
                found = &property;
                return true;
            }
        return false;
    });
    return found;
}

// The class of the root's properties: the one the text names, else the root's own class, else TForm
// for a form (a program's form class need not be registered).
const TComponentClassInfo* RootClass(TComponent* Root, const std::string& TextClassName)
{
    if (const TComponentClassInfo* info = FindComponentClass(TextClassName))
        return info;
    if (const TComponentClassInfo* info = FindComponentClass(Root->ClassName()))
        return info;
    if (dynamic_cast<TForm*>(Root))
        return FindComponentClass("TForm");
    // With no class, any property on the root is later reported as not existing, while a root
    // without properties still passes the checks.
    return nullptr;
}

// Registers the base of the component classes during static initialisation; its empty parent name
// ends a walk up the chain.
const TComponentClassRegistrar componentRegistrar(
    ComponentClass("TComponent", "", TPropertyTable<TComponent>().Property<&TComponent::SetTag>("Tag")));

} // namespace

// Registering a name a second time overwrites the entry in place: pointers to the entry stay valid
// but see the new contents, while pointers to its old property rows do not survive.
void RegisterComponentClass(TComponentClassInfo Info)
{
    auto& classes = Registry();
    auto it = std::find_if(classes.begin(), classes.end(),
                           [&](const TComponentClassInfo& c) { return c.ClassName == Info.ClassName; });
    if (it != classes.end())
        *it = std::move(Info);
    else
        classes.push_back(std::move(Info));
}

// Returns nullptr for an unknown name. The address stays good while more classes are added,
// because entries are only appended or overwritten.
const TComponentClassInfo* FindComponentClass(const std::string& ClassName)
{
    const auto& classes = Registry();
    auto it = std::find_if(classes.begin(), classes.end(),
                           [&](const TComponentClassInfo& c) { return c.ClassName == ClassName; });
    return it != classes.end() ? &*it : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The reader context

const std::any& TReaderContext::PublishedHandler(const std::string& Name) const
{
    // Handlers are looked up on the root only, and only when it is a form. The reference returned
    // belongs to that form.
    if (auto* form = dynamic_cast<TForm*>(root_))
        if (const std::any* handler = form->PublishedHandler(Name))
            return *handler;
    throw EReadError("Handler " + Name + " not found");
}

TComponent* TReaderContext::FindComponent(const std::string& Name) const
{
    // The root is not in its own component list, so its name is tested separately. An empty name
    // must not match a root that has none.
    if (!Name.empty() && Name == root_->Name())
        return root_;
    return root_->FindComponent(Name);
}

void TReaderContext::DeferReference(std::function<void()> Action)
{
    // The current place is stored with the action, because by the time it runs where_ has been
    // cleared and a failure could no longer name its property.
    deferred_.push_back(TDeferred{std::move(Action), where_});
}

// ---------------------------------------------------------------------------------------------
// Parsing

namespace {

// The line is kept because unknown names and bad values are found only after parsing has finished,
// when the parser's own line counter is gone.
struct TPropertyText {
    std::string Name;
    TPropValue Value;
    int Line;
};

struct TObjectText {
    std::string Name;
    std::string ClassName;
    int Line = 0;
    std::vector<TPropertyText> Properties;
    std::vector<TObjectText> Children;

    // How messages name the object: its name, or its class when it has none.
    const std::string& Label() const { return Name.empty() ? ClassName : Name; }
};

std::string LineSuffix(int Line)
{
    return " (line " + std::to_string(Line) + ")";
}

// Appends one to four bytes depending on the range. For example 0xE9 becomes C3 A9, and 0x20AC
// becomes E2 82 AC. The caller limits the value to 0x10FFFF.
void AppendUtf8(std::string& Out, uint32_t CodePoint)
{
    if (CodePoint < 0x80) {
        Out += static_cast<char>(CodePoint);
    } else if (CodePoint < 0x800) {
        Out += static_cast<char>(0xC0 | (CodePoint >> 6));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else if (CodePoint < 0x10000) {
        Out += static_cast<char>(0xE0 | (CodePoint >> 12));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (CodePoint >> 18));
        Out += static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
}

// Gives -1 for anything that is not a hex digit, including the '\0' that Peek returns at the end
// of the text, so digit loops stop there by themselves.
int HexDigit(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

bool IsIdentStart(char C)
{
    // The cast matters: a negative char, such as a UTF-8 byte where char is signed, is outside
    // what isalpha accepts.
    return std::isalpha(static_cast<unsigned char>(C)) || C == '_';
}

// The dot counts as part of a name, so a dotted property such as Font.Name is read as one word and
// looked up whole.
bool IsIdentChar(char C)
{
    return IsIdentStart(C) || std::isdigit(static_cast<unsigned char>(C)) || C == '.';
}

// Reads the whole text into a tree first, so that a syntax error is reported before anything is made.
class TTextParser {
public:
    explicit TTextParser(const std::string& Text) : text_(Text)
    {
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            pos_ = 3; // UTF-8 byte order mark
    }

    TObjectText ReadRoot()
    {
        // Keywords are matched exactly, so "Object" is not accepted in place of "object".
        if (ReadIdent() != "object")
            Fail("'object' expected");
        TObjectText root = ReadObjectBody(1);
        SkipSpace();
        if (!AtEnd())
            Fail("Text after the final 'end'");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& Message) const { throw EReadError(Message + LineSuffix(line_)); }
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Returns '\0' at the end, which begins no token, so callers can compare the result without
    // testing AtEnd first.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    // Does not test for the end, so a caller must know that a character is left. Lines are counted
    // here; code that sets pos_ directly has to keep line_ in step.
    char Next()
    {
        const char c = text_[pos_++];
        if (c == '\n')
            ++line_;
        return c;
    }
    void SkipSpace()
    {
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(Peek())))
            Next();
    }

    std::string ReadIdent()
    {
        SkipSpace();
        if (!IsIdentStart(Peek()))
            Fail("Identifier expected");
        const size_t start = pos_;
        while (!AtEnd() && IsIdentChar(Peek()))
            Next();
        return text_.substr(start, pos_ - start);
    }

    // After "object": "Name: TClass" (or just "TClass"), properties, child objects, "end". The depth
    // is bounded, so no text can make this recursion (or the later walks of the tree) overflow the stack.
    TObjectText ReadObjectBody(int Depth)
    {
        if (Depth > MaxObjectNesting)
            Fail("Objects nested more than " + std::to_string(MaxObjectNesting) + " levels deep");
        TObjectText object;
        object.Line = line_;
        // The first word may be the name or the class; only a following ':' tells which.
        const std::string first = ReadIdent();
        SkipSpace();
        if (Peek() == ':') {
            Next();
            object.Name = first;
            object.ClassName = ReadIdent();
        } else {
            object.ClassName = first;
        }
        for (;;) {
            SkipSpace();
            if (AtEnd())
                Fail("'end' of object " + object.Label() + " expected");
            // Noted before the name is read, since a value may run over several lines and messages
            // should point at the line where the property begins.
            const int line = line_;
            const std::string word = ReadIdent();
            // "end" and "object" are tested before a property is assumed, so neither word can
            // serve as a property name.
            if (word == "end")
                return object;
            if (word == "object") {
                object.Children.push_back(ReadObjectBody(Depth + 1));
                continue;
            }
            SkipSpace();
            if (Peek() != '=')
                Fail("'=' expected after " + word);
            Next();
            object.Properties.push_back(TPropertyText{word, ReadValue(), line});
        }
    }

    // The first character decides the kind. A bare word stays an unresolved identifier, whether it
    // is True, a colour or a component's name; its meaning is settled by the accessor the setter
    // calls.
    TPropValue ReadValue()
    {
        SkipSpace();
        const char c = Peek();
        if (c == '\'' || c == '#')
            return ReadString();
        if (c == '-' || c == '$' || std::isdigit(static_cast<unsigned char>(c)))
            return TPropValue::Integer(ReadInteger());
        if (c == '[')
            return ReadSet();
        if (c == '{')
            return ReadBinary();
        if (IsIdentStart(c))
            return TPropValue::Identifier(ReadIdent());
        Fail("Invalid property value");
    }

    // Pieces 'quoted' (with '' for a quote) and #code (a character code), adjacent or joined by +.
    TPropValue ReadString()
    {
        // All pieces are gathered into one UTF-8 string: 'a'#66 + 'c' gives aBc.
        std::string text;
        for (;;) {
            while (Peek() == '\'' || Peek() == '#') {
                if (Peek() == '\'')
                    ReadQuoted(text);
                else
                    ReadCharCode(text);
            }
            // A '+' may stand on a later line, so white space is skipped to look for it. When
            // there is none, position and line go back to the end of the string.
            const size_t pos = pos_;
            const int line = line_;
            SkipSpace();
            if (Peek() != '+') {
                pos_ = pos;
                line_ = line;
                return TPropValue::String(std::move(text));
            }
            Next();
            SkipSpace();
            if (Peek() != '\'' && Peek() != '#')
                Fail("String expected after '+'");
        }
    }

    void ReadQuoted(std::string& Text)
    {
        Next();
        for (;;) {
            // A quoted piece cannot cross a line end; longer text is continued with '+'. A
            // forgotten quote is therefore reported on its own line.
            if (AtEnd() || Peek() == '\n' || Peek() == '\r')
                Fail("Unterminated string");
            const char c = Next();
            if (c != '\'') {
                Text += c;
                continue;
            }
            // A quote ends the piece unless another follows directly, and then the two stand for
            // one: 'It''s' reads as It's.
            if (Peek() != '\'')
                return;
            Next();
            Text += '\'';
        }
    }

    void ReadCharCode(std::string& Text)
    {
        Next();
        // Hex is accepted here as well, so #65 and #$41 both give A. The bound that follows is the
        // highest Unicode code point, which AppendUtf8 relies on.
        const int64_t code = ReadUnsigned();
        if (code > 0x10FFFF)
            Fail("Invalid character code");
        AppendUtf8(Text, static_cast<uint32_t>(code));
    }

    int64_t ReadInteger()
    {
        bool negative = false;
        if (Peek() == '-') {
            Next();
            negative = true;
        }
        // The digits are read as a non-negative number first, so negating cannot overflow. The
        // lowest 64-bit value is refused, as its magnitude does not fit.
        const int64_t value = ReadUnsigned();
        return negative ? -value : value;
    }

    // Decimal digits or $ and hex digits.
    int64_t ReadUnsigned()
    {
        const bool hex = Peek() == '$';
        if (hex)
            Next();
        const int base = hex ? 16 : 10;
        int64_t value = 0;
        int digits = 0;
        for (;; ++digits) {
            const int digit = hex ? HexDigit(Peek()) : (std::isdigit(static_cast<unsigned char>(Peek())) ? Peek() - '0' : -1);
            if (digit < 0)
                break;
            // Tested before multiplying, because signed overflow is undefined. With
            // 922337203685477580 read so far, a digit 7 still fits the 64-bit maximum, while 8
            // lowers the limit to 922337203685477579 and fails.
            if (value > (std::numeric_limits<int64_t>::max() - digit) / base)
                Fail("Integer out of range");
            value = value * base + digit;
            Next();
        }
        // Refuses a lone '$' or '-', and also digits running into a word. The dot is an identifier
        // character, so 1.5 is refused too.
        if (digits == 0 || IsIdentChar(Peek()))
            Fail("Invalid number");
        return value;
    }

    TPropValue ReadSet()
    {
        Next();
        std::vector<std::string> items;
        SkipSpace();
        // The empty set is handled apart because the loop below expects a name first. For the same
        // reason a comma directly before ']' is an error.
        if (Peek() == ']') {
            Next();
            return TPropValue::Set(std::move(items));
        }
        for (;;) {
            items.push_back(ReadIdent());
            SkipSpace();
            const char c = AtEnd() ? '\0' : Next();
            if (c == ']')
                return TPropValue::Set(std::move(items));
            if (c != ',')
                Fail("',' or ']' expected in a set");
        }
    }

    // Hex digit pairs, with any white space between pairs, up to '}'.
    TPropValue ReadBinary()
    {
        Next();
        std::vector<uint8_t> bytes;
        for (;;) {
            SkipSpace();
            if (AtEnd())
                Fail("'}' expected after binary data");
            if (Peek() == '}') {
                Next();
                return TPropValue::Binary(std::move(bytes));
            }
            // The second digit is only peeked at, so a pair cut off by white space, '}' or the end
            // of the text fails. For 4D the byte is 4 * 16 + 13 = 77.
            const int high = HexDigit(Next());
            const int low = HexDigit(Peek());
            if (high < 0 || low < 0)
                Fail("Invalid binary data");
            Next();
            bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        }
    }

    // Borrowed: the string given to the constructor must outlive the parser.
    const std::string& text_;
    size_t pos_ = 0;
    int line_ = 1;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading

// Applies a parsed text to a root component. A friend of TReaderContext: it says which property is
// being applied and runs the deferred references.
class TFormTextReader {
public:
    explicit TFormTextReader(TComponent* Root) : root_(Root), context_(Root) {}

    void Read(const TObjectText& Text)
    {
        const TComponentClassInfo* rootClass = RootClass(root_, Text.ClassName);
        // Both checks come before the root is changed, so an unknown name anywhere in the tree, or
        // a root of the wrong class, leaves it as it was.
        Check(Text, rootClass);
        CheckClass(*root_, rootClass, Text);

        root_->BeginLoading();
        // A root that already has a name keeps it; the name in the text is only a default.
        if (root_->Name().empty())
            root_->SetName(Text.Name);
        ApplyProperties(*root_, Text, rootClass);
        ReadChildren(*root_, Text);

        // By index: a deferred action may defer another.
        for (size_t i = 0; i < context_.deferred_.size(); ++i) {
            // Copied, because the action may add to the list while it runs and that may move the
            // elements.
            const TReaderContext::TDeferred deferred = context_.deferred_[i];
            Guarded(deferred.Where, deferred.Action);
        }
        // Children are told in creation order, before the root, so the root's Loaded finds them
        // finished. A form's DoCreate follows when nothing is loading any more.
        for (TComponent* component : read_)
            component->Loaded();
        root_->Loaded();
        if (auto* form = dynamic_cast<TForm*>(root_))
            form->DoCreate();
    }

private:
    // Every class and property named in the text must be known before anything is made.
    static void Check(const TObjectText& Object, const TComponentClassInfo* Class)
    {
        for (const TPropertyText& property : Object.Properties)
            if (!FindProperty(Class, property.Name))
                throw EReadError("Property " + Object.Label() + "." + property.Name + " does not exist" +
                                 LineSuffix(property.Line));
        for (const TObjectText& child : Object.Children) {
            const TComponentClassInfo* childClass = FindComponentClass(child.ClassName);
            // A class registered without a factory cannot be created from text and is reported
            // like an unknown one.
            if (!childClass || !childClass->Factory)
                throw EReadError("Class " + child.ClassName + " not found" + LineSuffix(child.Line));
            Check(child, childClass);
        }
    }

    // The rows of a class cast the object without checking: the object must be of every class of
    // the chain whose rows may apply to it. Checked once per object, before any of its rows.
    static void CheckClass(const TComponent& Instance, const TComponentClassInfo* Class, const TObjectText& Object)
    {
        ForEachInChain(Class, [&](const TComponentClassInfo& cls) {
            // A class that offers no instance test is accepted only if it has no rows, since then
            // there is nothing to apply through an unchecked cast.
            const bool fits = cls.IsInstance ? cls.IsInstance(Instance) : cls.Properties.empty();
            if (!fits)
                throw EReadError(Object.Label() + " is a " + Instance.ClassName() + ", not a " + cls.ClassName +
                                 LineSuffix(Object.Line));
            // Returning false keeps the walk going, so the ancestors are tested as well.
            return false;
        });
    }

    // Runs Action; a failure of ours becomes an EReadError saying where it happened.
    template <class Action>
    static void Guarded(const std::string& Where, Action&& action)
    {
        // Only exceptions derived from Exception are reworded; others pass through unchanged.
        try {
            action();
        } catch (const Exception& e) {
            throw EReadError("Error reading " + Where + ": " + e.Message());
        }
    }

    void ApplyProperties(TComponent& Instance, const TObjectText& Object, const TComponentClassInfo* Class)
    {
        for (const TPropertyText& property : Object.Properties) {
            // Not null here: Check has already found each of these names through the same class.
            const TPropertyInfo* info = FindProperty(Class, property.Name);
            // Set before the setter runs, because DeferReference copies it for messages about work
            // done later.
            context_.where_ = Object.Label() + "." + property.Name + LineSuffix(property.Line);
            Guarded(context_.where_, [&] { info->Setter(Instance, property.Value, context_); });
        }
        context_.where_.clear();
    }

    void ReadChildren(TComponent& Enclosing, const TObjectText& Object)
    {
        for (const TObjectText& child : Object.Children) {
            const TComponentClassInfo* childClass = FindComponentClass(child.ClassName);
            const std::string where = child.Label() + LineSuffix(child.Line);
            // Names must be unique among the root's components at any depth, as later lookups by
            // name search that one list.
            if (!child.Name.empty() && root_->FindComponent(child.Name))
                throw EReadError("A component named " + child.Name + " already exists" + LineSuffix(child.Line));
            TComponent* instance = nullptr;
            // The root is passed as owner even for a nested child; the enclosing object matters
            // only for the parent set below.
            Guarded(where, [&] { instance = childClass->Factory(root_); });
            instance->BeginLoading();
            read_.push_back(instance);
            // Has to precede the first setter, which would cast the instance without checking its
            // class.
            CheckClass(*instance, childClass, child);
            // Parent and name are in place before any property is applied, so the setters work on
            // a component that already has its position in the tree.
            Guarded(where, [&] {
                SetParentComponent(*childClass, *instance, Enclosing);
                instance->SetName(child.Name);
                if (auto* form = dynamic_cast<TForm*>(root_); form && !child.Name.empty())
                    form->SetPublishedField(child.Name, instance);
            });
            // An object's own properties are applied before its children are created, so a
            // property that refers to a child has to be deferred.
            ApplyProperties(*instance, child, childClass);
            ReadChildren(*instance, child);
        }
    }

    static void SetParentComponent(const TComponentClassInfo& Class, TComponent& Instance, TComponent& Enclosing)
    {
        bool done = false;
        // The nearest class in the chain with its own rule for parents decides. Without one, a
        // window control is placed in an enclosing window control, and any other combination gets
        // no parent.
        ForEachInChain(&Class, [&](const TComponentClassInfo& cls) {
            if (!cls.SetParentComponent)
                return false;
            cls.SetParentComponent(Instance, Enclosing);
            done = true;
            return true;
        });
        if (done)
            return;
        auto* control = dynamic_cast<TWinControl*>(&Instance);
        auto* parent = dynamic_cast<TWinControl*>(&Enclosing);
        if (control && parent)
            control->SetParent(parent);
    }

    TComponent* root_;                // borrowed
    // Shared by the whole read, so references deferred at any depth end up in one list in the
    // order they were met.
    TReaderContext context_;
    std::vector<TComponent*> read_;   // borrowed (owned by the root), in creation order
};

void ReadComponentText(TComponent* Root, const std::string& Text)
{
    // Parsing finishes before the reader touches Root, so a syntax error leaves the component
    // unchanged.
    const TObjectText tree = TTextParser(Text).ReadRoot();
    TFormTextReader(Root).Read(tree);
}

void ReadComponentResource(TComponent* Root, const wchar_t* ResourceName)
{
    std::string name;
    // An integer resource identifier is a number in the pointer's place and must not be read as a
    // string. Messages show it as #101 for identifier 101.
    if (IS_INTRESOURCE(ResourceName))
        name.append("#").append(std::to_string(reinterpret_cast<uintptr_t>(ResourceName)));
    else
        name = WideToCodePage(ResourceName, CP_UTF8);
    // The module of the running executable, so a resource held in a DLL is not found here.
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, ResourceName, MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    // A failure at any of the three steps ends in a null pointer, which gives the single "not
    // found" error below.
    const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!data)
        throw EReadError("Resource " + name + " not found");
    // Resource data has a size but no guaranteed terminating zero, so the length is passed
    // explicitly.
    std::string text(data, SizeofResource(module, found));
    // A resource compiler may pad the data with zeros.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    ReadComponentText(Root, text);
}

} // namespace zelta

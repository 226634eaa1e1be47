/*
 * Holds one stored value as a kind plus the member that kind uses, and converts it on request. The
 * static makers set the kind once; each reading first checks it through Expect, so a mismatch
 * raises EReadError instead of yielding an empty default. Text stays in UTF-8 until asked for:
 * AsWide converts it to UTF-16, and AsAnsi goes on from there to the program's code page, refusing
 * text that would change on the way.
 */
#include <zeltatray/formreader/PropValue.h>

#include <algorithm>
#include <limits>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/base/Text.h>

namespace zelta {

namespace {

// Ignores case, so true, TRUE and True read alike.
bool SameAscii(const std::string& A, const char* B)
{
    return _stricmp(A.c_str(), B) == 0;
}

std::wstring Utf8ToWide(const std::string& Text)
{
    // The Windows call fails for a length of zero, so without this an empty string would be
    // reported as invalid UTF-8.
    if (Text.empty())
        return {};
    // The first call only measures. MB_ERR_INVALID_CHARS makes it return 0 for malformed input
    // instead of substituting characters, and that 0 becomes the EReadError below.
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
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
    // With no flags, a character the code page lacks is replaced without an error. A positive
    // length therefore does not prove an exact conversion; RoundTrips does.
    const int length =
        WideCharToMultiByte(CodePage, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        throw EReadError("Text cannot be converted to code page " + std::to_string(CodePage));
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CodePage, 0, Text.data(), static_cast<int>(Text.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

// The characters of Text as code points (a surrogate pair is one).
std::vector<uint32_t> CodePoints(const std::wstring& Text)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; i < Text.size(); ++i) {
        const uint32_t unit = Text[i];
        // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The length test
        // comes before Text[i + 1] is read; a surrogate without its partner is kept as a point of
        // its own.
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
    // A Cyrillic letter sent to code page 1252 comes back as a question mark, so the comparison at
    // the end fails.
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
    // The whole text is tried first; the search by character runs only after a failure, to find
    // what to name in the message.
    if (RoundTrips(Text, CodePage))
        return WideToCodePage(Text, CodePage);
    for (uint32_t point : CodePoints(Text)) {
        std::wstring one;
        // Splits the point back into its pair, the reverse of CodePoints: 0x1F600 less 0x10000 is
        // 0xF600, giving D83D and DE00.
        if (point >= 0x10000) {
            one += static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
            one += static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            one += static_cast<wchar_t>(point);
        }
        if (!RoundTrips(one, CodePage))
            throw EReadError("Character #" + std::to_string(point) + " is not in the program's code page " +
                             std::to_string(CodePage));
    }
    // Reached when every character converts alone but the text as a whole does not.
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

TPropValue TPropValue::Integer(int64_t Value)
{
    // The default constructor is private, so outside code can create a value only through these
    // makers, which keep the kind and its member in step.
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

void TPropValue::Expect(TValueKind Kind, const char* What) const
{
    if (kind_ != Kind)
        throw EReadError(std::string("Invalid property value: ") + What + " expected, " + KindName(kind_) + " found");
}

int64_t TPropValue::AsInteger64() const
{
    Expect(TValueKind::Integer, "an integer");
    return integer_;
}

int TPropValue::AsInteger() const
{
    Expect(TValueKind::Integer, "an integer");
    if (integer_ < std::numeric_limits<int>::min() || integer_ > std::numeric_limits<int>::max())
        throw EReadError("Integer " + std::to_string(integer_) + " is out of range");
    return static_cast<int>(integer_);
}

uint32_t TPropValue::AsCardinal() const
{
    Expect(TValueKind::Integer, "an integer");
    // Compared in 64 bits before narrowing, so -1 and 4294967296 raise an error instead of
    // wrapping to 4294967295 and 0.
    if (integer_ < 0 || integer_ > std::numeric_limits<uint32_t>::max())
        throw EReadError("Integer " + std::to_string(integer_) + " is out of range (0 to 4294967295)");
    return static_cast<uint32_t>(integer_);
}

bool TPropValue::AsBool() const
{
    Expect(TValueKind::Identifier, "True or False");
    if (SameAscii(text_, "True"))
        return true;
    if (SameAscii(text_, "False"))
        return false;
    throw EReadError("Invalid property value: True or False expected, " + text_ + " found");
}

// The reference points into this value, so it must not outlive it.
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
    // Two separate errors can surface here: malformed UTF-8 from AsWide, then a character that the
    // code page cannot hold.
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

} // namespace zelta

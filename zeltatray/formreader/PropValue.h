#pragma once
/// \file
/// One property value as a form text stores it, and its readings as the types components take.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelta {

/// The kinds of value a form text stores.
enum class TValueKind {
    Integer,
    /**< a whole number */ String,
    /**< a quoted string */ Identifier,
    /**< a bare name */ Set,
    /**< [a, b] */ Binary /**< {hex} */
};

/// One stored property value as read from the text.
class TPropValue {
public:
    /// A whole number, as written in the text.
    static TPropValue Integer(int64_t Value);
    /// A string, held as UTF-8 as the text's quoted and \#-coded characters give it.
    static TPropValue String(std::string Utf8);
    /// A bare identifier (a handler, a component, an enumeration value, True/False).
    static TPropValue Identifier(std::string Name);
    /// A set of identifiers ([a, b]).
    static TPropValue Set(std::vector<std::string> Items);
    /// Binary data ({hex}).
    static TPropValue Binary(std::vector<uint8_t> Bytes);

    /// Which kind of value this is.
    TValueKind Kind() const { return kind_; }

    /// The helpers below throw EReadError when the value is not of a kind they accept.
    int AsInteger() const;
    /// An unsigned 32-bit value: 0 to 4294967295 (a negative number is an error, not a wrap).
    uint32_t AsCardinal() const;
    /// True or False.
    bool AsBool() const;
    /// The integer as stored, of any size the text holds.
    int64_t AsInteger64() const;
    /// A string as stored (UTF-8).
    const std::string& AsUtf8() const;
    /// A string in UTF-16.
    std::wstring AsWide() const;
    /// A string in the program's code page (ProgramCodePage()): what every text property of a
    /// component takes. EReadError naming the first character (as \#code) that code page lacks.
    std::string AsAnsi() const;
    /// An identifier (a handler, a component, an enumeration value).
    const std::string& AsIdent() const;
    /// The bytes of binary data ({hex}).
    const std::vector<uint8_t>& Bytes() const;
    /// The identifiers of a set ([a, b]).
    const std::vector<std::string>& SetItems() const;
    /// EReadError naming What (what was expected) and the kind found, unless the value is of Kind.
    void Expect(TValueKind Kind, const char* What) const;

private:
    TPropValue() = default;
    TValueKind kind_ = TValueKind::Integer;
    int64_t integer_ = 0;
    std::string text_;               ///< the string (UTF-8) or the identifier
    std::vector<std::string> items_; ///< set members
    std::vector<uint8_t> bytes_;     ///< binary data
};

} // namespace zelta

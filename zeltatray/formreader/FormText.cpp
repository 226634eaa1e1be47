/*
 * Turns a form text into a tree of TObjectText in one forward pass over its characters, with no
 * separate token stage. ReadRoot reads the outer object, ReadObjectBody calls itself for children,
 * and ReadValue picks a value reader from the next character. The readers share one position and
 * one line count, and each starts where the last one stopped. A syntax error throws EReadError
 * through Fail with the line reached so far, so the caller gets a whole tree or none.
 */
#include <zeltatray/formreader/FormText.h>

#include <cctype>
#include <cstdint>
#include <limits>

#include <zeltatray/base/Exceptions.h>

namespace zelta {

std::string LineSuffix(int Line)
{
    return " (line " + std::to_string(Line) + ")";
}

namespace {

// Expects a code point up to 0x10FFFF that is no surrogate, which ReadCharCode ensures. For
// example 0x41F takes two bytes: 0xC0 | 0x10 = 0xD0, then 0x80 | 0x1F = 0x9F.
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

// Gives -1 for anything else, including the '\0' that Peek returns at the end, so digit loops need
// no end test.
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
    // The cast matters because isalpha is undefined for negative values, which UTF-8 bytes above
    // 0x7F become where char is signed.
    return std::isalpha(static_cast<unsigned char>(C)) || C == '_';
}

bool IsIdentChar(char C)
{
    // The dot keeps a nested name such as Font.Style one word. It also makes ReadUnsigned reject
    // 1.5.
    return IsIdentStart(C) || std::isdigit(static_cast<unsigned char>(C)) || C == '.';
}

class TTextParser {
public:
    // Keeps a reference, so Text must outlive the parser.
    explicit TTextParser(const std::string& Text) : text_(Text)
    {
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            pos_ = 3; // UTF-8 byte order mark
    }

    TObjectText ReadRoot()
    {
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
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    // Counts lines as it consumes, so skipping text by changing pos_ alone would spoil the
    // messages. It does not test for the end; callers must know a character is left.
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
        // The root is level 1, so level 256 is still read and level 257 fails before its header
        // is.
        if (Depth > MaxObjectNesting)
            Fail("Objects nested more than " + std::to_string(MaxObjectNesting) + " levels deep");
        TObjectText object;
        // Taken before ReadIdent skips white space, so this is the line of the word "object"
        // itself.
        object.Line = line_;
        // Whether this word is the name or the class is known only once a ':' is seen or not.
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
            // Saved now because the value may span lines and move line_ on.
            const int line = line_;
            const std::string word = ReadIdent();
            // Both words are tested before '=' is looked for, so no property can be called "end"
            // or "object".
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

    TPropValue ReadValue()
    {
        SkipSpace();
        // The character is only looked at, not consumed: each reader below expects to start on it.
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
        std::string text;
        for (;;) {
            // Adjacent pieces join without a '+': 'It'#39's' gives It's.
            while (Peek() == '\'' || Peek() == '#') {
                if (Peek() == '\'')
                    ReadQuoted(text);
                else
                    ReadCharCode(text);
            }
            // A '+' may stand on a later line, so white space has to be skipped to look for it.
            // Without one, position and line go back together; restoring only the position would
            // count the skipped line breaks twice.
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
            // A quoted piece cannot cross a line break; longer strings are split and joined with
            // '+'.
            if (AtEnd() || Peek() == '\n' || Peek() == '\r')
                Fail("Unterminated string");
            const char c = Next();
            if (c != '\'') {
                Text += c;
                continue;
            }
            // A quote directly after a quote stands for one character, so 'a''b' gives a'b;
            // otherwise the string ends here.
            if (Peek() != '\'')
                return;
            Next();
            Text += '\'';
        }
    }

    void ReadCharCode(std::string& Text)
    {
        Next();
        // Decimal and hex both work: #1055 and #$41F are the same character.
        int64_t code = ReadUnsigned();
        if (code > 0x10FFFF)
            Fail("Invalid character code");
        // A character outside the basic plane is written as its two UTF-16 codes, #high#low.
        if (code >= 0xDC00 && code <= 0xDFFF)
            Fail("Unpaired surrogate character code");
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (Peek() != '#')
                Fail("Unpaired surrogate character code");
            Next();
            const int64_t low = ReadUnsigned();
            if (low < 0xDC00 || low > 0xDFFF)
                Fail("Unpaired surrogate character code");
            // For #55357#56832 (0xD83D, 0xDE00) this is 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(Text, static_cast<uint32_t>(code));
    }

    int64_t ReadInteger()
    {
        bool negative = false;
        if (Peek() == '-') {
            Next();
            negative = true;
        }
        const int64_t value = ReadUnsigned();
        // The magnitude is at most the int64_t maximum, so negating cannot overflow. The sign also
        // applies to hex: -$10 is -16.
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
            const int digit =
                hex ? HexDigit(Peek()) : (std::isdigit(static_cast<unsigned char>(Peek())) ? Peek() - '0' : -1);
            if (digit < 0)
                break;
            // Tested before multiplying, since signed overflow is undefined. With value
            // 922337203685477580 a next decimal digit 7 just fits and 8 fails.
            if (value > (std::numeric_limits<int64_t>::max() - digit) / base)
                Fail("Integer out of range");
            value = value * base + digit;
            Next();
        }
        // Rejects a lone '$' and digits that run into a word, such as 12ab.
        if (digits == 0 || IsIdentChar(Peek()))
            Fail("Invalid number");
        return value;
    }

    TPropValue ReadSet()
    {
        Next();
        std::vector<std::string> items;
        SkipSpace();
        if (Peek() == ']') {
            Next();
            return TPropValue::Set(std::move(items));
        }
        for (;;) {
            // After a comma this needs another identifier, so [a,] fails while [] was accepted
            // above.
            items.push_back(ReadIdent());
            SkipSpace();
            // Next must not be called at the end; the '\0' used instead falls through to the error
            // below.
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
            const int high = HexDigit(Next());
            // Only peeked, so text ending after one digit gives -1 here. The two digits must
            // touch: "0A 1F" is read, "0 A" fails.
            const int low = HexDigit(Peek());
            if (high < 0 || low < 0)
                Fail("Invalid binary data");
            Next();
            bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        }
    }

    const std::string& text_;
    size_t pos_ = 0;
    int line_ = 1;
};

} // namespace

TObjectText ParseFormText(const std::string& Text)
{
    // The temporary parser lives until the call returns, and the tree holds its own copies of the
    // text.
    return TTextParser(Text).ReadRoot();
}

} // namespace zelta

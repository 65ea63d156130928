/*
 * Turns JSON text into a tree of Values in a single forward pass by recursive descent. One cursor,
 * p_, is shared by the parsing methods: each starts on the first character of its construct and
 * leaves the cursor just past it. Line tracking happens only while skipping whitespace, which is
 * enough because no token can contain a raw newline. The first problem throws Error with a
 * position, so no partial tree is returned.
 */
#include "host/json/json_reader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace host::json {
namespace {

// Plain comparisons don't depend on the locale and accept a negative char, for which std::isdigit
// is undefined.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Encodes one code point in the shortest form, so 0xE9 becomes C3 A9. It checks nothing itself:
// ParseEscape has to rule out surrogates and combine pairs first.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Saturates instead of wrapping, so a huge column is reported as the maximum and not as a small,
// misleading number.
std::uint32_t Clamp32(std::size_t n) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

class Parser {
public:
    Parser(std::string_view text, std::string_view source)
        : p_(text.data()), end_(text.data() + text.size()), lineStart_(text.data()), source_(source) {}

    Value ParseDocument() {
        // Without this check the mark would still be rejected, but as an unexplained "found byte
        // 0xEF".
        if (end_ - p_ >= 3 && Byte(0) == 0xEF && Byte(1) == 0xBB && Byte(2) == 0xBF) {
            Fail(p_, "byte-order mark at the start of the text; save the file as UTF-8 without BOM");
        }
        SkipWhitespace();
        Value root = ParseValue(0);
        SkipWhitespace();
        // Only whitespace may follow the root, so "1 2" fails at the 2.
        if (p_ != end_) Fail(p_, "expected end of text after the value, found " + Describe(p_));
        return root;
    }

private:
    unsigned char Byte(std::ptrdiff_t offset) const { return static_cast<unsigned char>(p_[offset]); }

    // Columns count bytes from 1, not characters. The line is the current one, so `at` must lie on
    // the line that the cursor is on.
    [[noreturn]] void Fail(const char* at, std::string detail) const {
        throw Error(source_, line_, Clamp32(static_cast<std::size_t>(at - lineStart_) + 1),
                    std::move(detail));
    }

    // Bytes outside printable ASCII are shown in hexadecimal, which keeps control characters and
    // broken UTF-8 out of the messages.
    std::string Describe(const char* at) const {
        if (at >= end_) return "end of text";
        unsigned char c = static_cast<unsigned char>(*at);
        if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
        static const char hex[] = "0123456789ABCDEF";
        return std::string("byte 0x") + hex[c >> 4] + hex[c & 0xF];
    }

    void SkipWhitespace() {
        while (p_ != end_) {
            char c = *p_;
            if (c == '\n') {
                // Counting on '\n' alone makes "\r\n" one line break, as '\r' is skipped like a
                // space.
                ++line_;
                lineStart_ = ++p_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++p_;
            } else {
                break;
            }
        }
    }

    // Expects whitespace to be skipped already. `depth` is the number of containers around this
    // value; only the object and array cases raise it.
    Value ParseValue(int depth) {
        if (p_ == end_) Fail(p_, "expected a value, found end of text");
        // Taken before parsing, since a container spanning several lines moves line_ and
        // lineStart_ on to its end.
        const std::uint32_t line = line_;
        const std::uint32_t column = Clamp32(static_cast<std::size_t>(p_ - lineStart_) + 1);
        Value v;
        switch (*p_) {
        case '{':
            v = ParseObject(depth + 1);
            break;
        case '[':
            v = ParseArray(depth + 1);
            break;
        case '"':
            v = Value::MakeString(ParseString());
            break;
        case 't':
            ExpectLiteral("true");
            v = Value::MakeBool(true);
            break;
        case 'f':
            ExpectLiteral("false");
            v = Value::MakeBool(false);
            break;
        case 'n':
            // Nothing is assigned here: v stays as default-constructed, which serves as null.
            ExpectLiteral("null");
            break;
        default:
            if (*p_ == '-' || IsDigit(*p_)) {
                v = ParseNumber();
            } else {
                Fail(p_, "expected a value, found " + Describe(p_));
            }
        }
        v.SetPosition(line, column);
        return v;
    }

    void ExpectLiteral(std::string_view word) {
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (p_ + i >= end_ || p_[i] != word[i]) {
                Fail(p_, "expected a value, found " + Describe(p_));
            }
        }
        p_ += word.size();
        // The word must end here, otherwise "nullx" would be read as null followed by a stray x.
        // The cursor has already moved on, so the error steps back to the start of the word.
        if (p_ != end_ && ((*p_ >= 'a' && *p_ <= 'z') || (*p_ >= 'A' && *p_ <= 'Z') || IsDigit(*p_))) {
            Fail(p_ - word.size(), "expected a value, found an unknown word");
        }
    }

    Value ParseObject(int depth) {
        // Bounds the recursion, so deeply nested input ends in an Error before it can exhaust the
        // stack. In "[[1]]" the inner array has depth 2; exactly kMaxDepth levels are still
        // accepted.
        if (depth > kMaxDepth) Fail(p_, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        ++p_; // '{'
        Value::ObjectType members;
        SkipWhitespace();
        // The empty object is handled before the loop, because the loop insists on a member name.
        // That also makes a trailing comma an error: after "," a "}" is not a name.
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return Value::MakeObject();
        }
        for (;;) {
            if (p_ == end_ || *p_ != '"')
                Fail(p_, "expected a member name in double quotes, found " + Describe(p_));
            std::string name = ParseString();
            SkipWhitespace();
            if (p_ == end_ || *p_ != ':') Fail(p_, "expected ':', found " + Describe(p_));
            ++p_;
            SkipWhitespace();
            Value value = ParseValue(depth);
            // Members are kept in text order. Names are not compared here, so a repeated name is
            // passed on twice.
            members.push_back(Value::Member{std::move(name), std::move(value)});
            SkipWhitespace();
            if (p_ != end_ && *p_ == ',') {
                ++p_;
                SkipWhitespace();
                continue;
            }
            if (p_ != end_ && *p_ == '}') {
                ++p_;
                break;
            }
            Fail(p_, "expected ',' or '}', found " + Describe(p_));
        }
        return Value::MakeObject(std::move(members));
    }

    Value ParseArray(int depth) {
        if (depth > kMaxDepth) Fail(p_, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        ++p_; // '['
        Value::ArrayType elements;
        SkipWhitespace();
        // As with objects, the empty case comes first; "[1,]" then fails because ParseValue finds
        // ']' where a value must start.
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return Value::MakeArray();
        }
        for (;;) {
            elements.push_back(ParseValue(depth));
            SkipWhitespace();
            if (p_ != end_ && *p_ == ',') {
                ++p_;
                SkipWhitespace();
                continue;
            }
            if (p_ != end_ && *p_ == ']') {
                ++p_;
                break;
            }
            Fail(p_, "expected ',' or ']', found " + Describe(p_));
        }
        return Value::MakeArray(std::move(elements));
    }

    // Checks the grammar only and hands over the digits as written. No conversion happens here, so
    // no precision is lost and a number of any size passes.
    Value ParseNumber() {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        if (p_ == end_ || !IsDigit(*p_)) Fail(p_, "expected a digit in the number, found " + Describe(p_));
        // A leading zero must stand alone: for "012" the cursor stops at the 1, and the check at
        // the end of this method rejects it.
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && IsDigit(*p_))
                ++p_;
        }
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !IsDigit(*p_)) {
                Fail(p_, "expected a digit after the decimal point, found " + Describe(p_));
            }
            while (p_ != end_ && IsDigit(*p_))
                ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !IsDigit(*p_))
                Fail(p_, "expected a digit in the exponent, found " + Describe(p_));
            while (p_ != end_ && IsDigit(*p_))
                ++p_;
        }
        // Reports leftovers such as "1.2.3", "1-2" or "12px" as a bad number, where the caller
        // would complain about a missing comma.
        if (p_ != end_ && (IsDigit(*p_) || *p_ == '.' || *p_ == '+' || *p_ == '-' || *p_ == 'e' ||
                           *p_ == 'E' || (*p_ >= 'a' && *p_ <= 'z') || (*p_ >= 'A' && *p_ <= 'Z'))) {
            Fail(p_, "invalid number: unexpected " + Describe(p_));
        }
        return Value::MakeNumber(std::string(start, p_));
    }

    // Starts just past the 'u'. Too little text is reported at the backslash, a bad digit at that
    // digit.
    std::uint32_t ParseHex4(const char* escapeStart) {
        if (end_ - p_ < 4) Fail(escapeStart, "truncated \\u escape: expected four hexadecimal digits");
        std::uint32_t cp = 0;
        for (int i = 0; i < 4; ++i) {
            int d = HexDigit(p_[i]);
            if (d < 0)
                Fail(p_ + i, "invalid \\u escape: expected a hexadecimal digit, found " + Describe(p_ + i));
            cp = cp * 16 + static_cast<std::uint32_t>(d);
        }
        p_ += 4;
        return cp;
    }

    // Validates one UTF-8 sequence starting at p_ (a byte >= 0x80) and copies it.
    void CopyUtf8Sequence(std::string& out) {
        const unsigned char c = Byte(0);
        int length;
        std::uint32_t min;
        std::uint32_t cp;
        // C0 and C1 are left out because they could only begin overlong two-byte forms. `min` is
        // the smallest code point that needs this length.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            min = 0x80;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            min = 0x800;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            min = 0x10000;
            cp = c & 0x07;
        } else {
            Fail(p_, "invalid UTF-8: unexpected " + Describe(p_));
        }
        if (end_ - p_ < length) Fail(p_, "invalid UTF-8: truncated sequence at the end of the text");
        for (int i = 1; i < length; ++i) {
            const unsigned char cc = Byte(i);
            if ((cc & 0xC0) != 0x80)
                Fail(p_ + i, "invalid UTF-8: unexpected " + Describe(p_ + i) + " in a sequence");
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The lead byte alone can't exclude these: E0 80 80 decodes to 0, below 0x800; ED A0 80 to
        // the surrogate 0xD800; F4 90 80 80 to 0x110000.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            Fail(p_, "invalid UTF-8: overlong, surrogate or out-of-range sequence");
        }
        out.append(p_, static_cast<std::size_t>(length));
        p_ += length;
    }

    // Returns the decoded contents without quotes. Each pass copies a plain run, then deals with
    // the one byte that stopped it: closing quote, non-ASCII sequence, control character or
    // escape.
    std::string ParseString() {
        const char* open = p_;
        ++p_; // '"'
        std::string out;
        for (;;) {
            // Copy the plain run in one go.
            const char* run = p_;
            while (p_ != end_) {
                const unsigned char c = Byte(0);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p_;
            }
            out.append(run, p_);
            // Points at the opening quote, as the end of the text says little about where the
            // quote is missing. A raw newline is rejected below, so the opening quote is still on
            // the current line.
            if (p_ == end_) Fail(open, "unterminated string: expected '\"' before the end of the text");
            const unsigned char c = Byte(0);
            if (c == '"') {
                ++p_;
                return out;
            }
            if (c >= 0x80) {
                CopyUtf8Sequence(out);
                continue;
            }
            if (c < 0x20) {
                Fail(p_, "control character " + Describe(p_) + " in a string must be escaped");
            }
            ParseEscape(out);
        }
    }

    void ParseEscape(std::string& out) {
        const char* escapeStart = p_;
        ++p_; // '\'
        if (p_ == end_) Fail(escapeStart, "truncated escape at the end of the text");
        const char e = *p_++;
        switch (e) {
        case '"':
            out += '"';
            return;
        case '\\':
            out += '\\';
            return;
        case '/':
            out += '/';
            return;
        case 'b':
            out += '\b';
            return;
        case 'f':
            out += '\f';
            return;
        case 'n':
            out += '\n';
            return;
        case 'r':
            out += '\r';
            return;
        case 't':
            out += '\t';
            return;
        case 'a':
            out += '\a';
            return;
        // Like \a, this goes beyond standard JSON. It takes no further digits, so "\012" yields a
        // NUL followed by "12", and the result may contain NULs.
        case '0':
            out += '\0';
            return;
        case 'u':
            break;
        default:
            Fail(escapeStart, "invalid escape \\" + Describe(p_ - 1) +
                                  "; expected one of \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\a \\0 \\uXXXX");
        }
        std::uint32_t cp = ParseHex4(escapeStart);
        // A low surrogate is only valid as the second half of a pair, which is consumed below and
        // so never arrives here.
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
            Fail(escapeStart, "lone low surrogate in \\u escape");
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
                Fail(escapeStart, "high surrogate in \\u escape must be followed by a \\u low surrogate");
            }
            const char* second = p_;
            p_ += 2;
            std::uint32_t low = ParseHex4(second);
            if (low < 0xDC00 || low > 0xDFFF) {
                Fail(second, "expected a low surrogate (\\udc00 to \\udfff) after a high surrogate");
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, cp);
    }

    const char* p_;
    const char* end_;
    const char* lineStart_;
    std::uint32_t line_ = 1;
    // Borrowed, like the text itself; both must outlive the parser. Error makes its own copy, so a
    // thrown error doesn't depend on them.
    std::string_view source_;
};

} // namespace

Value Parse(std::string_view text, std::string_view source) {
    return Parser(text, source).ParseDocument();
}

} // namespace host::json

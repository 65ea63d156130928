#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/json/json_value.h"

namespace host::json {

// Streams JSON text in the one layout the game writes: one member or element per line, four
// spaces per nesting level, ": " after a member name, "{}" and "[]" when empty, no line end after
// the last "}". Every byte written is ASCII: strings and member names go through AppendString.
class TextWriter {
public:
    explicit TextWriter(std::string& out) : out_(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // Inside an object: the next member's name; the value follows with one of the calls below.
    void Key(std::string_view name);

    void Null();
    void Bool(bool b);
    void Int(std::int64_t n);
    void UInt(std::uint64_t n);
    // Shortest text that reads back to the same float/double, always with "." or an exponent.
    // Throws std::invalid_argument for NaN and infinities, which JSON cannot hold.
    void Float(float v);
    void Double(double v);
    // Copies a number's JSON text as it is (from a parsed Value).
    void Number(std::string_view text);
    void String(std::string_view utf8);

private:
    void BeforeValue();
    void NewLine(std::size_t depth);

    struct Frame {
        bool object;
        bool empty;
    };
    std::string& out_;
    std::vector<Frame> stack_;
};

// Appends `utf8` as a quoted JSON string: \" \\ \b \f \n \r \t, \a for bell and \0 for NUL, other
// control characters as \u00XX, everything outside ASCII as lower-case \uXXXX (a surrogate pair
// above U+FFFF). Bytes that are not valid UTF-8 are written as \ufffd rather than failing a save.
void AppendString(std::string& out, std::string_view utf8);
// The same as a new string: what dumps and reports put between their braces.
std::string Quote(std::string_view utf8);

// Appends the shortest round-trip form with "." or an exponent ("2.0", "0.1", "1e+20").
// Returns false (and appends nothing) for NaN and infinities.
bool AppendFloat(std::string& out, float v);
bool AppendDouble(std::string& out, double v);

void WriteValue(TextWriter& writer, const Value& value);
// The value as pretty JSON text, without a trailing line end.
std::string Write(const Value& value);
// The value on one line with no blanks between tokens ({"a":[1,2]}): what script dumps print.
std::string WriteLine(const Value& value);

} // namespace host::json

/*
 * Turns values into JSON text in two layouts. TextWriter streams the indented one: Key and
 * BeforeValue put commas, line ends and indentation in front of each item, guided by a stack with
 * one frame per open container. WriteValue walks a Value tree through those calls, while
 * AppendLine builds the compact form straight into a string. Both layouts escape strings through
 * AppendString. Callers of TextWriter must pair each Begin with its End and call Key before each
 * value in an object.
 */
#include "host/json/json_writer.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace host::json {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendU16(std::string& out, std::uint32_t unit) {
    out += "\\u";
    out += kHex[(unit >> 12) & 0xF];
    out += kHex[(unit >> 8) & 0xF];
    out += kHex[(unit >> 4) & 0xF];
    out += kHex[unit & 0xF];
}

// Decodes one UTF-8 sequence at s[i] (a byte >= 0x80); returns its length, or 0 when invalid.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, std::uint32_t& cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t length;
    std::uint32_t min;
    // The lead byte gives the length and the top bits of cp. Bytes 0x80 to 0xC1 are continuation
    // bytes or could only start an overlong form, and those above 0xF4 would pass U+10FFFF, so
    // both fall through to 0.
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
        return 0;
    }
    // Keeps the loop below inside s when the text ends in the middle of a sequence.
    if (s.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with cp = 3 and gives (3 << 6) | 0x29
        // = 0xE9.
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Catches what the lead byte lets through: overlong forms such as E0 80 80 (0 in three bytes),
    // surrogates, and values such as F4 90 80 80 (0x110000).
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

// A template, so that a float is converted as a float: the shortest text for 0.1f is 0.1, but
// widened to double first it would come out as 0.10000000149011612.
template <class T> bool AppendFloating(std::string& out, T v) {
    if (!std::isfinite(v)) return false;
    char buffer[64];
    const T magnitude = std::fabs(v);
    // Plain decimals for the everyday range, an exponent for the very large and very small.
    const bool fixed = magnitude == 0 || (magnitude >= T(1e-5) && magnitude < T(1e15));
    // The limits on fixed keep the text well within the buffer: just above 1e-5 it is at most a
    // sign, "0.", four zeros and 17 digits, 24 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v,
                                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out += text;
    // A whole number comes out of to_chars as bare digits, so 2 gets ".0" here, while 1e+20
    // already has its exponent and stays as it is.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
    return true;
}

} // namespace

std::string Quote(std::string_view utf8) {
    std::string out;
    AppendString(out, utf8);
    return out;
}

void AppendString(std::string& out, std::string_view s) {
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Plain ASCII is copied a run at a time up to the next byte that needs escaping. Each
        // branch of the outer loop moves i past exactly what it has consumed.
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            std::size_t run = i + 1;
            while (run < s.size()) {
                const auto r = static_cast<unsigned char>(s[run]);
                if (r < 0x20 || r >= 0x80 || r == '"' || r == '\\') break;
                ++run;
            }
            out.append(s.data() + i, run - i);
            i = run;
            continue;
        }
        if (c >= 0x80) {
            std::uint32_t cp = 0;
            const std::size_t length = DecodeUtf8(s, i, cp);
            if (length == 0) {
                AppendU16(out, 0xFFFD);
                ++i;
                continue;
            }
            if (cp >= 0x10000) {
                cp -= 0x10000;
                AppendU16(out, 0xD800 + (cp >> 10));
                AppendU16(out, 0xDC00 + (cp & 0x3FF));
            } else {
                AppendU16(out, cp);
            }
            i += length;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\a':
            out += "\\a";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            // Written raw, other control characters would make text no JSON reader accepts.
            AppendU16(out, c);
        }
        ++i;
    }
    out += '"';
}

bool AppendFloat(std::string& out, float v) {
    return AppendFloating(out, v);
}
bool AppendDouble(std::string& out, double v) {
    return AppendFloating(out, v);
}

void TextWriter::NewLine(std::size_t depth) {
    out_ += '\n';
    out_.append(depth * 4, ' ');
}

// Runs once before the text of each value. A top-level value needs nothing in front; an array
// element gets a comma unless it is the first, then its own line. Clearing empty also tells
// EndArray to put its bracket on a new line.
void TextWriter::BeforeValue() {
    if (stack_.empty()) return;
    Frame& top = stack_.back();
    if (top.object) return; // Key() has placed the value
    if (!top.empty) out_ += ',';
    top.empty = false;
    NewLine(stack_.size());
}

void TextWriter::Key(std::string_view name) {
    assert(!stack_.empty() && stack_.back().object && "Key() belongs inside an object");
    Frame& top = stack_.back();
    if (!top.empty) out_ += ',';
    top.empty = false;
    NewLine(stack_.size());
    AppendString(out_, name);
    out_ += ": ";
}

void TextWriter::BeginObject() {
    // Has to come before the push: the brace is an item of the enclosing container, so its comma
    // and indentation depend on that container's frame.
    BeforeValue();
    out_ += '{';
    stack_.push_back({true, true});
}

void TextWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    stack_.push_back({false, true});
}

void TextWriter::EndObject() {
    // Read before the pop discards the frame. After the pop the stack size is the parent's depth,
    // so the closing brace lines up with the line that opened the object. A frame must be open
    // here.
    const bool empty = stack_.back().empty;
    stack_.pop_back();
    if (!empty) NewLine(stack_.size());
    out_ += '}';
}

void TextWriter::EndArray() {
    const bool empty = stack_.back().empty;
    stack_.pop_back();
    if (!empty) NewLine(stack_.size());
    out_ += ']';
}

void TextWriter::Null() {
    BeforeValue();
    out_ += "null";
}

void TextWriter::Bool(bool b) {
    BeforeValue();
    out_ += b ? "true" : "false";
}

void TextWriter::Int(std::int64_t n) {
    BeforeValue();
    // Enough for the longest 64-bit values, which take 20 characters, sign included.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    out_.append(buffer, result.ptr);
}

void TextWriter::UInt(std::uint64_t n) {
    BeforeValue();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    out_.append(buffer, result.ptr);
}

void TextWriter::Float(float v) {
    // Checked before BeforeValue, so a throw leaves no stray comma or line end in the output.
    if (!std::isfinite(v)) throw std::invalid_argument("cannot write a non-finite number");
    BeforeValue();
    AppendFloat(out_, v);
}

void TextWriter::Double(double v) {
    if (!std::isfinite(v)) throw std::invalid_argument("cannot write a non-finite number");
    BeforeValue();
    AppendDouble(out_, v);
}

void TextWriter::Number(std::string_view text) {
    BeforeValue();
    out_ += text;
}

void TextWriter::String(std::string_view utf8) {
    BeforeValue();
    AppendString(out_, utf8);
}

// Calls itself once per nesting level, so the depth of the tree decides how much stack it uses.
// Commas and indentation are left to the writer.
void WriteValue(TextWriter& writer, const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Null:
        writer.Null();
        break;
    case Value::Kind::Bool:
        writer.Bool(value.AsBool());
        break;
    case Value::Kind::Number:
        writer.Number(value.NumberText());
        break;
    case Value::Kind::String:
        writer.String(value.AsString());
        break;
    case Value::Kind::Array:
        writer.BeginArray();
        for (const Value& element : value.AsArray())
            WriteValue(writer, element);
        writer.EndArray();
        break;
    case Value::Kind::Object:
        writer.BeginObject();
        for (const Value::Member& member : value.AsObject()) {
            writer.Key(member.name);
            WriteValue(writer, member.value);
        }
        writer.EndObject();
        break;
    }
}

std::string Write(const Value& value) {
    std::string out;
    TextWriter writer(out);
    WriteValue(writer, value);
    return out;
}

namespace {
// Needs no frame stack: each call has its own first flag, so in [1,[2,3]] the inner array starts
// afresh without disturbing the outer one's commas.
void AppendLine(std::string& out, const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Null:
        out += "null";
        break;
    case Value::Kind::Bool:
        out += value.AsBool() ? "true" : "false";
        break;
    case Value::Kind::Number:
        out += value.NumberText();
        break;
    case Value::Kind::String:
        AppendString(out, value.AsString());
        break;
    case Value::Kind::Array: {
        out += '[';
        bool first = true;
        for (const Value& element : value.AsArray()) {
            if (!first) out += ',';
            first = false;
            AppendLine(out, element);
        }
        out += ']';
        break;
    }
    case Value::Kind::Object: {
        out += '{';
        bool first = true;
        for (const Value::Member& member : value.AsObject()) {
            if (!first) out += ',';
            first = false;
            AppendString(out, member.name);
            out += ':';
            AppendLine(out, member.value);
        }
        out += '}';
        break;
    }
    }
}
} // namespace

std::string WriteLine(const Value& value) {
    std::string out;
    AppendLine(out, value);
    return out;
}

} // namespace host::json

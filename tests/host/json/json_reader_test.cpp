/*
 * Checks the JSON reader on texts held in the tests themselves, without reading files. Refused
 * texts are compared with the full error message, accepted ones through the value tree that Parse
 * returns: strings, number texts, member order and positions. The remaining tests push size and
 * depth, with very long numbers, nesting beyond the limit, and a valid text cut at each length.
 * Much of the input holds NUL or invalid UTF-8, so it is passed with an explicit length and not as
 * a C string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/json/json_reader.h"
#include "host/json/json_writer.h"

namespace {

using host::json::Error;
using host::json::Parse;
using host::json::Value;

using namespace std::string_literals;

// The text is a std::string because some cases contain NUL bytes, which a plain char pointer would
// end at; those literals carry the s suffix for the same reason.
struct ErrorCase {
    const char* what;
    std::string text;
    std::string message; // the full what() of the error
};

// Every rejection names the source, the line and column (bytes, from 1) and what was expected.
TEST(JsonReader, ReportsWhereAndWhatWasExpected) {
    const std::vector<ErrorCase> cases = {
        {"missing comma in object", R"({"a": 1 "b": 2})",
         "Levels/3: line 1, column 9: expected ',' or '}', found '\"'"},
        {"missing comma in array on line 3", "[1,\n  2\n  3]",
         "Levels/3: line 3, column 3: expected ',' or ']', found '3'"},
        {"empty text", "", "Levels/3: line 1, column 1: expected a value, found end of text"},
        {"only whitespace", " \n\t ", "Levels/3: line 2, column 3: expected a value, found end of text"},
        {"trailing garbage", "[1] x",
         "Levels/3: line 1, column 5: expected end of text after the value, found 'x'"},
        {"two values", "{} {}",
         "Levels/3: line 1, column 4: expected end of text after the value, found '{'"},
        {"trailing NUL", "123\0"s,
         "Levels/3: line 1, column 4: expected end of text after the value, found byte 0x00"},
        {"NUL inside a string", "[\"a\0b\"]"s,
         "Levels/3: line 1, column 4: control character byte 0x00 in a string must be escaped"},
        {"raw newline in a string", "[\"a\nb\"]",
         "Levels/3: line 1, column 4: control character byte 0x0A in a string must be escaped"},
        {"unterminated string", R"({"name": "abc)",
         "Levels/3: line 1, column 10: unterminated string: expected '\"' before the end of the text"},
        {"truncated escape", "[\"\\", "Levels/3: line 1, column 3: truncated escape at the end of the text"},
        {"truncated unicode escape", "[\"\\u12",
         "Levels/3: line 1, column 3: truncated \\u escape: expected four hexadecimal digits"},
        {"bad hex digit", "[\"\\u12g4\"]",
         "Levels/3: line 1, column 7: invalid \\u escape: expected a hexadecimal digit, found 'g'"},
        {"unknown escape", "[\"\\x00\"]",
         "Levels/3: line 1, column 3: invalid escape \\'x'; expected one of \\\" \\\\ \\/ \\b \\f \\n \\r "
         "\\t \\a \\0 \\uXXXX"},
        {"lone high surrogate", "[\"\\ud800\"]",
         "Levels/3: line 1, column 3: high surrogate in \\u escape must be followed by a \\u low surrogate"},
        {"high surrogate then non-low", "[\"\\ud800\\u0041\"]",
         "Levels/3: line 1, column 9: expected a low surrogate (\\udc00 to \\udfff) after a high surrogate"},
        {"lone low surrogate", "[\"\\udc00\"]",
         "Levels/3: line 1, column 3: lone low surrogate in \\u escape"},
        {"truncated UTF-8", "[\"\xC3",
         "Levels/3: line 1, column 3: invalid UTF-8: truncated sequence at the end of the text"},
        {"bad continuation byte", "[\"\xC3(\"]",
         "Levels/3: line 1, column 4: invalid UTF-8: unexpected '(' in a sequence"},
        {"overlong encoding", "[\"\xE0\x80\xAF\"]",
         "Levels/3: line 1, column 3: invalid UTF-8: overlong, surrogate or out-of-range sequence"},
        {"encoded surrogate", "[\"\xED\xA0\x80\"]",
         "Levels/3: line 1, column 3: invalid UTF-8: overlong, surrogate or out-of-range sequence"},
        {"beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]",
         "Levels/3: line 1, column 3: invalid UTF-8: overlong, surrogate or out-of-range sequence"},
        {"stray continuation byte", "[\"\x80\"]",
         "Levels/3: line 1, column 3: invalid UTF-8: unexpected byte 0x80"},
        {"non-ASCII outside a string", "[\xC3\xA9]",
         "Levels/3: line 1, column 2: expected a value, found byte 0xC3"},
        {"byte-order mark", "\xEF\xBB\xBF{}",
         "Levels/3: line 1, column 1: byte-order mark at the start of the text; save the file as UTF-8 "
         "without BOM"},
        {"leading zero", "[01]", "Levels/3: line 1, column 3: invalid number: unexpected '1'"},
        {"missing fraction digits", "[1.]",
         "Levels/3: line 1, column 4: expected a digit after the decimal point, found ']'"},
        {"missing exponent digits", "[1e+]",
         "Levels/3: line 1, column 5: expected a digit in the exponent, found ']'"},
        {"lone minus", "[-]", "Levels/3: line 1, column 3: expected a digit in the number, found ']'"},
        {"NaN", "[NaN]", "Levels/3: line 1, column 2: expected a value, found 'N'"},
        {"truncated literal", "[tru]", "Levels/3: line 1, column 2: expected a value, found 't'"},
        {"literal with letters after it", "[truex]",
         "Levels/3: line 1, column 2: expected a value, found an unknown word"},
        {"single quotes", "{'a': 1}",
         "Levels/3: line 1, column 2: expected a member name in double quotes, found '''"},
        {"trailing comma in object", "{\"a\": 1,}",
         "Levels/3: line 1, column 9: expected a member name in double quotes, found '}'"},
        {"trailing comma in array", "[1,]", "Levels/3: line 1, column 4: expected a value, found ']'"},
        {"missing colon", "{\"a\" 1}", "Levels/3: line 1, column 6: expected ':', found '1'"},
        {"comment", "[1] // no",
         "Levels/3: line 1, column 5: expected end of text after the value, found '/'"},
        {"form feed is not whitespace", "[\f1]",
         "Levels/3: line 1, column 2: expected a value, found byte 0x0C"},
    };
    for (const auto& c : cases) {
        try {
            // The source name is arbitrary; it only has to come back at the front of the message
            // and from source().
            Parse(c.text, "Levels/3");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
            EXPECT_EQ(e.source(), "Levels/3");
        }
    }
}

// Gives depth opening brackets followed by as many closing ones, so Nested(2) is [[]], a valid
// text whose only difficulty is its depth.
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonReader, LimitsNestingTo512Levels) {
    // 512 levels must pass and 513 must fail, which pins the limit from both sides.
    EXPECT_NO_THROW(Parse(Nested(512), "deep"));
    try {
        Parse(Nested(513), "deep");
        ADD_FAILURE() << "513 levels accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.detail(), "nesting deeper than 512 levels");
        // With one bracket per column, column 513 is the first bracket beyond the limit, so the
        // reader stops there and does not read on to the end.
        EXPECT_EQ(e.column(), 513u);
    }
    // Far too deep and never closed: still a clean error, not a stack overflow.
    EXPECT_THROW(Parse(std::string(1'000'000, '['), "deep"), Error);
    std::string objects;
    // Objects nest through a path of their own, with a name and a colon at each level, so the
    // limit has to be checked for them as well as for arrays.
    for (int i = 0; i < 100'000; ++i)
        objects += "{\"a\":";
    EXPECT_THROW(Parse(objects, "deep"), Error);
}

// The reader converts nothing, so a number has no size limit at this stage; the conversion to a
// field decides later whether it fits.
TEST(JsonReader, KeepsHugeNumbersAsText) {
    const std::string digits(100'000, '7');
    const Value v = Parse("[" + digits + ", 1e999999999999, -0.0e-99999]", "numbers");
    EXPECT_EQ(v.AsArray()[0].NumberText(), digits);
    EXPECT_EQ(v.AsArray()[1].NumberText(), "1e999999999999");
    // The numbers are written back with the same characters, so the minus sign, the fraction and
    // the exponent of -0.0e-99999 survive, which a conversion to double would lose.
    EXPECT_EQ(host::json::Write(v), "[\n    " + digits + ",\n    1e999999999999,\n    -0.0e-99999\n]");
}

// A JSON string with its quotes and the bytes it must decode to. Both are std::string, so an
// expected NUL does not cut the comparison short.
struct StringCase {
    std::string json;
    std::string value;
};

TEST(JsonReader, DecodesEscapesAndUtf8) {
    // A surrogate pair joins into one character: d83d and de00 give 0x10000 + 0x3D * 0x400 + 0x200
    // = 0x1F600, which is four bytes in UTF-8. The escape \0 takes exactly one digit, so \01 is a
    // NUL followed by the character 1. Its expected value is split into two literals because C++
    // would read "\01" as a single octal escape.
    const std::vector<StringCase> cases = {
        {R"("\a\0")", "\a\0"s},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u00e9\u00E9")", "\xC3\xA9\xC3\xA9"},
        {R"("\u0000")", "\0"s},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\uD834\uDD1E")", "\xF0\x9D\x84\x9E"},
        {"\"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80\"", "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80"},
        {R"("\01")", "\0"s
                     "1"},
        {"\"\x7F\"", "\x7F"},
    };
    for (const auto& c : cases) {
        const Value v = Parse(c.json, "strings");
        // ASSERT ends the test here, so AsString is not called on a value of another kind.
        ASSERT_TRUE(v.IsString()) << c.json;
        EXPECT_EQ(v.AsString(), c.value) << c.json;
    }
}

TEST(JsonReader, KeepsMemberOrderAndLetTheLastDuplicateWin) {
    const Value v = Parse(R"({"b": 1, "a": 2, "b": 3})", "dup");
    // Duplicates are all kept in the member list, in text order; it is Find that picks the last
    // one, which is why it gives 3 and not 1.
    ASSERT_EQ(v.AsObject().size(), 3u);
    EXPECT_EQ(v.AsObject()[0].name, "b");
    EXPECT_EQ(v.AsObject()[1].name, "a");
    EXPECT_EQ(v.Find("b")->NumberText(), "3");
    EXPECT_EQ(v.Find("c"), nullptr);
}

TEST(JsonReader, RecordsWhereEachValueStarts) {
    const Value v = Parse("{\n    \"tiles\": [\n        {\"type\": 7}\n    ]\n}", "pos");
    const Value& tile = v.Find("tiles")->AsArray()[0];
    EXPECT_EQ(tile.line(), 3u);
    // Eight spaces come before the brace, so the object starts at column 9.
    EXPECT_EQ(tile.column(), 9u);
    EXPECT_EQ(tile.Find("type")->line(), 3u);
    // The position belongs to the value and not to its name: the name starts at column 10, and the
    // 7 stands at column 18.
    EXPECT_EQ(tile.Find("type")->column(), 18u);
    EXPECT_EQ(v.line(), 1u);
    EXPECT_EQ(v.column(), 1u);
}

// A text cut off anywhere is an error, never a read past its end (ASan watches the copy).
TEST(JsonReader, RejectsEveryTruncationOfAValidText) {
    // The outer object closes with the very last byte, so each shorter prefix is incomplete. A
    // bare number would not work here, since cutting 12 to 1 leaves valid JSON. The text mixes
    // numbers, literals, escapes, a surrogate pair and raw UTF-8, so that cuts fall inside each of
    // them.
    const std::string full = "{\"a\": [1, -2.5e+3, true, false, null], \"s\": "
                             "\"x\\u00e9\\ud83d\\ude00\\a\\0\xC3\xA9\xF0\x9F\x98\x80\", \"o\": {}}";
    // If the full text were invalid, each truncation would fail for the wrong reason and the loop
    // would prove nothing.
    ASSERT_NO_THROW(Parse(full, "full"));
    for (std::size_t n = 0; n < full.size(); ++n) {
        const std::string cut = full.substr(0, n);
        // A std::string keeps a NUL after its last character, so reading one byte too far would go
        // unnoticed there. This block ends exactly at the cut, and for n = 0 it has no readable
        // byte at all.
        const auto heap = std::make_unique<char[]>(n); // exactly n bytes
        std::copy(cut.begin(), cut.end(), heap.get());
        EXPECT_THROW(Parse(std::string_view(heap.get(), n), "cut"), Error) << "length " << n;
    }
}

} // namespace

/*
 * Pins down the exact text that JSON values turn into and, for several of them, that the text
 * parses back to the same value. Most tests build a Value, by Parse or a Make function, and
 * compare the string from Write or WriteLine. The escape and float tables go one level lower and
 * call the Append functions, which add to a string the caller owns. Expected texts are full
 * literals, so a changed blank, indent or digit fails a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/json/json_codec.h"
#include "host/json/json_reader.h"
#include "host/json/json_writer.h"

namespace {

using host::json::Parse;
using host::json::Value;
using host::json::Write;

using namespace std::string_literals;

TEST(JsonWriter, UsesThePrettyLayout) {
    // Empty containers appear as members and as array elements because they take a path of their
    // own: they stay on one line as [] or {}, while filled ones open a new level of four blanks.
    const Value v = Parse(R"({"a": 1, "list": [true, null, "x"], "empty": [], "none": {},
                            "nested": {"deeper": [[], {"k": -1.5}]}})",
                          "layout");
    EXPECT_EQ(Write(v), "{\n"
                        "    \"a\": 1,\n"
                        "    \"list\": [\n"
                        "        true,\n"
                        "        null,\n"
                        "        \"x\"\n"
                        "    ],\n"
                        "    \"empty\": [],\n"
                        "    \"none\": {},\n"
                        "    \"nested\": {\n"
                        "        \"deeper\": [\n"
                        "            [],\n"
                        "            {\n"
                        "                \"k\": -1.5\n"
                        "            }\n"
                        "        ]\n"
                        "    }\n"
                        "}");
    EXPECT_EQ(Write(Value::MakeArray()), "[]");
    EXPECT_EQ(Write(Value::MakeObject()), "{}");
    EXPECT_EQ(Write(Value::MakeInt(-7)), "-7");
}

// One row of the escape table: value holds raw bytes, valid UTF-8 or not, and written is the full
// output including the surrounding quotes.
struct EscapeCase {
    std::string value;
    std::string written;
};

// Script dumps print one line each and keep their members' order; what the pretty layout writes must
// read back the same from the one-line form.
TEST(JsonWriter, WritesOneLineWithoutBlanksInMemberOrder) {
    const Value v = Parse(R"({"z": [1, {"b": null, "a": "x y"}], "empty": [], "none": {}, "t": true})", "line");
    EXPECT_EQ(host::json::WriteLine(v), R"({"z":[1,{"b":null,"a":"x y"}],"empty":[],"none":{},"t":true})");
    EXPECT_EQ(Parse(host::json::WriteLine(v), "again"), v);
    EXPECT_EQ(host::json::WriteLine(Value::MakeString("tab\t\u00e9")), R"("tab\t\u00e9")")
        << "strings escape as in the pretty layout";
}

TEST(JsonWriter, FixedNumbersKeepTheirDecimals) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    } cases[] = {{0.5, 2, "0.50"}, {1.0, 4, "1.0000"}, {0.125, 1, "0.1"}, {-2.25, 0, "-2"}, {3, 6, "3.000000"}};
    for (const auto& c : cases)
        EXPECT_EQ(host::json::WriteLine(Value::MakeFixed(c.v, c.decimals)), c.text) << c.v << " with " << c.decimals;
}

TEST(JsonWriter, EscapesStringsToAscii) {
    const std::vector<EscapeCase> cases = {
        {"plain text / slash", R"("plain text / slash")"},
        {"\xC3\xA9", R"("\u00e9")"},               // e with acute accent
        {"\xE4\xB8\xAD", R"("\u4e2d")"},           // lower-case hex digits
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"}, // outside the BMP: a surrogate pair
        {"\xEF\xBF\xBF", R"("\uffff")"},
        {"\a\0"s, R"("\a\0")"}, // bell and NUL
        {"\"\\\b\f\n\r\t", R"("\"\\\b\f\n\r\t")"},
        {"\x01\x1F", R"("\u0001\u001f")"},           // other control characters stay readable JSON
        {"\x7F", "\"\x7F\""},                        // DEL is ASCII and written as it is
        {"a\xFFz", R"("a\ufffdz")"},                 // invalid UTF-8 never fails a save
        {"\xC3", R"("\ufffd")"},                     // truncated sequence
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"}, // encoded surrogate
    };
    for (const auto& c : cases) {
        // A fresh string for each row, since AppendString adds to what is already there.
        std::string out;
        host::json::AppendString(out, c.value);
        EXPECT_EQ(out, c.written) << c.written;
    }
}

TEST(JsonWriter, EscapesMemberNamesLikeStrings) {
    Value::ObjectType members;
    members.push_back({"caf\xC3\xA9 \"q\"", Value::MakeInt(1)});
    const std::string text = Write(Value::MakeObject(std::move(members)));
    EXPECT_EQ(text, "{\n    \"caf\\u00e9 \\\"q\\\"\": 1\n}");
    EXPECT_EQ(Parse(text, "names").AsObject()[0].name, "caf\xC3\xA9 \"q\"");
}

// The value is held as a double for both kinds; isFloat selects AppendFloat and narrows it first.
struct FloatCase {
    double value;
    bool isFloat;
    const char* written;
};

TEST(JsonWriter, WritesFloatsWithAPointOrAnExponent) {
    const std::vector<FloatCase> cases = {
        {2.0, true, "2.0"},
        {0.0, true, "0.0"},
        {-0.0, true, "-0.0"},
        {0.1, true, "0.1"}, // the float's own shortest form, not 0.10000000149011612
        {0.75, true, "0.75"},
        {-3.25, true, "-3.25"},
        {1500000.0, true, "1500000.0"},
        {16777216.0, true, "16777216.0"},
        {1e20, true, "1e+20"},
        {1.5e-7, true, "1.5e-07"},
        {0.00001, true, "0.00001"},
        {0.1, false, "0.1"},
        {1e15, false, "1e+15"},
        {123456789012.0, false, "123456789012.0"},
        {std::numeric_limits<double>::max(), false, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), false, "5e-324"},
    };
    for (const auto& c : cases) {
        std::string out;
        const bool ok = c.isFloat ? host::json::AppendFloat(out, static_cast<float>(c.value))
                                  : host::json::AppendDouble(out, c.value);
        EXPECT_TRUE(ok);
        // The text comparison is what guards the sign of zero: -0.0 == 0.0 holds, so the numeric
        // check below would accept a lost minus.
        EXPECT_EQ(out, c.written);
        // And it reads back to exactly the same value.
        const double back = host::json::NumberToDouble(out).value();
        if (c.isFloat) {
            // Both sides are narrowed because the shortest float text names a different double:
            // "0.1" read as a double is not 0.1f widened, yet both round to the same float.
            EXPECT_EQ(static_cast<float>(back), static_cast<float>(c.value)) << out;
        } else {
            EXPECT_EQ(back, c.value) << out;
        }
    }
    // JSON has no NaN or infinity. The writer reports them by returning false and must leave the
    // output untouched, so one string serves both calls.
    std::string out;
    EXPECT_FALSE(host::json::AppendFloat(out, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(host::json::AppendDouble(out, -std::numeric_limits<double>::infinity()));
    EXPECT_EQ(out, "");
}

} // namespace

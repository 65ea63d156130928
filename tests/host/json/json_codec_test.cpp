// The record conventions, on a small record that has one field of every supported kind.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/json/json_serializer.h"
#include "host/json/ordered_map.h"

namespace sample {

enum class Flavour : std::int32_t { Plain = 0, Sweet = 1, Sour = 2 };
inline constexpr host::json::EnumValue<Flavour> kFlavourValues[] = {
    {Flavour::Plain, "Plain"}, {Flavour::Sweet, "Sweet"}, {Flavour::Sour, "Sour"}};
// The unnamed parameter only selects the overload by type; its value is never looked at.
constexpr host::json::EnumInfo<Flavour> DescribeEnum(Flavour) {
    return {"Flavour", kFlavourValues};
}

// Read, Write and Exec are separate bits, so a combination is a sum: Read with Write is 3, Exec
// with Read is 5, and all three are 7.
enum class Access : std::int32_t { None = 0, Read = 1, Write = 2, Exec = 4 };
inline constexpr host::json::EnumValue<Access> kAccessValues[] = {
    {Access::None, "None"}, {Access::Read, "Read"}, {Access::Write, "Write"}, {Access::Exec, "Exec"}};
constexpr host::json::EnumInfo<Access> DescribeEnum(Access) {
    // The third argument marks the enumeration as a flag set. That is why "Read, Write" is
    // accepted for Access while "Sweet, Sour" is refused for Flavour, which leaves the argument
    // out.
    return {"Access", kAccessValues, true};
}

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    // The visitor decides what happens to each field, so this single list of names and references
    // serves reading and writing alike.
    template <class V> void Describe(V& v) {
        v.Field("x", x);
        v.Field("y", y);
    }
};

// Several defaults are deliberately not empty or zero (count 7, label "x", numbers 1 to 3, one
// byFlavour entry), so the read tests can tell a member that was left alone from one that was
// cleared or overwritten. Changing a default changes the expected results of many cases below.
struct Sample {
    std::int32_t count = 7;
    std::int64_t big = 0;
    std::uint8_t small = 0;
    float ratio = 0.5f;
    double precise = 0;
    std::string label = "x";
    bool on = false;
    Flavour flavour = Flavour::Plain;
    Access access = Access::None;
    std::vector<std::int32_t> numbers = {1, 2, 3};
    std::map<Flavour, std::int32_t> byFlavour = {{Flavour::Plain, 1}};
    std::map<std::int32_t, std::string> byNumber;
    host::json::OrderedMap<std::string, std::int32_t> ordered;
    std::optional<std::int32_t> maybe;
    std::vector<Point> points;
    Point origin;

    // The order of these calls is the order of the members in the written text, so moving a line
    // breaks the exact comparison in WritesEveryKindInTheFileLayout. The names are matched with
    // their case when reading.
    template <class V> void Describe(V& v) {
        v.Field("count", count);
        v.Field("big", big);
        v.Field("small", small);
        v.Field("ratio", ratio);
        v.Field("precise", precise);
        v.Field("label", label);
        v.Field("on", on);
        v.Field("flavour", flavour);
        v.Field("access", access);
        v.Field("numbers", numbers);
        v.Field("byFlavour", byFlavour);
        v.Field("byNumber", byNumber);
        v.Field("ordered", ordered);
        v.Field("maybe", maybe);
        v.Field("points", points);
        v.Field("origin", origin);
    }
};

} // namespace sample

namespace {

using host::json::Error;
using host::json::Serializer;
using sample::Access;
using sample::Flavour;
using sample::Sample;

// A text to read and the checks to run on the resulting record. The text also labels the case when
// a check fails.
struct ReadCase {
    const char* json;
    std::function<void(const Sample&)> check;
};

// Each case is read into a newly constructed Sample, so what one case sets cannot leak into the
// next, and each expectation is the defaults plus whatever the text changed.
TEST(JsonCodec, ReadsTheConventions) {
    using M = std::map<Flavour, std::int32_t>;
    const std::vector<ReadCase> cases = {
        // Absent members keep the constructed defaults.
        {"{}",
         [](const Sample& s) {
             EXPECT_EQ(s.count, 7);
             EXPECT_EQ(s.label, "x");
             EXPECT_EQ(s.numbers, (std::vector<std::int32_t>{1, 2, 3}));
             EXPECT_EQ(s.byFlavour, (M{{Flavour::Plain, 1}}));
         }},
        // Unknown, reserved and differently cased names are ignored.
        {R"({"nope": [1, {}], "$id": "1", "Count": 5, "COUNT": 6})",
         [](const Sample& s) { EXPECT_EQ(s.count, 7); }},
        // Integer fields take fractions and exponents, rounded to the nearest (ties to even).
        {R"({"count": 2.5})", [](const Sample& s) { EXPECT_EQ(s.count, 2); }},
        {R"({"count": 3.5})", [](const Sample& s) { EXPECT_EQ(s.count, 4); }},
        {R"({"count": -1.5})", [](const Sample& s) { EXPECT_EQ(s.count, -2); }},
        {R"({"count": 1e2})", [](const Sample& s) { EXPECT_EQ(s.count, 100); }},
        {R"({"count": 12.0, "big": -9223372036854775808})",
         [](const Sample& s) {
             EXPECT_EQ(s.count, 12);
             // The lowest int64 is a case of its own because its magnitude, 9223372036854775808,
             // is one more than the largest positive int64. A conversion that read the digits
             // first and negated afterwards would overflow.
             EXPECT_EQ(s.big, std::numeric_limits<std::int64_t>::min());
         }},
        {R"({"count": 2147483647, "small": 255})",
         [](const Sample& s) {
             // Both numbers are the largest their field can hold; one more is refused, as the case
             // with 2147483648 in RefusesWhatDoesNotFit shows for count.
             EXPECT_EQ(s.count, 2147483647);
             EXPECT_EQ(s.small, 255);
         }},
        {R"({"small": -0})", [](const Sample& s) { EXPECT_EQ(s.small, 0); }},
        // Floats take integers; a too-small magnitude is zero.
        {R"({"ratio": 2, "precise": 1e-400})",
         [](const Sample& s) {
             EXPECT_EQ(s.ratio, 2.0f);
             // 1e-400 lies far below the smallest subnormal double, about 4.9e-324, and underflow
             // is not an error here. Overflow is: 1e39 is refused for ratio.
             EXPECT_EQ(s.precise, 0.0);
         }},
        {R"({"label": null})", [](const Sample& s) { EXPECT_EQ(s.label, ""); }},
        {R"({"label": "caf\u00e9\a"})", [](const Sample& s) { EXPECT_EQ(s.label, "caf\xC3\xA9\a"); }},
        // Enumerations by name or by number; flag sets by comma-joined names.
        {R"({"flavour": "Sour"})", [](const Sample& s) { EXPECT_EQ(s.flavour, Flavour::Sour); }},
        {R"({"flavour": 1})", [](const Sample& s) { EXPECT_EQ(s.flavour, Flavour::Sweet); }},
        {R"({"flavour": 2.0})", [](const Sample& s) { EXPECT_EQ(s.flavour, Flavour::Sour); }},
        {R"({"access": "Read, Write"})",
         [](const Sample& s) { EXPECT_EQ(s.access, static_cast<Access>(3)); }},
        {R"({"access": "Exec,Read"})", [](const Sample& s) { EXPECT_EQ(s.access, static_cast<Access>(5)); }},
        {R"({"access": 7})", [](const Sample& s) { EXPECT_EQ(s.access, static_cast<Access>(7)); }},
        // Lists: overwritten position by position, the rest appended, longer lists keep their tail.
        {R"({"numbers": [9]})",
         [](const Sample& s) {
             // Only position 0 is overwritten, so the default {1, 2, 3} becomes {9, 2, 3}. A file
             // therefore cannot shorten a list that the constructor filled.
             EXPECT_EQ(s.numbers, (std::vector<std::int32_t>{9, 2, 3}));
         }},
        {R"({"numbers": [4, 5, 6, 7]})",
         [](const Sample& s) {
             // Positions 0 to 2 are overwritten with 4, 5 and 6, and 7 is appended as a fourth
             // element.
             EXPECT_EQ(s.numbers, (std::vector<std::int32_t>{4, 5, 6, 7}));
         }},
        {R"({"numbers": []})",
         [](const Sample& s) {
             // An empty array overwrites no position, so it leaves the defaults in place instead
             // of clearing them.
             EXPECT_EQ(s.numbers, (std::vector<std::int32_t>{1, 2, 3}));
         }},
        // Maps: entries added to the constructed ones, in either form, keys by name or number.
        {R"({"byFlavour": {"Sour": 3}})",
         [](const Sample& s) {
             EXPECT_EQ(s.byFlavour, (M{{Flavour::Plain, 1}, {Flavour::Sour, 3}}));
         }},
        {R"({"byFlavour": {"Plain": 5}})",
         [](const Sample& s) {
             // Plain is already a key of the constructed map, so its value goes from 1 to 5 and no
             // second entry appears.
             EXPECT_EQ(s.byFlavour, (M{{Flavour::Plain, 5}}));
         }},
        {R"({"byFlavour": [{"Key": "Sour", "Value": 3}]})",
         [](const Sample& s) {
             EXPECT_EQ(s.byFlavour, (M{{Flavour::Plain, 1}, {Flavour::Sour, 3}}));
         }},
        {R"({"byFlavour": [{"Value": 3, "Key": 2}]})",
         [](const Sample& s) {
             // The two members may come in either order, so the key cannot be assumed to be known
             // when the value is met. Key 2 is the number of Sour.
             EXPECT_EQ(s.byFlavour, (M{{Flavour::Plain, 1}, {Flavour::Sour, 3}}));
         }},
        {R"({"byFlavour": {"2": 3}})",
         [](const Sample& s) {
             // A member name is text even when it stands for a number, so "2" is tried as a number
             // as well as a name and gives Sour.
             EXPECT_EQ(s.byFlavour, (M{{Flavour::Plain, 1}, {Flavour::Sour, 3}}));
         }},
        {R"({"byNumber": {"4": "four", "-1": "minus"}})",
         [](const Sample& s) {
             EXPECT_EQ(s.byNumber, (std::map<std::int32_t, std::string>{{4, "four"}, {-1, "minus"}}));
         }},
        {R"({"byNumber": [{"Key": 4, "Value": "four"}]})",
         [](const Sample& s) {
             EXPECT_EQ(s.byNumber, (std::map<std::int32_t, std::string>{{4, "four"}}));
         }},
        {R"({"ordered": {"z": 1, "a": 2, "$x": 3}})",
         [](const Sample& s) {
             ASSERT_EQ(s.ordered.size(), 3u);
             // The first entry is the first one in the text; a sorted map would begin with "$x".
             // In a map a name starting with a dollar sign is an ordinary key, unlike "$id" in a
             // record, which is skipped.
             EXPECT_EQ(s.ordered.begin()->first, "z");
             EXPECT_EQ(s.ordered.at("$x"), 3);
         }},
        {R"({"maybe": null})", [](const Sample& s) { EXPECT_FALSE(s.maybe.has_value()); }},
        {R"({"maybe": 3})", [](const Sample& s) { EXPECT_EQ(s.maybe, 3); }},
        {R"({"points": [{"y": 2}, {"x": 1}], "origin": {"x": 4}})",
         [](const Sample& s) {
             // Elements appended to a list start as constructed Points, so the member that each
             // object leaves out stays 0: {"y": 2} gives {0, 2} and {"x": 1} gives {1, 0}.
             EXPECT_EQ(s.points, (std::vector<sample::Point>{{0, 2}, {1, 0}}));
             EXPECT_EQ(s.origin, (sample::Point{4, 0}));
         }},
        // A repeated member: the later one wins.
        {R"({"count": 1, "count": 2})", [](const Sample& s) { EXPECT_EQ(s.count, 2); }},
    };
    const Serializer serializer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Catching the error inside the loop turns a refused text into one failure, and the
        // remaining cases still run.
        try {
            c.check(serializer.Read<Sample>(c.json, "sample"));
        } catch (const Error& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// A text that must be refused and the complete message expected, with source, line, column and
// member path. Rewording an error in the reader or the codec means updating these strings.
struct ErrorCase {
    const char* json;
    const char* message;
};

TEST(JsonCodec, RefusesWhatDoesNotFit) {
    // The position is that of the offending value: the ten bytes of {"count": and its space put
    // the value at column 11. A bad key in the object form is reported at the value that follows
    // it, so "Bitter" gives column 26, where the 1 stands. In the array form the key is a value
    // itself, so its own position, column 24, is used. Paths join members with dots and put list
    // positions in brackets, as in points[1].x.
    const std::vector<ErrorCase> cases = {
        {R"({"count": 2147483648})",
         "sample: line 1, column 11: count: number 2147483648 is out of range for int32"},
        {R"({"count": 1e400})", "sample: line 1, column 11: count: number 1e400 is out of range for int32"},
        {R"({"small": -1})", "sample: line 1, column 11: small: number -1 is out of range for uint8"},
        {R"({"big": 9223372036854775808})",
         "sample: line 1, column 9: big: number 9223372036854775808 is out of range for int64"},
        {R"({"ratio": 1e39})", "sample: line 1, column 11: ratio: number 1e39 is out of range"},
        {R"({"count": "5"})", "sample: line 1, column 11: count: expected an integer, found a string"},
        {R"({"on": 1})", "sample: line 1, column 8: on: expected true or false, found a number"},
        {R"({"label": 5})", "sample: line 1, column 11: label: expected a string, found a number"},
        {R"({"numbers": {}})", "sample: line 1, column 13: numbers: expected an array, found an object"},
        {R"({"numbers": [1, null]})",
         "sample: line 1, column 17: numbers[1]: expected an integer, found null"},
        {R"({"origin": []})", "sample: line 1, column 12: origin: expected an object, found an array"},
        {R"([])", "sample: line 1, column 1: expected an object, found an array"},
        {R"(null)", "sample: line 1, column 1: expected an object, found null"},
        {R"({"flavour": "sour"})", "sample: line 1, column 13: flavour: \"sour\" is not a Flavour name "
                                   "(expected one of Plain, Sweet, Sour)"},
        {R"({"flavour": "Sweet, Sour"})", "sample: line 1, column 13: flavour: \"Sweet, Sour\" is not a "
                                          "Flavour name (expected one of Plain, Sweet, Sour)"},
        {R"({"flavour": 9})", "sample: line 1, column 13: flavour: number 9 names no Flavour value"},
        {R"({"flavour": 1.5})", "sample: line 1, column 13: flavour: number 1.5 is not a Flavour value"},
        {R"({"flavour": true})",
         "sample: line 1, column 13: flavour: expected a Flavour name or number, found a boolean"},
        {R"({"access": 8})", "sample: line 1, column 12: access: number 8 names no Access value"},
        {R"({"access": "Read, "})", "sample: line 1, column 12: access: \"Read, \" is not a Access name "
                                    "(expected one of None, Read, Write, Exec)"},
        {R"({"byFlavour": {"Bitter": 1}})",
         "sample: line 1, column 26: byFlavour.Bitter: \"Bitter\" is not a Flavour name"},
        {R"({"byFlavour": [{"Value": 3}]})",
         "sample: line 1, column 16: byFlavour[0]: expected a \"Key\" member"},
        {R"({"byFlavour": [{"Key": "Sour"}]})",
         "sample: line 1, column 16: byFlavour[0]: expected a \"Value\" member"},
        {R"({"byFlavour": [3]})", "sample: line 1, column 16: byFlavour[0]: expected an object with \"Key\" "
                                  "and \"Value\", found a number"},
        {R"({"byFlavour": [{"Key": "Bitter", "Value": 1}]})",
         "sample: line 1, column 24: byFlavour[0].Key: \"Bitter\" is not a Flavour name (expected one of "
         "Plain, Sweet, Sour)"},
        {R"({"byFlavour": 1})", "sample: line 1, column 15: byFlavour: expected an object or an array of "
                                "Key/Value objects, found a number"},
        {R"({"byNumber": {"four": "x"}})",
         "sample: line 1, column 23: byNumber.four: \"four\" is not an integer key"},
        {R"({"byNumber": {"4294967296": "x"}})",
         "sample: line 1, column 29: byNumber.4294967296: number 4294967296 is out of range for int32"},
        {R"({"byNumber": {"04": "x"}})",
         "sample: line 1, column 21: byNumber.04: \"04\" is not an integer key"},
        {"{\n  \"points\": [\n    {\"x\": 1},\n    {\"x\": \"a\"}\n  ]\n}",
         "sample: line 4, column 11: points[1].x: expected an integer, found a string"},
    };
    const Serializer serializer;
    for (const auto& c : cases) {
        try {
            // The returned record is ignored because only the exception matters; reaching the next
            // line means the text was accepted.
            serializer.Read<Sample>(c.json, "sample");
            ADD_FAILURE() << c.json << ": accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.json;
        }
    }
}

// Compares the whole text, so indentation, member order, number format and escapes are all pinned
// at once. The fields not set here, such as small and numbers, show that defaults are written too
// and not left out.
TEST(JsonCodec, WritesEveryKindInTheFileLayout) {
    Sample s;
    s.count = -3;
    // 1099511627776 does not fit in 32 bits, so a writer that narrowed the value would be noticed.
    s.big = 1LL << 40;
    s.ratio = 2.0f;
    s.precise = 0.1;
    s.label = "\xC3\xA9\a";
    s.on = true;
    s.flavour = Flavour::Sour;
    s.access = static_cast<Access>(3);
    // Adds to the default Plain entry, so two members are expected. Keys with an enumeration type
    // give an object with names, while the integer keys of byNumber give an array of Key/Value
    // objects.
    s.byFlavour[Flavour::Sweet] = 4;
    s.byNumber[2] = "two";
    // Inserted against alphabetical order, so the expected text shows that this map is written in
    // insertion order.
    s.ordered["zeta"] = 1;
    s.ordered["alpha"] = 2;
    s.maybe = 5;
    s.points.push_back({1, 2});
    // The raw literal is compared byte for byte: four spaces per level and no line break after the
    // last brace. A float with a whole value keeps its fraction, so 2.0f is written as 2.0 and not
    // as 2.
    EXPECT_EQ(Serializer().Write(s), R"({
    "count": -3,
    "big": 1099511627776,
    "small": 0,
    "ratio": 2.0,
    "precise": 0.1,
    "label": "\u00e9\a",
    "on": true,
    "flavour": "Sour",
    "access": "Read, Write",
    "numbers": [
        1,
        2,
        3
    ],
    "byFlavour": {
        "Plain": 1,
        "Sweet": 4
    },
    "byNumber": [
        {
            "Key": 2,
            "Value": "two"
        }
    ],
    "ordered": {
        "zeta": 1,
        "alpha": 2
    },
    "maybe": 5,
    "points": [
        {
            "x": 1,
            "y": 2
        }
    ],
    "origin": {
        "x": 0,
        "y": 0
    }
})");
}

TEST(JsonCodec, WritesEnumerationsWithoutANameAsNumbers) {
    Sample s;
    s.flavour = static_cast<Flavour>(42);
    // Bit 1 is Read but bit 8 has no name. One unnamed bit is enough to write the whole value as
    // the number 9, so that no bit is lost.
    s.access = static_cast<Access>(8 | 1);
    // A member name has to be text, so a key without a name becomes its number in quotes, here
    // "9".
    s.byFlavour = {{static_cast<Flavour>(9), 1}};
    // ToValue stops at the value tree, so single members can be looked up without parsing any
    // text.
    const host::json::Value v = Serializer().ToValue(s);
    EXPECT_EQ(v.Find("flavour")->NumberText(), "42");
    EXPECT_EQ(v.Find("access")->NumberText(), "9");
    EXPECT_EQ(v.Find("byFlavour")->AsObject().at(0).name, "9");
    Sample none;
    none.access = Access::None;
    // Zero has no bits to join into a list of names, so it must be written through its own entry,
    // None, and not as an empty string.
    EXPECT_EQ(Serializer().ToValue(none).Find("access")->AsString(), "None");
}

// Writes a record, reads it back and compares field by field. The values are picked to be awkward:
// above the signed byte range, negative keys, an empty string, and fractions that binary cannot
// hold exactly.
TEST(JsonCodec, ReadsBackWhatItWrote) {
    Sample s;
    s.count = 123456;
    s.big = -(1LL << 50);
    s.small = 200;
    s.ratio = 0.3f;
    s.precise = 1.0 / 3.0;
    s.label = "line\nbreak \"quoted\" \xF0\x9F\x98\x80 ";
    // The explicit length of 6 covers the NUL, the four letters and the bell. Without it the
    // string constructor would stop at the leading NUL and append nothing.
    s.label += std::string("\0tail\a", 6);
    s.flavour = Flavour::Sweet;
    s.access = static_cast<Access>(7);
    s.numbers = {5};
    s.byFlavour = {{Flavour::Sour, -1}};
    s.byNumber = {{-5, "m"}, {10, ""}};
    s.ordered["b"] = 2;
    s.ordered["a"] = 1;
    s.points = {{1, 1}, {2, 3}};
    const Serializer serializer;
    const Sample back = serializer.Read<Sample>(serializer.Write(s), "back");
    EXPECT_EQ(back.count, s.count);
    EXPECT_EQ(back.big, s.big);
    EXPECT_EQ(back.small, s.small);
    // Exact equality is intended here and for precise: the written digits must lead back to the
    // same binary value, not to one close by.
    EXPECT_EQ(back.ratio, s.ratio);
    EXPECT_EQ(back.precise, s.precise);
    EXPECT_EQ(back.label, s.label);
    EXPECT_EQ(back.flavour, s.flavour);
    EXPECT_EQ(back.access, s.access);
    EXPECT_EQ(back.byNumber, s.byNumber);
    EXPECT_EQ(back.ordered, s.ordered);
    EXPECT_EQ(back.points, s.points);
    // Reading starts from a constructed record: a shorter list gains the default tail and a map the
    // default entries; from then on the text is stable.
    EXPECT_EQ(back.numbers, (std::vector<std::int32_t>{5, 2, 3}));
    // Sour was read from the text, while Plain comes from the constructed record, although the
    // record that was written did not have it.
    EXPECT_EQ(back.byFlavour, (std::map<Flavour, std::int32_t>{{Flavour::Plain, 1}, {Flavour::Sour, -1}}));
    // The second round starts from back and not from s, because back already holds the merged
    // defaults and reading it again adds nothing.
    const std::string text = serializer.Write(back);
    EXPECT_EQ(serializer.Write(serializer.Read<Sample>(text, "again")), text);
}

// Every finite float the writer can produce loads back bit for bit, the edges of the range included:
// the shortest text of the largest float is a hair above it as a double.
TEST(JsonCodec, ReadsBackEveryFloatAtTheEdgesOfItsRange) {
    using F = std::numeric_limits<float>;
    // These are the largest, smallest normal and smallest subnormal magnitudes in both signs, the
    // neighbour just below the largest, two values whose decimal exponents may call for another
    // notation, and negative zero.
    const float cases[] = {F::max(),
                           -F::max(),
                           F::min(),
                           -F::min(),
                           F::denorm_min(),
                           -F::denorm_min(),
                           std::nextafter(F::max(), 0.0f),
                           1e-5f,
                           1e15f,
                           -0.0f};
    const Serializer serializer;
    for (const float value : cases) {
        Sample s;
        s.ratio = value;
        const std::string text = serializer.Write(s);
        try {
            // If the range check compared the parsed double strictly with the largest float, the
            // first two cases would be refused, since their shortest text lies slightly above that
            // limit.
            const Sample back = serializer.Read<Sample>(text, "back");
            // Bit for bit, so -0 and 0 differ.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(back.ratio), std::bit_cast<std::uint32_t>(value)) << value;
        } catch (const Error& e) {
            ADD_FAILURE() << value << " was written but does not load: " << e.what();
        }
    }
    // Beyond the largest float by more than rounding can absorb is still refused.
    EXPECT_THROW(serializer.Read<Sample>(R"({"ratio": 3.5e38})", "big"), Error);
    // The largest float is about 3.4028e38 and its neighbours are about 2e31 apart. This number
    // lies some 7e35 beyond it, so no rounding can bring it back into range.
    EXPECT_THROW(serializer.Read<Sample>(R"({"ratio": -3.41e38})", "big"), Error);
}

// JSON has no notation for infinity, so writing must fail instead of producing a text that the
// reader would refuse later.
TEST(JsonCodec, RefusesToWriteWhatJsonCannotHold) {
    Sample s;
    s.ratio = std::numeric_limits<float>::infinity();
    try {
        Serializer().Write(s, "GameData.json");
        ADD_FAILURE() << "infinity written";
    } catch (const Error& e) {
        // The second argument of Write is the source name in the message. There is no line or
        // column because no text is being read, so the member path is what locates the problem.
        EXPECT_EQ(std::string(e.what()), "GameData.json: ratio: cannot write a non-finite number");
    }
}

// The order goes c, a, b; overwriting c changes its value to 4 but not its place; erasing a leaves
// c, b; and adding d gives c, b, d.
TEST(OrderedMap, KeepsInsertionOrderThroughOverwritesAndErases) {
    host::json::OrderedMap<std::string, int> m;
    m.insert_or_assign("c", 1);
    m.insert_or_assign("a", 2);
    m["b"] = 3;
    m.insert_or_assign("c", 4); // keeps its place
    EXPECT_EQ(m.erase("a"), 1u);
    // Erasing a key that is already gone is no error and reports 0 removed entries.
    EXPECT_EQ(m.erase("a"), 0u);
    m["d"] = 5;
    std::vector<std::pair<std::string, int>> seen(m.begin(), m.end());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"c", 4}, {"b", 3}, {"d", 5}}));
    // Lookups after an erase check that the entries which moved up are still found under their own
    // keys.
    EXPECT_EQ(m.at("d"), 5);
    EXPECT_EQ(*m.Get("b"), 3);
    // An absent key gives a null pointer from Get but an exception from at, so callers choose
    // between the two by whether absence is expected.
    EXPECT_EQ(m.Get("a"), nullptr);
    EXPECT_EQ(m.find("b")->second, 3);
    EXPECT_THROW(m.at("a"), std::out_of_range);
}

} // namespace

/*
 * Converts the text of JSON numbers to C++ numbers and builds the error messages of the codecs.
 * Integers without a fraction or exponent are parsed directly at full 64-bit precision; other
 * forms go through NumberToDouble and are then rounded and range-checked. A conversion that fails
 * returns empty instead of throwing, and the calling codec reports it through Fail, which knows
 * the path and the source.
 */
#include "host/json/json_codec.h"

#include <charconv>

namespace host::json {

std::string Path::ToString() const {
    std::string text;
    for (const Segment& s : segments_) {
        if (s.isIndex) {
            text += '[';
            text += std::to_string(s.index);
            text += ']';
        } else {
            // A dot goes only between a name and what precedes it, so a path starting with an
            // index reads "[3].x".
            if (!text.empty()) text += '.';
            text += s.name;
        }
    }
    return text;
}

void ReadContext::Fail(const Value& at, std::string_view detail) const {
    const std::string path = path_.ToString();
    throw Error(source_, at.line(), at.column(),
                path.empty() ? std::string(detail) : path + ": " + std::string(detail));
}

// A value being written has no place in a text yet, so line and column are 0 and the path alone
// locates it.
void WriteContext::Fail(std::string_view detail) const {
    const std::string path = path_.ToString();
    throw Error(source_, 0, 0, path.empty() ? std::string(detail) : path + ": " + std::string(detail));
}

namespace {

bool HasFractionOrExponent(std::string_view text) {
    return text.find_first_of(".eE") != std::string_view::npos;
}

// Whether a number too extreme for a double is tiny (reads as zero) rather than huge: the value is
// 0.d1d2... x 10^(order + exponent), where d1 is the first significant digit.
bool IsTinyMagnitude(std::string_view text) {
    std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    const std::size_t intStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    const std::string_view intDigits = text.substr(intStart, i - intStart);
    std::string_view fracDigits;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        fracDigits = text.substr(fracStart, i - fracStart);
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Digits are still consumed past this cap but no longer added, so an absurdly long
            // exponent cannot overflow.
            if (exponent < 1'000'000'000'000LL) exponent = exponent * 10 + (text[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    long long order;
    if (const std::size_t k = intDigits.find_first_not_of('0'); k != std::string_view::npos) {
        // "00123" has k = 2 and gives order 3, as 0.123 x 10^3.
        order = static_cast<long long>(intDigits.size() - k);
    } else if (const std::size_t j = fracDigits.find_first_not_of('0'); j != std::string_view::npos) {
        // "0.00123" has j = 2 and gives order -2, as 0.123 x 10^-2.
        order = -static_cast<long long>(j);
    } else {
        return true; // zero
    }
    // The sign is enough because the caller already knows the number is out of range: "1e-400"
    // gives 1 - 400 = -399, tiny, while "1e400" gives 401, huge.
    return order + exponent < 0;
}

} // namespace

std::optional<double> NumberToDouble(std::string_view text) {
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars reports overflow and underflow with the same code and leaves the value untouched,
    // so the text itself has to tell them apart. "-1e-400" keeps its sign and becomes -0.0.
    if (result.ec == std::errc::result_out_of_range) {
        if (IsTinyMagnitude(text)) return (!text.empty() && text[0] == '-') ? -0.0 : 0.0;
        return std::nullopt;
    }
    // Parsing stops at the first character that does not fit, so the end must be checked too, or
    // "12x" would pass as 12.
    if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
    return value;
}

std::optional<std::int64_t> NumberToInt64(std::string_view text) {
    // Going through a double would lose digits above 2^53: 9007199254740993 would come back as
    // 9007199254740992.
    if (!HasFractionOrExponent(text)) {
        std::int64_t value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
        return value;
    }
    const auto d = NumberToDouble(text);
    if (!d) return std::nullopt;
    const double rounded = std::nearbyint(*d);
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

std::optional<std::uint64_t> NumberToUInt64(std::string_view text) {
    if (!HasFractionOrExponent(text)) {
        // from_chars takes no minus sign for an unsigned type, so negative text is settled here.
        if (!text.empty() && text[0] == '-') {
            // "-0" is zero; every other negative number is out of range.
            if (text.find_first_not_of('0', 1) == std::string_view::npos && text.size() > 1) return 0;
            return std::nullopt;
        }
        std::uint64_t value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
        return value;
    }
    const auto d = NumberToDouble(text);
    if (!d) return std::nullopt;
    const double rounded = std::nearbyint(*d);
    // "-0.4" rounds to -0.0, which passes as 0, while "-0.6" rounds to -1 and is refused. The
    // upper bound is 2^64 and is excluded.
    if (!(rounded >= 0.0 && rounded < 18446744073709551616.0)) return std::nullopt;
    return static_cast<std::uint64_t>(rounded);
}

std::string ShortNumberText(std::string_view text) {
    if (text.size() <= 40) return std::string(text);
    return std::string(text.substr(0, 32)) + "...(" + std::to_string(text.size()) + " characters)";
}

std::string Quoted(std::string_view text) {
    std::string out;
    // The cut comes before quoting and escaping, so the result can be longer than 200 bytes.
    AppendString(out, text.size() <= 200 ? text : text.substr(0, 200));
    return out;
}

// Guards map keys before they are treated as numbers. "0", "-0" and "-17" pass; "", "-", "+5",
// "007" and "1e3" do not.
bool IsIntegerText(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    if (i == text.size()) return false;
    if (text[i] == '0') return i + 1 == text.size();
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

} // namespace host::json

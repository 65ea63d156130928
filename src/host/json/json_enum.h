#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace host::json {

template <class E> struct EnumValue {
    E value;
    std::string_view name;
};

// The names of an enumeration. An enumeration takes part in JSON by declaring, next to it,
//   constexpr host::json::EnumInfo<BlockType> DescribeEnum(BlockType) { return {"BlockType", kValues}; }
// which argument-dependent lookup finds. `flags` enumerations read and write comma-joined names.
template <class E> struct EnumInfo {
    std::string_view typeName;
    std::span<const EnumValue<E>> values;
    bool flags = false;
};

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E e) {
    { DescribeEnum(e) } -> std::convertible_to<EnumInfo<E>>;
};

template <DescribedEnum E> constexpr EnumInfo<E> InfoOf() {
    return DescribeEnum(E{});
}

template <DescribedEnum E> std::int64_t EnumNumber(E value) {
    return static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value));
}

// The written form: the value's name; for flag sets the names of its parts joined by ", "; the
// number in decimal when no name covers the value.
template <DescribedEnum E> std::string EnumName(E value) {
    const EnumInfo<E> info = InfoOf<E>();
    for (const auto& v : info.values) {
        if (v.value == value) return std::string(v.name);
    }
    if (info.flags && EnumNumber(value) != 0) {
        using U = std::make_unsigned_t<std::underlying_type_t<E>>;
        U remaining = static_cast<U>(value);
        // Largest parts first, as composite names (if any) should win over their pieces.
        std::vector<EnumValue<E>> sorted(info.values.begin(), info.values.end());
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            return static_cast<U>(a.value) > static_cast<U>(b.value);
        });
        std::vector<std::string_view> chosen;
        for (const auto& v : sorted) {
            const U bits = static_cast<U>(v.value);
            if (bits != 0 && (remaining & bits) == bits) {
                remaining &= static_cast<U>(~bits);
                chosen.push_back(v.name);
            }
        }
        if (remaining == 0) {
            std::string text;
            for (std::size_t i = chosen.size(); i-- > 0;) {
                if (!text.empty()) text += ", ";
                text += chosen[i];
            }
            return text;
        }
    }
    return std::to_string(EnumNumber(value));
}

// A value from its number: only numbers that name a value (for flag sets: that are made of
// named bits), so a stray number never reaches code that indexes by the enumeration.
template <DescribedEnum E> std::optional<E> EnumFromNumber(std::int64_t number) {
    using T = std::underlying_type_t<E>;
    if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max()) return std::nullopt;
    const EnumInfo<E> info = InfoOf<E>();
    const E candidate = static_cast<E>(static_cast<T>(number));
    if (!info.flags) {
        for (const auto& v : info.values) {
            if (v.value == candidate) return candidate;
        }
        return std::nullopt;
    }
    using U = std::make_unsigned_t<T>;
    U known = 0;
    for (const auto& v : info.values)
        known |= static_cast<U>(v.value);
    if ((static_cast<U>(candidate) & static_cast<U>(~known)) != 0) return std::nullopt;
    return candidate;
}

// A value from its written name, matched exactly (case-sensitive). Flag sets accept several names
// joined by commas, spaces around each name allowed.
template <DescribedEnum E> std::optional<E> ParseEnumName(std::string_view text) {
    const EnumInfo<E> info = InfoOf<E>();
    auto lookup = [&](std::string_view name) -> std::optional<E> {
        for (const auto& v : info.values) {
            if (v.name == name) return v.value;
        }
        return std::nullopt;
    };
    if (!info.flags) return lookup(text);
    using U = std::make_unsigned_t<std::underlying_type_t<E>>;
    U bits = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        std::string_view part =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        const auto one = lookup(part);
        if (!one) return std::nullopt;
        bits |= static_cast<U>(*one);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return static_cast<E>(bits);
}

} // namespace host::json

/*
 * Changes the coin balance and turns balances into display text. Buying and spending read the
 * stored value, compute the new one, write it back and then notify, so a listener that reads the
 * balance again sees the same number it was passed. Formatting groups the digits by hand with a
 * separator taken from the device's locale.
 */
#include "core/coins_system.h"

#include <algorithm>
#include <cwchar>
#include <locale>

#include "core/player_data.h"
#include "host/core/math.h"

int CoinsSystem::Balance() {
    return PlayerData::GetInt("num_coins", 0);
}

void CoinsSystem::BuyCoins(int amount) {
    const int balance = host::SaturatingAdd(Balance(), amount);
    PlayerData::SetInt("num_coins", balance);
    onCoinsUpdated.Invoke(balance);
}

void CoinsSystem::SpendCoins(int amount) {
    // The floor at 0 means overspending empties the balance: 50 coins less 80 gives 0, not -30.
    const int balance = std::max(0, host::SaturatingSub(Balance(), amount));
    PlayerData::SetInt("num_coins", balance);
    onCoinsUpdated.Invoke(balance);
}

std::string FormatBalance(long long value, std::string_view separator) {
    bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the lowest long long valid, whose positive counterpart
    // does not fit the signed type.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever the digits left are a multiple of three: 12345 gets one at
        // i = 2, with three left, giving 12,345. The i > 0 test keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

namespace {
std::string Utf8(wchar_t wc) {
    auto c = static_cast<char32_t>(wc);
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+202F becomes E2 80 AF.
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}
} // namespace

std::string DeviceGroupSeparator() {
    // Worked out once, on the first call; a later change of the device's locale has no effect
    // until the process restarts.
    static const std::string separator = [] {
        try {
            // The wide facet carries separators such as U+202F that a narrow one cannot.
            wchar_t sep = std::use_facet<std::numpunct<wchar_t>>(std::locale("")).thousands_sep();
            if (sep == L'\0') return std::string(",");
            return Utf8(sep);
        } catch (const std::exception&) {
            return std::string(","); // the environment names a locale the system does not have
        }
    }();
    return separator;
}

std::string FormatBalance(long long value) {
    return FormatBalance(value, DeviceGroupSeparator());
}

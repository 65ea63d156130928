/*
 * Pads the absolute value of each part to two digits and puts any minus sign in front: -5 gives
 * "-05".
 */
#include "core/time_format.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::string D2(std::int64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02lld", v < 0 ? "-" : "", static_cast<long long>(std::llabs(v)));
    return buf;
}
} // namespace

std::string FormatMinutesSeconds(std::int64_t totalSeconds) {
    return D2((totalSeconds / 60) % 60) + ":" + D2(totalSeconds % 60);
}

/*
 * Advances the game clocks, converts calendar dates to and from second counts, and supplies the
 * wall clock. Dates pass through a day count from 1970-01-01, with no time zone except in
 * LocalFromUtc and UtcFromLocal. The virtual clock adds the unscaled time since UseVirtual to its
 * start, so a Time::Reset belongs before UseVirtual, not after it.
 */
#include "host/core/time.h"

#include <chrono>
#include <cstdio>

namespace host {

// At scale 0.5 a step of 1/60 s adds 1/120 s to the scaled time; at 0 that time stands still while
// the unscaled time and frame count go on.
void Time::Step(double unscaledSeconds) {
    unscaledDelta_ = unscaledSeconds;
    delta_ = unscaledSeconds * scale_;
    unscaledTime_ += unscaledSeconds;
    time_ += delta_;
    ++frame_;
}

void Time::Reset() {
    delta_ = unscaledDelta_ = time_ = unscaledTime_ = 0;
    frame_ = 0;
    scale_ = 1.0f;
}

namespace {
// Days from civil date, Howard Hinnant's algorithm.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years run from March here, which puts the leap day last; January and February belong to the
    // year before.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: -1 gives era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: y = 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil. For z = 0: era 4, doe 135080, yoe 369, doy 306, mp 10, which gives
// day 1, month 1 and, January being counted in the year before, 1970.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

struct ClockState {
    bool isVirtual = false;
    int64_t virtualStart = 0;   // epoch seconds of the virtual start
    double virtualOffset = 0;   // extra seconds added by AdvanceVirtual
    double unscaledAtStart = 0; // Time::unscaledTime() when the virtual clock started
};
ClockState& CState() {
    static ClockState s;
    return s;
}
} // namespace

std::optional<DateTime> DateTime::Parse(const std::string& text) {
    DateTime t;
    char sep = 0;
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &t.year, &t.month, &t.day, &sep, &t.hour,
                        &t.minute, &t.second);
    // The separator counts as one of the seven fields, so a missing part gives a smaller count.
    if (n != 7 || (sep != 'T' && sep != ' ')) return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 60)
        return std::nullopt;
    // Reject dates such as 02-31 by round-tripping.
    if (FromEpochSeconds(t.ToEpochSeconds()) != t) return std::nullopt;
    return t;
}

std::string DateTime::ToIso() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

int64_t DateTime::ToEpochSeconds() const {
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
}

DateTime DateTime::FromEpochSeconds(int64_t s) {
    // Rounds down, so that the remainder is never negative: -1 gives day -1 and 86399 s, which is
    // 1969-12-31T23:59:59.
    int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    int64_t rem = s - days * 86400;
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

// The fraction is cut toward zero: 1.9 adds one second, -1.9 takes one away.
DateTime DateTime::AddSeconds(double seconds) const {
    return FromEpochSeconds(ToEpochSeconds() + static_cast<int64_t>(seconds));
}

DateTime Clock::Now() {
    ClockState& s = CState();
    if (s.isVirtual) {
        double elapsed = Time::unscaledTime() - s.unscaledAtStart + s.virtualOffset;
        // Sixty steps of 1/60 s may sum to slightly less than 1; the small addition keeps the cast
        // from losing that second.
        return DateTime::FromEpochSeconds(s.virtualStart + static_cast<int64_t>(elapsed + 1e-9));
    }
    return DateTime::LocalFromUtc(static_cast<int64_t>(std::time(nullptr)));
}

DateTime DateTime::LocalFromUtc(int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    DateTime d;
    // std::tm counts years from 1900 and months from 0.
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = local.tm_sec;
    return d;
}

int64_t DateTime::UtcFromLocal(const DateTime& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1; // the zone's own rule for that date
    return static_cast<int64_t>(std::mktime(&tm));
}

// Unscaled time already passed is remembered, so that only later steps move the clock.
void Clock::UseVirtual(const DateTime& start) {
    ClockState& s = CState();
    s.isVirtual = true;
    s.virtualStart = start.ToEpochSeconds();
    s.virtualOffset = 0;
    s.unscaledAtStart = Time::unscaledTime();
}

void Clock::UseSystem() {
    CState().isVirtual = false;
}
// Call it after UseVirtual, which sets the offset back to 0; the system clock ignores it.
void Clock::AdvanceVirtual(double seconds) {
    CState().virtualOffset += seconds;
}

} // namespace host

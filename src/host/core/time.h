#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace host {

// Game time advances in fixed steps; nothing in the game reads the OS clock directly, so headless
// runs are deterministic.
class Time {
public:
    static constexpr double kFixedStep = 1.0 / 60.0;

    static float deltaTime() { return static_cast<float>(delta_); }
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDelta_); }
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    static double realtimeSinceStartup() { return unscaledTime_; }
    static int64_t frameCount() { return frame_; }
    static float timeScale() { return scale_; }
    static void SetTimeScale(float s) { scale_ = s < 0 ? 0 : s; }

    // Advances the clocks by one step (called by the engine loop only).
    static void Step(double unscaledSeconds);
    static void Reset();

private:
    static inline double delta_ = 0, unscaledDelta_ = 0, time_ = 0, unscaledTime_ = 0;
    static inline int64_t frame_ = 0;
    static inline float scale_ = 1.0f;
};

// A local calendar date-time, seconds resolution.
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    static std::optional<DateTime> Parse(const std::string& text); // "YYYY-MM-DDTHH:MM:SS" (or a space)
    std::string ToIso() const;                                     // "YYYY-MM-DDTHH:MM:SS"
    int64_t ToEpochSeconds() const;                                // as if UTC: a monotonic local count
    static DateTime FromEpochSeconds(int64_t seconds);
    // The machine's local wall-clock time at a real UTC instant (seconds since the Unix epoch).
    static DateTime LocalFromUtc(int64_t utcSeconds);
    // The real UTC instant (seconds since the Unix epoch) of a local wall-clock time, by the
    // machine's time zone now; the inverse of LocalFromUtc.
    static int64_t UtcFromLocal(const DateTime& local);
    DateTime AddSeconds(double seconds) const;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The local wall clock. In a normal run it follows the OS; a virtual clock (headless runs, tests)
// starts at a given date-time and advances with unscaled game time.
class Clock {
public:
    static DateTime Now();
    static void UseVirtual(const DateTime& start);
    static void UseSystem();
    // Moves the virtual clock forward without running frames (a test of time spent away).
    static void AdvanceVirtual(double seconds);
};

} // namespace host

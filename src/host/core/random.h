#pragma once
#include <cstdint>
#include <random>

namespace host {

// The one seedable source of randomness. Range(lo, hi) on integers excludes hi.
class Random {
public:
    static void Seed(uint64_t seed) { Engine().seed(seed); }
    static int Range(int lo, int hiExclusive) {
        if (hiExclusive <= lo) return lo;
        std::uniform_int_distribution<int> d(lo, hiExclusive - 1);
        return d(Engine());
    }
    static float Range(float lo, float hi) {
        if (hi <= lo) return lo;
        std::uniform_real_distribution<float> d(lo, hi);
        return d(Engine());
    }
    static float Value() { return Range(0.0f, 1.0f); }
    static std::mt19937_64& Engine() {
        static std::mt19937_64 e(0x4d61736b66616c6cULL);
        return e;
    }
};

} // namespace host

// How the board answers the size of a move: the pitch its pop climbs to and the words it earns.
#pragma once

#include <algorithm>
#include <array>
#include <string>

namespace Vorlane::Game::Common {

// Semitones above the recorded pop for a group of `groupSize` masks, the `chain`-th quick tap in a row
// (0 for the first): a major pentatonic ladder, a step for each band of group size (2, 3-4, 5-6,
// 7-9, 10-14, 15+) and one for each of the first two quick follow-ups, so it always sounds in key.
inline int TapPitchSemitones(int groupSize, int chain) {
    static constexpr std::array<int, 8> kLadder = {0, 2, 4, 7, 9, 12, 14, 16};
    static constexpr std::array<int, 5> kBandStarts = {3, 5, 7, 10, 15};
    int step = 0;
    for (int start : kBandStarts) step += groupSize >= start;
    step += std::clamp(chain, 0, 2);
    return kLadder[static_cast<size_t>(std::min<int>(step, static_cast<int>(kLadder.size()) - 1))];
}

// A tap within this long of the last good one carries the chain on.
inline constexpr float kTapChainSeconds = 1.2f;

// The word a booster blast earns by how many boosters went off together; empty for one alone.
inline std::string CalloutForBoosters(int boostersSetOff) {
    if (boostersSetOff >= 3) return "Incredible!";
    if (boostersSetOff == 2) return "Amazing!";
    return "";
}

} // namespace Vorlane::Game::Common

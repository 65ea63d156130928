// How the board answers the size of a move: the pitch its pop climbs to and the words it earns.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace host {
class GameObject;
} // namespace host

namespace Vorlane::Game::UI {
class Callout;
} // namespace Vorlane::Game::UI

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

// The play scene's answer to the move under way: the pitch its pops climb to, how many pieces go at
// once (their fragments thin out in a crowd), when each cell's effect plays (a blast reaching it)
// and the word a big move earns. It only sounds and shows; the board's rules never read it.
class MoveFeedback {
public:
    // A group of `groupSize` masks goes at `now`: a quick tap carries the chain on, a slow one
    // starts it again.
    void BeginTap(int groupSize, double now);
    // A blast clears `pieces` cells at once.
    void BeginBlast(int pieces) { piecesAtOnce_ = pieces; }
    // The move's pieces are gone: the next sound is a plain one.
    void EndMove() {
        tapPitch_ = 0;
        piecesAtOnce_ = 1;
    }
    int tapPitch() const { return tapPitch_; }
    int piecesAtOnce() const { return piecesAtOnce_; }

    // A new board of `cells` cells: no effect waits.
    void ResetCells(int cells) { fxDelay_.assign(static_cast<size_t>(std::max(0, cells)), 0.0f); }
    // Delays the destruction effect of a cell until the blast reaches it (the latest blast wins).
    void DelayFx(int cell, float seconds);
    // The delay of a cell's effect; Take also clears it, for the piece that goes with it.
    float FxDelay(int cell) const;
    float TakeFxDelay(int cell);

    // Throws the word up over the board (under `canvas`); an empty word shows nothing.
    void ShowCallout(host::GameObject* canvas, const std::string& word);

private:
    int tapPitch_ = 0;
    int piecesAtOnce_ = 1;
    int tapChain_ = 0; // quick good taps in a row
    double lastGoodTapAt_ = -100;
    std::vector<float> fxDelay_;
    UI::Callout* callout_ = nullptr;
};

} // namespace Vorlane::Game::Common

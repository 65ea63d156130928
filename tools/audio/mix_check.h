// Holds the rendered sounds to the game's mix: how loud each is next to the others, how much harsh
// treble it carries, where its hit lands and whether it is clean. The rules are written in
// data/audio/mix.txt; the audio build runs the check after rendering and fails on a broken rule.
#pragma once

#include "wav.h"

#include <map>
#include <string>
#include <vector>

namespace audio_tools {

struct Loudness {
    double peakDb = -200;     // sample peak, dBFS
    double rmsDb = -200;      // the whole file, dBFS
    double shortDb = -200;    // RMS of the loudest 50 ms, dBFS: how hard the attack hits
    double loudnessLu = -200; // loudest 400 ms, K-weighted as broadcast meters weigh (LUFS)
    double highShare = 0;     // share of the energy above 6 kHz, 0..1
    double hitSeconds = 0;    // when the sound first comes within 6 dB of its loudest 10 ms
    double dc = 0;            // mean sample value
};

Loudness Measure(const Sound& sound);

struct MixRules {
    double step = 1.0;                                  // the least loudness step of an `order`
    std::vector<std::vector<std::vector<std::string>>> orders; // each: groups from quietest to loudest
    struct Under {
        std::vector<std::string> names;
        std::string than;
        double by = 0;
        bool peaks = false; // compare sample peaks instead of loudness
    };
    std::vector<Under> unders;
    double maxHighShare = 1;
    std::vector<std::string> highsTamed;
    double maxHitSeconds = 1;
    std::vector<std::string> hitsAtStart;
    double maxPeakDb = 0;
    double maxShortDb = 0;
    double maxDc = 1;
};

// Throws std::runtime_error with "file:line: message" on a bad rule.
MixRules ParseMixRules(const std::string& text, const std::string& nameForErrors);

// Every broken rule, one sentence each; empty when the mix holds. A name the rules use that is not
// among `sounds` is a broken rule too, so a renamed effect cannot slip out of the check.
std::vector<std::string> CheckMix(const MixRules& rules, const std::map<std::string, Loudness>& sounds);

// The figures as a table, one sound a line.
std::string MixReport(const std::map<std::string, Loudness>& sounds);

} // namespace audio_tools

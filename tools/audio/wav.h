// Minimal WAV reading and writing for the audio build tools: float samples, interleaved channels.
#pragma once

#include <string>
#include <vector>

namespace audio_tools {

struct Sound {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples; // interleaved

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Reads 16-bit PCM or 32-bit float WAV (plain or extensible header). Throws std::runtime_error.
Sound ReadWav(const std::string& path);
// Writes 16-bit PCM with TPDF dither; samples are clamped to [-1, 1].
void WriteWav(const std::string& path, const Sound& sound);

double PeakDb(const Sound& sound);
// Loudest RMS over sliding windows of `windowSeconds` (all channels pooled), in dBFS.
double MaxWindowRmsDb(const Sound& sound, double windowSeconds);
void ApplyGainDb(Sound& sound, double db);
// Scales so the loudest window reaches `rmsDb` unless that would push the peak above `peakDb`.
void Normalize(Sound& sound, double rmsDb, double peakDb, double windowSeconds);

} // namespace audio_tools

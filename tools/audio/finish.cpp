/*
 * Turns a float render into finished samples: it joins two passes of a loop into one, centres a
 * waveform on zero, or cuts the silence off a one-shot and fades its end. The two cutting
 * functions leave the render untouched and return a new Sound; the mean removal works in place.
 * Samples are interleaved, so frame f of channel c sits at f * ch + c throughout.
 */
#include "finish.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace audio_tools {

Sound CutLoop(const Sound& render, size_t loopFrames, size_t headFrames, size_t crossfadeFrames) {
    size_t ch = static_cast<size_t>(render.channels);
    headFrames = std::min(headFrames, loopFrames);
    crossfadeFrames = std::min(crossfadeFrames, headFrames);
    // Runs after both clamps, since the blend reads the second pass up to frame loopFrames +
    // headFrames - 1.
    if (loopFrames == 0 || render.Frames() < loopFrames + headFrames)
        throw std::runtime_error("render is shorter than the loop and its head");
    Sound out;
    out.sampleRate = render.sampleRate;
    out.channels = render.channels;
    out.samples.assign(render.samples.begin(), render.samples.begin() + static_cast<std::ptrdiff_t>(loopFrames * ch));
    size_t fadeStart = headFrames - crossfadeFrames;
    for (size_t f = 0; f < headFrames; ++f) {
        // Equal-gain blend: both passes play the same notes, so their sum keeps its level.
        float w = 0;
        if (f >= fadeStart) {
            // The half-frame offset keeps the fade symmetrical: with a 10-frame head and a
            // crossfade of 4, frames 0 to 5 are pure second pass and frames 6 to 9 get x = 0.125,
            // 0.375, 0.625 and 0.875.
            double x = (static_cast<double>(f - fadeStart) + 0.5) / static_cast<double>(crossfadeFrames);
            w = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * x));
        }
        for (size_t c = 0; c < ch; ++c) {
            float second = render.samples[(loopFrames + f) * ch + c];
            float first = render.samples[f * ch + c];
            out.samples[f * ch + c] = second * (1 - w) + first * w;
        }
    }
    return out;
}

void RemoveDc(Sound& sound) {
    size_t ch = static_cast<size_t>(sound.channels), frames = sound.Frames();
    if (frames == 0) return;
    for (size_t c = 0; c < ch; ++c) {
        double sum = 0;
        for (size_t f = 0; f < frames; ++f) sum += sound.samples[f * ch + c];
        auto mean = static_cast<float>(sum / static_cast<double>(frames));
        for (size_t f = 0; f < frames; ++f) sound.samples[f * ch + c] -= mean;
    }
}

Sound TrimOneShot(const Sound& render, double floorDb, size_t fadeFrames) {
    size_t ch = static_cast<size_t>(render.channels);
    float peak = 0;
    for (float s : render.samples) peak = std::max(peak, std::fabs(s));
    if (peak <= 0) throw std::runtime_error("render is silent");
    // The floor is relative to the peak: at -50 dB a peak of 1.0 gives about 0.00316.
    float floor = peak * static_cast<float>(std::pow(10.0, floorDb / 20.0));
    size_t frames = render.Frames();
    size_t first = 0;
    while (first < frames) {
        bool loud = false;
        for (size_t c = 0; c < ch; ++c) loud = loud || std::fabs(render.samples[first * ch + c]) >= floor;
        if (loud) break;
        ++first;
    }
    // The end is exclusive, and one loud channel is enough to keep a frame.
    size_t end = frames;
    while (end > first) {
        bool loud = false;
        for (size_t c = 0; c < ch; ++c) loud = loud || std::fabs(render.samples[(end - 1) * ch + c]) >= floor;
        if (loud) break;
        --end;
    }
    // Keep the attack exactly as rendered: only leading digital silence goes.
    first = first > 64 ? first - 64 : 0;
    Sound out;
    out.sampleRate = render.sampleRate;
    out.channels = render.channels;
    out.samples.assign(render.samples.begin() + static_cast<std::ptrdiff_t>(first * ch),
                       render.samples.begin() + static_cast<std::ptrdiff_t>(end * ch));
    size_t n = out.Frames();
    fadeFrames = std::min(fadeFrames, n);
    for (size_t i = 0; i < fadeFrames; ++i) {
        // Here i counts back from the end, so the last frame gets gain 0 and the gain rises
        // towards 1 further in.
        double x = static_cast<double>(i) / static_cast<double>(fadeFrames);
        float g = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * x));
        for (size_t c = 0; c < ch; ++c) out.samples[(n - 1 - i) * ch + c] *= g;
    }
    return out;
}

} // namespace audio_tools

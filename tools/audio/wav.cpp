/*
 * Turns the bytes of a WAV file into interleaved float samples and back, and measures and scales
 * loudness in between. All functions work on a Sound passed by the caller and keep no state
 * between calls. ReadWav and WriteWav go through the little-endian byte helpers. Normalize takes
 * its gain from PeakDb and MaxWindowRmsDb and hands it to ApplyGainDb, which changes the samples
 * in place. Failures in reading, writing or normalising are thrown as std::runtime_error.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace audio_tools {
namespace {

// Assembles the value byte by byte, so the result depends neither on the host's byte order nor on
// the alignment of p.
uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

} // namespace

Sound ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error(path + ": not a WAV file");
    Sound sound;
    int format = 0;
    int bits = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= data.size()) {
        const unsigned char* chunk = data.data() + pos;
        uint32_t size = Le32(chunk + 4);
        size_t body = pos + 8;
        // The declared size may run past the end of a cut-off file, so reads go by what is really
        // there.
        size_t avail = std::min<size_t>(size, data.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            format = Le16(chunk + 8);
            sound.channels = Le16(chunk + 10);
            sound.sampleRate = static_cast<int>(Le32(chunk + 12));
            bits = Le16(chunk + 22);
            // The sub-format GUID starts 24 bytes into the chunk body, and its first two bytes
            // carry the plain format code.
            if (format == 0xfffe && avail >= 26) format = Le16(chunk + 8 + 24); // extensible: sub-format GUID
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) throw std::runtime_error(path + ": data before fmt");
            const unsigned char* p = chunk + 8;
            if (format == 1 && bits == 16) {
                sound.samples.resize(avail / 2);
                for (size_t i = 0; i < sound.samples.size(); ++i)
                    sound.samples[i] = static_cast<int16_t>(Le16(p + 2 * i)) / 32768.0f;
            } else if (format == 3 && bits == 32) {
                sound.samples.resize(avail / 4);
                for (size_t i = 0; i < sound.samples.size(); ++i) {
                    uint32_t u = Le32(p + 4 * i);
                    float f;
                    std::memcpy(&f, &u, 4);
                    sound.samples[i] = f;
                }
            } else {
                throw std::runtime_error(path + ": unsupported sample format");
            }
            return sound;
        }
        // Chunks are padded to an even length and the pad byte is not counted in size: a 5-byte
        // body moves pos on by 6.
        pos = body + size + (size & 1);
    }
    throw std::runtime_error(path + ": no data chunk");
}

void WriteWav(const std::string& path, const Sound& sound) {
    std::string out;
    uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(sound.channels));
    Put32(out, static_cast<uint32_t>(sound.sampleRate));
    Put32(out, static_cast<uint32_t>(sound.sampleRate * sound.channels * 2));
    Put16(out, static_cast<uint16_t>(sound.channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    // The fixed seed makes the dither repeatable, so equal input gives an equal file.
    uint32_t rng = 0x12345678u;
    auto uniform = [&rng]() {
        rng = rng * 1664525u + 1013904223u;
        return (rng >> 8) / 16777216.0f;
    };
    for (float s : sound.samples) {
        // The difference of two uniform values is triangular and stays within one 16-bit step
        // either way.
        float dither = (uniform() - uniform()) / 32768.0f;
        // The upper limit is one step short of 1.0, because 1.0 * 32768 does not fit in an
        // int16_t.
        float v = std::clamp(s + dither, -1.0f, 32767.0f / 32768.0f);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lrint(v * 32768.0f))));
    }
    std::ofstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot write " + path);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

double PeakDb(const Sound& sound) {
    float peak = 0;
    for (float s : sound.samples) peak = std::max(peak, std::fabs(s));
    // log10(0) is minus infinity, so silence reports -200 instead; Normalize relies on that value
    // lying below its -190 limit.
    return peak > 0 ? 20.0 * std::log10(peak) : -200.0;
}

double MaxWindowRmsDb(const Sound& sound, double windowSeconds) {
    size_t frames = sound.Frames();
    if (frames == 0) return -200.0;
    // A sound shorter than the window is measured as one window of its full length.
    size_t window = std::clamp<size_t>(static_cast<size_t>(windowSeconds * sound.sampleRate), 1, frames);
    size_t ch = static_cast<size_t>(sound.channels);
    double sum = 0;
    double best = 0;
    auto frameEnergy = [&](size_t f) {
        double e = 0;
        for (size_t c = 0; c < ch; ++c) e += static_cast<double>(sound.samples[f * ch + c]) * sound.samples[f * ch + c];
        return e / static_cast<double>(ch);
    };
    for (size_t f = 0; f < frames; ++f) {
        sum += frameEnergy(f);
        // Keeps a running sum by dropping the frame that has just left the window, so the cost
        // does not grow with the window length.
        if (f >= window) sum -= frameEnergy(f - window);
        // Counts full windows only; with a window of 3, the first sum compared is at f = 2.
        if (f + 1 >= window) best = std::max(best, sum);
    }
    double rms = std::sqrt(std::max(best, 0.0) / static_cast<double>(window));
    return rms > 0 ? 20.0 * std::log10(rms) : -200.0;
}

void ApplyGainDb(Sound& sound, double db) {
    float g = static_cast<float>(std::pow(10.0, db / 20.0));
    for (float& s : sound.samples) s *= g;
}

void Normalize(Sound& sound, double rmsDb, double peakDb, double windowSeconds) {
    double peak = PeakDb(sound);
    if (peak <= -190.0) throw std::runtime_error("sound is silent");
    // The smaller gain wins. With a loudest window of -20 dB, a peak of -3 dB and targets of -14
    // and -1, the choice is between 6 and 2 dB, so 2 is applied.
    double gain = std::min(rmsDb - MaxWindowRmsDb(sound, windowSeconds), peakDb - peak);
    ApplyGainDb(sound, gain);
}

} // namespace audio_tools

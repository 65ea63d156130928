/*
 * Turns a line-based text recipe into a finished mono sound. Parse fills a Recipe, and
 * RenderSfxText adds the repeats of its voices into one shared buffer through RenderInstance, then
 * runs echo, reverb, DC removal, trimming, fading and levelling over the mix in that order. A
 * single random generator, seeded by the recipe, passes through the voices in sequence, so the
 * same text renders the same way again, while an added or removed draw shifts the random values of
 * what follows. Bad recipes end in a std::runtime_error carrying the source name.
 */
#include "sfx_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace audio_tools {
namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// exp(-kLn1000 * t / T) reaches 0.001 at t = T, so the decay values of envelopes, fm and partials
// are times to -60 dB, not time constants.
constexpr double kLn1000 = 6.907755278982137; // T60: amplitude falls by 60 dB
constexpr double kMinSeconds = 0.06;
constexpr double kLeadSeconds = 0.004;

// Xorshift generator on integers, so its sequence depends on the seed and not on a library's
// random distributions.
struct Rng {
    uint64_t state;
    // The multiplier spreads neighbouring seeds far apart. The + 1 keeps seed 0 from giving state
    // 0, which the xor steps could never leave.
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 32);
    }
    double Uniform() { return Next() / 4294967296.0; }   // [0, 1)
    double Signed() { return 2.0 * Uniform() - 1.0; }    // [-1, 1)
};

// A value that moves between two ends in `time` seconds and then stays at `to`. From 800 to 200 in
// 0.1 s, the value at 0.05 s is 400 on the exponential curve and 500 on the linear one.
struct Sweep {
    double from = 0;
    double to = 0;
    double time = 0;
    bool exponential = true;
    double At(double t) const {
        // Also keeps a zero time out of the division below; such a sweep stays at `from`.
        if (time <= 0 || to == from) return from;
        double x = std::min(t / time, 1.0);
        // A ratio curve needs both ends above zero; otherwise the sweep falls back to the linear
        // form.
        if (exponential && from > 0 && to > 0) return from * std::pow(to / from, x);
        return from + (to - from) * x;
    }
};

enum class FilterKind { Lowpass, Highpass, Bandpass };

struct FilterSpec {
    FilterKind kind = FilterKind::Lowpass;
    Sweep cutoff;
    double q = 0.707;
};

// Topology-preserving state-variable filter; stable under fast cutoff sweeps.
struct Svf {
    // Integrator memory carried from sample to sample. Each filter in each signal path needs its
    // own Svf, or the histories would mix.
    double ic1 = 0, ic2 = 0;
    double Process(double x, double cutoff, double q, FilterKind kind) {
        // tan() below grows without bound towards half the sample rate, so the cutoff stops at
        // 0.45 of the rate, 19845 Hz.
        cutoff = std::clamp(cutoff, 10.0, kRate * 0.45);
        double g = std::tan(std::numbers::pi * cutoff / kRate);
        double k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        // Both states are updated after v1 and v2 are computed, because those need the values left
        // by the previous sample.
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (kind) {
        case FilterKind::Lowpass: return v2;
        case FilterKind::Highpass: return x - k * v1 - v2;
        case FilterKind::Bandpass: return v1 * k; // unity gain at the centre
        }
        return v2;
    }
};

enum class Wave { Sine, Triangle, Square, Saw, Noise, Pink, Brown, Dust, Partials };

// `ratio` multiplies the voice's current frequency, `amp` is relative to the other partials, and
// `decay` is in seconds, with 0 for no decay of its own.
struct Partial {
    double ratio = 1, amp = 1, decay = 1;
};

struct Voice {
    Wave wave = Wave::Sine;
    Sweep freq{440, 440, 0, true};
    // Seconds. The decay starts after attack plus hold.
    double attack = 0.001, hold = 0, decay = 0.3;
    double gainDb = 0;
    double at = 0;
    std::vector<FilterSpec> filters;
    // The modulator runs at fmRatio times the voice's frequency. fmIndex is the peak phase shift
    // in radians, and an fmDecay of 0 keeps it constant.
    double fmRatio = 0, fmIndex = 0, fmDecay = 0;
    std::vector<Partial> partials;
    double drive = 0;
    int repeats = 1;
    double interval = 0.1, repeatGainDb = 0, repeatPitch = 1;
    // Jitter is the longest random delay in seconds; the spread detunes up or down by at most this
    // many cents. Both are drawn anew for each repeat.
    double jitter = 0, spreadCents = 0;
    double density = 200;
    // Rate in Hz, depth in semitones to either side.
    double vibratoRate = 0, vibratoDepth = 0;
    // Share of the cycle a square wave spends high. The parser clamps it to 0.05 to 0.95, so the
    // wave never becomes a constant.
    double pulseWidth = 0.5;
};

struct Recipe {
    double length = 0.5;
    uint64_t seed = 1;
    double levelDb = -14;
    double peakDb = -3.0; // leaves room for the codec's overshoot on sharp attacks
    double window = 0.05;
    double reverbMix = 0, reverbRoom = 0.5, reverbDamp = 0.4;
    double echoTime = 0, echoFeedback = 0, echoMix = 0;
    double fadeOut = 0.02;
    std::vector<Voice> voices;
};

[[noreturn]] void Fail(const std::string& where, int line, const std::string& msg) {
    throw std::runtime_error(where + ":" + std::to_string(line) + ": " + msg);
}

double Num(const std::string& s, const std::string& where, int line) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        // stod stops at the first character it can't use, so "12ms" would pass as 12 without this
        // check. The throw lands in the catch below and gives the same message as other bad
        // numbers.
        if (used != s.size()) throw std::invalid_argument(s);
        return v;
    } catch (const std::exception&) {
        Fail(where, line, "expected a number, got '" + s + "'");
    }
}

// Reads a sweep from word `first` on: one value is a constant, three are start, end and seconds,
// and a fourth word picks the curve.
Sweep ParseSweep(const std::vector<std::string>& a, size_t first, const std::string& where, int line) {
    Sweep s;
    if (a.size() <= first) Fail(where, line, "missing value");
    s.from = s.to = Num(a[first], where, line);
    if (a.size() > first + 2) {
        s.to = Num(a[first + 1], where, line);
        s.time = Num(a[first + 2], where, line);
    }
    if (a.size() > first + 3) {
        if (a[first + 3] == "lin") s.exponential = false;
        else if (a[first + 3] != "exp") Fail(where, line, "sweep curve must be lin or exp");
    }
    return s;
}

Recipe Parse(const std::string& text, const std::string& where) {
    Recipe r;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Points at the voice being filled, null until the first "voice" line. Growing the vector can
    // move its elements, so the pointer is taken again right after each emplace_back.
    Voice* v = nullptr;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream ls(raw);
        std::vector<std::string> a;
        for (std::string w; ls >> w;) a.push_back(w);
        if (a.empty()) continue;
        const std::string& key = a[0];
        // Index 0 is the keyword itself, so values count from 1.
        auto n = [&](size_t i) {
            if (a.size() <= i) Fail(where, lineNo, "'" + key + "' needs more values");
            return Num(a[i], where, lineNo);
        };
        auto needVoice = [&]() {
            if (!v) Fail(where, lineNo, "'" + key + "' belongs inside a voice");
            return v;
        };
        if (key == "length") r.length = n(1);
        else if (key == "seed") r.seed = static_cast<uint64_t>(n(1));
        else if (key == "level") r.levelDb = n(1);
        else if (key == "peak") r.peakDb = n(1);
        else if (key == "window") r.window = n(1);
        else if (key == "fadeout") r.fadeOut = n(1);
        else if (key == "reverb") {
            r.reverbMix = n(1);
            r.reverbRoom = a.size() > 2 ? n(2) : 0.5;
            r.reverbDamp = a.size() > 3 ? n(3) : 0.4;
        } else if (key == "echo") {
            r.echoTime = n(1);
            r.echoFeedback = n(2);
            r.echoMix = n(3);
        } else if (key == "voice") {
            r.voices.emplace_back();
            v = &r.voices.back();
        } else if (key == "wave") {
            static const std::pair<const char*, Wave> names[] = {
                {"sine", Wave::Sine},   {"triangle", Wave::Triangle}, {"square", Wave::Square},
                {"saw", Wave::Saw},     {"noise", Wave::Noise},       {"pink", Wave::Pink},
                {"brown", Wave::Brown}, {"dust", Wave::Dust},         {"partials", Wave::Partials}};
            if (a.size() < 2) Fail(where, lineNo, "wave needs a type");
            bool found = false;
            for (auto& [name, w] : names)
                if (a[1] == name) needVoice()->wave = w, found = true;
            if (!found) Fail(where, lineNo, "unknown wave '" + a[1] + "'");
        } else if (key == "freq") needVoice()->freq = ParseSweep(a, 1, where, lineNo);
        else if (key == "env") {
            // The floor of about 9 samples avoids a division by zero in the envelope and a hard
            // step at the start. needVoice() has checked `v` here, so the next lines use it
            // directly.
            needVoice()->attack = std::max(n(1), 0.0002);
            v->hold = n(2);
            v->decay = n(3);
        } else if (key == "gain") needVoice()->gainDb = n(1);
        else if (key == "at") needVoice()->at = n(1);
        else if (key == "lowpass" || key == "highpass" || key == "bandpass") {
            FilterSpec f;
            f.kind = key == "lowpass" ? FilterKind::Lowpass
                     : key == "highpass" ? FilterKind::Highpass : FilterKind::Bandpass;
            // "q=" may stand anywhere on the line. It is taken out first, so "4000 q=2 500 0.2"
            // still reads as a sweep from 4000 to 500 in 0.2 s.
            std::vector<std::string> pos;
            for (size_t i = 1; i < a.size(); ++i) {
                if (a[i].rfind("q=", 0) == 0) f.q = Num(a[i].substr(2), where, lineNo);
                else pos.push_back(a[i]);
            }
            // ParseSweep is called with the same offset as for "freq", so the keyword goes back in
            // front.
            pos.insert(pos.begin(), key);
            f.cutoff = ParseSweep(pos, 1, where, lineNo);
            // The filter divides by q.
            if (f.q <= 0) Fail(where, lineNo, "q must be positive");
            needVoice()->filters.push_back(f);
        } else if (key == "fm") {
            needVoice()->fmRatio = n(1);
            v->fmIndex = n(2);
            v->fmDecay = a.size() > 3 ? n(3) : 0;
        } else if (key == "partials") {
            needVoice()->wave = Wave::Partials;
            for (size_t i = 1; i < a.size(); ++i) {
                Partial p;
                char c1 = 0, c2 = 0;
                std::istringstream ps(a[i]);
                if (!(ps >> p.ratio >> c1 >> p.amp >> c2 >> p.decay) || c1 != ':' || c2 != ':')
                    Fail(where, lineNo, "partial must be ratio:amp:decay, got '" + a[i] + "'");
                v->partials.push_back(p);
            }
        } else if (key == "drive") needVoice()->drive = n(1);
        else if (key == "repeat") {
            // The count includes the first sounding. "repeat 3 0.1 -6" plays at 0, 0.1 and 0.2 s
            // with 0, -6 and -12 dB added.
            needVoice()->repeats = static_cast<int>(n(1));
            v->interval = n(2);
            v->repeatGainDb = a.size() > 3 ? n(3) : 0;
            v->repeatPitch = a.size() > 4 ? n(4) : 1;
            if (v->repeats < 1 || v->repeats > 400) Fail(where, lineNo, "repeat count out of range");
        } else if (key == "jitter") needVoice()->jitter = n(1);
        else if (key == "spread") needVoice()->spreadCents = n(1);
        else if (key == "density") needVoice()->density = n(1);
        else if (key == "vibrato") {
            needVoice()->vibratoRate = n(1);
            v->vibratoDepth = n(2);
        } else if (key == "pw") needVoice()->pulseWidth = std::clamp(n(1), 0.05, 0.95);
        else Fail(where, lineNo, "unknown keyword '" + key + "'");
    }
    // These checks wait for the whole text, since keys may come in any order; the reported line is
    // therefore the last one.
    if (r.voices.empty()) Fail(where, lineNo, "recipe has no voice");
    if (r.length <= 0 || r.length > 10) Fail(where, lineNo, "length out of range");
    for (const Voice& voice : r.voices)
        if (voice.wave == Wave::Partials && voice.partials.empty()) Fail(where, lineNo, "partials voice without partials");
    return r;
}

// One sounding of a voice, starting at `start` seconds.
void RenderInstance(const Voice& v, double start, double pitch, double gainDb, Rng& rng, std::vector<double>& out) {
    // A start past the end of the buffer adds nothing, but its jitter and detune have already been
    // drawn by the caller.
    size_t first = static_cast<size_t>(std::max(0.0, start) * kRate);
    if (first >= out.size()) return;
    double gain = std::pow(10.0, gainDb / 20.0);
    double phase = 0, fmPhase = 0;
    // Phases, filters and noise states are local, so each repeat starts fresh.
    std::vector<double> partialPhase(v.partials.size(), 0.0);
    std::vector<Svf> svf(v.filters.size());
    double pinkB[7] = {0, 0, 0, 0, 0, 0, 0};
    double brown = 0;
    double partialNorm = 0;
    // Dividing by the sum of amplitudes keeps the mix within -1 to 1: amps of 1, 0.5 and 0.5 are
    // scaled by 0.5.
    for (const Partial& p : v.partials) partialNorm += std::fabs(p.amp);
    partialNorm = partialNorm > 0 ? 1.0 / partialNorm : 1.0;
    double envEnd = v.attack + v.hold;
    for (size_t i = first; i < out.size(); ++i) {
        double t = static_cast<double>(i - first) / kRate;
        double env;
        if (t < v.attack) env = t / v.attack;
        else if (t < envEnd) env = 1.0;
        else {
            env = v.decay > 0 ? std::exp(-kLn1000 * (t - envEnd) / v.decay) : 0.0;
            // -100 dB, reached about 1.67 decay times after the hold. Noise waves stop drawing
            // here too, so a changed envelope alters the random values later voices get.
            if (env < 1e-5) break;
        }
        double f = v.freq.At(t) * pitch;
        if (v.vibratoRate > 0) f *= std::pow(2.0, v.vibratoDepth / 12.0 * std::sin(kTwoPi * v.vibratoRate * t));
        double pm = 0;
        if (v.fmIndex > 0) {
            double index = v.fmDecay > 0 ? v.fmIndex * std::exp(-kLn1000 * t / v.fmDecay) : v.fmIndex;
            pm = index * std::sin(fmPhase);
            fmPhase += kTwoPi * f * v.fmRatio / kRate;
        }
        double p = phase + pm;
        // Position in the cycle from 0 to 1. floor() keeps this right when modulation pushes the
        // phase below zero.
        double frac = p / kTwoPi - std::floor(p / kTwoPi);
        double x = 0;
        switch (v.wave) {
        case Wave::Sine: x = std::sin(p); break;
        case Wave::Triangle: {
            // At frac 0, 0.25 and 0.75, q is 0.25, 0.5 and 0, which gives 0, 1 and -1.
            double q = frac + 0.25 - std::floor(frac + 0.25); // starts at zero, rising
            x = 1.0 - 4.0 * std::fabs(q - 0.5);
            break;
        }
        case Wave::Square: x = frac < v.pulseWidth ? 1.0 : -1.0; break;
        case Wave::Saw: x = 2.0 * frac - 1.0; break;
        case Wave::Noise: x = rng.Signed(); break;
        case Wave::Pink: {
            // White noise feeds several leaky filters of different speeds whose sum falls by
            // roughly 3 dB per octave. pinkB[6] is set after the sum, so it contributes one sample
            // late.
            double w = rng.Signed();
            pinkB[0] = 0.99886 * pinkB[0] + w * 0.0555179;
            pinkB[1] = 0.99332 * pinkB[1] + w * 0.0750759;
            pinkB[2] = 0.96900 * pinkB[2] + w * 0.1538520;
            pinkB[3] = 0.86650 * pinkB[3] + w * 0.3104856;
            pinkB[4] = 0.55000 * pinkB[4] + w * 0.5329522;
            pinkB[5] = -0.7616 * pinkB[5] - w * 0.0168980;
            x = (pinkB[0] + pinkB[1] + pinkB[2] + pinkB[3] + pinkB[4] + pinkB[5] + pinkB[6] + w * 0.5362) * 0.2;
            pinkB[6] = w * 0.115926;
            break;
        }
        case Wave::Brown:
            // Summed white noise; the 0.997 leak pulls it back towards zero so it can't drift
            // away.
            brown = 0.997 * brown + 0.06 * rng.Signed();
            x = brown * 1.5;
            break;
        case Wave::Dust:
            // Chance of a click per sample: a density of 200 gives about one in 220 samples. The
            // second draw happens only on a hit.
            x = rng.Uniform() < v.density / kRate ? rng.Signed() * 4.0 : 0.0;
            break;
        case Wave::Partials:
            // Each partial keeps its own phase, because a non-integer ratio would jump whenever
            // the shared phase wraps.
            for (size_t k = 0; k < v.partials.size(); ++k) {
                const Partial& pa = v.partials[k];
                double a = pa.amp * (pa.decay > 0 ? std::exp(-kLn1000 * t / pa.decay) : 1.0);
                x += a * std::sin(partialPhase[k] + pm * pa.ratio);
                partialPhase[k] += kTwoPi * f * pa.ratio / kRate;
            }
            x *= partialNorm;
            break;
        }
        // The phase is accumulated instead of computed from f * t, so sweeps and vibrato bend the
        // pitch without jumps.
        phase += kTwoPi * f / kRate;
        // Removes whole turns, which leaves the waveform alone and keeps the double precise.
        if (phase > 1e6) phase = std::fmod(phase, kTwoPi);
        for (size_t k = 0; k < v.filters.size(); ++k)
            x = svf[k].Process(x, v.filters[k].cutoff.At(t), v.filters[k].q, v.filters[k].kind);
        // Dividing by tanh(drive) keeps an input of 1 at 1; with a drive of 3, 0.5 becomes about
        // 0.91. The envelope comes afterwards, so the amount of distortion doesn't fade with the
        // note.
        if (v.drive > 0) x = std::tanh(x * v.drive) / std::tanh(v.drive);
        out[i] += x * env * gain;
    }
}

// Freeverb-style mono reverb: parallel damped combs into series allpasses.
void ApplyReverb(std::vector<double>& buf, double mix, double room, double damp) {
    // Delays in samples, uneven so that the echoes don't line up. The 8 and 4 entries must match
    // the sizes of the position and store vectors below.
    static const int combLen[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int apLen[] = {556, 441, 341, 225};
    // Runs from 0.7 to 0.98; at 1 or more the combs would not die away.
    double feedback = 0.7 + 0.28 * std::clamp(room, 0.0, 1.0);
    std::vector<std::vector<double>> comb;
    std::vector<size_t> combPos(8, 0);
    std::vector<double> combStore(8, 0);
    for (int l : combLen) comb.emplace_back(static_cast<size_t>(l), 0.0);
    std::vector<std::vector<double>> ap;
    std::vector<size_t> apPos(4, 0);
    for (int l : apLen) ap.emplace_back(static_cast<size_t>(l), 0.0);
    for (double& s : buf) {
        double in = s * 0.015;
        double wet = 0;
        for (size_t c = 0; c < comb.size(); ++c) {
            double y = comb[c][combPos[c]];
            // A one-pole lowpass inside the loop, so high frequencies fade faster with each pass.
            // A `damp` of 0 turns it off.
            combStore[c] = y * (1 - damp) + combStore[c] * damp;
            comb[c][combPos[c]] = in + combStore[c] * feedback;
            combPos[c] = (combPos[c] + 1) % comb[c].size();
            wet += y;
        }
        for (size_t k = 0; k < ap.size(); ++k) {
            double bufOut = ap[k][apPos[k]];
            ap[k][apPos[k]] = wet + bufOut * 0.5;
            wet = bufOut - wet;
            apPos[k] = (apPos[k] + 1) % ap[k].size();
        }
        s = s * (1 - mix) + wet * mix * 3.0;
    }
}

// Feedback delay line. With feedback 0.5 and mix 0.4, a click returns at 0.4, 0.2 and 0.1 of its
// level. The delay is at least one sample, which keeps the modulo valid.
void ApplyEcho(std::vector<double>& buf, double time, double feedback, double mix) {
    size_t d = std::max<size_t>(1, static_cast<size_t>(time * kRate));
    std::vector<double> line(d, 0.0);
    size_t pos = 0;
    for (double& s : buf) {
        double delayed = line[pos];
        // Stores the input before the echo is mixed into `s`; otherwise `mix` would feed back as
        // well.
        line[pos] = s + delayed * feedback;
        pos = (pos + 1) % d;
        s += delayed * mix;
    }
}

} // namespace

Sound RenderSfxText(const std::string& text, const std::string& nameForErrors) {
    Recipe r = Parse(text, nameForErrors);
    // A few milliseconds of silence first: the codec smears a sharp attack a little ahead of itself.
    const double lead = kLeadSeconds;
    std::vector<double> buf(static_cast<size_t>((r.length + lead) * kRate), 0.0);
    Rng rng(r.seed);
    for (const Voice& v : r.voices) {
        for (int k = 0; k < v.repeats; ++k) {
            // Jitter can only delay a start. Voices without jitter or spread draw nothing here, so
            // switching either on shifts the later random values.
            double start = lead + v.at + k * v.interval + (v.jitter > 0 ? v.jitter * rng.Uniform() : 0.0);
            double pitch = std::pow(v.repeatPitch, k) *
                           (v.spreadCents > 0 ? std::pow(2.0, v.spreadCents * rng.Signed() / 1200.0) : 1.0);
            RenderInstance(v, start, pitch, v.gainDb + k * v.repeatGainDb, rng, buf);
        }
    }
    // Echo comes first so its repeats get reverb too. Neither extends the buffer, so tails are cut
    // at the recipe's length.
    if (r.echoTime > 0) ApplyEcho(buf, r.echoTime, r.echoFeedback, r.echoMix);
    if (r.reverbMix > 0) ApplyReverb(buf, r.reverbMix, r.reverbRoom, r.reverbDamp);
    // Remove DC and sub-audible rumble that only costs headroom.
    Svf dc;
    for (double& s : buf) s = dc.Process(s, 25.0, 0.707, FilterKind::Highpass);

    // Drop the inaudible tail, then fade the end so it never clicks.
    double peak = 0;
    for (double s : buf) peak = std::max(peak, std::fabs(s));
    // Silence has no peak to set the trim threshold from and no level to raise.
    if (peak <= 0) throw std::runtime_error(nameForErrors + ": renders silence");
    size_t end = buf.size();
    while (end > 0 && std::fabs(buf[end - 1]) < peak * 1e-3) --end;
    // Keeps 10 ms past the last sample above -60 dB of the peak, giving the fade some quiet signal
    // to work on.
    end = std::min(buf.size(), end + static_cast<size_t>(0.01 * kRate));
    buf.resize(std::max<size_t>(end, static_cast<size_t>(0.03 * kRate)));
    size_t fade = std::min(buf.size(), static_cast<size_t>(r.fadeOut * kRate));
    for (size_t i = 0; i < fade; ++i) {
        double x = static_cast<double>(i) / static_cast<double>(fade);
        // Raised cosine counted back from the end: the last sample is multiplied by 0, the middle
        // of the fade by 0.5.
        buf[buf.size() - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * x);
    }
    // Short effects sit in a mix with music: pad the shortest so players hear a whole event.
    buf.resize(std::max(buf.size(), static_cast<size_t>(kMinSeconds * kRate)), 0.0);
    Sound sound;
    sound.sampleRate = kRate;
    sound.channels = 1;
    sound.samples.assign(buf.begin(), buf.end());
    // Loudness as a small speaker and the ear hear it: booms and sizzle count for less than the mids.
    Sound weighted = sound;
    // Only the copy is filtered, for measuring; the output keeps its full range.
    Svf low, high;
    for (float& x : weighted.samples)
        x = static_cast<float>(low.Process(high.Process(x, 250.0, 0.707, FilterKind::Highpass), 7000.0, 0.707,
                                           FilterKind::Lowpass));
    // Bring the loudest window to the target level, letting sharp transients run up to 6 dB into a
    // soft limiter instead of making the whole effect quieter.
    double gain = std::min(r.levelDb - MaxWindowRmsDb(weighted, r.window), r.peakDb + 6.0 - PeakDb(sound));
    // For a target of -14 dB and a peak limit of -3 dB, a window at -20 dB and a peak at -6 dB
    // allow +6 and +9 dB. The smaller wins, and the peak enters the limiter at 0 dB.
    ApplyGainDb(sound, gain);
    const double ceiling = std::pow(10.0, r.peakDb / 20.0);
    const double knee = ceiling * 0.5;
    for (float& x : sound.samples) {
        double a = std::fabs(x);
        // Below the knee samples pass unchanged, and the curve leaves it with slope 1, so there is
        // no kink. With a -3 dB ceiling of 0.708, a sample of 1.0 comes out near 0.69.
        if (a > knee) a = knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
        x = static_cast<float>(std::copysign(a, x));
    }
    return sound;
}

// The path doubles as the name in error messages. An empty file opens normally and then fails in
// Parse for having no voice.
Sound RenderSfxRecipe(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return RenderSfxText(ss.str(), path);
}

} // namespace audio_tools

/*
 * Measures each sound's levels, treble and timing, then compares the figures with rules read from
 * text. Measure turns samples into per-frame energies, filtered or plain, and slides windows over
 * them to find the loudest stretch. ParseMixRules stops at the first bad line by throwing, while
 * CheckMix collects each broken rule as a sentence, so one run shows them together. MixReport
 * prints the same figures that CheckMix compares. Sounds are looked up by the name that keys the
 * map, so the rules must use those exact names.
 */
#include "mix_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace audio_tools {
namespace {

// Amplitude to decibels: 0.5 gives about -6.02. Zero has no logarithm, so it gets -200, the value
// a fresh Loudness also holds.
double Db(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -200.0; }

// Second-order filter in transposed direct form II, with coefficients already divided by a0. z1
// and z2 carry the past from sample to sample, so one instance may serve only one channel and must
// see its samples in order. The default coefficients pass the input through unchanged.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
    double Process(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Second-order high pass with its corner at f0, which must lie below half the sample rate. The
// three b coefficients add up to zero, so a constant input dies away to nothing.
Biquad Highpass(double f0, double q, double rate) {
    double w = 2 * std::numbers::pi * f0 / rate;
    double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    Biquad b;
    b.b0 = (1 + c) / 2 / a0;
    b.b1 = -(1 + c) / a0;
    b.b2 = b.b0;
    b.a1 = -2 * c / a0;
    b.a2 = (1 - alpha) / a0;
    return b;
}

// The two stages of the K-weighting of loudness meters (a head-shaped treble lift, then a low cut),
// derived for any sample rate from their analogue prototypes.
Biquad KShelf(double rate) {
    const double gainDb = 3.999843853973347, f0 = 1681.974450955533, q = 0.7071752369554196;
    double k = std::tan(std::numbers::pi * f0 / rate);
    // vh is the linear gain of the lifted treble, about 1.58, and vb shapes the slope between the
    // two levels. At zero frequency the numerator and denominator both come to 4 * k * k, so the
    // bass passes at gain 1.
    double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    Biquad b;
    b.b0 = (vh + vb * k / q + k * k) / a0;
    b.b1 = 2 * (k * k - vh) / a0;
    b.b2 = (vh - vb * k / q + k * k) / a0;
    b.a1 = 2 * (k * k - 1) / a0;
    b.a2 = (1 - k / q + k * k) / a0;
    return b;
}

Biquad KLowCut(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    double k = std::tan(std::numbers::pi * f0 / rate);
    double a0 = 1 + k / q + k * k;
    Biquad b;
    // The numerator 1, -2, 1 adds up to zero, so a DC offset does not count towards loudness once
    // the filter has settled.
    b.b0 = 1;
    b.b1 = -2;
    b.b2 = 1;
    b.a1 = 2 * (k * k - 1) / a0;
    b.a2 = (1 - k / q + k * k) / a0;
    return b;
}

// Energy per frame (channels summed) of the sound through a chain of filters, per channel.
std::vector<double> FilteredEnergy(const Sound& s, const std::vector<Biquad>& chain) {
    size_t ch = static_cast<size_t>(s.channels), frames = s.Frames();
    // Each channel gets its own copy of the chain, because sharing filter state would mix one
    // channel's history into another's.
    std::vector<std::vector<Biquad>> perChannel(ch, chain);
    std::vector<double> e(frames, 0.0);
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < ch; ++c) {
            double x = s.samples[f * ch + c];
            // Each filter feeds the next, so the order in the chain is the order of processing.
            for (Biquad& b : perChannel[c]) x = b.Process(x);
            e[f] += x * x;
        }
    return e;
}

// Largest sum over `window` consecutive frames; a sound shorter than the window counts its silence.
double MaxWindowSum(const std::vector<double>& e, size_t window, size_t* firstAtLeast = nullptr, double share = 0) {
    double sum = 0, best = 0;
    for (size_t f = 0; f < e.size(); ++f) {
        sum += e[f];
        // Dropping the frame that has just left the window keeps the sum current without adding
        // the window up again. With a window of 3, frame 3 enters as frame 0 leaves.
        if (f >= window) sum -= e[f - window];
        best = std::max(best, sum);
    }
    // The search needs a second pass because the threshold depends on the maximum, which is known
    // only after the first.
    if (firstAtLeast) {
        sum = 0;
        *firstAtLeast = 0;
        for (size_t f = 0; f < e.size(); ++f) {
            sum += e[f];
            if (f >= window) sum -= e[f - window];
            // The test is on energy, so a share of 0.25 means about 6 dB below the loudest window.
            // With a window of 441 first passing at f = 440, the reported frame is 440 + 1 - 220 =
            // 221.
            if (sum >= best * share) {
                *firstAtLeast = f + 1 > window / 2 ? f + 1 - window / 2 : 0; // the window's middle
                break;
            }
        }
    }
    return best;
}

[[noreturn]] void Fail(const std::string& where, int line, const std::string& msg) {
    throw std::runtime_error(where + ":" + std::to_string(line) + ": " + msg);
}

// The whole word must be the number: "3dB" parses as 3 but uses only one character, so it is
// refused. Words that std::stod rejects or finds out of range reach the same message through the
// empty catch.
double Num(const std::string& s, const std::string& where, int line) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
    Fail(where, line, "expected a number, got '" + s + "'");
}

std::string Fixed(double v, int decimals = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

} // namespace

Loudness Measure(const Sound& s) {
    Loudness m;
    size_t frames = s.Frames();
    // An empty sound keeps the default figures, and the means below never divide by zero.
    if (frames == 0) return m;
    double rate = s.sampleRate;
    double sum = 0, sumSq = 0, peak = 0;
    for (float x : s.samples) {
        sum += x;
        sumSq += static_cast<double>(x) * x;
        peak = std::max(peak, static_cast<double>(std::fabs(x)));
    }
    double n = static_cast<double>(s.samples.size());
    m.peakDb = Db(peak);
    // The mean runs over the samples of all channels together, so identical left and right
    // channels give the same RMS as one of them alone.
    m.rmsDb = Db(std::sqrt(sumSq / n));
    m.dc = sum / n;

    // Loudness of the loudest 400 ms: mean K-weighted energy, channels summed, as a meter reads it.
    size_t window400 = static_cast<size_t>(0.4 * rate);
    double k = MaxWindowSum(FilteredEnergy(s, {KShelf(rate), KLowCut(rate)}), window400);
    // The energy is divided by the window length but not by the channel count, so two identical
    // channels read about 3 dB louder than one. A sound shorter than 400 ms is still divided by
    // the full window and reads lower for it.
    m.loudnessLu = k > 0 ? -0.691 + 10.0 * std::log10(k / static_cast<double>(window400)) : -200.0;

    // Treble share: a fourth-order Butterworth high pass at 6 kHz against the whole signal.
    std::vector<double> high = FilteredEnergy(s, {Highpass(6000, 0.5412, rate), Highpass(6000, 1.3066, rate)});
    double highSum = 0;
    for (double e : high) highSum += e;
    // Both sums cover the same samples and channels, so their ratio needs no scaling. Silence
    // counts as no treble.
    m.highShare = sumSq > 0 ? highSum / sumSq : 0;

    std::vector<double> plain(frames, 0.0);
    size_t ch = static_cast<size_t>(s.channels);
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < ch; ++c) plain[f] += static_cast<double>(s.samples[f * ch + c]) * s.samples[f * ch + c];
    size_t window50 = std::max<size_t>(1, static_cast<size_t>(0.05 * rate));
    // Dividing by window50 * ch gives a mean per sample, unlike the loudness above: full-scale
    // constant samples in two channels read 0 dBFS, not 3. The 1e-20 floor turns silence into -200
    // dB.
    m.shortDb = 10.0 * std::log10(std::max(MaxWindowSum(plain, window50) / static_cast<double>(window50 * ch), 1e-20));
    size_t hit = 0;
    // Only the hit position is wanted here, so the returned maximum is dropped.
    MaxWindowSum(plain, std::max<size_t>(1, static_cast<size_t>(0.01 * rate)), &hit, 0.25);
    m.hitSeconds = static_cast<double>(hit) / rate;
    return m;
}

// Reads one rule a line, its first word choosing the kind. A limit given twice keeps its last
// value, while orders, unders and name lists add up over the lines.
MixRules ParseMixRules(const std::string& text, const std::string& where) {
    MixRules r;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        // Everything from the first '#' is a comment, even inside a word, so sound names cannot
        // contain one.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream ls(raw);
        std::vector<std::string> a;
        for (std::string w; ls >> w;) a.push_back(w);
        if (a.empty()) continue;
        const std::string& key = a[0];
        auto need = [&](size_t count) {
            if (a.size() < count) Fail(where, line, "'" + key + "' needs more values");
        };
        if (key == "step") {
            need(2);
            r.step = Num(a[1], where, line);
        } else if (key == "order") {
            // "order a b < c" becomes the groups {a, b} and {c}. Starting with one empty group
            // lets the first name go straight in, and an empty group at a '<' shows two signs in a
            // row or a leading one.
            std::vector<std::vector<std::string>> groups(1);
            for (size_t i = 1; i < a.size(); ++i) {
                if (a[i] == "<") {
                    if (groups.back().empty()) Fail(where, line, "an empty group in the order");
                    groups.emplace_back();
                } else {
                    groups.back().push_back(a[i]);
                }
            }
            if (groups.size() < 2 || groups.back().empty()) Fail(where, line, "an order needs two groups and '<'");
            r.orders.push_back(groups);
        } else if (key == "under" || key == "peaks") {
            // under|peaks NAME... than NAME by DB
            need(6);
            // In "under step jump than hit by 3" the scan stops at index 3, and 3 + 4 matches the
            // seven words. That length test comes before a[i + 2] is read, so a line without
            // "than" fails there instead of reading past the end.
            MixRules::Under u;
            u.peaks = key == "peaks";
            size_t i = 1;
            while (i < a.size() && a[i] != "than") u.names.push_back(a[i++]);
            if (u.names.empty() || i + 4 != a.size() || a[i + 2] != "by")
                Fail(where, line, "write '" + key + " NAME... than NAME by DB'");
            u.than = a[i + 1];
            u.by = Num(a[i + 3], where, line);
            r.unders.push_back(u);
        } else if (key == "highs") {
            need(3);
            // A fraction from 0 to 1, not a percentage; one limit serves all the names gathered
            // from such lines.
            r.maxHighShare = Num(a[1], where, line);
            r.highsTamed.insert(r.highsTamed.end(), a.begin() + 2, a.end());
        } else if (key == "hit") {
            need(3);
            r.maxHitSeconds = Num(a[1], where, line);
            r.hitsAtStart.insert(r.hitsAtStart.end(), a.begin() + 2, a.end());
        } else if (key == "peak") {
            need(2);
            r.maxPeakDb = Num(a[1], where, line);
        } else if (key == "attack") {
            need(2);
            r.maxShortDb = Num(a[1], where, line);
        } else if (key == "dc") {
            need(2);
            r.maxDc = Num(a[1], where, line);
        } else {
            Fail(where, line, "unknown rule '" + key + "'");
        }
    }
    return r;
}

std::vector<std::string> CheckMix(const MixRules& rules, const std::map<std::string, Loudness>& sounds) {
    std::vector<std::string> broken;
    // Looks a name up and reports it when absent. A missing name yields one message for each use,
    // so it may appear several times.
    auto find = [&](const std::string& name) -> const Loudness* {
        auto it = sounds.find(name);
        if (it != sounds.end()) return &it->second;
        broken.push_back(name + " is in the rules but was not rendered");
        return nullptr;
    };
    for (const auto& [name, m] : sounds) {
        if (m.peakDb > rules.maxPeakDb)
            broken.push_back(name + " peaks at " + Fixed(m.peakDb) + " dBFS, above " + Fixed(rules.maxPeakDb));
        if (m.shortDb > rules.maxShortDb)
            broken.push_back(name + " hits " + Fixed(m.shortDb) + " dBFS over its loudest 50 ms, above " +
                             Fixed(rules.maxShortDb));
        if (std::fabs(m.dc) > rules.maxDc)
            broken.push_back(name + " has a DC offset of " + Fixed(m.dc, 4));
    }
    for (const auto& groups : rules.orders)
        for (size_t g = 1; g < groups.size(); ++g)
            for (const std::string& quiet : groups[g - 1])
                for (const std::string& loud : groups[g]) {
                    // Only neighbouring groups are compared. As no parsed group is empty, the
                    // steps add up: with a step of 1, a third group must end up at least 2 LU
                    // above the first.
                    const Loudness* q = find(quiet);
                    const Loudness* l = find(loud);
                    if (q && l && l->loudnessLu < q->loudnessLu + rules.step)
                        broken.emplace_back(loud)
                            .append(" (")
                            .append(Fixed(l->loudnessLu))
                            .append(" LUFS) should be at least ")
                            .append(Fixed(rules.step))
                            .append(" LU louder than ")
                            .append(quiet)
                            .append(" (")
                            .append(Fixed(q->loudnessLu))
                            .append(")");
                }
    for (const MixRules::Under& u : rules.unders) {
        const Loudness* than = find(u.than);
        for (const std::string& name : u.names) {
            const Loudness* m = find(name);
            // Both lookups come before this test, so a missing reference does not hide names that
            // are missing too.
            if (!m || !than) continue;
            // With a reference at -14 and by = 3, the limit is -17: a sound at -17 passes and one
            // at -16 breaks the rule.
            double level = u.peaks ? m->peakDb : m->loudnessLu, limit = u.peaks ? than->peakDb : than->loudnessLu;
            const char* unit = u.peaks ? " dBFS" : " LUFS";
            if (level > limit - u.by)
                broken.push_back(name + (u.peaks ? " peaks at " : " is at ") + Fixed(level) + unit + ", should be " +
                                 Fixed(u.by) + " dB under " + u.than + " (" + Fixed(limit) + unit + ")");
        }
    }
    for (const std::string& name : rules.highsTamed)
        if (const Loudness* m = find(name); m && m->highShare > rules.maxHighShare)
            broken.push_back(name + " carries " + Fixed(100 * m->highShare) + " % of its energy above 6 kHz, more than " +
                             Fixed(100 * rules.maxHighShare) + " %");
    for (const std::string& name : rules.hitsAtStart)
        if (const Loudness* m = find(name); m && m->hitSeconds > rules.maxHitSeconds)
            broken.push_back(name + " hits " + Fixed(1000 * m->hitSeconds, 0) + " ms after its start, later than " +
                             Fixed(1000 * rules.maxHitSeconds, 0) + " ms");
    return broken;
}

std::string MixReport(const std::map<std::string, Loudness>& sounds) {
    std::string out = "sound                peak dBFS  RMS dBFS  loudest 50 ms dBFS  loudest 400 ms LUFS  above 6 kHz %  hit ms      DC\n";
    for (const auto& [name, m] : sounds) {
        char line[200];
        // The field widths match the heading's columns, so change both together. The share is
        // shown in percent and the hit in milliseconds, though the rules give them as a fraction
        // and in seconds.
        std::snprintf(line, sizeof line, "%-20s %9.1f %9.1f %19.1f %20.1f %14.1f %7.0f %7.4f\n", name.c_str(),
                      m.peakDb, m.rmsDb, m.shortDb, m.loudnessLu, 100 * m.highShare, 1000 * m.hitSeconds, m.dc);
        out += line;
    }
    return out;
}

} // namespace audio_tools

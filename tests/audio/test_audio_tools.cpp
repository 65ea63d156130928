// The audio build tools: the note format, the MIDI it becomes, the loop cut, the effect synthesiser
// and the mix check.
#include "audio/finish.h"
#include "audio/mix_check.h"
#include "audio/notes.h"
#include "audio/sfx_synth.h"
#include "audio/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

using namespace audio_tools;

namespace {

// 100 BPM, 4/4: a bar is 2.4 s, so four bars (9.6 s) are a whole number of FluidSynth's 0.64 s steps.
const std::string kHeader = "tempo 100\nmeter 4\ntrack lead program=75\ntrack perc drums\n";

std::string ErrorOf(const std::string& text) {
    try {
        ParseSong(text, "song.txt");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

struct NoteOn {
    int64_t tick;
    int channel, key, velocity;
};

std::vector<NoteOn> NoteOns(const Song& song) {
    std::vector<NoteOn> out;
    for (const MidiTrack& t : song.tracks)
        for (const MidiEvent& e : t.events)
            if ((e.bytes[0] & 0xF0) == 0x90) out.push_back({e.tick, e.bytes[0] & 0x0F, e.bytes[1], e.bytes[2]});
    std::stable_sort(out.begin(), out.end(), [](const NoteOn& a, const NoteOn& b) { return a.tick < b.tick; });
    return out;
}

// Reads back note-on ticks per track from a Standard MIDI File (running status is never written).
std::vector<std::vector<int64_t>> ReadNoteOnTicks(const std::vector<uint8_t>& file, int& ppq) {
    auto be32 = [&](size_t p) { return uint32_t(file[p]) << 24 | uint32_t(file[p + 1]) << 16 | uint32_t(file[p + 2]) << 8 | file[p + 3]; };
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "MThd");
    ppq = file[12] << 8 | file[13];
    std::vector<std::vector<int64_t>> tracks;
    size_t pos = 8 + be32(4);
    while (pos + 8 <= file.size()) {
        EXPECT_EQ(std::string(file.begin() + static_cast<long>(pos), file.begin() + static_cast<long>(pos) + 4), "MTrk");
        size_t end = pos + 8 + be32(pos + 4);
        size_t p = pos + 8;
        int64_t tick = 0;
        std::vector<int64_t> ons;
        while (p < end) {
            uint64_t delta = 0;
            while (file[p] & 0x80) delta = delta << 7 | (file[p++] & 0x7f);
            delta = delta << 7 | file[p++];
            tick += static_cast<int64_t>(delta);
            uint8_t status = file[p];
            if (status == 0xFF) {
                p += 3 + file[p + 2];
            } else {
                uint8_t type = status & 0xF0;
                if (type == 0x90 && file[p + 2] > 0) ons.push_back(tick);
                p += (type == 0xC0 || type == 0xD0) ? 2 : 3;
            }
        }
        tracks.push_back(ons);
        pos = end;
    }
    return tracks;
}

TEST(NoteFormat, RejectsMistakesWithTheirLine) {
    struct Case {
        std::string body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"pattern p\n  c4:4 d4 e4 | f4\nsection s 4\n  lead p\nsong s\n", "song.txt:6: bar check failed"},
        {"pattern p\n  c4:4 d4 e4\nsection s 4\n  lead p\nsong s\n", "not whole bars"},
        {"pattern p\n  c4:1\n  c4:1 d4:1\nsection s 4\n  lead p\nsong s\n", "differ in length"},
        {"pattern p\n  c4:1 d4:1 e4:1\nsection s 4\n  lead p\nsong s\n", "does not fill section 's'"},
        {"pattern p\n  h4:1\nsection s 4\n  lead p\nsong s\n", "unknown pitch or drum name 'h4'"},
        {"pattern p\n  c4:3\nsection s 4\n  lead p\nsong s\n", "bad duration"},
        {"pattern p\n  c4:1\nsection s 4\n  lead q\nsong s\n", "unknown pattern 'q'"},
        {"pattern p\n  c4:1\nsection s 4\n  bass p\nsong s\n", "unknown track 'bass'"},
        {"pattern p\n  kick:1\nsection s 4\n  perc p+2\nsong s\n", "drum patterns cannot be transposed"},
        {"pattern p\n  c4:1\nsection s 4\n  lead p\nsong t\n", "unknown section 't'"},
        // Three bars of 2.4 s make 7.2 s, off FluidSynth's 0.64 s grid: the loop would not cut cleanly.
        {"pattern p\n  c4:1\nsection s 3\n  lead p\nsong s\n", "not a multiple of 0.64 s"},
    };
    for (const Case& c : cases) {
        std::string error = ErrorOf(kHeader + c.body);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.body << "\n-> " << error;
    }
    EXPECT_EQ(ErrorOf(kHeader + "loop no\npattern p\n  c4:1\nsection s 3\n  lead p\nsong s\n"), "")
        << "a jingle may have any length";
}

TEST(NoteFormat, PlacesNotesFromPatternsSectionsAndReferences) {
    const std::string text = kHeader +
                             "pattern tune   # a comment\n"
                             "  v80 f#4:8 bb3:8. c4:16 [c4 e4]:4! r:4.\n"
                             "pattern beat\n"
                             "  kick:2 shaker:4 shaker\n"
                             "section a 2\n"
                             "  lead tune+12@50 -1\n"
                             "  perc beat\n"
                             "section b 2\n"
                             "  lead tune*2\n"
                             "song a b\n";
    Song song = ParseSong(text, "song.txt");
    ASSERT_EQ(song.tracks.size(), 2u);
    EXPECT_EQ(song.bodyTicks, 4 * 4 * 480);
    EXPECT_EQ(song.tempoMicros, 600000u);
    std::vector<NoteOn> ons = NoteOns(song);
    std::vector<NoteOn> lead, perc;
    for (const NoteOn& n : ons) (n.channel == 9 ? perc : lead).push_back(n);
    // Section a: the tune an octave up at half velocity, then a bar's rest; section b: twice as written.
    ASSERT_EQ(lead.size(), 15u);
    EXPECT_EQ(lead[0].key, 66 + 12);
    EXPECT_EQ(lead[0].velocity, 40);
    EXPECT_EQ(lead[1].tick, 240);
    EXPECT_EQ(lead[1].key, 58 + 12);
    EXPECT_EQ(lead[2].tick, 240 + 360);
    EXPECT_EQ(lead[3].velocity, (80 + 18) / 2); // accented chord
    EXPECT_EQ(lead[5].tick, 2 * 1920);
    EXPECT_EQ(lead[5].key, 66);
    EXPECT_EQ(lead[10].tick, 3 * 1920);
    EXPECT_NE(lead[0].channel, 9);
    // The drum track fills its two-bar sections by repeating its one-bar pattern, on channel 10.
    ASSERT_EQ(perc.size(), 6u);
    EXPECT_EQ(perc[0].key, 36);
    EXPECT_EQ(perc[3].tick, 1920);
}

TEST(NoteFormat, LoopNotesEndInsideThePassAndTheHeadRepeatsTheOpening) {
    // Notes held longer than written (gate 1.5) would ring past the loop's end into its next pass.
    const std::string text = "tempo 100\nmeter 4\ntrack lead program=75 gate=1.5\ntrack perc drums\n"
                             "pattern p\n  c4:2 e4:2 | g4:1 | c5:1 | e4:2 c4:2\nsection s 4\n  lead p\nsong s\n";
    Song song = ParseSong(text, "song.txt");
    for (const MidiTrack& t : song.tracks)
        for (const MidiEvent& e : t.events)
            EXPECT_LE(e.tick, song.bodyTicks) << "a note would cut into the next pass";

    // A head of 1.5 s repeats the notes that start in it: c4 at 0 and e4 at 1.2 s.
    int ppq = 0;
    auto tracks = ReadNoteOnTicks(BuildMidiFile(song, 1.5), ppq);
    ASSERT_EQ(tracks.size(), 3u); // conductor, lead, perc
    EXPECT_EQ(ppq, 480);
    std::vector<int64_t> expected = {0, 960, 1920, 3840, 5760, 6720, song.bodyTicks, song.bodyTicks + 960};
    EXPECT_EQ(tracks[1], expected);
    EXPECT_TRUE(tracks[2].empty());
}

// A render as FluidSynth makes it for a loop: one pass, then the opening again with the end's tail
// ringing into it.
TEST(LoopCut, WrapsTheEndsTailOntoTheStartAndJoinsExactly) {
    const int rate = 1000;
    const size_t loop = 4000, head = 1000, fade = 200;
    auto music = [](size_t f) { return static_cast<float>(0.5 * std::sin(0.037 * static_cast<double>(f))); };
    auto tail = [](size_t f) { return static_cast<float>(0.3 * std::exp(-0.01 * static_cast<double>(f))); };
    Sound render;
    render.sampleRate = rate;
    render.channels = 2;
    for (size_t f = 0; f < loop + head; ++f) {
        float v = f < loop ? music(f) : music(f - loop) + tail(f - loop);
        render.samples.push_back(v);
        render.samples.push_back(-v);
    }
    Sound out = CutLoop(render, loop, head, fade);
    ASSERT_EQ(out.Frames(), loop);
    ASSERT_EQ(out.channels, 2);
    for (size_t f = 0; f < loop; ++f) {
        // The looped sound is the music with the tail of its own end over its start.
        float want = music(f) + (f < head - fade ? tail(f) : 0.0f);
        if (f >= head - fade && f < head) continue; // the tail fades into nothing across the splice
        ASSERT_NEAR(out.samples[2 * f], want, 1e-5) << f;
        ASSERT_NEAR(out.samples[2 * f + 1], -want, 1e-5) << f;
    }
    // Played twice in a row, the last frame runs into the first as it did in the render.
    EXPECT_FLOAT_EQ(out.samples[0], render.samples[2 * loop]);
    EXPECT_FLOAT_EQ(out.samples[2 * (loop - 1)], render.samples[2 * (loop - 1)]);
    EXPECT_THROW(CutLoop(render, loop, 2 * head, fade), std::runtime_error);
}

TEST(LoopCut, OneShotLosesItsSilentTailAndFadesOut) {
    Sound render;
    render.sampleRate = 1000;
    render.channels = 1;
    render.samples.assign(100, 0.0f);                   // leading digital silence
    for (int i = 0; i < 500; ++i) render.samples.push_back(0.8f * std::cos(0.3f * i) * std::exp(-0.004f * i));
    render.samples.resize(render.samples.size() + 2000, 0.0f); // the render's silent tail
    Sound out = TrimOneShot(render, -40.0, 50);
    EXPECT_LT(out.Frames(), 600u);
    EXPECT_GT(out.Frames(), 400u);
    EXPECT_FLOAT_EQ(out.samples[64], 0.8f) << "the attack is kept as rendered";
    EXPECT_LT(std::fabs(out.samples.back()), 1e-3f);
}

TEST(SfxSynth, RejectsBadRecipesWithTheirLine) {
    struct Case {
        std::string recipe;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"length 0.2\nvoice\n  wobble 3\n", "fx.sfx:3: unknown keyword 'wobble'"},
        {"length 0.2\nfreq 400\nvoice\n", "fx.sfx:2: 'freq' belongs inside a voice"},
        {"voice\n  partials 1:1\n", "fx.sfx:2: partial must be ratio:amp:decay"},
        {"voice\n  wave hum\n", "unknown wave 'hum'"},
        {"voice\n  env 0.01 x 0.2\n", "expected a number, got 'x'"},
        {"length 0.2\n", "recipe has no voice"},
        {"voice\n  repeat 0 0.1\n", "repeat count out of range"},
    };
    for (const Case& c : cases) {
        std::string error;
        try {
            RenderSfxText(c.recipe, "fx.sfx");
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << c.recipe << "\n-> " << error;
    }
}

TEST(SfxSynth, RendersAtTheRecipesLevelUnderThePeakCeilingAndRepeatably) {
    auto tone = [](int hz) {
        return "length 0.5\nlevel -24\nvoice\n  wave sine\n  freq " + std::to_string(hz) + "\n  env 0.005 0.2 0.2\n";
    };
    Sound s = RenderSfxText(tone(1000), "soft.sfx");
    EXPECT_EQ(s.sampleRate, 44100);
    EXPECT_EQ(s.channels, 1);
    EXPECT_NEAR(MaxWindowRmsDb(s, 0.05), -24.0, 0.3);
    // The level is heard loudness: a low hum must carry far more energy to sound as loud.
    EXPECT_GT(MaxWindowRmsDb(RenderSfxText(tone(120), "hum.sfx"), 0.05), -24.0 + 8.0);
    EXPECT_LT(std::fabs(s.samples.front()), 1e-3f) << "starts from silence";
    EXPECT_LT(std::fabs(s.samples.back()), 1e-3f) << "fades out";

    // A sharp click asked to be loud is held under the ceiling by the limiter instead of clipping.
    const std::string click = "length 0.2\nlevel -6\nseed 4\nvoice\n  wave noise\n  env 0.0002 0 0.01\n"
                              "voice\n  wave sine\n  freq 300\n  env 0.001 0 0.15\n  gain -20\n";
    Sound c1 = RenderSfxText(click, "click.sfx");
    EXPECT_LE(PeakDb(c1), -3.0 + 1e-3);
    EXPECT_GE(c1.Frames(), static_cast<size_t>(0.06 * 44100)) << "padded to a whole event";
    Sound c2 = RenderSfxText(click, "click.sfx");
    EXPECT_EQ(c1.samples, c2.samples) << "the same recipe renders the same sound";
    std::string reseeded = click;
    reseeded.replace(reseeded.find("seed 4"), 6, "seed 5");
    EXPECT_NE(RenderSfxText(reseeded, "click.sfx").samples, c1.samples);
}

TEST(SfxSynth, PitchSweepsAndRepeatsLandWhereTheRecipeSays) {
    // Two short blips, the second 0.2 s later and an octave up (repeat pitch ratio 2).
    const std::string recipe = "length 0.5\nlevel -12\nvoice\n  wave sine\n  freq 500\n  env 0.001 0.05 0.02\n"
                               "  repeat 2 0.2 0 2\n";
    Sound s = RenderSfxText(recipe, "blips.sfx");
    auto zeroCrossingsHz = [&](double from, double to) {
        size_t a = static_cast<size_t>(from * 44100), b = static_cast<size_t>(to * 44100);
        int crossings = 0;
        for (size_t i = a + 1; i < b; ++i) crossings += (s.samples[i - 1] < 0) != (s.samples[i] < 0);
        return crossings / 2.0 / (to - from);
    };
    EXPECT_NEAR(zeroCrossingsHz(0.015, 0.055), 500, 30);
    EXPECT_NEAR(zeroCrossingsHz(0.215, 0.255), 1000, 30);
    double gap = 0;
    for (size_t i = static_cast<size_t>(0.13 * 44100); i < static_cast<size_t>(0.19 * 44100); ++i)
        gap = std::max(gap, static_cast<double>(std::fabs(s.samples[i])));
    EXPECT_LT(gap, 0.01) << "silence between the blips";
}

Sound Tone(double hz, double amplitude, double seconds, double startAt = 0, int rate = 44100) {
    Sound s;
    s.sampleRate = rate;
    s.samples.assign(static_cast<size_t>((startAt + seconds) * rate), 0.0f);
    for (size_t i = static_cast<size_t>(startAt * rate); i < s.samples.size(); ++i)
        s.samples[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return s;
}

TEST(LoopCut, RemovingTheOffsetKeepsTheJoin) {
    Sound s = Tone(50, 0.4, 0.2, 0, 1000); // five whole periods: the end runs into the start
    s.channels = 2;
    for (float& x : s.samples) x += 0.02f;  // both channels share one offset
    float join = s.samples.back() - s.samples.front();
    RemoveDc(s);
    double mean = 0;
    for (float x : s.samples) mean += x;
    EXPECT_NEAR(mean / static_cast<double>(s.samples.size()), 0.0, 1e-6);
    EXPECT_NEAR(s.samples.back() - s.samples.front(), join, 1e-6);
}

TEST(MixCheck, MeasuresLevelsLoudnessTrebleHitAndOffset) {
    // A 1 kHz tone peaking at -20 dBFS: RMS 3 dB under the peak and, through the K-weighting that is
    // flat there, a loudness of about -23 LUFS.
    Loudness tone = Measure(Tone(1000, 0.1, 1.0));
    EXPECT_NEAR(tone.peakDb, -20.0, 0.05);
    EXPECT_NEAR(tone.rmsDb, -23.0, 0.05);
    EXPECT_NEAR(tone.shortDb, -23.0, 0.05);
    EXPECT_NEAR(tone.loudnessLu, -23.0, 0.3);
    EXPECT_LT(tone.highShare, 0.01);
    EXPECT_NEAR(tone.dc, 0.0, 1e-4);
    EXPECT_GT(Measure(Tone(10000, 0.1, 1.0)).highShare, 0.9);
    // A short burst is heard softer than the same level held: the loudest 400 ms count its silence.
    EXPECT_NEAR(Measure(Tone(1000, 0.1, 0.1)).loudnessLu, tone.loudnessLu - 6.0, 0.3);
    // The hit is when the sound arrives, not when its file starts.
    EXPECT_NEAR(Measure(Tone(1000, 0.1, 0.3, 0.12)).hitSeconds, 0.12, 0.006);
    Sound offset = Tone(1000, 0.1, 0.5);
    for (float& x : offset.samples) x += 0.01f;
    EXPECT_NEAR(Measure(offset).dc, 0.01, 1e-4);
}

TEST(MixCheck, ReportsEveryBrokenRule) {
    const std::string rules = "step 1.5\n"
                              "order Tap < Stone Ice < Bomb\n"
                              "under Music than Tap by 2\n"
                              "peaks Music than Tap by 3\n"
                              "highs 0.1 Ice\n"
                              "hit 0.015 Bomb\n"
                              "peak -1\n"
                              "attack -9\n"
                              "dc 0.001\n";
    MixRules r = ParseMixRules(rules, "mix.txt");
    auto sound = [](double loudness, double peak) {
        Loudness m;
        m.loudnessLu = loudness;
        m.peakDb = peak;
        m.shortDb = peak - 8;
        return m;
    };
    const std::map<std::string, Loudness> good = {
        {"Tap", sound(-20, -3)}, {"Stone", sound(-18, -3)}, {"Ice", sound(-18.5, -4)},
        {"Bomb", sound(-16, -3)}, {"Music", sound(-23, -8)}};
    EXPECT_TRUE(CheckMix(r, good).empty());

    struct Case {
        std::string what;
        std::string sound;
        void (*spoil)(Loudness&);
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a blocker no louder than the tap", "Stone", [](Loudness& m) { m.loudnessLu = -19; },
         "Stone (-19.0 LUFS) should be at least 1.5 LU louder than Tap (-20.0)"},
        {"a booster under a blocker", "Bomb", [](Loudness& m) { m.loudnessLu = -17.5; },
         "Bomb (-17.5 LUFS) should be at least 1.5 LU louder than Stone"},
        {"music over the tap", "Music", [](Loudness& m) { m.loudnessLu = -21; }, "Music is at -21.0 LUFS"},
        {"music peaks near the tap's", "Music", [](Loudness& m) { m.peakDb = -5; }, "Music peaks at -5.0 dBFS"},
        {"harsh treble", "Ice", [](Loudness& m) { m.highShare = 0.25; }, "Ice carries 25.0 % of its energy above 6 kHz"},
        {"a late boom", "Bomb", [](Loudness& m) { m.hitSeconds = 0.09; }, "Bomb hits 90 ms after its start"},
        {"clipping", "Tap", [](Loudness& m) { m.peakDb = -0.5; }, "Tap peaks at -0.5 dBFS"},
        {"an attack that drowns the rest", "Bomb", [](Loudness& m) { m.shortDb = -8; }, "Bomb hits -8.0 dBFS over its loudest 50 ms"},
        {"an offset", "Music", [](Loudness& m) { m.dc = 0.02; }, "Music has a DC offset"},
    };
    for (const Case& c : cases) {
        auto sounds = good;
        c.spoil(sounds.at(c.sound));
        auto broken = CheckMix(r, sounds);
        ASSERT_FALSE(broken.empty()) << c.what;
        bool found = false;
        for (const std::string& b : broken) found = found || b.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": " << broken.front();
    }
    // A sound the rules name that was not rendered cannot pass unnoticed.
    auto missing = good;
    missing.erase("Ice");
    auto broken = CheckMix(r, missing);
    ASSERT_FALSE(broken.empty());
    EXPECT_NE(broken.front().find("Ice is in the rules but was not rendered"), std::string::npos);
}

TEST(MixCheck, RejectsBadRulesWithTheirLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"order Tap Bomb\n", "mix.txt:1: an order needs two groups and '<'"},
        {"step 1\norder Tap < < Bomb\n", "mix.txt:2: an empty group in the order"},
        {"under Music Tap Drum by 2\n", "write 'under NAME... than NAME by DB'"},
        {"highs loud Ice\n", "expected a number, got 'loud'"},
        {"\nlouder Tap\n", "mix.txt:2: unknown rule 'louder'"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        try {
            ParseMixRules(text, "mix.txt");
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(message), std::string::npos) << text << "-> " << error;
    }
}

} // namespace

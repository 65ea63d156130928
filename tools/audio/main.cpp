// maskfall_audio: the build's audio tool.
//   maskfall_audio sfx RECIPE OUT.wav           render a sound-effect recipe
//   maskfall_audio midi NOTES OUT.mid           write the MIDI file to render (a loop and its head)
//   maskfall_audio finish NOTES RAW.wav OUT.wav cut the loop (or trim the jingle) and set its level
//   maskfall_audio check RULES REPORT WAV...    measure the rendered sounds and hold them to the mix
#include "finish.h"
#include "mix_check.h"
#include "notes.h"
#include "sfx_synth.h"
#include "wav.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace audio_tools;

namespace {

// Long enough for every tail of the loop's end (notes, releases, reverb) to have died away.
constexpr double kLoopHeadSeconds = 6.0;

int Usage() {
    std::fprintf(stderr, "usage: maskfall_audio sfx RECIPE OUT.wav | midi NOTES OUT.mid | finish NOTES RAW.wav OUT.wav | check RULES REPORT WAV...\n");
    return 2;
}

void Report(const std::string& path, const Sound& s) {
    std::printf("%s: %.3f s, peak %.1f dBFS, rms(0.4 s) %.1f dBFS\n", path.c_str(),
                static_cast<double>(s.Frames()) / s.sampleRate, PeakDb(s), MaxWindowRmsDb(s, 0.4));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string cmd = argv[1];
    try {
        if (cmd == "sfx" && argc == 4) {
            Sound s = RenderSfxRecipe(argv[2]);
            WriteWav(argv[3], s);
            Report(argv[3], s);
        } else if (cmd == "midi" && argc == 4) {
            Song song = ParseSongFile(argv[2]);
            auto bytes = BuildMidiFile(song, kLoopHeadSeconds);
            std::ofstream out(argv[3], std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out) throw std::runtime_error(std::string("cannot write ") + argv[3]);
        } else if (cmd == "finish" && argc == 5) {
            Song song = ParseSongFile(argv[2]);
            Sound raw = ReadWav(argv[3]);
            Sound out;
            if (song.loop) {
                auto loopFrames = static_cast<size_t>(std::llround(song.BodySeconds() * raw.sampleRate));
                out = CutLoop(raw, loopFrames, static_cast<size_t>(kLoopHeadSeconds * raw.sampleRate),
                              static_cast<size_t>(0.5 * raw.sampleRate));
                RemoveDc(out);
                Normalize(out, song.levelDb, -1.5, static_cast<double>(out.Frames()) / out.sampleRate);
            } else {
                out = TrimOneShot(raw, -50.0, static_cast<size_t>(0.25 * raw.sampleRate));
                RemoveDc(out);
                Normalize(out, song.levelDb, -1.5, 0.4);
            }
            WriteWav(argv[4], out);
            Report(argv[4], out);
        } else if (cmd == "check" && argc >= 5) {
            std::ifstream in(argv[2]);
            if (!in) throw std::runtime_error(std::string("cannot open ") + argv[2]);
            std::stringstream text;
            text << in.rdbuf();
            MixRules rules = ParseMixRules(text.str(), argv[2]);
            std::map<std::string, Loudness> sounds;
            for (int i = 4; i < argc; ++i) sounds[std::filesystem::path(argv[i]).stem().string()] = Measure(ReadWav(argv[i]));
            std::string report = MixReport(sounds);
            auto broken = CheckMix(rules, sounds);
            for (const std::string& b : broken) std::fprintf(stderr, "maskfall_audio: the mix: %s\n", b.c_str());
            if (!broken.empty()) {
                std::fputs(report.c_str(), stderr);
                return 1;
            }
            std::ofstream out(argv[3]);
            out << report;
            if (!out) throw std::runtime_error(std::string("cannot write ") + argv[3]);
        } else {
            return Usage();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "maskfall_audio: %s\n", e.what());
        return 1;
    }
    return 0;
}

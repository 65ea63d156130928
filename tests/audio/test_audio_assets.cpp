// The shipped sounds: every file the game loads by name is in the built data folder, decodes through
// SDL_mixer as the game decodes it, has a plausible length and level, and every music track loops
// without a jump where its end runs into its start.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Two tables of names and length ranges drive everything here. Parameterised tests build a path in
// the built data folder from each row, decode it through a mixer opened on SDL's audio subsystem,
// and measure the resulting float samples with the small decibel helpers. Every row gets the
// length and level test, and the music rows also get a loop test that treats the samples as a
// ring. A last test needs no audio device: it compares the tables with the folder contents and
// with the README in the source tree.
struct Asset {
    const char* folder; // "Music" or "Sfx"
    const char* name;
    // Both limits are inclusive and apply to the decoded length in seconds.
    double minSeconds;
    double maxSeconds;
};

// The names and lengths data/audio/README.md promises to the game code.
const Asset kMusic[] = {
    {"Music", "MainMenuMusic", 60, 120},
    {"Music", "MoveMusic", 60, 120},
    {"Music", "TimeMusic", 60, 120},
    {"Music", "ComicMusic", 60, 120},
};
const Asset kEffects[] = {
    {"Sfx", "Button", 0.05, 0.3},         {"Sfx", "BuyPopButton", 0.3, 1.0},
    {"Sfx", "CoinsPopButton", 0.15, 0.8}, {"Sfx", "BoosterAward", 0.2, 0.6},
    {"Sfx", "Bomb", 0.4, 1.5},            {"Sfx", "ColorBomb", 0.6, 1.5},
    {"Sfx", "Dynamite", 0.8, 1.5},        {"Sfx", "CubePress", 0.08, 0.4},
    {"Sfx", "CubePressError", 0.1, 0.5},  {"Sfx", "Stone", 0.25, 1.0},
    {"Sfx", "Ball", 0.2, 1.0},            {"Sfx", "IceBreak", 0.2, 1.0},
    {"Sfx", "Collectable", 0.5, 1.5},     {"Sfx", "ReachedGoal", 0.5, 1.5},
    {"Sfx", "PopupOpen", 0.1, 0.5},       {"Sfx", "PopupClose", 0.1, 0.5},
    {"Sfx", "StarBurst1", 0.4, 1.2},      {"Sfx", "StarBurst2", 0.4, 1.2},
    {"Sfx", "StarBurst3", 0.4, 1.2},      {"Sfx", "CoinTick", 0.05, 0.15},
    {"Sfx", "LevelLocked", 0.1, 0.6},     {"Sfx", "Swoosh", 0.2, 0.8},
    {"Sfx", "AvatarStep", 0.05, 0.3},     {"Sfx", "BoosterSpawn", 0.3, 1.0},
    {"Sfx", "Toggle", 0.05, 0.2},         {"Sfx", "Shuffle", 0.3, 1.2},
    {"Sfx", "ClockTick", 0.05, 0.15},     {"Sfx", "RewardClaim", 0.6, 1.5},
    {"Sfx", "LevelWin", 2.0, 5.0},        {"Sfx", "LevelLose", 2.0, 5.0},
};

fs::path AudioDir() { return fs::path(MASKFALL_BUILT_DATA_DIR) / "Audio"; }

struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved, -1..1

    // Divides by channels, which starts at 0, so the spec must be filled in before this is called.
    size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
    double Seconds() const { return static_cast<double>(Frames()) / rate; }
    float At(size_t frame, int c) const { return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)]; }
};

// Full scale (1.0) is 0 dB and 0.1 is -20 dB. Silence gives -200 instead of minus infinity, so
// comparisons and differences stay finite.
double Db(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : -200.0; }

// Pools all channels into one mean square. The caller must pass a nonzero count and keep first +
// count within Frames(), as nothing here checks the range.
double RmsDb(const Pcm& pcm, size_t first, size_t count) {
    double sum = 0;
    for (size_t f = first; f < first + count; ++f)
        for (int c = 0; c < pcm.channels; ++c) sum += static_cast<double>(pcm.At(f, c)) * pcm.At(f, c);
    return Db(std::sqrt(sum / static_cast<double>(count * static_cast<size_t>(pcm.channels))));
}

// Slides a window by a quarter of its length and keeps the highest RMS. At 44100 Hz, 0.05 s is
// 2205 frames moved 551 at a time. A sound shorter than the window is measured whole.
double LoudestWindowDb(const Pcm& pcm, double seconds) {
    size_t window = std::min(pcm.Frames(), static_cast<size_t>(seconds * pcm.rate));
    // The minimum of 1 keeps the loop advancing when the window is under four frames.
    size_t step = std::max<size_t>(1, window / 4);
    double best = -200;
    for (size_t f = 0; f + window <= pcm.Frames(); f += step) best = std::max(best, RmsDb(pcm, f, window));
    return best;
}

// Takes its own copy because nth_element reorders it. The vector must not be empty, or size() - 1
// wraps around.
double Percentile(std::vector<float> v, double p) {
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

class DecodedAudio : public ::testing::TestWithParam<Asset> {
protected:
    static void SetUpTestSuite() {
        // The final 0 keeps a driver already set in the environment. This has to come before SDL
        // starts its audio subsystem, which reads the variable; the dummy driver needs no sound
        // hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Decodes the whole file into the mixer's device format, as the game's clips are.
    static Pcm Decode(const fs::path& path) {
        Pcm pcm;
        Uint16 format = 0;
        // Rate and channel count come from the open device, not the file, because Mix_LoadWAV
        // converts to the device format. The result is the number of times the device was opened,
        // so 1 also confirms that it is open.
        EXPECT_EQ(Mix_QuerySpec(&pcm.rate, &format, &pcm.channels), 1);
        EXPECT_EQ(format, AUDIO_S16SYS);
        Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
        if (!chunk) {
            ADD_FAILURE() << path << " does not decode: " << Mix_GetError();
            // The samples are still empty here, so the caller's check on the frame count or length
            // stops the test.
            return pcm;
        }
        const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
        // alen counts bytes, and each 16-bit sample takes two.
        pcm.samples.resize(chunk->alen / sizeof(Sint16));
        for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = s[i] / 32768.0f;
        Mix_FreeChunk(chunk);
        return pcm;
    }
};

// Separate fixture names let the loop test be instantiated for the music alone while both share
// the decoding.
class AudioAsset : public DecodedAudio {};
class MusicLoop : public DecodedAudio {};

TEST_P(AudioAsset, DecodesWithPlausibleLengthAndLevel) {
    const Asset& a = GetParam();
    fs::path path = AudioDir() / a.folder / (std::string(a.name) + ".ogg");
    ASSERT_TRUE(fs::exists(path)) << path;
    Pcm pcm = Decode(path);
    ASSERT_GT(pcm.Frames(), 0u);
    EXPECT_GE(pcm.Seconds(), a.minSeconds);
    EXPECT_LE(pcm.Seconds(), a.maxSeconds);

    float peak = 0;
    for (float s : pcm.samples) peak = std::max(peak, std::fabs(s));
    // In linear terms the peak must lie between about 0.2 and 0.89.
    EXPECT_LT(Db(peak), -1.0) << "too close to clipping";
    EXPECT_GT(Db(peak), -14.0) << "too quiet for its place in the mix";

    bool music = std::string(a.folder) == "Music";
    if (music) {
        double rms = RmsDb(pcm, 0, pcm.Frames());
        EXPECT_GT(rms, -26.0);
        EXPECT_LT(rms, -15.0);
    } else {
        // Effects sit at a similar loudness, so none drowns the others or vanishes.
        double loudest = LoudestWindowDb(pcm, 0.05);
        EXPECT_GT(loudest, -26.0);
        EXPECT_LT(loudest, -9.0);
        // A one-shot ends faded out rather than cut off mid-sound.
        size_t last = static_cast<size_t>(0.004 * pcm.rate);
        // At 44100 Hz this covers the last 176 frames, whose RMS must stay below 0.01 of full
        // scale.
        EXPECT_LT(RmsDb(pcm, pcm.Frames() - last, last), -40.0) << "ends with a click";
        for (int c = 0; c < pcm.channels; ++c) EXPECT_LT(std::fabs(pcm.At(0, c)), 0.05f) << "starts with a click";
    }
}

TEST_P(MusicLoop, JoinsItsEndToItsStartWithoutAJump) {
    const Asset& a = GetParam();
    Pcm pcm = Decode(AudioDir() / a.folder / (std::string(a.name) + ".ogg"));
    // Also guarantees enough frames for the 50 ms windows and half-second spans below.
    ASSERT_GT(pcm.Seconds(), 10.0);
    size_t n = pcm.Frames();
    // Played as a loop, frame n - 1 is followed by frame 0. Around that join (50 ms each side) the step
    // between neighbouring frames, and its change of slope, must look like the ordinary motion there,
    // or at most like the codec's own noise (about -48 dBFS), which is independent at both ends.
    auto at = [&](long f, int c) {
        long m = static_cast<long>(n);
        // C++ keeps the sign of a remainder, so n is added before the second one: frame -1 becomes
        // n - 1, and frame n becomes 0.
        return pcm.At(static_cast<size_t>((f % m + m) % m), c);
    };
    const long window = pcm.rate / 20;
    const float codecNoise = 0.004f;
    for (int c = 0; c < pcm.channels; ++c) {
        std::vector<float> step, bend;
        for (long f = -window; f < window; ++f) {
            // Frame 0's step is the join itself; counting it would let a jump raise its own limit.
            if (f != 0) step.push_back(std::fabs(at(f, c) - at(f - 1, c)));
            // A bend spans three frames, so those at 0 and 1 both cross the join and are left out.
            if (f < 0 || f > 1) bend.push_back(std::fabs(at(f, c) - 2 * at(f - 1, c) + at(f - 2, c)));
        }
        float joinStep = std::fabs(at(0, c) - at(-1, c));
        float joinBend = std::fabs(at(0, c) - 2 * at(-1, c) + at(-2, c));
        // At 44100 Hz there are 4409 ordinary steps, and the 0.999 percentile passes over the four
        // largest, so a few stray peaks don't loosen the limit.
        EXPECT_LE(joinStep, std::max<float>(codecNoise, static_cast<float>(Percentile(step, 0.999)))) << "channel " << c;
        EXPECT_LE(joinBend, std::max<float>(codecNoise, 2.0f * static_cast<float>(Percentile(bend, 0.99)))) << "channel " << c;
    }
    // Neither end fades: the last half second carries on at the level of the first.
    size_t half = static_cast<size_t>(0.5 * pcm.rate);
    double head = RmsDb(pcm, 0, half);
    double tail = RmsDb(pcm, n - half, half);
    double whole = RmsDb(pcm, 0, n);
    EXPECT_NEAR(head, tail, 6.0);
    EXPECT_GT(head, whole - 10.0);
    EXPECT_GT(tail, whole - 10.0);
}

// GoogleTest appends this to the test name, so asset names must be unique within a table and hold
// only letters, digits or underscores.
std::string AssetName(const ::testing::TestParamInfo<Asset>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Music, AudioAsset, ::testing::ValuesIn(kMusic), AssetName);
INSTANTIATE_TEST_SUITE_P(Effects, AudioAsset, ::testing::ValuesIn(kEffects), AssetName);
INSTANTIATE_TEST_SUITE_P(Music, MusicLoop, ::testing::ValuesIn(kMusic), AssetName);

TEST(AudioAssetList, EveryShippedFileIsListedAndDocumented) {
    std::set<std::string> listed;
    for (const Asset& a : kMusic) listed.insert(std::string(a.folder) + "/" + a.name + ".ogg");
    for (const Asset& a : kEffects) listed.insert(std::string(a.folder) + "/" + a.name + ".ogg");
    std::set<std::string> shipped;
    for (const char* folder : {"Music", "Sfx"}) {
        // Stops here if the folder is absent, since directory_iterator would throw.
        ASSERT_TRUE(fs::is_directory(AudioDir() / folder)) << AudioDir() / folder;
        for (const auto& entry : fs::directory_iterator(AudioDir() / folder))
            shipped.insert(std::string(folder) + "/" + entry.path().filename().string());
    }
    // Set equality fails both ways: for a listed file that is absent and for an extra file nobody
    // listed.
    EXPECT_EQ(shipped, listed) << "the game code loads sounds by these names";

    std::ifstream readme(fs::path(MASKFALL_SOURCE_DIR) / "data/audio/README.md");
    ASSERT_TRUE(readme) << "data/audio/README.md";
    std::stringstream text;
    text << readme.rdbuf();
    // The surrounding backquotes make the README name the exact path, not a longer one containing
    // it.
    for (const std::string& file : listed)
        EXPECT_NE(text.str().find("`" + file + "`"), std::string::npos) << file << " is not in the README";
}

} // namespace

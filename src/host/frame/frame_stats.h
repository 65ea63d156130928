#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Frame times of a run: how many frames were drawn and skipped, the median, the 99th percentile and
// the worst, and when the first frame reached the screen. Cheap enough to keep on in every run;
// --frame-stats prints the summary at exit.
class FrameStats {
public:
    // Call as early as possible: the first frame's time is measured from here.
    static void MarkStart();
    // One fixed step took `milliseconds` of work (sleep excluded); `drawn` when it was presented.
    static void Record(double milliseconds, bool drawn);
    static void CountDrawnInPart(); // a drawn frame that redrew only the places that changed
    static void Reset();

    static int64_t drawn();
    static int64_t skipped();
    static int64_t drawnInPart();
    static double percentile(double p); // milliseconds, 0 with no frames
    static double worst();
    static int64_t overBudget(); // frames longer than kFrameBudgetMs: a 60 Hz display drops one
    static constexpr double kFrameBudgetMs = 1000.0 / 60.0;
    static double firstFrameMs(); // -1 before the first frame is shown
    // A scene change from its fade-out to the end of its fade-in: the worst frame in between is
    // kept per change, as a stall there is the one a player sees.
    // Begin returns the change's number; End closes it unless a later change has begun since.
    static uint64_t BeginSceneChange(const std::string& to);
    static void EndSceneChange(uint64_t change);
    struct SceneChange {
        std::string to;
        double worstMs = 0;
        int frames = 0;
    };
    static const std::vector<SceneChange>& sceneChanges();
    // "frames: 310 drawn, 290 skipped; frame time p50 0.4 ms, p99 3.1 ms, worst 9.8 ms; first frame
    // 120 ms after start; 2 over 16.7 ms", then "; scene changes (worst frame): LevelScene 21.3 ms, ..."
    static std::string Summary();

private:
    // 0.05 ms buckets up to 500 ms; longer frames fall in the last one (the worst stays exact).
    static constexpr int kBuckets = 10000;
    static constexpr double kBucketMs = 0.05;
};

} // namespace host

/*
 * Collects frame times into a histogram and turns them into counts, percentiles and a line of
 * text. Record feeds one shared state, which is built on first use; between BeginSceneChange and
 * EndSceneChange it also feeds the newest scene change. The readers work from that state at any
 * time, and percentile estimates from bucket edges rather than from stored times, so memory does
 * not grow with the number of frames.
 */
#include "host/frame/frame_stats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace host {
namespace {
struct StatsState {
    std::vector<uint32_t> buckets;
    int64_t drawn = 0, skipped = 0;
    int64_t drawnInPart = 0;
    int64_t overBudget = 0; // longer than a 60 Hz frame
    double worst = 0;
    double firstFrameMs = -1;
    std::vector<FrameStats::SceneChange> changes;
    bool inChange = false;
    uint64_t changeCount = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
StatsState& S() {
    static StatsState s;
    return s;
}
} // namespace

void FrameStats::MarkStart() {
    S().start = std::chrono::steady_clock::now();
}

void FrameStats::Record(double ms, bool drawn) {
    auto& s = S();
    // The buckets are allocated by the first recorded frame; until then percentile returns before
    // it would index them.
    if (s.buckets.empty()) s.buckets.assign(kBuckets, 0);
    ms = std::max(0.0, ms);
    // A time of 0.42 ms goes to bucket 8, which covers 0.40 to 0.45 ms.
    int b = std::min(kBuckets - 1, static_cast<int>(ms / kBucketMs));
    ++s.buckets[static_cast<size_t>(b)];
    s.worst = std::max(s.worst, ms);
    if (ms > kFrameBudgetMs) ++s.overBudget;
    if (s.inChange) {
        // While inChange is set the list is not empty: Begin adds an entry before setting it, and
        // Reset clears both together.
        s.changes.back().worstMs = std::max(s.changes.back().worstMs, ms);
        ++s.changes.back().frames;
    }
    if (drawn) {
        ++s.drawn;
        // Set once, by the first drawn frame; -1 marks that none has come yet.
        if (s.firstFrameMs < 0)
            s.firstFrameMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s.start).count();
    } else {
        ++s.skipped;
    }
}

void FrameStats::Reset() {
    // The start time outlives the reset, so the first frame is still measured from MarkStart.
    auto start = S().start;
    S() = StatsState{};
    S().start = start;
}

int64_t FrameStats::drawn() {
    return S().drawn;
}
int64_t FrameStats::skipped() {
    return S().skipped;
}
void FrameStats::CountDrawnInPart() {
    ++S().drawnInPart;
}
int64_t FrameStats::drawnInPart() {
    return S().drawnInPart;
}
int64_t FrameStats::overBudget() {
    return S().overBudget;
}
double FrameStats::worst() {
    return S().worst;
}
double FrameStats::firstFrameMs() {
    return S().firstFrameMs;
}

uint64_t FrameStats::BeginSceneChange(const std::string& to) {
    auto& s = S();
    // A long session keeps the latest changes only.
    constexpr size_t kKept = 64;
    if (s.changes.size() >= kKept) s.changes.erase(s.changes.begin());
    s.changes.push_back({to, 0, 0});
    s.inChange = true;
    // The number counts changes begun and is no index into the list, which drops its oldest entry
    // once it holds 64.
    return ++s.changeCount;
}

void FrameStats::EndSceneChange(uint64_t change) {
    // If change 2 begins before change 1 has ended, ending 1 does nothing and frames go on
    // counting towards 2.
    if (change == S().changeCount) S().inChange = false;
}

const std::vector<FrameStats::SceneChange>& FrameStats::sceneChanges() {
    return S().changes;
}

double FrameStats::percentile(double p) {
    auto& s = S();
    int64_t total = s.drawn + s.skipped;
    if (total == 0) return 0;
    // The smallest bucket that holds at least p of the frames; its upper edge, capped by the worst.
    auto need = static_cast<int64_t>(std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(total)));
    // With p = 0 the need would be 0 and the first bucket would match even when empty.
    need = std::max<int64_t>(need, 1);
    int64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += s.buckets[static_cast<size_t>(b)];
        // For p = 0.5 of 5 frames the need is 3, so this is the bucket holding the third shortest.
        // The last bucket has no upper edge, hence the worst time there.
        if (seen >= need) return b == kBuckets - 1 ? s.worst : std::min(s.worst, (b + 1) * kBucketMs);
    }
    return s.worst;
}

std::string FrameStats::Summary() {
    const auto& s = S();
    char buf[256];
    std::snprintf(buf, sizeof buf, "frames: %lld drawn", static_cast<long long>(drawn()));
    std::string out = buf;
    if (s.drawnInPart > 0) {
        std::snprintf(buf, sizeof buf, " (%lld in part)", static_cast<long long>(s.drawnInPart));
        out += buf;
    }
    std::snprintf(buf, sizeof buf, ", %lld skipped; frame time p50 %.2f ms, p99 %.2f ms, worst %.2f ms; ",
                  static_cast<long long>(skipped()), percentile(0.5), percentile(0.99), worst());
    out += buf;
    if (firstFrameMs() >= 0) {
        std::snprintf(buf, sizeof buf, "first frame %.0f ms after start", firstFrameMs());
        out += buf;
    } else {
        out += "no frame shown";
    }
    std::snprintf(buf, sizeof buf, "; %lld over %.1f ms", static_cast<long long>(overBudget()),
                  kFrameBudgetMs);
    out += buf;
    if (!s.changes.empty()) {
        out += "; scene changes (worst frame):";
        for (size_t i = 0; i < s.changes.size(); ++i) {
            // The buffer is reused for one entry at a time, so the list as a whole may be longer
            // than it.
            std::snprintf(buf, sizeof buf, "%s %s %.1f ms", i ? "," : "", s.changes[i].to.c_str(),
                          s.changes[i].worstMs);
            out += buf;
        }
    }
    return out;
}

} // namespace host

// The cost of one PlayerData::SetInt, which rewrites the whole save file atomically (temporary file,
// fsync, rename, fsync of the folder), with the record at 50 and at 500 keys. Besides the mean that
// Google Benchmark reports, the counters p50_ms and p99_ms give the median and the 99th percentile
// of single calls: the disk's sync latency, not the mean, is what a player would feel as a hitch.
//
// The save folder is a fresh folder under $TMPDIR (or /tmp); point TMPDIR at the disk to measure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/log.h"
#include "host/core/object.h"
#include "host/core/scene.h"
#include "host/platform/application.h"
#include "core/player_data.h"
#include "core/save_game_manager.h"

namespace {

namespace fs = std::filesystem;

// A record shaped like a player's after N/4 levels: stars, score and play count per level, plus the
// handful of global keys.
GameDataClass PlayerRecord(int keys) {
    GameDataClass record;
    const char* globals[] = {"num_coins", "num_lives", "next_level", "sound_enabled", "music_enabled"};
    for (const char* g : globals) record.intData.insert_or_assign(g, 1);
    record.stringData.insert_or_assign("next_life_time", "2026-03-05T14:07:09");
    for (int level = 1; static_cast<int>(record.intData.size() + record.stringData.size()) < keys; ++level) {
        const std::string n = std::to_string(level);
        for (const char* prefix : {"level_stars_", "level_score_", "levelPlayCount_", "PlayedComic_"}) {
            if (static_cast<int>(record.intData.size() + record.stringData.size()) >= keys) break;
            record.intData.insert_or_assign(prefix + n, level * 37);
        }
    }
    return record;
}

class SaveFolder {
public:
    SaveFolder() {
        std::string pattern = (fs::temp_directory_path() / "maskfall-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        host::Application::SetPersistentDataPath(path_);
    }
    ~SaveFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    bool ok() const { return !path_.empty(); }

private:
    std::string path_;
};

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(std::llround(p * static_cast<double>(samples.size() - 1)));
    return samples[std::min(index, samples.size() - 1)];
}

void BM_PlayerDataSetInt(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    host::Log::SetStderrEnabled(false);
    SaveFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    auto* store = host::GameObject::Create("SaveGameManager")->AddComponent<SaveGameManager>(false);
    store->Save(PlayerRecord(keys));
    const std::string file = store->mFileName;

    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    int value = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PlayerData::SetInt("level_score_7", ++value); // an existing key: the record keeps its size
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
    }
    state.counters["p50_ms"] = Percentile(samples, 0.50) * 1e3;
    state.counters["p99_ms"] = Percentile(samples, 0.99) * 1e3;
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
    host::SceneManager::UnloadAll();
    host::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_PlayerDataSetInt)->Arg(50)->Arg(500)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);

// The part of a SetInt that is not the disk: turning the record into the file's text.
void BM_SaveFileText(benchmark::State& state) {
    const GameDataClass record = PlayerRecord(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(SaveGameManager::ToFileText(record));
}
BENCHMARK(BM_SaveFileText)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace

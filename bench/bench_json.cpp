// JSON costs: loading every level file, and parse/serialise throughput on level-sized and
// save-sized texts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/level.h"
#include "host/json/json_serializer.h"
#include "host/json/ordered_map.h"
#include "core/game_configuration.h"

namespace {

namespace fs = std::filesystem;
using namespace Vorlane::Game::Common;

// A 9x9 level like the shipped ones: random colours, a few obstacles, ice at the bottom, goals.
Level MakeLevel(int id, std::mt19937& rng) {
    Level level;
    level.id = id;
    level.width = 9;
    level.height = 9;
    // Limits run from 25 to 34; id 7 gives 32.
    level.limit = 25 + id % 10;
    level.limitType = id % 4 == 0 ? LimitType::Time : LimitType::Moves;
    // The three scores stand at 1:2:3. For id 7 the base is 1000 * (1 + 2), so they are 3000, 6000
    // and 9000.
    level.score1 = 1000 * (1 + id % 5);
    level.score2 = level.score1 * 2;
    level.score3 = level.score1 * 3;
    level.collectableChance = 10;
    level.availableColors = {ColorBlockType::ColorBlock1, ColorBlockType::ColorBlock2,
                             ColorBlockType::ColorBlock3, ColorBlockType::ColorBlock4,
                             ColorBlockType::ColorBlock5};
    level.availableBoosters = {{BoosterType::HorizontalBomb, true},
                               {BoosterType::VerticalBomb, true},
                               {BoosterType::Dynamite, id % 2 == 0},
                               {BoosterType::ColorBomb, true}};
    // Both bounds are included, so a roll is a percentage. The standard fixes the generator's
    // output but not the distribution's, so another standard library may build other tiles from
    // the same seed.
    std::uniform_int_distribution<int> roll(0, 99);
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            const int r = roll(rng);
            // Rolls 0 to 2, about 3% of cells, become boosters, and the roll doubles as the type,
            // so only the values 0, 1 and 2 occur.
            if (r < 3) {
                auto booster = std::make_unique<BoosterTile>();
                booster->type = static_cast<BoosterType>(r);
                level.tiles.push_back(std::move(booster));
                // Skips the block code below, so a booster in the bottom rows gets no ice.
                continue;
            }
            auto block = std::make_unique<BlockTile>();
            // Rolls 3 to 7 give Stone (5%), 8 to 11 give Ball (4%) and 12 to 99 leave the block
            // random (88%).
            block->type = r < 8 ? BlockType::Stone : r < 12 ? BlockType::Ball : BlockType::RandomBlock;
            // Rows 7 and 8 hold 18 cells, which is the most ice a level can have.
            if (y >= 7) block->blockerType = BlockerType::Ice;
            level.tiles.push_back(std::move(block));
        }
    }
    auto score = std::make_unique<ReachScoreGoal>();
    score->score = level.score1;
    // The move empties the pointer, so the goal's fields have to be set first.
    level.goals.push_back(std::move(score));
    auto blocks = std::make_unique<CollectBlockGoal>();
    blocks->amount = 30;
    blocks->blockType = BlockType::Block2;
    level.goals.push_back(std::move(blocks));
    auto ice = std::make_unique<CollectBlockerGoal>();
    ice->amount = 18;
    ice->blockerType = BlockerType::Ice;
    level.goals.push_back(std::move(ice));
    return level;
}

// The id is also the seed, so within one build the same id gives the same text, and the benchmarks
// that use level 7 work on equal input.
std::string LevelText(int id) {
    std::mt19937 rng(static_cast<unsigned>(id));
    return host::json::Serializer().Write(MakeLevel(id, rng)) + "\n";
}

// The folder whose Levels/ the load benchmark reads: the shipped data when it has levels, else a
// temporary folder of 100 generated ones.
fs::path LevelDataFolder(std::size_t& count) {
    fs::path shipped = fs::path(MASKFALL_SOURCE_DIR) / "data";
    count = 0;
    // Checked first because directory_iterator throws when the folder does not exist.
    if (fs::is_directory(shipped / "Levels")) {
        for (const auto& e : fs::directory_iterator(shipped / "Levels"))
            count += e.path().extension() == ".json";
    }
    if (count > 0) return shipped;
    fs::path generated = fs::temp_directory_path() / "maskfall_bench_levels";
    fs::create_directories(generated / "Levels");
    // The folder name is fixed, so a later call writes the same 100 files over the earlier ones.
    for (int id = 1; id <= 100; ++id)
        std::ofstream(generated / "Levels" / (std::to_string(id) + ".json")) << LevelText(id);
    count = 100;
    return generated;
}

void BM_LoadEveryLevelFile(benchmark::State& state) {
    std::size_t count = 0;
    const fs::path folder = LevelDataFolder(count);
    host::Resources::SetSearchPaths({folder});
    std::vector<int> ids;
    // Ids come from the file names, so 12.json gives 12; stoi throws on a name that does not start
    // with a number. Listing them here keeps the directory walk out of the timing.
    for (const auto& e : fs::directory_iterator(folder / "Levels")) {
        if (e.path().extension() == ".json") ids.push_back(std::stoi(e.path().stem().string()));
    }
    const host::json::Serializer serializer;
    std::size_t tiles = 0;
    for (auto _ : state) {
        for (const int id : ids) {
            // LevelPath(id) is resolved through the search path set above, so each load includes
            // finding and reading the file as well as building the record.
            const Level level = FileUtils::LoadJsonFile<Level>(serializer, LevelPath(id));
            tiles += level.tiles.size();
        }
    }
    // Uses the sum, so the compiler cannot drop the loads as unused work.
    benchmark::DoNotOptimize(tiles);
    state.counters["levels"] = static_cast<double>(ids.size());
    // This flag multiplies the value by the iterations and divides by the time: 100 levels over 50
    // iterations in 2 seconds show as 2500 per second.
    state.counters["levels/s"] =
        benchmark::Counter(static_cast<double>(ids.size()), benchmark::Counter::kIsIterationInvariantRate);
    // Shows whether the shipped or the generated levels were measured, as their times are not
    // comparable.
    state.SetLabel(folder.string());
}
BENCHMARK(BM_LoadEveryLevelFile)->Unit(benchmark::kMillisecond);

// Stops at the generic JSON value. BM_ReadLevelRecord takes the same text on to a Level, so
// comparing the two shows what building the record adds.
void BM_ParseLevelText(benchmark::State& state) {
    const std::string text = LevelText(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(host::json::Parse(text, "Levels/7"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLevelText)->Unit(benchmark::kMicrosecond);

void BM_ReadLevelRecord(benchmark::State& state) {
    const std::string text = LevelText(7);
    const host::json::Serializer serializer;
    for (auto _ : state)
        benchmark::DoNotOptimize(serializer.Read<Level>(text, "Levels/7"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLevelRecord)->Unit(benchmark::kMicrosecond);

// The level is built once outside the loop. Bytes are summed from the real output, as the text's
// size is not known beforehand.
void BM_WriteLevelRecord(benchmark::State& state) {
    std::mt19937 rng(7);
    const Level level = MakeLevel(7, rng);
    const host::json::Serializer serializer;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = serializer.Write(level);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteLevelRecord)->Unit(benchmark::kMicrosecond);

// The save file's shape: four string-keyed maps, here with N integer entries.
struct SaveShape {
    host::json::OrderedMap<std::string, bool> boolData;
    host::json::OrderedMap<std::string, float> floatData;
    host::json::OrderedMap<std::string, std::int32_t> intData;
    host::json::OrderedMap<std::string, std::string> stringData;
    // One description serves both directions: the write and the read benchmark go through it, and
    // the names are the JSON keys.
    template <class V> void Describe(V& v) {
        v.Field("boolData", boolData);
        v.Field("floatData", floatData);
        v.Field("intData", intData);
        v.Field("stringData", stringData);
    }
};

// The count covers the integer entries only; one string is added and the other two maps stay
// empty, so 50 makes 51 entries.
SaveShape MakeSave(int keys) {
    SaveShape save;
    for (int i = 0; i < keys; ++i)
        save.intData.insert_or_assign("level_score_" + std::to_string(i), i * 137);
    save.stringData.insert_or_assign("next_life_time", "2026-12-22T19:43:24");
    return save;
}

void BM_WriteSaveRecord(benchmark::State& state) {
    const SaveShape save = MakeSave(static_cast<int>(state.range(0)));
    const host::json::Serializer serializer;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = serializer.Write(save);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteSaveRecord)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ReadSaveRecord(benchmark::State& state) {
    const host::json::Serializer serializer;
    // The text is made before the loop, so only reading is timed.
    const std::string text = serializer.Write(MakeSave(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(serializer.Read<SaveShape>(text, "GameData.json"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadSaveRecord)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// Raw reader and writer throughput on a 1 MB document of mixed values and escaped strings.
std::string LargeDocument() {
    // Adds whole objects until the text reaches 1 MiB (1048576 bytes), so it overshoots by less
    // than one object plus the closing bracket.
    std::string text = "[";
    for (int i = 0; text.size() < (1u << 20); ++i) {
        if (i > 0) text += ",";
        text += R"({"id": )" + std::to_string(i) + R"(, "ratio": 0.)" + std::to_string(i % 997) +
                R"(, "name": "mask \u00e9 )" + std::to_string(i) + R"(\n", "flags": [true, false, null]})";
    }
    return text + "]";
}

void BM_ParseLargeDocument(benchmark::State& state) {
    const std::string text = LargeDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(host::json::Parse(text, "large"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLargeDocument)->Unit(benchmark::kMillisecond);

void BM_WriteLargeDocument(benchmark::State& state) {
    // The source text is a temporary that is gone after this statement, so the value must not
    // refer back to it.
    const host::json::Value value = host::json::Parse(LargeDocument(), "large");
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Writes the value directly, with no Serializer or record description involved.
        const std::string text = host::json::Write(value);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteLargeDocument)->Unit(benchmark::kMillisecond);

} // namespace

// Replays the committed fuzz corpora through the fuzz entry functions, so every build (with the
// sanitizers of the dev preset) re-checks what the fuzzers once found interesting.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../../../fuzz/fuzz_board.h"
#include "../../../fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

using Target = std::function<int(const std::uint8_t*, std::size_t)>;

// Gives target the full contents of each regular file directly inside the corpus directory and
// returns how many files it found. Callers demand a count above zero, because an empty directory
// would otherwise pass without testing anything.
std::size_t Replay(const std::string& corpus, const Target& target) {
    const fs::path dir = fs::path(MASKFALL_SOURCE_DIR) / "fuzz" / "corpus" / corpus;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Directory iteration has no specified order, so sorting by path keeps the replay order the
    // same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first iterator stop the compiler from parsing this line
        // as a function declaration.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
    return files.size();
}

TEST(FuzzCorpus, ReplaysTheJsonReaderCorpus) {
    EXPECT_GT(Replay("json_reader", maskfall::fuzz::JsonReaderTarget), 0u);
}

TEST(FuzzCorpus, ReplaysTheLevelLoaderCorpus) {
    EXPECT_GT(Replay("level_loader", maskfall::fuzz::LevelLoaderTarget), 0u);
}

TEST(FuzzCorpus, ReplaysTheConfigLoaderCorpus) {
    EXPECT_GT(Replay("config_loader", maskfall::fuzz::ConfigLoaderTarget), 0u);
}

TEST(FuzzCorpus, ReplaysTheSaveLoaderCorpus) {
    EXPECT_GT(Replay("save_loader", maskfall::fuzz::SaveLoaderTarget), 0u);
}

TEST(FuzzCorpus, ReplaysTheSaveWriterCorpus) {
    EXPECT_GT(Replay("save_writer", maskfall::fuzz::SaveWriterTarget), 0u);
}

TEST(FuzzCorpus, ReplaysTheBoardBuilderCorpus) {
    // Search paths outlive this test, so a copy is taken before the replay and put back after it;
    // otherwise later tests in the same process could resolve resources differently.
    const auto savedPaths = host::Resources::SearchPaths();
    // Binds the data directory as a third argument, so that the call fits the two-parameter
    // Target.
    const auto target = [](const std::uint8_t* data, std::size_t size) {
        return maskfall::fuzz::BoardBuildTarget(data, size, MASKFALL_BUILD_DATA_DIR);
    };
    EXPECT_GT(Replay("board_builder", target), 0u);
    host::Resources::SetSearchPaths(savedPaths);
    host::Log::SetStderrEnabled(true);
}

} // namespace

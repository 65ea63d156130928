// Replays the committed VAST fuzz corpus through its fuzz entry, under the dev preset's sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../../fuzz/fuzz_vast_target.h"

TEST(FuzzCorpus, ReplaysTheVastParserCorpus) {
    const auto dir = std::filesystem::path(MASKFALL_SOURCE_DIR) / "fuzz" / "corpus" / "vast_parser";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(maskfall::fuzz::VastParserTarget(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                   bytes.size()),
                  0);
        ++files;
    }
    EXPECT_GT(files, 0u);
}

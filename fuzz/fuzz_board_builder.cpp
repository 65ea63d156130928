#include <cstdlib>

#include "fuzz_board.h"

// The game's data folder: MASKFALL_DATA, else the source tree's (levels and configuration suffice
// headless; art is looked up but not drawn).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dataDir =
        std::getenv("MASKFALL_DATA") ? std::getenv("MASKFALL_DATA") : MASKFALL_SOURCE_DATA_DIR;
    return maskfall::fuzz::BoardBuildTarget(data, size, dataDir);
}

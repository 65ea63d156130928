// level_check FOLDER|FILE...: prints every fault of the given level files, one per line, and exits 1
// when there is any.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board/level_check.h"

// Prints the faults argument by argument and adds them up for the exit status. Status 2 is kept
// for a call without arguments, so a script can tell it from a level with faults.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: level_check <Levels folder | level file>...\n");
        return 2;
    }
    using namespace Vorlane::Game::Common;
    std::size_t faults = 0, files = 0;
    for (int a = 1; a < argc; ++a) {
        const std::filesystem::path path(argv[a]);
        std::vector<std::string> found;
        if (std::filesystem::is_directory(path)) {
            found = CheckLevelFolder(path);
            // CheckLevelFolder returns only faults, so the files are counted in a separate walk,
            // which does not descend into subfolders.
            for (const auto& e : std::filesystem::directory_iterator(path))
                if (e.path().extension() == ".json") ++files;
        } else {
            found = CheckLevelFile(path);
            ++files;
        }
        for (const std::string& line : found)
            std::printf("%s\n", line.c_str());
        faults += found.size();
    }
    std::printf("level_check: %zu file(s), %zu fault(s)\n", files, faults);
    return faults == 0 ? 0 : 1;
}

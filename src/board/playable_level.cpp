/*
 * Turns a level number into a level that can be built, or into one log line and an empty result.
 * Parse errors and failed checks meet in the same message.
 */
#include "board/playable_level.h"

#include <string>
#include <vector>

#include "board/level_check.h"
#include "core/file_utils.h"
#include "host/core/log.h"
#include "host/resources/resources.h"

namespace Vorlane::Game::Common {

std::optional<Level> LoadPlayableLevel(int number) {
    const std::string path = LevelPath(number);
    std::string why;
    try {
        Level level = FileUtils::LoadJsonFile<Level>(host::json::Serializer(), path);
        const std::vector<std::string> faults = CheckPlayable(level);
        if (faults.empty()) return level;
        // Two faults "a" and "b" become "a; b".
        for (const std::string& fault : faults)
            why += (why.empty() ? "" : "; ") + fault;
    } catch (const host::json::Error& e) {
        why = e.what();
    }
    // The log names the file found on disk, or the resource path when none is found.
    const auto file = host::Resources::Locate(path, {".json", ".txt", ""});
    host::Log::Error((file ? file->string() : path) + ": this level cannot be played: " + why);
    return std::nullopt;
}

} // namespace Vorlane::Game::Common

/*
 * Passes the existence check for text assets on to the host's resources.
 */
#include "core/file_utils.h"

namespace Vorlane::Game::Common {

bool FileUtils::FileExists(std::string_view path) {
    return host::Resources::TextExists(path);
}

} // namespace Vorlane::Game::Common

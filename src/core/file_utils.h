#pragma once

#include <string_view>

#include "host/json/json_serializer.h"
#include "host/resources/resources.h"

namespace Vorlane::Game::Common {

// Loads the JSON text assets that ship with the game (level files, "game_configuration").
struct FileUtils {
    // The text asset at `path` ("Levels/7", no extension) read into a new T. Throws
    // host::json::Error naming the path when the asset is missing, is not valid JSON or does not
    // fit T; there is no partial result.
    template <class T>
    static T LoadJsonFile(const host::json::Serializer& serializer, std::string_view path) {
        const auto text = host::Resources::LoadText(path);
        if (!text) throw host::json::Error(path, 0, 0, "no such text asset");
        return serializer.Read<T>(*text, path);
    }

    // Whether a text asset exists at `path`.
    static bool FileExists(std::string_view path);
};

} // namespace Vorlane::Game::Common

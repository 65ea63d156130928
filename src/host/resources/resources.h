#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class GameObject;

// The packed resources: files under the data folder (and overlay folders searched first), addressed
// by path without extension ("Levels/7", "Game/Block3"), plus templates: registered builders that
// fill a fresh object ("Game/ScoreText pool template").
class Resources {
public:
    using TemplateBuilder = std::function<void(GameObject& root)>;

    // Folders searched in order; the first hit wins.
    static void SetSearchPaths(std::vector<std::filesystem::path> paths);
    static const std::vector<std::filesystem::path>& SearchPaths();

    // Text assets: tries ".json", ".txt", then the path as given.
    static std::optional<std::string> LoadText(std::string_view path);
    static bool TextExists(std::string_view path);
    // Any file by path with one of the given extensions (".png", ".ogg", ...).
    static std::optional<std::filesystem::path> Locate(std::string_view path,
                                                       const std::vector<std::string>& extensions);

    static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    static bool TemplateExists(std::string_view path);
    // Every registered template path, sorted.
    static std::vector<std::string> TemplatePaths();
    // Builds the template into a new object named after the path's last part, under `parent`.
    // Throws std::runtime_error for an unknown path.
    static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);

    // An asynchronous template load: done on a later frame (never in the frame it was asked for).
    struct AsyncLoad {
        std::string path;
        int64_t readyFrame = 0;
        bool found = false;
        bool isDone() const;
    };
    static std::shared_ptr<AsyncLoad> LoadTemplateAsync(std::string_view path);
};

} // namespace host

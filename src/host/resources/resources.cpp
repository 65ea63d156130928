/*
 * Turns extensionless resource paths into files on disk and template names into built objects,
 * both through one static state. Locate does the file lookup for the text calls, and files are
 * looked up afresh on each call. Search paths and templates have to be set before the lookups that
 * need them. There is no locking, so registration must not overlap other calls from another
 * thread.
 */
#include "host/resources/resources.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "host/core/object.h"
#include "host/core/scene.h"
#include "host/core/time.h"

namespace host {
namespace {
struct ResourceState {
    std::vector<std::filesystem::path> paths;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, Resources::TemplateBuilder, std::less<>> templates;
};
ResourceState& RS() {
    static ResourceState s;
    return s;
}

// Resource paths are relative and never climb out of the data folder.
bool SafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::filesystem::path p{std::string(path)};
    // Whole parts are compared, so "a/../b" is refused while "a/..b" passes.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}
} // namespace

void Resources::SetSearchPaths(std::vector<std::filesystem::path> paths) { RS().paths = std::move(paths); }
const std::vector<std::filesystem::path>& Resources::SearchPaths() { return RS().paths; }

std::optional<std::filesystem::path> Resources::Locate(std::string_view path,
                                                       const std::vector<std::string>& extensions) {
    if (!SafeRelative(path)) return std::nullopt;
    std::error_code ec;
    // Folders are the outer loop, so an earlier folder's "Levels/7.txt" beats a later folder's
    // "Levels/7.json".
    for (auto& dir : RS().paths)
        for (auto& ext : extensions) {
            auto full = dir / (std::string(path) + ext);
            if (std::filesystem::is_regular_file(full, ec)) return full;
        }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Locate(path, {".json", ".txt", ""});
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file yields an empty string, not nullopt.
    ss << in.rdbuf();
    return ss.str();
}

bool Resources::TextExists(std::string_view path) { return Locate(path, {".json", ".txt", ""}).has_value(); }

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    // Registering a path again replaces its builder.
    RS().templates[path] = std::move(builder);
}

bool Resources::TemplateExists(std::string_view path) { return RS().templates.find(path) != RS().templates.end(); }

std::vector<std::string> Resources::TemplatePaths() {
    std::vector<std::string> paths;
    for (const auto& entry : RS().templates) paths.push_back(entry.first);
    return paths;
}

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent) {
    auto it = RS().templates.find(path);
    // Thrown before Create, so an unknown path leaves no half-made object.
    if (it == RS().templates.end()) throw std::runtime_error("No template at '" + std::string(path) + "'");
    auto slash = path.rfind('/');
    // "Game/Block3" names the object "Block3"; a path without a slash is used whole.
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    BuildScope scope; // the whole template exists before its first Awake
    GameObject* root = GameObject::Create(name, parent);
    it->second(*root);
    return root;
}

bool Resources::AsyncLoad::isDone() const { return Time::frameCount() >= readyFrame; }

std::shared_ptr<Resources::AsyncLoad> Resources::LoadTemplateAsync(std::string_view path) {
    auto load = std::make_shared<AsyncLoad>();
    load->path = std::string(path);
    load->found = TemplateExists(path);
    // Asked for in frame 10, it is done from frame 11. Nothing is built here; the caller still has
    // to call Instantiate.
    load->readyFrame = Time::frameCount() + 1;
    return load;
}

} // namespace host

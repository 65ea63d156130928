/*
 * Small helpers that do not depend on each other: a two-state image switch, a frame rate setter, a
 * name formatter and a type registry. Only the registry keeps shared state, a process-wide table
 * of type and base pairs that must be filled before it is queried.
 */
#include "framework/small_components.h"

#include <cctype>
#include <map>

#include "host/platform/application.h"

namespace Vorlane::Core {
using namespace host;

void SpriteSwapper::Awake() { image = GetComponent<Image>(); }

void SpriteSwapper::SwapSprite() {
    if (!image) return;
    // Any sprite other than the enabled one, even none, counts as off, so the first swap then
    // shows the enabled sprite.
    image->sprite = image->sprite == enabledSprite ? disabledSprite : enabledSprite;
}

void SpriteSwapper::SetEnabled(bool on) {
    if (image) image->sprite = on ? enabledSprite : disabledSprite;
}

void SetFps::Start() { Application::SetTargetFrameRate(fps); }

std::string StringUtils::DisplayCamelCaseString(const std::string& s) {
    if (s.empty()) return s;
    std::string out(1, s[0]);
    for (size_t i = 1; i < s.size(); ++i) {
        // The cast is needed because std::isupper is undefined for negative char values. Each
        // capital starts a new word, so "HUDPanel" becomes "H u d panel".
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isupper(c)) {
            out += ' ';
            out += static_cast<char>(std::tolower(c));
        } else {
            out += s[i];
        }
    }
    return out;
}

namespace {
std::multimap<std::string, std::string>& Bases() {
    // Built on first use, so types may be registered from static initialisers in whatever order
    // those run. A multimap lets one type have several bases.
    static std::multimap<std::string, std::string> m; // type -> base
    return m;
}
bool DerivesFrom(const std::string& type, const std::string& base, int depth = 0) {
    // Stops the recursion if the registered pairs form a cycle.
    if (depth > 64) return false;
    auto range = Bases().equal_range(type);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == base || DerivesFrom(it->second, base, depth + 1)) return true;
    return false;
}
} // namespace

void ReflectionUtils::RegisterType(const std::string& type, const std::string& base) { Bases().emplace(type, base); }

std::vector<std::string> ReflectionUtils::GetAllDerivedTypes(const std::string& base) {
    std::vector<std::string> out;
    std::string last;
    // The multimap is sorted by type, so a type's several entries lie side by side and comparing
    // with the last one added is enough to list it once.
    for (auto& [type, b] : Bases())
        if (type != last && DerivesFrom(type, base)) out.push_back(last = type);
    return out;
}

} // namespace Vorlane::Core

#include "app/template_check.h"

#include <set>
#include <string>
#include <vector>

#include "framework/animated_button.h"
#include "framework/base_scene.h"
#include "host/core/log.h"
#include "host/core/object.h"
#include "host/core/scene.h"
#include "host/inspect/inspector.h"
#include "host/render/texture.h"
#include "host/resources/resources.h"
#include "host/ui/controls.h"

namespace app {
namespace {
using host::GameObject;

// Frames a popup may take to appear (templates load on a later frame, the panel fades in) and to
// go once closed (its "Close" animation runs half a second).
constexpr int kOpenFrames = 60;
constexpr int kCloseFrames = 90;

Vorlane::Core::BaseScene* ActiveScene() {
    Vorlane::Core::BaseScene* found = nullptr;
    host::Scene* active = host::SceneManager::GetActiveScene();
    host::SceneManager::ForEachObject([&](GameObject* o) {
        if (!found && !o->isDestroyed() && o->scene() == active) found = o->GetComponent<Vorlane::Core::BaseScene>();
    });
    return found;
}

// "Root/Child/Grandchild", from the built object down to `obj`.
std::string PathOf(const GameObject* obj, const GameObject* root) {
    std::string path = obj->name;
    for (const GameObject* p = obj; p != root && p->parent();) {
        p = p->parent();
        path.insert(0, "/").insert(0, p->name);
    }
    return path;
}

// The faults of one built object and everything below it.
void CheckTree(const GameObject* root, const std::string& templatePath, std::vector<std::string>& faults) {
    std::vector<const GameObject*> open{root};
    while (!open.empty()) {
        const GameObject* node = open.back();
        open.pop_back();
        const std::string where = templatePath + ": " + PathOf(node, root);
        if (auto* b = node->GetComponent<host::Button>(); b && b->onClick.size() == 0)
            faults.push_back(where + ": a button without a listener");
        if (auto* b = node->GetComponent<Vorlane::Core::AnimatedButton>(); b && b->onClick.size() == 0)
            faults.push_back(where + ": a button without a listener");
        if (auto* t = node->GetComponent<host::Toggle>(); t && t->onValueChanged.empty())
            faults.push_back(where + ": a toggle without a listener");
        std::set<std::string> names;
        for (const auto& child : node->children()) {
            if (child->isDestroyed()) continue;
            if (!names.insert(child->name).second)
                faults.push_back(where + ": two children named '" + child->name + "'");
            open.push_back(child.get());
        }
    }
}

GameObject* TopPopup(Vorlane::Core::BaseScene* scene) {
    for (auto it = scene->currentPopups.rbegin(); it != scene->currentPopups.rend(); ++it)
        if (*it && !(*it)->isDestroyed()) return it->get();
    return nullptr;
}

void CheckPopup(const std::string& path, std::vector<std::string>& faults) {
    Vorlane::Core::BaseScene* scene = ActiveScene();
    if (!scene) {
        faults.push_back(path + ": the current screen has no popup stack");
        return;
    }
    const size_t before = scene->currentPopups.size();
    scene->OpenPopup<Vorlane::Core::Popup>(path);
    if (!host::Inspector::RunUntil([&] { return scene->currentPopups.size() > before; }, kOpenFrames)) {
        faults.push_back(path + ": the popup did not open");
        return;
    }
    host::Inspector::RunFrames(kOpenFrames); // its opening animation and Start hooks
    host::Ref<GameObject> popup(TopPopup(scene));
    if (!popup) {
        faults.push_back(path + ": the popup closed by itself");
        return;
    }
    CheckTree(popup.get(), path, faults);
    scene->CloseCurrentPopup();
    if (!host::Inspector::RunUntil([&] { return !popup; }, kCloseFrames))
        faults.push_back(path + ": the popup did not go away when closed");
}

// Builds the template on its own and checks it; true when it is a popup of a screen's stack.
bool CheckObject(const std::string& path, std::vector<std::string>& faults) {
    GameObject* obj = host::Resources::Instantiate(path);
    host::Ref<GameObject> ref(obj);
    const bool isPopup = obj->GetComponent<Vorlane::Core::Popup>() != nullptr;
    host::Inspector::RunFrames(1);
    // A long-lived service meets the running one and removes itself: nothing more to look at.
    if (ref) {
        CheckTree(ref.get(), path, faults);
        GameObject::Destroy(ref.get());
    }
    host::Inspector::RunFrames(1);
    return isPopup;
}

std::string CheckTemplates(const std::string&) {
    std::vector<std::string> faults;
    const std::vector<std::string> missingBefore = host::Texture::MissingPaths();
    for (const std::string& path : host::Resources::TemplatePaths()) {
        try {
            // Every template on its own first; a popup then opens and closes on the screen's stack.
            if (CheckObject(path, faults)) CheckPopup(path, faults);
        } catch (const std::exception& e) {
            faults.push_back(path + ": " + e.what());
        }
    }
    const std::set<std::string> known(missingBefore.begin(), missingBefore.end());
    for (const std::string& missing : host::Texture::MissingPaths())
        if (!known.contains(missing)) faults.push_back("a sprite without art: '" + missing + "'");
    // A fault seen on its own and again on the stack is one fault.
    const std::set<std::string> unique(faults.begin(), faults.end());
    faults.assign(unique.begin(), unique.end());
    for (const std::string& fault : faults) host::Log::Error("check-templates: " + fault);
    if (faults.empty()) return "";
    return std::to_string(faults.size()) + " template fault(s), the first: " + faults.front();
}
} // namespace

void RegisterTemplateCheck() { host::Inspector::AddCommand("check-templates", CheckTemplates); }

} // namespace app

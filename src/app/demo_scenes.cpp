/*
 * Builds two small scenes that lead to each other and a popup either of them can open.
 * Registration only stores builder functions under names; the objects are created when a builder
 * runs. The names tie the parts together: each scene is given the other's name for its Next
 * button, and the Alert button asks for the popup by its template path.
 */
#include "app/demo_scenes.h"

#include "host/core/scene.h"
#include "host/render/camera.h"
#include "host/resources/resources.h"
#include "presentation/animated_button.h"
#include "presentation/base_scene.h"
#include "presentation/transition.h"
#include "presentation/ui_kit.h"

namespace app {
using namespace host;
using namespace Vorlane::Core;

namespace {
class DemoScene : public BaseScene {};

class DemoAlert : public Popup {};

// Builds one scene: camera, canvas, background, title and two buttons. `next` must be a registered
// scene name, and `tint` colours both the camera's background and the image.
void BuildDemo(const std::string& title, const std::string& next, Color tint) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->backgroundColor = tint;
    GameObject* canvas = ui::MakeCanvas("Canvas");
    GameObject* bg = ui::Fill("Background", canvas);
    ui::AddImage(bg, "Backgrounds/Home", tint);
    auto* scene = GameObject::Create("Scene")->AddComponent<DemoScene>();
    scene->canvas = Ref<GameObject>(canvas);
    GameObject* t = ui::Node("Title", canvas, {0.5f, 0.75f}, {0, 0}, {900, 220});
    ui::AddTitle(t, title, 120);
    auto* alert = ui::MakeButton(canvas, "AlertButton", "UI/ButtonGreenLarge", {0.5f, 0.45f}, {0, 0}, {560, 170}, "Alert");
    // The listeners hold a Ref and test it before use, so a click does nothing once the object is
    // gone.
    Ref<DemoScene> sref(scene);
    alert->onClick.AddListener([sref] {
        if (sref) sref->OpenPopup<DemoAlert>("Popups/DemoAlert");
    });
    auto* go = ui::MakeButton(canvas, "NextButton", "UI/ButtonOrangeLarge", {0.5f, 0.3f}, {0, 0}, {560, 170}, "Next");
    auto* st = go->gameObject()->AddComponent<SceneTransition>();
    st->scene = next;
    Ref<SceneTransition> stRef(st);
    go->onClick.AddListener([stRef] {
        if (stRef) stRef->PerformTransition();
    });
}
} // namespace

void RegisterDemoScenes() {
    SceneManager::Register("DemoScene", [] { BuildDemo("Maskfall", "DemoScene2", Color::white()); });
    SceneManager::Register("DemoScene2", [] { BuildDemo("Second scene", "DemoScene", Color::Hex(0xc8e6c9)); });
    Resources::RegisterTemplate("Popups/DemoAlert", [](GameObject& root) {
        Rt(&root)->Place({0.5f, 0.5f}, {0, 0}, {880, 620});
        ui::AddSlicedImage(&root, "UI/Panel", 60);
        // Must be the type that the Alert button passes to OpenPopup.
        auto* popup = root.AddComponent<DemoAlert>();
        (void)popup;
        Popup::AddPopupAnimations(root);
        GameObject* text = ui::Node("Message", &root, {0.5f, 0.62f}, {0, 0}, {760, 260});
        auto* msg = ui::AddText(text, "Popups open over a darkened panel and close from the top.", 54,
                                Color::Hex(0x4a2a12));
        msg->wrap = true;
        auto* ok = ui::MakeButton(&root, "CloseButton", "UI/ButtonGreenMedium", {0.5f, 0.2f}, {0, 0}, {420, 150}, "OK");
        Ref<GameObject> r(&root);
        ok->onClick.AddListener([r] {
            // Looks the popup up by its base class when clicked, so this handler does not depend
            // on DemoAlert.
            if (r)
                if (auto* p = r->GetComponent<Popup>()) p->Close();
        });
    });
}

} // namespace app

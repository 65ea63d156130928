// The play scene as the scene builder makes it: camera, backdrop, pools, canvas, the scene object.
#include "board/board_cursor.h"
#include "board/board_registry.h"
#include "board/board_templates.h"
#include "board/game_pools.h"
#include "board/game_scene.h"
#include "board/regen_level_popup.h"
#include "board/score_text.h"
#include <functional>

#include "framework/theme.h"
#include "framework/ui_kit.h"
#include "host/audio/audio.h"
#include "host/core/scene.h"
#include "host/render/camera.h"
#include "host/render/renderer.h"
#include "host/render/sprite_renderer.h"
#include "host/resources/resources.h"

namespace Vorlane::Game::Scenes {
using namespace host;

namespace {
// The concrete scene component comes from the caller through addScene, and everything built around
// it is handed over by filling its public fields afterwards. Code that runs while the component is
// being added therefore can't count on canvas, gamePools, scoreTextPool or levelLocation.
void BuildGameScene(const std::function<GameScene*(GameObject*)>& addScene) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.localPosition = {0, 0, -10};
    cam->AddComponent<Camera>()->backgroundColor = theme::kBoardNight;

    // Beside the view on a wide window: the courtyard, soft.
    if (SpriteRef blur = Sprite::Load("Backgrounds/GameBlur")) Renderer::SetBarArt(blur->texture);
    GameObject* backdrop = GameObject::Create("Backdrop");
    SpriteRenderer* backdropRenderer = nullptr;
    // Locate is asked first, so without the picture the backdrop object stays empty and
    // backdropRenderer stays null. SetBackdrop below receives that null.
    if (Resources::Locate("Backgrounds/Game", {".png"})) {
        backdropRenderer = backdrop->AddComponent<SpriteRenderer>(Sprite::Load("Backgrounds/Game"));
        backdropRenderer->SetSortingLayer("Background");
        backdropRenderer->sortingOrder = -100;
    }

    // The board's vertical centre: midway between the HUD and the booster row.
    GameObject* location = GameObject::Create("LevelLocation");
    location->transform.localPosition = {0, -0.2f, 0};

    GameObject* poolsObj = GameObject::Create("GamePools");
    auto* pools = Common::GamePools::Create(poolsObj);

    GameObject* canvas = ui::MakeSceneCanvas("Canvas");
    GameObject* texts = ui::Fill("ScoreTexts", canvas);
    // The pool object sits under the canvas and is stretched over its parent, so score texts share
    // the canvas's layout space rather than the board's world space.
    GameObject* textPoolObj = GameObject::Create("ScoreTextPool", texts);
    Rt(textPoolObj)->Stretch();
    auto* textPool = textPoolObj->AddComponent<Vorlane::Core::ObjectPool>();
    textPool->templatePath = "Game/ScoreText pool template";
    textPool->initialSize = 12;

    GameObject* sceneObj = GameObject::Create("GameScene");
    // The AudioSource goes on before the scene component, so a lookup made while that component is
    // added can already find it.
    sceneObj->AddComponent<AudioSource>();
    GameScene* scene = addScene(sceneObj);
    sceneObj->AddComponent<BoardCursor>();
    scene->canvas = Ref<GameObject>(canvas);
    scene->gamePools = pools;
    scene->scoreTextPool = textPool;
    scene->levelLocation = Ref<GameObject>(location);
    scene->backgroundSprite = Sprite::Load("Game/TileBackground");
    scene->backgroundColor = theme::kBoardTile;
    scene->view().SetBackdrop(backdropRenderer);
    // This comes last because by then the scene holds its pools, location, colours and backdrop,
    // so an implementation may use them as well as the canvas.
    scene->BuildFlowObjects(canvas);
}
} // namespace

// Only templates, the cursor script and a builder are registered here; no game object is made
// until the scene manager runs the builder.
void RegisterBoardScene(std::function<GameScene*(GameObject*)> addScene) {
    Common::RegisterBoardTemplates();
    Vorlane::Game::UI::ScoreText::RegisterTemplate();
    Vorlane::Game::Popups::RegenLevelPopup::RegisterTemplate();
    RegisterBoardCursorScript();
    // The lambda owns the moved-in callback, so the builder can run long after this function has
    // returned, and more than once.
    SceneManager::Register("GameScene", [addScene = std::move(addScene)] { BuildGameScene(addScene); });
}

} // namespace Vorlane::Game::Scenes

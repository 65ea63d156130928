#include "meta/level_scene.h"

#include "framework/applovin_manager.h"
#include "meta/watch_ads_popup.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>

#include "core/player_data.h"
#include "core/puzzle_match_manager.h"
#include "framework/animated_button.h"
#include "framework/sound_manager.h"
#include "framework/theme.h"
#include "framework/transition.h"
#include "framework/ui_effects.h"
#include "framework/ui_kit.h"
#include "host/core/log.h"
#include "host/core/random.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/json/json_serializer.h"
#include "host/render/camera.h"
#include "host/render/renderer.h"
#include "host/resources/resources.h"
#include "host/tween/ease.h"
#include "host/tween/tween.h"
#include "host/ui/canvas.h"
#include "host/ui/controls.h"
#include "host/ui/rect_transform.h"
#include "meta/achievement_popup.h"
#include "meta/daily_reward_popup.h"
#include "meta/fact_handler.h"
#include "meta/level_button.h"
#include "meta/mayan_fact_popup.h"
#include "rules/currency_bars.h"

namespace Vorlane::Game::UI {
using namespace host;

void LevelAvatar::Awake() {
    if (!avatarImage) avatarImage = gameObject()->GetComponentInChildren<Image>(true);
    if (!avatarImage) return;
    avatarImage->sprite = PlayerData::GetInt("avatar_selected", 0) == 0 ? girlAvatarSprite : boyAvatarSprite;
}

void LevelAvatar::Update() {
    if (!floating) return;
    const float dt = Time::deltaTime();
    // 0.002 world units per frame at 100 canvas units per world unit.
    if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition.y += 0.2f * std::sin(runningTime + dt);
    runningTime += 2 * dt;
}

} // namespace Vorlane::Game::UI

namespace Vorlane::Game::Scenes {
using namespace host;
using Vorlane::Core::AnimatedButton;
using Vorlane::Core::Popup;
using Vorlane::Core::SceneTransition;
using Vorlane::Game::UI::LevelAvatar;
using Vorlane::Game::UI::LevelButton;

namespace {
constexpr const char* kHomeScene = "HomeScene";
constexpr const char* kLayoutPath = "Backgrounds/MapLevels";

// Where the art puts the buttons: centres in pixels of the stacked tiles, y from the top.
struct MapLevelSpot {
    int level = 0;
    int tile = 0;
    int x = 0;
    int y = 0;
    template <class V> void Describe(V& v) {
        v.Field("level", level);
        v.Field("tile", tile);
        v.Field("x", x);
        v.Field("y", y);
    }
};
struct MapLayout {
    int tileWidth = 1080;
    int tileHeight = 1920;
    int tiles = 10;
    std::vector<MapLevelSpot> levels;
    template <class V> void Describe(V& v) {
        v.Field("tileWidth", tileWidth);
        v.Field("tileHeight", tileHeight);
        v.Field("tiles", tiles);
        v.Field("levels", levels);
    }
};

MapLayout LoadLayout() {
    MapLayout layout;
    try {
        if (auto text = Resources::LoadText(kLayoutPath)) {
            layout = host::json::Serializer().Read<MapLayout>(*text, kLayoutPath);
            return layout;
        }
        Log::Error(std::string("The level map layout '") + kLayoutPath + "' is missing");
    } catch (const std::exception& e) {
        Log::Error(std::string("The level map layout could not be read: ") + e.what());
    }
    // Without the art's layout, a plain zigzag keeps the map usable.
    layout = MapLayout{};
    for (int n = 1; n <= 100; ++n) {
        const int row = n - 1;
        layout.levels.push_back({n, row / 10 + 1, 540 + static_cast<int>(300 * std::sin(row * 0.7f)),
                                 layout.tiles * layout.tileHeight - 110 - row * 190});
    }
    return layout;
}

// Foreground leaves at the sides of the view: they scroll faster than the map, which gives the
// ground its depth. The art repeats every tile height.
class MapParallax : public Component {
public:
    RectTransform* content = nullptr;
    float factor = 1.35f;
    float period = 1920;
    void LateUpdate() override {
        if (!content) return;
        auto* rt = GetComponent<RectTransform>();
        if (!rt) return;
        float y = std::fmod(content->anchoredPosition.y * factor, period);
        if (y < 0) y += period;
        rt->anchoredPosition.y = y;
    }
};

// Fireflies drifting over the map: little warm lights that wander and pulse.
class Firefly : public Component {
public:
    Vector2 home{};
    float phase = 0, speed = 1;
    Image* image = nullptr;
    void Awake() override {
        gameObject()->ambient = true;
        image = GetComponent<Image>();
        if (auto* rt = GetComponent<RectTransform>()) home = rt->anchoredPosition;
    }
    void Update() override {
        t_ += Time::deltaTime() * speed;
        if (auto* rt = GetComponent<RectTransform>())
            rt->anchoredPosition =
                home + Vector2{std::sin(t_ * 0.7f + phase) * 60, std::sin(t_ * 0.45f + phase * 2) * 90};
        if (image) image->color.a = 0.25f + 0.6f * std::max(0.0f, std::sin(t_ * 1.9f + phase));
    }

private:
    float t_ = 0;
};

// The chapters of the road, each ended by a story comic's level (the art gives each its season).
constexpr const char* kChapterNames[] = {"The Jungle Village", "The Jade River",  "The Sacred Cenote",
                                         "The Lost City",      "The Mirror Lake", "The Great Pyramid"};
static_assert(std::size(kChapterNames) == std::size(SceneTransition::playComicAtLevels));

// Ground below the first level, so it sits clear of the buttons along the bottom edge.
constexpr float kMapFoot = 300;
// The first chapter's sign under the first level: clear of its stars, above the map's foot.
constexpr float kFirstSignBelow = 240, kFirstSignRight = 70;
// The band of the view the focused level keeps to: clear of the top bar and of the bottom buttons.
constexpr float kFocusTopMargin = 330;
constexpr float kFocusBottomMargin = 360;

// A map tile's art with mirrored copies beside it: a view wider than the map sees the ground go on.
void AddMapTile(GameObject* content, const std::string& name, const SpriteRef& sprite, Vector2 pos,
                Vector2 size) {
    for (int side = -1; side <= 1; ++side) {
        GameObject* tile = ui::Node(name + (side < 0   ? "Left"
                                            : side > 0 ? "Right"
                                                       : ""),
                                    content, {0, 1}, {pos.x + side * size.x, pos.y}, size);
        auto* image = tile->AddComponent<Image>();
        image->sprite = sprite;
        // The ground takes the press, so a drag anywhere on the map scrolls it (a level button
        // over it still takes its own).
        image->raycastTarget = true;
        image->flipX = side != 0; // a mirror meets its original without a seam
    }
}

// The sign where a chapter begins: its number and name on a ribbon beside the wall across the road,
// with a padlock until the player gets there.
void AddChapterSign(GameObject* levels, int chapter, Vector2 at, bool locked) {
    GameObject* sign = ui::Node("Chapter" + std::to_string(chapter), levels, {0, 1}, at, {460, 150});
    Rt(sign)->pivot = {0.5f, 0.5f};
    GameObject* ribbon = ui::Node("Ribbon", sign, {0.5f, 0}, {0, 0}, {460, 102});
    Rt(ribbon)->pivot = {0.5f, 0};
    ui::AddImage(ribbon, "UI/Ribbon", locked ? Color(0.62f, 0.6f, 0.58f, 1) : Color::white())->raycastTarget =
        false;
    GameObject* name = ui::Node("Name", ribbon, {0.5f, 0.5f}, {0, 5}, {310, 56});
    ui::AddTitle(name, kChapterNames[chapter - 1], 34, Color::white());
    GameObject* number = ui::Node("Number", sign, {0.5f, 1}, {0, 0}, {400, 48});
    Rt(number)->pivot = {0.5f, 1};
    ui::AddTitle(number, "Chapter " + std::to_string(chapter), 34, theme::kCream);
    if (locked) {
        GameObject* lock = ui::Node("Lock", ribbon, {0, 0.5f}, {84, 4}, {50, 50});
        ui::AddImage(lock, "UI/Lock")->raycastTarget = false;
    }
}

GameObject* MakeIconButton(GameObject* parent, const std::string& name, const std::string& face,
                           const std::string& icon, Vector2 anchor, Vector2 pos, float size) {
    auto* button = ui::MakeButton(parent, name, face, anchor, pos, {size, size});
    Rt(button->gameObject())->pivot = {0.5f, 0.5f};
    GameObject* glyph =
        ui::Node("Icon", button->gameObject(), {0.5f, 0.5f}, {0, size * 0.03f}, {size * 0.72f, size * 0.72f});
    Rt(glyph)->pivot = {0.5f, 0.5f};
    ui::AddImage(glyph, icon)->raycastTarget = false;
    return button->gameObject();
}

} // namespace

void LevelScene::OnDestroy() {
    ReleaseInstance();
}

void LevelScene::Awake() {
    ClaimNewestInstance();
    // The watch-an-ad button shows only when a rewarded advert is ready as the map opens.
    if (adButton) adButton->SetActive(ApplovinManager::Instance && ApplovinManager::Instance->IsRewardedAdReady());
    if (rewardButton) rewardButton->SetActive(true);
}

void LevelScene::Start() {
    if (auto* sound = Vorlane::Core::SoundManager::instance)
        sound->SetBgMusic(Vorlane::Core::musicType::MainMenu);
    if (scrollRect) scrollRect->vertical = false;

    GameObject* avatarObj = nullptr;
    if (scrollView && Resources::TemplateExists(avatarTemplate))
        avatarObj = GameObject::Instantiate(avatarTemplate, scrollView->gameObject());
    avatar = avatarObj ? Ref<LevelAvatar>(avatarObj->GetComponent<LevelAvatar>()) : Ref<LevelAvatar>();

    if (FactAvailable()) {
        ShowMayanFact();
        Log::Info("Fact available");
    } else {
        Log::Info("Fact not available");
    }

    std::vector<LevelButton*> buttons;
    if (scrollView) buttons = scrollView->gameObject()->GetComponentsInChildren<LevelButton>();
    const int current = Vorlane::Game::UI::CurrentLevel();
    defaultFocus = "LevelButton" + std::to_string(current); // the keys start on the level to play
    targetButton = nullptr;
    for (auto* b : buttons)
        if (b->numLevel == current) {
            targetButton = b;
            break;
        }
    if (!targetButton && !buttons.empty()) targetButton = buttons.back();
    if (!targetButton) {
        if (scrollRect) scrollRect->vertical = true;
        return;
    }

    // The map opens at the start of the road, whatever the view's height; then it scrolls up to the
    // current level.
    if (scrollView && canvas)
        if (auto* c = canvas->GetComponent<Canvas>())
            scrollView->anchoredPosition.y = std::max(0.0f, scrollView->sizeDelta.y - c->size().y);
    const float offset = FocusOffset(*targetButton);
    if (scrollView && scrollView->anchoredPosition.y > offset) scrollView->anchoredPosition.y = offset;

    sourceButton = nullptr;
    if (auto* manager = PuzzleMatchManager::instance; manager && manager->unlockedNextLevel)
        for (auto* b : buttons)
            if (b->numLevel == manager->lastSelectedLevel) {
                sourceButton = b;
                break;
            }

    auto* avatarRt = avatar ? avatar->GetComponent<RectTransform>() : nullptr;
    if (sourceButton) {
        avatarLevel = sourceButton->numLevel;
        if (avatarRt) avatarRt->anchoredPosition = AvatarSpot(*sourceButton);
        WalkAvatar();
    } else {
        avatarLevel = targetButton->numLevel;
        if (avatarRt) avatarRt->anchoredPosition = AvatarSpot(*targetButton);
        if (avatar) avatar->StartFloatingAnimation();
        if (scrollRect) scrollRect->vertical = true;
    }
}

void LevelScene::WalkAvatar() {
    Ref<LevelScene> self(this);
    if (!avatar) {
        avatarLevel = targetButton->numLevel;
        if (scrollRect) scrollRect->vertical = true;
        return;
    }
    GameObject* avatarObj = avatar->gameObject();
    const Vector2 from = AvatarSpot(*sourceButton), to = AvatarSpot(*targetButton);
    Ref<RectTransform> rt(avatarObj->GetComponent<RectTransform>());
    const int targetLevel = targetButton->numLevel;
    auto lastHop = std::make_shared<int>(0);
    auto walk = Tween::Value(
        0, 1, 0.8f,
        [rt, from, to, lastHop](float u) {
            if (!rt) return;
            // A soft step as each hop lands.
            const int hops = static_cast<int>(u * 2 + 0.001f);
            if (hops > *lastHop) {
                *lastHop = hops;
                if (auto* sound = Vorlane::Core::SoundManager::instance) sound->PlaySound("AvatarStep");
            }
            // Along the road with two little hops, so it reads as a walk rather than a slide.
            const float e = Evaluate(Ease::InOutSine, u);
            const float hop = std::fabs(std::sin(u * kPi * 2)) * 34;
            rt->anchoredPosition = Vector2::Lerp(from, to, e) + Vector2{0, hop};
            const float squash = 1 + 0.06f * std::sin(u * kPi * 4);
            rt->gameObject()->transform.localScale = {2 - squash, squash, 1};
        },
        avatarObj);
    walk.SetEase(Ease::Linear); // the step above shapes the motion itself
    Tween::Sequence(avatarObj).AppendInterval(0.5f).Append(walk).AppendCallback([self, rt, targetLevel] {
        if (!self) return;
        if (rt) rt->gameObject()->transform.localScale = {1, 1, 1};
        self->avatarLevel = targetLevel;
        if (self->avatar) self->avatar->StartFloatingAnimation();
        if (self->scrollRect) self->scrollRect->vertical = true;
        // The newly opened level greets the player.
        if (self->targetButton) {
            GameObject* b = self->targetButton->gameObject();
            Tween::Sequence(b)
                .Append(Tween::Scale(b, {1.18f, 1.18f, 1}, 0.14f).SetEase(Ease::OutQuad))
                .Append(Tween::Scale(b, {1, 1, 1}, 0.3f).SetEase(Ease::OutBack));
        }
    });
}

Vector2 LevelScene::AvatarSpot(const LevelButton& button) const {
    auto* rt = button.GetComponent<RectTransform>();
    Vector2 p = rt ? rt->anchoredPosition : Vector2{};
    return p + Vector2{0, kAvatarLift};
}

float LevelScene::FocusOffset(const LevelButton& button) const {
    if (!scrollView) return 0;
    float viewHeight = 1920;
    if (canvas)
        if (auto* c = canvas->GetComponent<Canvas>()) viewHeight = c->size().y;
    auto* rt = button.GetComponent<RectTransform>();
    const float depth = rt ? -rt->anchoredPosition.y : 0; // below the content's top edge
    const float range = std::max(0.0f, scrollView->sizeDelta.y - viewHeight);
    // The level keeps clear of the top bar and of the buttons along the bottom on any view height.
    const float wanted =
        std::clamp(depth - kFocusFromTop * viewHeight, depth - viewHeight + kFocusBottomMargin,
                   std::max(depth - kFocusTopMargin, depth - viewHeight + kFocusBottomMargin));
    return std::clamp(wanted, 0.0f, range);
}

void LevelScene::OnBackKey() {
    HandleBackKeyShared();
    if (AnyPopupExists()) return;
    Log::Info("Back button pressed from level scene");
    if (GameObject* back = GameObject::Find("Canvas/BackButton"))
        if (auto* button = back->GetComponent<AnimatedButton>()) button->onClick.Invoke();
}

void LevelScene::OnRewardButtonClicked() {
    OpenPopup<DailyRewardPopup>();
}

void LevelScene::ShowMayanFact() {
    if (!factHandler) return;
    const std::optional<Fact> fact = factHandler->PickFact();
    if (fact) {
        const std::string text = fact->FactText;
        OpenPopup<MayanFactPopup>([text](MayanFactPopup* popup) {
            if (popup) popup->SetFact(text);
        });
    }
    factHandler->MarkFactShown();
}

bool LevelScene::FactAvailable() {
    if (!factHandler) return false;
    factHandler->Check();
    return factHandler->isFactAvailable;
}

void RegisterLevelAvatarTemplate() {
    Resources::RegisterTemplate(LevelScene::kAvatarTemplate, [](GameObject& root) {
        // Drawn at 0.7 of the sprite; the pin's tip (10 px above the sprite's bottom) is the anchor.
        Rt(&root)->Place({0, 1}, {0, 0}, {140, 168}, {0.5f, 10.0f / 240.0f});
        GameObject* shadow = ui::Node("Shadow", &root, {0.5f, 0}, {0, -4}, {70, 22});
        Rt(shadow)->pivot = {0.5f, 0.5f};
        ui::AddImage(shadow, "Game/Glow", theme::fx::kMapShadow)->raycastTarget = false;
        GameObject* picture = ui::Fill("Picture", &root);
        auto* image = ui::AddImage(picture, "UI/AvatarGirl");
        image->raycastTarget = false;
        auto* avatar = root.AddComponent<LevelAvatar>();
        avatar->girlAvatarSprite = Sprite::Load("UI/AvatarGirl");
        avatar->boyAvatarSprite = Sprite::Load("UI/AvatarBoy");
        avatar->avatarImage = image;
    });
}

void BuildLevelScene() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->backgroundColor = theme::kJungleNight;

    GameObject* canvas = ui::MakeSceneCanvas("Canvas");
    // Beyond the map's width on wide windows: deep jungle.
    ui::AddImage(ui::Fill("Backdrop", canvas), "", theme::kJungleNight);

    const MapLayout layout = LoadLayout();
    const Vector2 tileSize{static_cast<float>(layout.tileWidth), static_cast<float>(layout.tileHeight)};
    const float tilesHeight = static_cast<float>(layout.tiles) * tileSize.y;
    const float mapHeight = tilesHeight + kMapFoot;

    GameObject* scroll = ui::Fill("MapScroll", canvas);
    auto* scrollRect = scroll->AddComponent<ScrollRect>();
    scrollRect->decelerationRate = 0.12f;
    GameObject* content = GameObject::Create("ScrollView", scroll);
    auto* contentRt = Rt(content);
    contentRt->Place({0.5f, 1}, {0, 0}, {tileSize.x, mapHeight}, {0.5f, 1});
    scrollRect->content = contentRt;
    for (int k = 1; k <= layout.tiles; ++k)
        AddMapTile(content, "MapTile" + std::to_string(k),
                   Sprite::Load("Backgrounds/Map" + std::to_string(k)),
                   {0, -static_cast<float>(layout.tiles - k) * tileSize.y}, tileSize);
    // Below the first tile, ground where the road comes in.
    AddMapTile(content, "MapFoot", Sprite::Load("Backgrounds/MapFoot"), {0, -tilesHeight},
               {tileSize.x, kMapFoot});
    // The map opens at the start of the road; the scene then scrolls to the current level.
    contentRt->anchoredPosition.y = std::max(0.0f, mapHeight - 1920);

    GameObject* levels = ui::Fill("Levels", content);
    const int current = Vorlane::Game::UI::CurrentLevel();
    std::map<int, Vector2> spots;
    for (const auto& spot : layout.levels) {
        const Vector2 at{static_cast<float>(spot.x), -static_cast<float>(spot.y)};
        spots[spot.level] = at;
        auto* button = Vorlane::Game::UI::MakeLevelButton(levels, spot.level, at);
        // The stone markers replay the comics of their levels.
        if (SceneTransition::ComicIndexOfLevel(spot.level) != 0) Marrowick::Scripts::AddStoneMarker(*button);
    }
    // Beside the view on a wide window: the current chapter's ground, soft.
    size_t chapter = 0;
    while (chapter + 1 < std::size(SceneTransition::playComicAtLevels) &&
           current > SceneTransition::playComicAtLevels[chapter])
        ++chapter;
    if (SpriteRef blur = Sprite::Load("Backgrounds/MapBlur" + std::to_string(chapter + 1)))
        Renderer::SetBarArt(blur->texture);
    // The first chapter's sign spans the road where it comes in, below the first level, a little to
    // the right: the map's buttons hold the bottom-left corner.
    if (spots.count(1))
        AddChapterSign(levels, 1, {tileSize.x / 2 + kFirstSignRight, spots[1].y - kFirstSignBelow}, false);
    // Where a chapter ends the art has a wall across the road; its sign stands beside the gap, on the
    // side the road leaves free.
    for (size_t c = 0; c + 1 < std::size(SceneTransition::playComicAtLevels); ++c) {
        const int last = SceneTransition::playComicAtLevels[c];
        if (!spots.count(last) || !spots.count(last + 1)) continue;
        const Vector2 gap = (spots[last] + spots[last + 1]) * 0.5f;
        const float x = gap.x < tileSize.x / 2 ? tileSize.x - 250 : 250;
        AddChapterSign(levels, static_cast<int>(c) + 2, {x, gap.y + 40}, current <= last);
    }
    // The road's end: the great pyramid, with the journey's last word over its stair.
    if (spots.count(100)) {
        GameObject* end =
            ui::Node("JourneyEnd", levels, {0, 1}, {tileSize.x / 2, spots[100].y + 330}, {620, 150});
        Rt(end)->pivot = {0.5f, 0.5f};
        ui::AddImage(end, "UI/Ribbon")->raycastTarget = false;
        GameObject* words = ui::Node("Text", end, {0.5f, 0.5f}, {0, 8}, {420, 76});
        ui::AddTitle(words, current > 100 ? "Journey complete!" : "Journey's end", 46, Color::white());
    }

    // Depth: leaves in front that drift faster than the ground, then the warm light over it all.
    GameObject* canopy = GameObject::Create("Canopy", canvas);
    // The leaves reach in from the screen's edges, whatever its width.
    auto* canopyRt = Rt(canopy);
    canopyRt->anchorMin = {0, 1}, canopyRt->anchorMax = {1, 1}, canopyRt->pivot = {0.5f, 1};
    canopyRt->anchoredPosition = {0, 0}, canopyRt->sizeDelta = {0, 1920 * 3};
    for (int i = 0; i < 3; ++i) {
        GameObject* leaves = GameObject::Create("Leaves" + std::to_string(i), canopy);
        auto* lrt = leaves->AddComponent<RectTransform>();
        lrt->anchorMin = {0, 1}, lrt->anchorMax = {1, 1}, lrt->pivot = {0.5f, 1};
        lrt->anchoredPosition = {0, -1920.0f * i}, lrt->sizeDelta = {0, 1920};
        ui::AddImage(leaves, "Backgrounds/MapCanopy")->raycastTarget = false;
    }
    auto* parallax = canopy->AddComponent<MapParallax>();
    parallax->content = contentRt;
    GameObject* light = ui::Fill("Light", canvas);
    ui::AddImage(light, "Backgrounds/MapLight")->raycastTarget = false;
    GameObject* flies = ui::Fill("Fireflies", canvas);
    for (int i = 0; i < 9; ++i) {
        GameObject* f = ui::Node("Firefly", flies, {0, 0},
                                 {Random::Range(80.0f, 1000.0f), Random::Range(200.0f, 1700.0f)}, {34, 34});
        Rt(f)->pivot = {0.5f, 0.5f};
        ui::AddImage(f, "Game/Glow", theme::kGlow.WithAlpha(0.6f))->raycastTarget = false;
        auto* fly = f->AddComponent<Firefly>();
        fly->phase = Random::Range(0.0f, 6.28f);
        fly->speed = Random::Range(0.7f, 1.3f);
    }

    // The top bar: lives on the left, coins on the right, over a shade that keeps them readable.
    GameObject* shade = GameObject::Create("TopShade", canvas);
    auto* srt = shade->AddComponent<RectTransform>();
    srt->anchorMin = {0, 1}, srt->anchorMax = {1, 1}, srt->pivot = {0.5f, 1};
    srt->anchoredPosition = {0, 0}, srt->sizeDelta = {0, 210};
    ui::AddImage(shade, "Backgrounds/MapTopShade")->raycastTarget = false;
    GameObject* top = ui::Node("TopBar", canvas, {0.5f, 1}, {0, 0}, {1080, 210});

    GameObject* back =
        MakeIconButton(canvas, "BackButton", "UI/ButtonRoundBlue", "UI/IconBack", {0, 0}, {100, 110}, 128);
    auto* backTransition = back->AddComponent<SceneTransition>();
    backTransition->scene = kHomeScene;
    Ref<SceneTransition> backRef(backTransition);
    back->GetComponent<AnimatedButton>()->onClick.AddListener([backRef] {
        if (backRef) backRef->PerformTransition();
    });

    // Extras of features that come later; shown by the scene when they exist.
    GameObject* reward =
        ui::MakeButton(canvas, "DailyRewardButton", "UI/Chest", {1, 0}, {0, 0}, {170, 149})->gameObject();
    Rt(reward)->pivot = {0.5f, 0.5f};
    Rt(reward)->anchoredPosition = {-105, 300};
    AddDailyRewardHint(reward);
    // The achievements, beside the way home.
    Marrowick::Scripts::AddAchievementButton(canvas, {0, 0}, {250, 110}, false);
    GameObject* ad =
        MakeIconButton(canvas, "AdButton", "UI/ButtonRoundOrange", "UI/IconVideo", {1, 0}, {-100, 110}, 128);

    GameObject* sceneObj = GameObject::Create(LevelScene::kSceneName);
    auto* scene = sceneObj->AddComponent<LevelScene>();
    scene->factHandler = sceneObj->AddComponent<FactHandler>();
    scene->canvas = Ref<GameObject>(canvas);
    scene->scrollRect = scrollRect;
    scene->scrollView = contentRt;
    scene->adButton = Ref<GameObject>(ad);
    auto* adsButton = ad->AddComponent<RewardedAdsButton>();
    Ref<RewardedAdsButton> adsRef(adsButton);
    ad->GetComponent<AnimatedButton>()->onClick.AddListener([adsRef] {
        if (adsRef) adsRef->ShowAd();
    });
    scene->rewardButton = Ref<GameObject>(reward);

    // The two bars stand evenly about the middle (each reaches 202 units left of its centre, to its
    // icon's edge, and 193 right, to its plus button's); a screen narrower than the design shrinks
    // them together, so neither icon touches its edge.
    Vorlane::Game::UI::BuildLivesBar(top, scene, {-262, -40});
    Vorlane::Game::UI::BuildCoinsBar(top, scene, {270, -40});
    top->AddComponent<Vorlane::Game::UI::FitWidth>();

    Ref<LevelScene> sceneRef(scene);
    reward->GetComponent<AnimatedButton>()->onClick.AddListener([sceneRef] {
        if (sceneRef) sceneRef->OnRewardButtonClicked();
    });
}

} // namespace Vorlane::Game::Scenes

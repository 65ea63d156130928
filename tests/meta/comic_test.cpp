// The story comics: the viewer's camera stops and timing, tap-driven play, the selector's way out
// and the comic routes that need no game manager.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "host/audio/audio.h"
#include "host/render/camera.h"
#include "host/render/sprite_renderer.h"
#include "host/render/texture.h"
#include "core/motion.h"
#include "core/player_data.h"
#include "core/save_game_manager.h"
#include "meta/comic_scene.h"
#include "meta/pan_zoom_comic.h"
#include "framework/transition.h"
#include "support/engine_fixture.h"

using namespace host;
using Marrowick::Scripts::PlayComicInOrder;
using Marrowick::Scripts::Pan::PanZoomComic;
using Vorlane::Core::SceneTransition;

namespace {

// A panel picture `width` x 760 pixels (7.6 units tall at 100 px per unit).
SpriteRef PanelSprite(float width) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = Texture::Solid(Color::white());
    // The region's width in pixels is what the tests vary: the viewer derives its depth offset
    // from it, so a panel made with 800 is expected to stop at DepthOffset(800).
    sprite->region = {0, 0, width, 760};
    return sprite;
}

// Fixture for two ways of running a comic: MakeComic called directly in a test, or assigned to
// `build` and run by LoadTestScene when the test needs a real scene to leave. InLevelScene then
// tells whether the comic has returned to the map.
class ComicTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // `build` is looked up when the scene loads, not here, so a test can assign it after SetUp
        // but must do so before LoadTestScene. With none assigned the scene stays empty.
        SceneManager::Register("ComicTest", [this] {
            if (build) build();
        });
        SceneManager::Register("LevelScene", [] {});
        GameObject* store = GameObject::Create("SaveGameManager");
        store->AddComponent<SaveGameManager>(true);
        // The save manager has to outlive the scene changes these tests make; otherwise it would
        // go with the scene it was created in.
        GameObject::DontDestroyOnLoad(store);
    }
    // A comic of panels of the given widths, 10 units apart from the top down, with its own camera;
    // `setup` configures the viewer before it starts.
    PanZoomComic* MakeComic(std::vector<float> widths, const std::function<void(PanZoomComic&)>& setup = {}) {
        BuildScope scope;
        GameObject* cam = GameObject::Create("Main Camera");
        camera = cam->AddComponent<Camera>();
        GameObject* comic = GameObject::Create("Comic");
        for (size_t i = 0; i < widths.size(); ++i) {
            GameObject* panel = GameObject::Create("Panel" + std::to_string(i), comic);
            panel->AddComponent<SpriteRenderer>(PanelSprite(widths[i]));
            // Panel 0 stands at y = 0, panel 1 at -10, panel 2 at -20; the expected camera stops
            // are worked out from these heights.
            panel->transform.localPosition = {0, -10.0f * static_cast<float>(i), 0};
        }
        // The object is inactive while the viewer is added, so its startup waits until the camera
        // and the values from `setup` are in place. Activating it computes the stops, and a test
        // can read camPositions as soon as this returns, without running a frame.
        comic->SetActive(false);
        auto* viewer = comic->AddComponent<PanZoomComic>();
        viewer->_cam = camera;
        if (setup) setup(*viewer);
        comic->SetActive(true);
        return viewer;
    }
    void LoadTestScene() { SceneManager::LoadScene("ComicTest"); }
    // Press and release fall in separate frames so that the viewer's update can see each of them;
    // one tap therefore costs two frames.
    static void Tap() {
        Input::PointerDown({270, 480});
        Frames(1);
        Input::PointerUp({270, 480});
        Frames(1);
    }
    static int OneShots() {
        int n = 0;
        // Playing clips are found by the name of their objects. A destroyed object may still be
        // listed, so it is left out of the count.
        SceneManager::ForEachObject(
            [&](GameObject* o) { n += o->name == "One shot audio" && !o->isDestroyed(); });
        return n;
    }
    bool InLevelScene() const { return SceneManager::GetActiveScene()->name() == "LevelScene"; }

    std::function<void()> build;
    // Belongs to the comic made last. It goes with its scene unless a test keeps it, so it must
    // not be read after the map has loaded.
    Camera* camera = nullptr;
};

TEST_F(ComicTest, TheDepthOffsetBringsTheCameraCloserToNarrowerPanelsOnly) {
    // Below 1000 pixels the offset is the base-4 logarithm of 1161 - width: 999 gives log4(162),
    // about 3.67, and 600 gives log4(561). From 1000 on it is 0, so the value jumps at the limit
    // instead of fading out.
    const struct {
        float width, offset;
    } cases[] = {{999, std::log(162.0f) / std::log(4.0f)},
                 {600, std::log(561.0f) / std::log(4.0f)},
                 {0, std::log(1161.0f) / std::log(4.0f)},
                 {1000, 0},
                 {1600, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(PanZoomComic::DepthOffset(c.width), c.offset, 1e-4) << c.width;
    EXPECT_NEAR(PanZoomComic::DepthOffset(999), 3.67f, 0.01f);
    EXPECT_NEAR(PanZoomComic::DepthOffset(1), 5.09f, 0.01f);
}

TEST_F(ComicTest, FivePanelsGetDownwardThenNoThenUpwardOffsetsAndStartDimmedOnTheFirst) {
    PanZoomComic* viewer = MakeComic({1000, 1000, 800, 1000, 1000}, [](PanZoomComic& v) {
        v.playType = PanZoomComic::PlayType::OnClickPlay;
        v.startStripeCount = 2;
        v.endStripeCount = 2;
    });
    ASSERT_EQ(viewer->camPositions.size(), 5u);
    const float h = 7.6f;
    // With two start and two end stripes, the first two stops lie h/15, about 0.507, below their
    // panels, the middle one is centred and the last two lie as far above: y is about -0.507,
    // -10.507, -20, -29.493 and -39.493.
    const float dy[] = {-h / 15, -h / 15, 0, h / 15, h / 15};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(viewer->camPositions[i].x, 0, 1e-4);
        EXPECT_NEAR(viewer->camPositions[i].y, -10.0f * static_cast<float>(i) + dy[i], 1e-4);
        // The base depth is -10. The 800 pixel panel adds log4(361), about 4.25, which puts its
        // stop near z = -5.75.
        EXPECT_NEAR(viewer->camPositions[i].z, -10 + (i == 2 ? PanZoomComic::DepthOffset(800) : 0), 1e-4);
        // No frame has run yet, so even the first panel is still dimmed; in tap mode the first
        // frame lights it.
        EXPECT_EQ(viewer->stripes()[i]->color, PanZoomComic::kDimmed);
    }
    const Vector3 cam = camera->gameObject()->transform.position();
    EXPECT_NEAR(cam.y, viewer->camPositions[0].y, 1e-4);
    EXPECT_NEAR(cam.z, viewer->camPositions[0].z, 1e-4);
}

TEST_F(ComicTest, FewerNarrationClipsThanPanelsLeaveTheRestOnTheFixedTimeAndSilent) {
    PanZoomComic* viewer = nullptr;
    build = [&] {
        viewer = MakeComic({1000, 1000, 1000, 1000}, [](PanZoomComic& v) {
            v.timing.fixedTransitionTime = 1.0f;
            v.audioClips = {AudioClip::Silent("Panel1", 2.0f), nullptr, AudioClip::Silent("Panel3", 0.5f)};
        });
    };
    LoadTestScene();
    ASSERT_TRUE(viewer);
    // A panel lasts as long as its clip, or the fixed time where the clip is null or the list has
    // ended. The turns thus start at 0, 2, 3 and 3.5 s and the last ends at 4.5 s; the waits below
    // land inside each turn, at roughly 2.2, 3.4 and 4.0 s.
    EXPECT_EQ(viewer->animationTimes, (std::vector<float>{2.0f, 1.0f, 0.5f, 1.0f}));
    Frames(2);
    EXPECT_EQ(OneShots(), 1) << "panel 0 narrates";
    Seconds(2.2); // panel 1: a gap in the clips
    EXPECT_EQ(viewer->currentStripePosition, 1);
    EXPECT_EQ(OneShots(), 0);
    Seconds(1.2); // panel 2 narrates its short clip
    EXPECT_EQ(viewer->currentStripePosition, 2);
    Seconds(0.6); // panel 3: past the end of the clips
    EXPECT_EQ(viewer->currentStripePosition, 3);
    EXPECT_EQ(OneShots(), 0);
    EXPECT_FALSE(InLevelScene());
    Seconds(1.1); // 4.5 s in all: the last move ends, the viewer goes and the map loads
    EXPECT_TRUE(InLevelScene());
}

// With reduced motion the camera cuts: it stands on one panel's stop or the next, never between
// them and never at a depth (a zoom) of its own, and every panel's turn starts on the same frame.
TEST_F(ComicTest, ReducedMotionCutsFromPanelToPanelOnTheSameFrames) {
    struct Run {
        std::vector<int> steps;         // the panel shown, frame by frame
        std::vector<Vector3> positions; // the camera, frame by frame
        std::vector<Vector3> stops;
    };
    auto play = [&](bool reduced) {
        // Forced before the load so that the viewer runs in this mode from its first frame. The
        // setting is global, hence the reset after the run.
        Motion::Force(reduced);
        // A Ref tests false once its object is destroyed, which lets the loop below end when the
        // viewer goes. `build` captures this local by reference, so each run assigns it anew
        // before loading.
        Ref<PanZoomComic> viewer;
        build = [&] {
            viewer = Ref<PanZoomComic>(MakeComic({1000, 700, 1000}, [](PanZoomComic& v) { v.timing.fixedTransitionTime = 1.0f; }));
        };
        LoadTestScene();
        Run run;
        // Copied now because the viewer no longer exists when the positions are compared with its
        // stops.
        run.stops = viewer->camPositions;
        while (viewer && !InLevelScene()) {
            // Sampling comes before the frame advances, so the first entry is the state right
            // after loading, and the camera is read only once the loop condition has shown that
            // the comic is still on.
            run.steps.push_back(viewer->currentStripePosition);
            run.positions.push_back(camera->gameObject()->transform.position());
            Frames(1);
        }
        Motion::Force(false);
        return run;
    };
    const Run full = play(false), calm = play(true);
    // Comparing whole vectors also requires both runs to last the same number of frames.
    EXPECT_EQ(calm.steps, full.steps) << "the panels keep their timing";
    auto atAStop = [](const Run& run, const Vector3& p) {
        // The distance includes z, so a camera at the right height but at a depth of its own does
        // not count as standing on a stop.
        return std::any_of(run.stops.begin(), run.stops.end(), [&](const Vector3& s) { return (s - p).Length() < 1e-4f; });
    };
    int between = 0;
    for (const Vector3& p : full.positions) between += !atAStop(full, p);
    EXPECT_GT(between, 60) << "in full motion the camera glides and zooms between the stops";
    for (const Vector3& p : calm.positions) EXPECT_TRUE(atAStop(calm, p)) << p.x << "," << p.y << "," << p.z;
    int cuts = 0;
    // Counts the frames on which the camera moved at all. A glide would add one for nearly every
    // frame of a move, while three panels shown by cuts give exactly two.
    for (size_t i = 1; i < calm.positions.size(); ++i) cuts += (calm.positions[i] - calm.positions[i - 1]).Length() > 1e-4f;
    EXPECT_EQ(cuts, 2) << "one cut onto each panel after the first";
}

TEST_F(ComicTest, TapModeLightsTheFirstPanelAtOnceAndIgnoresTapsAfterTheReturn) {
    PanZoomComic* viewer = MakeComic(
        {1000, 1000, 1000}, [](PanZoomComic& v) { v.playType = PanZoomComic::PlayType::OnClickPlay; });
    // Kept across the map's load, to see what later taps do.
    GameObject::DontDestroyOnLoad(viewer->gameObject());
    // The viewer still refers to this camera when the later taps arrive, so both must survive the
    // load.
    GameObject::DontDestroyOnLoad(camera->gameObject());
    Frames(1);
    EXPECT_EQ(viewer->stripes()[0]->color, PanZoomComic::kFull);
    // In tap mode the position runs one ahead of the lit panel: 1 while panel 0 is lit, 2 after
    // the first tap lights panel 1, 3 for panel 2, and 4 once the third tap leaves.
    EXPECT_EQ(viewer->currentStripePosition, 1);
    Seconds(2);
    EXPECT_EQ(viewer->currentStripePosition, 1) << "no tap, no step";
    Tap();
    // Leaves time for the move and the colour change to finish, as the exact colours are compared
    // next.
    Seconds(1.5);
    EXPECT_EQ(viewer->currentStripePosition, 2);
    EXPECT_EQ(viewer->stripes()[0]->color, PanZoomComic::kDimmed);
    EXPECT_EQ(viewer->stripes()[1]->color, PanZoomComic::kFull);
    Tap();
    Seconds(1.5);
    // The count is needed because loading the map again would still leave InLevelScene true; only
    // an unchanged number shows that the extra taps did nothing.
    const int loads = SceneManager::loadCount();
    Tap(); // past the last panel: back to the map
    EXPECT_TRUE(InLevelScene());
    EXPECT_EQ(SceneManager::loadCount(), loads + 1);
    EXPECT_EQ(viewer->currentStripePosition, 4);
    Tap();
    Tap();
    EXPECT_EQ(SceneManager::loadCount(), loads + 1);
    EXPECT_EQ(viewer->currentStripePosition, 4);
}

TEST_F(ComicTest, AnIndexPastTheListLogsAndLeavesThroughTheSelectorsTransition) {
    // The highest index that ComicIndexOfLevel gives in the test below is 6, so 7 is one past it.
    PlayerData::SetInt("ComicScene", 7);
    {
        BuildScope scope;
        GameObject* obj = GameObject::Create("ComicSelector");
        // The selector leaves through the transition on its own object. It does so before any
        // frame has run, so the target scene is set first.
        obj->AddComponent<SceneTransition>()->scene = "LevelScene";
        obj->AddComponent<PlayComicInOrder>();
    }
    EXPECT_TRUE(Logged("No more comics to play, trying to play 7"));
    EXPECT_TRUE(Vorlane::Core::Transition::inProgress());
    Frames(1); // the selector's start: the game was not started from the home screen
    EXPECT_TRUE(Logged("Quillmoor SoundManager.instance is null -- reason: Didn't start from HomeScene"));
    Seconds(1.2);
    EXPECT_TRUE(InLevelScene());
}

TEST_F(ComicTest, RoutesThatFindNoComicChangeNothing) {
    const int table[][2] = {{16, 1}, {36, 2}, {53, 3}, {66, 4}, {81, 5}, {100, 6}, {15, 0}, {17, 0}, {0, 0}};
    // Only the exact level matches: 16 gives comic 1, while its neighbours 15 and 17 give 0, which
    // means no comic.
    for (const auto& [level, index] : table)
        EXPECT_EQ(SceneTransition::ComicIndexOfLevel(level), index) << level;

    GameObject* obj = GameObject::Create("Button");
    auto* st = obj->AddComponent<SceneTransition>();
    st->scene = "LevelScene";
    st->VisitComicByLevel(15);
    st->VisitComicByLevel(17);
    st->GoPlayComicOnce(); // no game manager: nothing at all
    EXPECT_FALSE(Vorlane::Core::Transition::inProgress());
    // HasKey is stricter than reading the value: storing index 0 for a level without a comic would
    // fail here.
    EXPECT_FALSE(PlayerData::HasKey("ComicScene"));
    EXPECT_EQ(st->scene, "LevelScene");
}

} // namespace

// Update + draw cost of one frame of a busy scene, headless with the software rasteriser.
#include <benchmark/benchmark.h>

#include "host/core/random.h"
#include "host/core/scene.h"
#include "host/engine.h"
#include "host/render/camera.h"
#include "host/render/particles.h"
#include "host/render/renderer.h"
#include "host/render/sprite_renderer.h"
#include "host/resources/resources.h"
#include "host/ui/canvas.h"
#include "framework/ui_kit.h"

using namespace host;

namespace {
// Fills the scene being loaded with a fixed count of objects at random places. Both benchmarks ask
// for 2000 sprites, 200 UI elements and 20 particle systems, so their times can be compared.
void BuildBusyScene(int sprites, int uiElements, int particleSystems) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>()->orthographicSize = 8;
    auto block = Sprite::Load("Game/Block1");
    auto spark = Sprite::Load("Game/Spark");
    for (int i = 0; i < sprites; ++i) {
        GameObject* o = GameObject::Create("Sprite");
        o->transform.localPosition = {Random::Range(-4.5f, 4.5f), Random::Range(-8.0f, 8.0f), 0};
        o->transform.localScale = {0.6f, 0.6f, 1};
        auto* sr = o->AddComponent<SpriteRenderer>(block);
        // Cycles through orders 0 to 9, so sprites made one after another land in different
        // layers; sprites 3 and 13 share order 3.
        sr->sortingOrder = i % 10;
    }
    GameObject* canvas = ui::MakeCanvas("Canvas");
    for (int i = 0; i < uiElements; ++i) {
        GameObject* n = ui::Node("Element", canvas, {Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f)}, {0, 0}, {120, 80});
        // One element in four is text: 50 texts and 150 images out of 200.
        if (i % 4 == 0) ui::AddText(n, "Score 1234", 36);
        else ui::AddImage(n, "UI/Coin");
    }
    for (int i = 0; i < particleSystems; ++i) {
        GameObject* o = GameObject::Create("Particles");
        o->transform.localPosition = {Random::Range(-4.0f, 4.0f), Random::Range(-6.0f, 6.0f), 0};
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->sprite = spark;
        ps->settings.burst = 24;
        ps->settings.rate = 40;
        // Far longer than a run, so the emitters don't finish while frames are being timed.
        ps->settings.duration = 1e9f;
        ps->settings.lifetimeMin = 0.5f;
        ps->settings.lifetimeMax = 1.0f;
        ps->Play();
    }
}

void BM_FrameUpdateAndDraw(benchmark::State& state) {
    // Must come before the scene loads, because the builder looks up its sprites by name.
    Resources::SetSearchPaths({MASKFALL_BUILD_DATA_DIR});
    Engine::Options o;
    o.headless = true;
    Engine::Init(o);
    SceneManager::Register("Busy", [] { BuildBusyScene(2000, 200, 20); });
    SceneManager::LoadScene("Busy");
    for (int i = 0; i < 60; ++i) Engine::Frame(true); // warm caches and particles
    for (auto _ : state) Engine::Frame(true);
    // Read once after the loop and before Shutdown, so it is the renderer's count at that point,
    // not an average.
    state.counters["draw_calls"] = Renderer::drawCalls();
    Engine::Shutdown();
}
// Google Benchmark may call the function several times with growing iteration counts to reach the
// minimum time, so Init to Shutdown has to be repeatable in one process.
BENCHMARK(BM_FrameUpdateAndDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Runs the same scene with drawing off and no warm-up, so the first timed frame is the first one
// after loading.
void BM_FrameUpdateOnly(benchmark::State& state) {
    Resources::SetSearchPaths({MASKFALL_BUILD_DATA_DIR});
    Engine::Options o;
    o.headless = true;
    Engine::Init(o);
    SceneManager::Register("Busy", [] { BuildBusyScene(2000, 200, 20); });
    SceneManager::LoadScene("Busy");
    for (auto _ : state) Engine::Frame(false);
    Engine::Shutdown();
}
BENCHMARK(BM_FrameUpdateOnly)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
} // namespace

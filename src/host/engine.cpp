#include "host/engine.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/audio/audio.h"
#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/frame/frame_pacer.h"
#include "host/frame/frame_stats.h"
#include "host/input/input.h"
#include "host/input/sdl_events.h"
#include "host/platform/ad_network.h"
#include "host/platform/application.h"
#include "host/platform/game_services.h"
#include "host/render/renderer.h"
#include "host/render/sprite_renderer.h"
#include "host/render/texture_memory.h"
#include "host/resources/asset_loader.h"
#include "host/routine/routine.h"
#include "host/tween/tween.h"
#include "host/ui/canvas.h"
#include "host/ui/event_system.h"
#include "host/ui/graphic.h"
#ifdef __EMSCRIPTEN__
#include "host/platform/web/browser_loop.h"
#endif

namespace host {
namespace {
bool g_windowHidden = false;
bool g_frameStats = false;
bool g_loadOnWorkers = true;
int g_seenLoads = 0;
FramePacer g_pacer;
double g_restAfter = 60;
bool g_pacing = false;       // the windowed loop is running
bool g_drawnThisStep = false;
double g_artWaitSince = -1; // when the frames began waiting for art that is still decoding

// Per step, the main thread's share of the asset loader: adopting decoded art and uploading it.
constexpr double kUploadBudgetMs = 6.0;
// A frame that draws art still decoding is held back (the one before stays on screen) this long at
// most; then it is shown as it is.
constexpr double kArtWaitSeconds = 0.25;
// Before the first frame nothing is on screen to keep: the window waits longer for its art rather
// than show the home screen without its pictures.
constexpr double kFirstFrameArtWaitSeconds = 2.0;
bool g_shownAny = false; // the windowed loop has presented a frame
// The scene left freed its pictures and sounds, but the allocator keeps the free pages it holds
// among those in use: a while after a scene change, once the new scene's entrance is under way,
// the windowed loop hands them back in a wait between frames (some 8 ms).
constexpr int kTrimAfterSteps = 40;
int g_trimAfterSteps = 0; // 0: nothing to hand back
// In a step that draws nothing, once the first frame is on screen, the windowed loop decodes sounds
// wanted later for about this long (one at least): a scene's effects are then ready before it starts.
constexpr double kSoundWarmUpMs = 2.0;

// Resting, when the next routine, delayed call or tween is due (0: one looks every frame).
double SecondsUntilDue() {
    if (!g_pacer.resting(Time::unscaledTime())) return 0;
    return std::min(Routines::SecondsUntilDue(), Tween::SecondsUntilDue());
}

void PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
        case SDL_KEYDOWN:
        case SDL_CONTROLLERBUTTONDOWN:
            // A press may sound: a device closed at rest opens before the step that plays it.
            if (g_pacing) Audio::Prepare();
            g_pacer.Input(Time::unscaledTime());
            break;
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERAXISMOTION: g_pacer.Input(Time::unscaledTime()); break;
        case SDL_WINDOWEVENT: // exposed, resized, shown: paint again, all of it
            g_pacer.ForceNext();
            Renderer::RepaintAll();
            break;
        }
        HandleSdlEvent(e);
    }
}
} // namespace

bool Engine::Init(const Options& o) {
    Application::SetHeadless(o.headless);
    g_frameStats = o.frameStats;
    g_loadOnWorkers = o.loadOnWorkers;
    g_restAfter = o.restAfterSeconds;
    if (o.headless) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::Error(std::string("Couldn't start SDL: ") + SDL_GetError());
        return false;
    }
    Renderer::Options ro;
    ro.headless = o.headless;
    ro.repaintChanges = !o.headless;
    ro.width = o.width;
    ro.height = o.height;
    ro.fullscreen = o.fullscreen;
    ro.vsync = o.vsync;
    if (!Renderer::Init(ro)) return false;
    Fonts::Init();
    Audio::Init(o.silent || o.headless);
    // Muted, every sound is at no volume: none reaches the mixer, whose device then rests. A
    // headless run keeps the volume, so its mixer holds what a player's would.
    if (o.silent) Audio::masterVolume = 0;
    // Gamepads are welcome, not needed: without the subsystem the game plays on.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) OpenGamepads();
    else Log::Warning(std::string("No gamepads: ") + SDL_GetError());
    return true;
}

void Engine::Shutdown() {
    if (g_frameStats) std::fprintf(stderr, "%s\n", FrameStats::Summary().c_str());
    AssetLoader::Shutdown();
    Lifecycle::BroadcastQuit();
    ads::AdNetwork::Install(nullptr);
    SceneManager::UnloadAll();
    Routines::Clear();
    Tween::Clear();
    Audio::Shutdown();
    Texture::ClearCache();
    Fonts::Shutdown();
    Renderer::Shutdown();
    CloseGamepads();
    SDL_Quit();
}

void Engine::Frame(bool draw) {
    Uint64 t0 = SDL_GetPerformanceCounter();
    Step(draw, draw);
    FrameStats::Record(static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
                           static_cast<double>(SDL_GetPerformanceFrequency()),
                       draw);
}

void Engine::Step(bool build, bool submit) {
    Time::Step(Time::kFixedStep);
    if (AssetLoader::threaded()) AssetLoader::Deliver(kUploadBudgetMs);
    Input::BeginFrame();
    UiSystem::LayoutAll();
    EventSystem::Process();
    // Ad events reach the game here, on the main thread, before the components' Update.
    ads::AdNetwork::PollInstalled();
    Lifecycle::RunStarts();
    // Completions of the game services land here, on the main thread, before the frame's routines.
    GameServices::PollCurrent();
    Lifecycle::RunUpdates();
    Routines::RunFrameStep();
    Tween::Update();
    Lifecycle::RunLateUpdates();
    Audio::Update();
    if (build) BuildFrame();
    // The windowed loop sends a frame only when it differs from the one shown; either way before
    // anything it draws from can be destroyed below.
    g_drawnThisStep = false;
    if (build && !submit && g_pacing) {
        const double now = Time::unscaledTime();
        if (Renderer::drawsWaitingForArt() == 0)
            g_artWaitSince = -1;
        else if (g_artWaitSince < 0)
            g_artWaitSince = now;
        const double artWait = g_shownAny ? kArtWaitSeconds : kFirstFrameArtWaitSeconds;
        if (g_artWaitSince >= 0 && now - g_artWaitSince < artWait) {
            // Art of this frame is still on its way: keep the last picture rather than show holes,
            // and look again next step.
            g_pacer.ForceNext();
        } else {
            Renderer::Signature sig = Renderer::signature();
            submit = g_drawnThisStep = g_pacer.Decide({sig.main, sig.ambient}, now);
        }
    }
    if (submit) Renderer::Submit();
    Routines::RunEndOfFrame();
    Lifecycle::ProcessDestroyQueue();
    Lifecycle::CollectGarbage();
    // A scene was left: its art goes unless the new scene (or the way back) uses it.
    if (SceneManager::loadCount() != g_seenLoads) {
        g_seenLoads = SceneManager::loadCount();
        Texture::TrimCache();
        Renderer::DropKeptPictures();
        g_trimAfterSteps = kTrimAfterSteps;
        Texture::SceneShown(SceneManager::GetActiveScene()->name());
        g_pacer.Input(Time::unscaledTime()); // a new screen's entrance plays at the full rate
    }
    TextureMemory::Sample(SceneManager::GetActiveScene()->name());
}

void Engine::BuildFrame() {
    UiSystem::LayoutAll();
    Renderer::BeginFrame(letterboxColor);
    WorldRenderer::DrawAll();
    UiSystem::DrawAll();
}

void Engine::Draw() {
    BuildFrame();
    Renderer::Submit();
}

bool Engine::SaveScreenshot(const std::string& path) {
    Draw();
    return Renderer::SaveScreenshot(path);
}

void Engine::PumpEvents() { PollEvents(); }

void Engine::SimulateBackground(bool paused) {
    g_windowHidden = paused;
    Lifecycle::BroadcastPause(paused);
}

bool Engine::PacedStep(bool build) {
    const bool resting = g_pacer.resting(Time::unscaledTime());
    Lifecycle::SetAmbientPaused(resting);
    Tween::SetAmbientPaused(resting);
    const Uint64 t0 = SDL_GetPerformanceCounter();
    Step(build, false);
    FrameStats::Record(static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
                           static_cast<double>(SDL_GetPerformanceFrequency()),
                       g_drawnThisStep);
    return g_drawnThisStep;
}

void Engine::RunWindowed(const std::function<void()>& afterFrame) {
    const double step = Time::kFixedStep;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    auto ms = [freq](Uint64 from, Uint64 to) { return static_cast<double>(to - from) * 1000.0 / static_cast<double>(freq); };
    Renderer::SetRecording(true);
    g_pacing = true;
    FramePacer::Settings pacing;
    pacing.restAfterSeconds = g_restAfter;
    g_pacer = FramePacer(pacing);
    g_pacer.Input(Time::unscaledTime());
#ifdef __EMSCRIPTEN__
    // In a page the browser owns the loop and calls back once per animation frame. A frame like the
    // one shown is not drawn again (the canvas keeps showing it), which spares a phone's battery.
    BrowserLoop::Run({PollEvents, [] { return g_windowHidden; }, &Engine::PacedStep, afterFrame});
#endif
    Uint64 last = SDL_GetPerformanceCounter();
    double acc = step; // draw the first frame at once
    while (!Application::quitRequested()) {
        PollEvents();
        Uint64 now = SDL_GetPerformanceCounter();
        acc += static_cast<double>(now - last) / static_cast<double>(freq);
        last = now;
        // Idle or resting, wake for a batch of steps at a time; input wakes the loop at once.
        // Decoded art waiting to be handed over, and sounds waiting to be decoded, keep the loop
        // at the full rate.
        const bool chores = AssetLoader::pending() > 0 || (g_shownAny && AudioClip::warming() > 0);
        const int batch = chores ? 1 : g_pacer.stepsPerWake(Time::unscaledTime(), SecondsUntilDue());
        // After a long stall (a drag of the window, a breakpoint) drop the backlog: at most 4 steps
        // beyond the batch.
        acc = std::min(acc, step * std::max(4, batch));
        int steps = static_cast<int>(acc / step);
        if (steps < batch || g_windowHidden) {
            // Nothing moves: a device with nothing to play for a while is let go.
            if (batch > 1 || g_windowHidden) Audio::Rest();
            double wait = g_windowHidden ? 0.010 : (batch - acc / step) * step;
#ifdef __GLIBC__
            if (g_trimAfterSteps == 1) {
                g_trimAfterSteps = 0;
                malloc_trim(0);
                continue; // the wait is shorter now
            }
#endif
            // Rounded up: a wake a little early would find the batch one step short and sleep again.
            SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(wait * 1000.0))));
            if (!g_windowHidden || steps == 0) continue;
        }
        // While the player rests the ambient looks hold still.
        bool resting = g_pacer.resting(Time::unscaledTime());
        Lifecycle::SetAmbientPaused(resting);
        Tween::SetAmbientPaused(resting);
        for (int i = 0; i < steps && !Application::quitRequested(); ++i) {
            Uint64 t0 = SDL_GetPerformanceCounter();
            bool lastStep = i == steps - 1;
            Step(lastStep && !g_windowHidden, false);
            acc -= step;
            if (g_trimAfterSteps > 1) --g_trimAfterSteps;
            if (g_drawnThisStep) {
                Renderer::Present();
                if (!Renderer::drewWhole()) FrameStats::CountDrawnInPart();
            }
            const bool shownBefore = g_shownAny; // sounds warm up from the step after the first frame
            if (g_drawnThisStep) g_shownAny = true;
            // Art decodes on workers from the first frame shown on (earlier when the game starts
            // its first pictures decoding during start-up); headless runs and scripts keep
            // decoding in place, frame for frame as before.
            if (g_drawnThisStep && g_loadOnWorkers && !AssetLoader::threaded())
                AssetLoader::SetThreaded(true);
            // Only in a step whose frame was not drawn: a long effect takes 12 ms to decode.
            if (shownBefore && !g_drawnThisStep && AudioClip::warming() > 0)
                AudioClip::WarmUp(kSoundWarmUpMs);
            FrameStats::Record(ms(t0, SDL_GetPerformanceCounter()), g_drawnThisStep);
            if (afterFrame) afterFrame();
        }
        int fps = Application::targetFrameRate();
        if (fps > 0 && fps < 60) SDL_Delay(static_cast<Uint32>(1000 / fps - 1000 / 60));
    }
    Lifecycle::SetAmbientPaused(false);
    Tween::SetAmbientPaused(false);
    Renderer::SetRecording(false);
    AssetLoader::SetThreaded(false);
    g_pacing = false;
}

} // namespace host

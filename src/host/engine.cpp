#include "host/engine.h"

#include <SDL.h>

#include <algorithm>

#include "host/audio/audio.h"
#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/input/input.h"
#include "host/platform/ad_network.h"
#include "host/platform/application.h"
#include "host/platform/game_services.h"
#include "host/render/renderer.h"
#include "host/render/sprite_renderer.h"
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

Vector2 ToScreen(int wx, int wy) {
    Rect vp = Renderer::viewport();
    // Window pixels may differ from renderer pixels on high-DPI displays.
    int ww = 0, wh = 0, rw = 0, rh = 0;
    if (Renderer::window()) SDL_GetWindowSize(Renderer::window(), &ww, &wh);
    if (Renderer::native()) SDL_GetRendererOutputSize(Renderer::native(), &rw, &rh);
    float kx = ww > 0 ? static_cast<float>(rw) / ww : 1.0f, ky = wh > 0 ? static_cast<float>(rh) / wh : 1.0f;
    float x = wx * kx - vp.x, y = wy * ky - vp.y;
    return {x, vp.height - y};
}

void PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: Application::Quit(); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Input::PointerDown(ToScreen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Input::PointerUp(ToScreen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::PointerMove(ToScreen(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (e.tfinger.fingerId != 0 && e.type != SDL_FINGERMOTION) break;
            int ww = 0, wh = 0;
            SDL_GetWindowSize(Renderer::window(), &ww, &wh);
            Vector2 p = ToScreen(static_cast<int>(e.tfinger.x * ww), static_cast<int>(e.tfinger.y * wh));
            if (e.type == SDL_FINGERDOWN) Input::PointerDown(p);
            else if (e.type == SDL_FINGERUP) Input::PointerUp(p);
            else Input::PointerMove(p);
            break;
        }
        case SDL_MOUSEWHEEL: Input::Scroll(static_cast<float>(e.wheel.y)); break;
        case SDL_TEXTINPUT: Input::TextTyped(e.text.text); break;
        case SDL_KEYDOWN:
            // Held down, Backspace deletes on; every other key counts once.
            if (e.key.keysym.sym == SDLK_BACKSPACE) {
                Input::KeyDown(Key::Backspace);
                break;
            }
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) Input::KeyDown(Key::Enter);
            if (e.key.keysym.sym == SDLK_TAB) Input::KeyDown(Key::Tab);
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) Input::KeyDown(Key::Escape);
            else if (e.key.keysym.sym == SDLK_F12) Input::KeyDown(Key::F12);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: Renderer::UpdateViewport(); break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                if (!g_windowHidden) Engine::SimulateBackground(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                if (g_windowHidden) Engine::SimulateBackground(false);
                break;
            }
            break;
        }
    }
}
} // namespace

bool Engine::Init(const Options& o) {
    Application::SetHeadless(o.headless);
    if (o.headless) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::Error(std::string("Couldn't start SDL: ") + SDL_GetError());
        return false;
    }
    Renderer::Options ro;
    ro.headless = o.headless;
    ro.width = o.width;
    ro.height = o.height;
    ro.fullscreen = o.fullscreen;
    ro.vsync = o.vsync;
    if (!Renderer::Init(ro)) return false;
    Fonts::Init();
    Audio::Init(o.silent || o.headless);
    return true;
}

void Engine::Shutdown() {
    Lifecycle::BroadcastQuit();
    ads::AdNetwork::Install(nullptr);
    SceneManager::UnloadAll();
    Routines::Clear();
    Tween::Clear();
    Audio::Shutdown();
    Texture::ClearCache();
    Fonts::Shutdown();
    Renderer::Shutdown();
    SDL_Quit();
}

void Engine::Frame(bool draw) {
    Time::Step(Time::kFixedStep);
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
    if (draw) Draw();
    Routines::RunEndOfFrame();
    Lifecycle::ProcessDestroyQueue();
    Lifecycle::CollectGarbage();
}

void Engine::Draw() {
    UiSystem::LayoutAll();
    Renderer::BeginFrame(letterboxColor);
    WorldRenderer::DrawAll();
    UiSystem::DrawAll();
}

bool Engine::SaveScreenshot(const std::string& path) {
    Draw();
    return Renderer::SaveScreenshot(path);
}

void Engine::SimulateBackground(bool paused) {
    g_windowHidden = paused;
    Lifecycle::BroadcastPause(paused);
}

void Engine::RunWindowed(const std::function<void()>& afterFrame) {
#ifdef __EMSCRIPTEN__
    // In a page the browser owns the loop and calls back once per animation frame.
    BrowserLoop::Run({PollEvents, [] { return g_windowHidden; }, afterFrame});
#endif
    const double step = Time::kFixedStep;
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double acc = step; // draw the first frame at once
    while (!Application::quitRequested()) {
        PollEvents();
        Uint64 now = SDL_GetPerformanceCounter();
        acc += static_cast<double>(now - last) / static_cast<double>(freq);
        last = now;
        // After a long stall (a drag of the window, a breakpoint) drop the backlog: at most 4 steps.
        acc = std::min(acc, step * 4);
        int steps = static_cast<int>(acc / step);
        if (steps == 0) {
            SDL_Delay(1);
            continue;
        }
        for (int i = 0; i < steps && !Application::quitRequested(); ++i) {
            bool last_step = i == steps - 1;
            Frame(last_step && !g_windowHidden);
            acc -= step;
            if (afterFrame) afterFrame();
        }
        if (!g_windowHidden) Renderer::Present();
        else SDL_Delay(10);
        int fps = Application::targetFrameRate();
        if (fps > 0 && fps < 60) SDL_Delay(static_cast<Uint32>(1000 / fps - 1000 / 60));
    }
}

} // namespace host

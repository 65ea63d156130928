// What a page's scripts may ask the running game: where its objects are on the page. The browser
// tests tap the game through real touch events at these places, as a player's finger would.

#include <emscripten.h>

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cmath>
#include <string>

#include "host/core/object.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/engine.h"
#include "host/json/json_writer.h"
#include "host/platform/web/browser_loop.h"
#include "host/render/camera.h"
#include "host/render/renderer.h"
#include "host/render/sprite_renderer.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"

namespace host {
namespace {

Canvas* CanvasOf(GameObject* o) {
    for (; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

// A point of the game view (pixels, origin bottom-left) in CSS pixels of the page's canvas.
Vector2 ToPage(Vector2 screen) {
    Rect vp = Renderer::viewport();
    int ww = 0, wh = 0, rw = 0, rh = 0;
    SDL_GetWindowSize(Renderer::window(), &ww, &wh);
    SDL_GetRendererOutputSize(Renderer::native(), &rw, &rh);
    float kx = rw > 0 ? static_cast<float>(ww) / rw : 1.0f, ky = rh > 0 ? static_cast<float>(wh) / rh : 1.0f;
    return {(vp.x + screen.x) * kx, (vp.y + vp.height - screen.y) * ky};
}

std::string Number(float v) {
    return std::to_string(static_cast<int>(std::lround(v)));
}

} // namespace
} // namespace host

// Every active object that is drawn, as [{"name","path","x","y","w","h"}] in CSS pixels of the
// canvas (x, y the centre). The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* maskfall_page_objects() {
    using namespace host;
    static std::string out;
    out = "[";
    Camera* camera = Camera::main();
    SceneManager::ForEachObject([&](GameObject* o) {
        if (!o->activeInHierarchy() || o->isDestroyed()) return;
        Vector2 centre, size;
        if (auto* rt = o->GetComponent<RectTransform>()) {
            Canvas* canvas = CanvasOf(o);
            if (!canvas) return;
            Rect r = rt->rect();
            Vector2 a = ToPage(canvas->CanvasToScreen(rt->localToCanvas().Apply({r.x, r.y})));
            Vector2 b =
                ToPage(canvas->CanvasToScreen(rt->localToCanvas().Apply({r.x + r.width, r.y + r.height})));
            centre = {(a.x + b.x) / 2, (a.y + b.y) / 2};
            size = {std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        } else if (o->GetComponent<SpriteRenderer>() && camera) {
            centre = ToPage(camera->WorldToScreenPoint(o->transform.position()).xy());
        } else {
            return;
        }
        std::string path = o->name;
        for (GameObject* p = o->parent(); p; p = p->parent())
            path = p->name + "/" + path;
        if (out.size() > 1) out += ",";
        out += "{\"name\":" + json::Quote(o->name) + ",\"path\":" + json::Quote(path) +
               ",\"x\":" + Number(centre.x) + ",\"y\":" + Number(centre.y) + ",\"w\":" + Number(size.x) +
               ",\"h\":" + Number(size.y) + "}";
    });
    out += "]";
    return out.c_str();
}

// Runs `steps` whole frames back to back, each drawn and presented, and returns the milliseconds
// they took: the benchmark page's measure of how many steps a second the browser could run. WebGL
// only queues the drawing; waiting for it to finish counts the graphics processor's share too.
extern "C" EMSCRIPTEN_KEEPALIVE double maskfall_bench_steps(int steps) {
    const double start = emscripten_get_now();
    for (int i = 0; i < steps; ++i) {
        host::Engine::Frame(true);
        host::Renderer::Present();
        SDL_RenderFlush(host::Renderer::native());
        glFinish();
    }
    return emscripten_get_now() - start;
}

// The steps run so far: the benchmark counts them over a few seconds of the page's own loop.
extern "C" EMSCRIPTEN_KEEPALIVE double maskfall_frame_count() {
    return static_cast<double>(host::Time::frameCount());
}

// The frames sent to the page so far: fewer than the steps when the picture holds still.
extern "C" EMSCRIPTEN_KEEPALIVE double maskfall_presented_count() {
    return static_cast<double>(host::BrowserLoop::presented());
}

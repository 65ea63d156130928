/*
 * Turns pointer, key, wheel and text events into a state that holds still for a whole frame, and
 * finds the collider under a point. The event methods only append to a queue; BeginFrame clears
 * the last frame's one-frame answers and then applies the queue in order, so the getters must be
 * read after it. The held button, the pointer position and the keys-or-pointer mode carry over
 * from frame to frame.
 */
#include "host/input/input.h"

#include <SDL.h>

#include <cmath>
#include <deque>

#include "host/core/scene.h"
#include "host/render/sprite_renderer.h"

namespace host {
namespace {
struct Event {
    enum Kind { Down, Move, Up, KeyPress, Wheel, Text } kind;
    Vector2 pos;
    Key key = Key::Escape;
    float amount = 0;
    std::string text = {};
    // Set for a press made on behalf of the keys, which must not switch usingKeys off.
    bool keyed = false;
};
struct InputState {
    std::deque<Event> queue;
    bool held = false, down = false, up = false;
    Vector2 pos;
    std::set<int> keysDown;
    float scroll = 0;
    bool keysCaptured = false;
    std::string typed;
    bool releasePending = false;
    bool usingKeys = false;
    bool textInput = false;
};
InputState& IS() {
    static InputState s;
    return s;
}
} // namespace

bool Input::GetMouseButtonDown(int b) { return b == 0 && IS().down; }
bool Input::GetMouseButton(int b) { return b == 0 && IS().held; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && IS().up; }
Vector2 Input::mousePosition() { return IS().pos; }
bool Input::GetKeyDown(Key k) { return !IS().keysCaptured && IS().keysDown.count(static_cast<int>(k)) > 0; }
void Input::SetKeysCaptured(bool captured) {
    IS().keysCaptured = captured;
    // A new capture, or an explicit end, cancels a release still waiting; otherwise BeginFrame
    // would take the keys from an overlay that has just claimed them.
    IS().releasePending = false;
}
void Input::ReleaseKeysNextFrame() { IS().releasePending = true; }
bool Input::keysCaptured() { return IS().keysCaptured; }
bool Input::GetCapturedKeyDown(Key k) { return IS().keysDown.count(static_cast<int>(k)) > 0; }
float Input::scrollDelta() { return IS().scroll; }
const std::string& Input::typedText() { return IS().typed; }
bool Input::textInputActive() { return IS().textInput; }
void Input::SetTextInputActive(bool active) {
    IS().textInput = active;
    // Without SDL's video subsystem just the flag changes, so textInputActive still answers
    // correctly in such a run.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}
void Input::TextTyped(const std::string& utf8) { IS().queue.push_back({Event::Text, {}, Key::Escape, 0, utf8}); }
bool Input::usingKeys() { return IS().usingKeys; }

void Input::PointerDown(Vector2 p) { IS().queue.push_back({Event::Down, p}); }
void Input::KeyedPointerDown(Vector2 p) { IS().queue.push_back({Event::Down, p, Key::Escape, 0, {}, true}); }
void Input::PointerMove(Vector2 p) { IS().queue.push_back({Event::Move, p}); }
void Input::PointerUp(Vector2 p) { IS().queue.push_back({Event::Up, p}); }
void Input::KeyDown(Key k) { IS().queue.push_back({Event::KeyPress, {}, k}); }
void Input::Scroll(float lines) { IS().queue.push_back({Event::Wheel, {}, Key::Escape, lines}); }

void Input::BeginFrame() {
    auto& s = IS();
    s.down = s.up = false;
    s.keysDown.clear();
    // Runs after the old keys are cleared and before new ones are applied: the closing key is
    // gone, and this frame's keys reach GetKeyDown.
    if (s.releasePending) s.keysCaptured = s.releasePending = false;
    s.scroll = 0;
    s.typed.clear();
    // A press and its release in one frame would cancel out: keep the release for the next frame.
    while (!s.queue.empty()) {
        Event e = s.queue.front();
        if (e.kind == Event::Up && s.down) break;
        // Down, Up, Down queued together take three frames. Whatever stands behind the event that
        // stops the loop waits too, which keeps the order.
        if (e.kind == Event::Down && s.up) break;
        s.queue.pop_front();
        switch (e.kind) {
        // A pointer press ends the keys mode; a keyed one leaves it as it was.
        case Event::Down: s.down = true, s.held = true, s.pos = e.pos, s.usingKeys = s.usingKeys && e.keyed; break;
        case Event::Move: s.pos = e.pos; break;
        case Event::Up:
            // A release with no press before it moves the pointer but reports no button up.
            if (s.held) s.up = true;
            s.held = false, s.pos = e.pos;
            break;
        case Event::KeyPress:
            s.keysDown.insert(static_cast<int>(e.key));
            // Escape, F12 and Backspace leave the mode alone, so they do not bring up the focus
            // ring.
            if (e.key != Key::Escape && e.key != Key::F12 && e.key != Key::Backspace) s.usingKeys = true;
            break;
        case Event::Wheel: s.scroll += e.amount; break;
        case Event::Text: s.typed += e.text; break;
        }
    }
}

void Input::Reset() { IS() = InputState{}; }

bool BoxCollider2D::OverlapPoint(Vector2 w) const {
    Vector3 s = transform().lossyScale();
    Vector3 center = transform().position();
    center.x += offset.x * s.x;
    center.y += offset.y * s.y;
    // The absolute value keeps a mirrored object hittable: size 1 at scale -2 gives a half width
    // of 1. Rotation is not considered, and the edges count as inside.
    float hw = std::fabs(size.x * s.x) / 2, hh = std::fabs(size.y * s.y) / 2;
    return std::fabs(w.x - center.x) <= hw && std::fabs(w.y - center.y) <= hh;
}

Collider2DHit Physics2D::OverlapPoint(Vector2 w) {
    Collider2DHit best;
    int bestOrder = 0;
    SceneManager::ForEachActiveObject([&](GameObject* o) {
        auto* col = o->GetComponent<BoxCollider2D>();
        if (!col || !col->enabled() || !col->OverlapPoint(w)) return;
        auto* sr = o->GetComponent<WorldDrawable>();
        // The layer outweighs the order within it: layer 2, order 5 gives 200005. This holds while
        // orders stay well below 100000 in size. An object without a drawable gets a very low
        // rank.
        int order = sr ? sr->sortingLayer * 100000 + sr->sortingOrder : -1000000;
        // On a tie the object visited later replaces the earlier one.
        if (!best || order >= bestOrder) best = {o, col}, bestOrder = order;
    });
    return best;
}

} // namespace host

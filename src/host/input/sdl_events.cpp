/*
 * Translates SDL events into the game's own pointer, keys, scrolling and text, and into quit,
 * viewport and background notices. HandleSdlEvent is the single entry; it converts positions to
 * the game view and hands the results to Input, where they wait for the next BeginFrame.
 * Remembered between events are the primary finger, the open pads, which sticks are pushed and
 * whether the app is in the background. The Push functions put made-up events on SDL's queue, so
 * scripted input takes the same path as real input once the queue is pumped.
 */
#include "host/input/sdl_events.h"

#include <SDL.h>

#include <cmath>
#include <map>
#include <optional>

#include "host/engine.h"
#include "host/input/input.h"
#include "host/platform/application.h"
#include "host/render/renderer.h"

namespace host {
namespace {
// The primary finger: the one that touched first while no other was down. SDL gives finger ids
// that are arbitrary numbers, so the first is remembered rather than assumed to be 0.
std::optional<SDL_FingerID> g_primaryFinger;
// The last state passed on to the engine, used to drop repeated notices.
bool g_background = false;

// Open controllers by instance id, the id that SDL's removal, button and axis events carry. The
// map owns the handles: ClosePad and CloseGamepads close them.
std::map<SDL_JoystickID, SDL_GameController*>& Pads() {
    static std::map<SDL_JoystickID, SDL_GameController*> pads;
    return pads;
}

// A stick pushed past this (of 32767) is one press of its direction; it must come back under the
// lower mark before it presses again, so a held stick does not repeat.
constexpr int kStickPress = 16000;
constexpr int kStickRelease = 8000;
// Whether each axis of the left stick is currently pushed, kept apart so that a diagonal push
// gives one press per axis.
struct StickState {
    bool x = false, y = false;
};
std::map<SDL_JoystickID, StickState>& Sticks() {
    static std::map<SDL_JoystickID, StickState> sticks;
    return sticks;
}

// Window pixels to the game view's screen pixels (origin bottom-left). Headless runs have no window:
// their coordinates are the renderer's own.
Vector2 WindowToScreen(float wx, float wy) {
    Rect vp = Renderer::viewport();
    int ww = 0, wh = 0, rw = 0, rh = 0;
    if (Renderer::window()) SDL_GetWindowSize(Renderer::window(), &ww, &wh);
    if (Renderer::native()) SDL_GetRendererOutputSize(Renderer::native(), &rw, &rh);
    // Window pixels may differ from renderer pixels on high-DPI displays.
    float kx = ww > 0 && rw > 0 ? static_cast<float>(rw) / ww : 1.0f;
    float ky = wh > 0 && rh > 0 ? static_cast<float>(rh) / wh : 1.0f;
    // The viewport's offset is taken off after scaling, since it is in renderer pixels. With a 540
    // wide window on a 1080 wide output, window x 100 becomes 200 before the offset.
    float x = wx * kx - vp.x, y = wy * ky - vp.y;
    // SDL counts y downwards from the top, so the top edge of the view becomes vp.height and the
    // bottom edge 0.
    return {x, vp.height - y};
}

// A finger's normalised position in window pixels.
Vector2 FingerToScreen(float fx, float fy) {
    int ww = 0, wh = 0;
    if (Renderer::window()) SDL_GetWindowSize(Renderer::window(), &ww, &wh);
    if (ww <= 0 || wh <= 0) {
        Rect vp = Renderer::viewport();
        // With no window size to go by, the whole area is taken as the viewport plus equal bars on
        // both sides. For a 540 x 960 viewport without bars, a finger at (0.5, 0.25) is at (270,
        // 240), which ends up as (270, 720) on the screen.
        ww = static_cast<int>(vp.width + 2 * vp.x), wh = static_cast<int>(vp.height + 2 * vp.y);
    }
    return WindowToScreen(fx * static_cast<float>(ww), fy * static_cast<float>(wh));
}

void SetBackground(bool background) {
    // Minimising a window can send both a minimised and a focus-lost event; the engine must hear
    // of one change, not two.
    if (background == g_background) return;
    g_background = background;
    Engine::SimulateBackground(background);
}

void HandleKey(const SDL_KeyboardEvent& key) {
    // Held down, Backspace deletes on; every other key counts once.
    if (key.keysym.sym == SDLK_BACKSPACE) {
        Input::KeyDown(Key::Backspace);
        return;
    }
    if (key.repeat) return;
    // While a text field takes typing, the keys that type (space, letters, arrows) are its own.
    const bool typing = Input::textInputActive();
    // Escape, Enter, Tab and F12 get through even while a field takes typing.
    switch (key.keysym.sym) {
    case SDLK_ESCAPE:
    // Android's back button acts as Escape.
    case SDLK_AC_BACK: Input::KeyDown(Key::Escape); break;
    case SDLK_F12: Input::KeyDown(Key::F12); break;
    case SDLK_UP: if (!typing) Input::KeyDown(Key::Up); break;
    case SDLK_DOWN: if (!typing) Input::KeyDown(Key::Down); break;
    case SDLK_LEFT: if (!typing) Input::KeyDown(Key::Left); break;
    case SDLK_RIGHT: if (!typing) Input::KeyDown(Key::Right); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: Input::KeyDown(Key::Enter); break;
    case SDLK_SPACE: if (!typing) Input::KeyDown(Key::Space); break;
    case SDLK_TAB: Input::KeyDown((key.keysym.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab); break;
    case SDLK_p: if (!typing) Input::KeyDown(Key::Pause); break;
    default: break;
    }
}

// The pad that sent the button is not looked at, so several open pads all drive the same game. Key
// repeat does not arise here, as SDL sends one event per press.
void HandlePadButton(const SDL_ControllerButtonEvent& button) {
    switch (button.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: Input::KeyDown(Key::Up); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Input::KeyDown(Key::Down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Input::KeyDown(Key::Left); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Input::KeyDown(Key::Right); break;
    case SDL_CONTROLLER_BUTTON_A: Input::KeyDown(Key::Enter); break;
    case SDL_CONTROLLER_BUTTON_B: Input::KeyDown(Key::Escape); break;
    case SDL_CONTROLLER_BUTTON_START: Input::KeyDown(Key::Pause); break;
    default: break;
    }
}

void HandlePadAxis(const SDL_ControllerAxisEvent& axis) {
    const bool horizontal = axis.axis == SDL_CONTROLLER_AXIS_LEFTX;
    // The right stick and the triggers are ignored.
    if (!horizontal && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    // A reference into the map, so the changes below are remembered for this stick; the entry is
    // made on first use with both axes at rest.
    bool& pushed = horizontal ? Sticks()[axis.which].x : Sticks()[axis.which].y;
    const int value = axis.value;
    // Values 17000, 12000, 17000 give one press, as 12000 is not below the release mark. Only
    // after a value such as 7000 can the next push count. Swinging straight from one side to the
    // other without a reading near the centre gives no second press.
    if (!pushed && std::abs(value) > kStickPress) {
        pushed = true;
        if (horizontal) Input::KeyDown(value < 0 ? Key::Left : Key::Right);
        else Input::KeyDown(value < 0 ? Key::Up : Key::Down);
    } else if (pushed && std::abs(value) < kStickRelease) {
        pushed = false;
    }
}

// Takes a device index, which is a position in SDL's current list and can change as devices come
// and go. The pad is therefore filed under its instance id, which stays the same while it is
// connected.
void OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // A pad may be reported twice, by OpenGamepads at the start and by SDL's device-added
        // event. SDL counts the opens of one controller, so the extra one is given back here and
        // the first stays valid.
        if (!Pads().contains(id)) Pads()[id] = pad;
        else SDL_GameControllerClose(pad);
    }
}

// Takes an instance id, unlike OpenPad. An id that was never opened is harmless: nothing is found
// to close.
void ClosePad(SDL_JoystickID id) {
    if (auto it = Pads().find(id); it != Pads().end()) {
        SDL_GameControllerClose(it->second);
        Pads().erase(it);
    }
    // Forgets a stick that was still pushed when its pad went away.
    Sticks().erase(id);
}
} // namespace

void OpenGamepads() {
    // If SDL reports an error as a negative count, the loop does not run.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
}

void CloseGamepads() {
    // The handles are closed before the map is cleared, since it holds the only record of them.
    for (auto& [id, pad] : Pads()) SDL_GameControllerClose(pad);
    Pads().clear();
    Sticks().clear();
}

void HandleSdlEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: Application::Quit(); break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL also sends mouse events made from touches. They are skipped here and in the two
        // cases below, because the finger events already report the same touch and it would count
        // twice.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            Input::PointerDown(WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            Input::PointerUp(WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            Input::PointerMove(WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_FINGERDOWN:
        if (g_primaryFinger) break; // a second finger: ignored until the first lifts
        g_primaryFinger = e.tfinger.fingerId;
        Input::PointerDown(FingerToScreen(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        // With no primary finger the optional is empty and equals no id, so stray motion is
        // dropped.
        if (g_primaryFinger == e.tfinger.fingerId) Input::PointerMove(FingerToScreen(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (g_primaryFinger != e.tfinger.fingerId) break;
        // Cleared so that the next finger to touch down becomes the primary one. A second finger
        // already resting on the screen does not take over; it has to lift and touch again.
        g_primaryFinger.reset();
        Input::PointerUp(FingerToScreen(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_MOUSEWHEEL: Input::Scroll(static_cast<float>(e.wheel.y)); break;
    case SDL_TEXTINPUT: Input::TextTyped(e.text.text); break;
    case SDL_KEYDOWN: HandleKey(e.key); break;
    // For this event the field holds a device index; for the removal below it holds an instance
    // id.
    case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN: HandlePadButton(e.cbutton); break;
    case SDL_CONTROLLERAXISMOTION: HandlePadAxis(e.caxis); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        // The viewport is worked out anew at once, so pointer events later in the queue are
        // converted with the new size.
        case SDL_WINDOWEVENT_SIZE_CHANGED: Renderer::UpdateViewport(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        // Losing the focus counts as going to the background even while the window stays visible.
        case SDL_WINDOWEVENT_FOCUS_LOST: SetBackground(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetBackground(false); break;
        default: break;
        }
        break;
    default: break;
    }
}

// Queues a press and a release of a named key and returns false for an unknown name, with nothing
// queued. The press passes through HandleKey, so typing in a text field blocks the same keys as on
// a real keyboard.
bool PushKey(const std::string& name) {
    static const std::map<std::string, std::pair<SDL_Keycode, Uint16>> keys = {
        {"up", {SDLK_UP, 0}},         {"down", {SDLK_DOWN, 0}},   {"left", {SDLK_LEFT, 0}},
        {"right", {SDLK_RIGHT, 0}},   {"enter", {SDLK_RETURN, 0}}, {"space", {SDLK_SPACE, 0}},
        {"tab", {SDLK_TAB, 0}},       {"shift-tab", {SDLK_TAB, KMOD_LSHIFT}},
        {"escape", {SDLK_ESCAPE, 0}}, {"p", {SDLK_p, 0}},
    };
    auto it = keys.find(name);
    if (it == keys.end()) return false;
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        // Zeroed, so the repeat field is 0 and HandleKey does not drop the press.
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = it->second.first;
        e.key.keysym.mod = it->second.second;
        SDL_PushEvent(&e);
    }
    return true;
}

// Looks the name up among the buttons first, then among the stick directions, and returns false if
// neither has it. No pad needs to be connected: the events carry instance id 0 and the handlers do
// not check for an open pad.
bool PushPadButton(const std::string& name) {
    static const std::map<std::string, SDL_GameControllerButton> buttons = {
        {"a", SDL_CONTROLLER_BUTTON_A},           {"b", SDL_CONTROLLER_BUTTON_B},
        {"start", SDL_CONTROLLER_BUTTON_START},   {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN}, {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    };
    static const std::map<std::string, std::pair<SDL_GameControllerAxis, Sint16>> sticks = {
        {"stick-left", {SDL_CONTROLLER_AXIS_LEFTX, -32000}}, {"stick-right", {SDL_CONTROLLER_AXIS_LEFTX, 32000}},
        {"stick-up", {SDL_CONTROLLER_AXIS_LEFTY, -32000}},   {"stick-down", {SDL_CONTROLLER_AXIS_LEFTY, 32000}},
    };
    if (auto it = buttons.find(name); it != buttons.end()) {
        for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.cbutton.button = static_cast<Uint8>(it->second);
            e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&e);
        }
        return true;
    }
    if (auto it = sticks.find(name); it != sticks.end()) {
        // Pushed all the way, then let go.
        for (Sint16 value : {it->second.second, Sint16{0}}) {
            // For stick-left the values are -32000 and then 0: the first passes the press mark and
            // gives Left, the second falls below the release mark so that the same name works
            // again next time.
            SDL_Event e{};
            e.type = SDL_CONTROLLERAXISMOTION;
            e.caxis.axis = static_cast<Uint8>(it->second.first);
            e.caxis.value = value;
            SDL_PushEvent(&e);
        }
        return true;
    }
    return false;
}

// Queues one phase of a touch; x and y are fractions of the window, 0 to 1 from its top left, as
// SDL gives them. A full tap needs a Down and an Up with the same id, or the finger stays the
// primary one and later touches with other ids are ignored.
void PushFinger(FingerPhase phase, long long fingerId, float x, float y) {
    SDL_Event e{};
    e.type = phase == FingerPhase::Down ? SDL_FINGERDOWN : phase == FingerPhase::Up ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.fingerId = static_cast<SDL_FingerID>(fingerId);
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = phase == FingerPhase::Up ? 0.0f : 1.0f;
    SDL_PushEvent(&e);
}

} // namespace host

#pragma once
#include <string>
#include <set>

#include "host/core/math.h"
#include "host/core/object.h"

namespace host {

// Keys as the game reads them: the platform layer maps the keyboard and the gamepad onto these
// (arrows and the D-pad or left stick onto the four directions, Enter and the pad's A onto Enter, the
// pad's B onto Escape, P and the pad's Start onto Pause, Shift-Tab onto BackTab).
enum class Key {
    Escape = 27,
    Space = 32,
    Enter = 13,
    Backspace = 8,
    Tab = 9,
    BackTab = 0x100,
    Up,
    Down,
    Left,
    Right,
    Pause,
    F12 = 0x4000'0045
};

// Primary pointer (left mouse button or first touch) and keys, sampled once per frame. Positions
// are screen pixels of the game view, origin bottom-left. Tests and the script runner inject events.
class Input {
public:
    static bool GetMouseButtonDown(int button); // went down this frame (button 0 = primary)
    static bool GetMouseButton(int button);     // held
    static bool GetMouseButtonUp(int button);   // released this frame
    static Vector2 mousePosition();
    static bool GetKeyDown(Key key);
    static float scrollDelta(); // wheel, lines this frame (positive = up)
    // While an overlay owns the keys (a full-screen advert), GetKeyDown answers false to everyone
    // else, so the scene's back key stays quiet, and the overlay reads them with GetCapturedKeyDown.
    static void SetKeysCaptured(bool captured);
    // Ends the capture at the next frame, so the key that closed the overlay reaches nobody else.
    static void ReleaseKeysNextFrame();
    static bool keysCaptured();
    static bool GetCapturedKeyDown(Key key);
    // Text the player typed this frame (UTF-8), for the focused text field.
    static const std::string& typedText();
    // Asks the platform for text input (an on-screen keyboard on a phone) while a field has focus.
    static void SetTextInputActive(bool active);
    static bool textInputActive();
    // Whether the last thing the player used was a key or a gamepad button rather than the pointer
    // (the focus ring shows only then).
    static bool usingKeys();

    // Called by the platform layer and by injections; events take effect at the next BeginFrame.
    static void PointerDown(Vector2 screen);
    // A press made for the keys (the board cursor taps a cell): the player stays on the keys.
    static void KeyedPointerDown(Vector2 screen);
    static void PointerMove(Vector2 screen);
    static void PointerUp(Vector2 screen);
    static void KeyDown(Key key);
    static void Scroll(float lines);
    static void TextTyped(const std::string& utf8);
    static void BeginFrame(); // applies queued events to this frame's state
    static void Reset();
};

// A box collider in world units, centred on its object (offset and size before scaling).
class BoxCollider2D : public Component {
public:
    Vector2 size{1, 1};
    Vector2 offset{0, 0};
    bool OverlapPoint(Vector2 world) const;
};

struct Collider2DHit {
    GameObject* gameObject = nullptr;
    BoxCollider2D* collider = nullptr;
    explicit operator bool() const { return gameObject != nullptr; }
    const std::string& tag() const { return gameObject->tag; }
};

class Physics2D {
public:
    // The front-most enabled collider containing the point: highest sprite order wins, then the
    // object made last.
    static Collider2DHit OverlapPoint(Vector2 world);
};

} // namespace host

#pragma once
#include <functional>
#include <vector>

#include "host/core/math.h"
#include "host/core/object.h"
#include "host/core/single_instance.h"

namespace Vorlane::Core {
class BaseScene;

// Keyboard and gamepad play of every screen. Tab and Shift-Tab (and the arrows, the D-pad or the
// stick, unless a screen's own cursor takes them) move a gold ring across the buttons of the
// front-most popup, or of the screen when none is open; Enter (the pad's A) presses the button in
// the ring, or starts typing in the text field there. The ring shows only while the player uses keys; a tap
// or a click hides it. Escape stays the back key of each screen.
class FocusRing : public host::Component, public host::SingleInstance<FocusRing> {
public:
    static constexpr const char* kTemplatePath = "Persistent/FocusRing";

    // A screen's own cursor (the board's): while it returns true, the arrows and Enter are its own
    // unless the player has tabbed onto a button.
    static inline std::function<bool()> cursorWantsKeys;

    static FocusRing* Instance() { return instance; }
    host::GameObject* focused() const { return focused_.get(); }
    // The buttons the ring can visit now, in reading order (rows top to bottom, each left to right).
    std::vector<host::GameObject*> Focusables() const;
    // Puts the ring on `button` (null: nowhere).
    void Focus(host::GameObject* button);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    host::GameObject* FocusRoot() const;
    host::GameObject* DefaultFocus(const std::vector<host::GameObject*>& buttons) const;
    void Step(int delta);
    void MoveToward(host::Vector2 direction);

    host::Ref<host::GameObject> focused_;
    host::Ref<host::GameObject> root_; // what the focus moved within last frame
    host::Ref<host::GameObject> ring_;
    // Each front the ring left for one in front of it (a popup), with the button it stood on there:
    // when that front comes back, so does the ring's place on it.
    std::vector<std::pair<host::Ref<host::GameObject>, host::Ref<host::GameObject>>> returnTo_;
    host::Ref<host::GameObject> pendingReturn_;
    bool chosen_ = false;        // the player put the ring where it is (not a screen's default)
    bool wasUsingKeys_ = false;  // the player was on the keys before this frame
    bool pendingDefault_ = false; // the ring goes onto the front's main button once there is one
    bool typing_ = false;         // a text field had the keys when the ring last looked
};

// Registers FocusRing's template (a canvas over every screen holding the ring).
void RegisterFocusRingTemplate();

} // namespace Vorlane::Core

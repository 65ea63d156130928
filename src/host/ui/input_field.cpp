/*
 * Lets one text field at a time take typed text, tracked by a shared focus pointer. A click or a
 * Focus call gives it the keyboard, Update then applies the frame's typing, and Enter, Tab,
 * disabling or another field's Focus ends it. Refresh brings the label, caret and placeholder in
 * line with the stored text.
 */
#include "host/ui/input_field.h"

#include "host/core/time.h"
#include "host/input/input.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"

namespace host {

namespace {
// Drops the last whole UTF-8 character.
void PopCharacter(std::string& s) {
    // For a two-byte character such as C3 A9, A9 is removed first and the loop goes on; removing
    // C3 ends it.
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break; // not a continuation byte: the character's first byte is gone
    }
}

std::size_t Characters(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}
} // namespace

void InputField::SetText(const std::string& t) {
    text_ = t;
    Refresh();
}

void InputField::Focus() {
    if (focused_ == this) return;
    // The previous field finishes first, including its onEndEdit, before this one takes over.
    ClearFocus();
    focused_ = this;
    focusFrame_ = Time::frameCount();
    blink_ = 0;
    Input::SetTextInputActive(true);
    Refresh();
}

void InputField::ClearFocus() {
    InputField* was = focused_;
    if (!was) return;
    // Cleared before the refresh so the caret disappears, and before the callback so that
    // onEndEdit may focus another field.
    focused_ = nullptr;
    Input::SetTextInputActive(false);
    was->Refresh();
    if (was->onEndEdit) was->onEndEdit();
}

void InputField::OnPointerClick(const PointerEvent& e) {
    if (e.button == 0 && UiSystem::Interactable(gameObject())) Focus();
}

void InputField::Update() {
    if (focused_ != this) return;
    blink_ += Time::unscaledDeltaTime();
    bool changed = false;
    for (char c : Input::typedText()) {
        // Control characters never go into a field (a pasted line end, say).
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) continue;
        if (Characters(text_) >= characterLimit && (static_cast<unsigned char>(c) & 0xC0) != 0x80) continue;
        text_ += c;
        changed = true;
    }
    if (Input::GetKeyDown(Key::Backspace) && !text_.empty()) {
        PopCharacter(text_);
        changed = true;
    }
    if (changed) blink_ = 0;
    // Enter or Tab ends the typing, unless it is the key that just began it (on the focus ring).
    if ((Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Tab)) && Time::frameCount() != focusFrame_) {
        ClearFocus();
        return;
    }
    Refresh();
}

void InputField::OnDisable() {
    if (focused_ == this) ClearFocus();
}

// Drops the focus without a refresh or onEndEdit, unlike ClearFocus.
void InputField::OnDestroy() {
    if (focused_ == this) {
        focused_ = nullptr;
        Input::SetTextInputActive(false);
    }
}

void InputField::Refresh() {
    // The caret shows for half a second and hides for half: 0.6 gives 1, hidden; 1.0 gives 2,
    // shown.
    const bool caret = focused_ == this && static_cast<int>(blink_ * 2) % 2 == 0;
    if (textComponent) {
        const std::string shown = password ? std::string(Characters(text_), '*') : text_;
        textComponent->text = shown + (caret ? "|" : "");
        textComponent->gameObject()->SetActive(!text_.empty() || focused_ == this);
    }
    if (placeholder) placeholder->gameObject()->SetActive(text_.empty() && focused_ != this);
}

} // namespace host

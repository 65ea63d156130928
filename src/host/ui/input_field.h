#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "host/core/object.h"
#include "host/ui/event_system.h"

namespace host {
class Text;

// A one-line text field: a click gives it the focus, the keyboard then types into it (Backspace
// deletes, Enter or Tab ends). One field has the focus at a time. A password field shows a star per
// character and never its text.
class InputField : public Component, public PointerClickHandler {
public:
    Text* textComponent = nullptr; // shows the text (or the stars)
    Text* placeholder = nullptr;   // shown while the text is empty
    bool password = false;
    std::size_t characterLimit = 256;
    std::function<void()> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    bool focused() const { return focused_ == this; }
    void Focus();
    static void ClearFocus();
    static InputField* focusedField() { return focused_; }

    void OnPointerClick(const PointerEvent& e) override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Refresh();
    std::string text_;
    float blink_ = 0;
    int64_t focusFrame_ = -1; // the frame it took the keys: that frame's Enter or Tab gave them
    static inline InputField* focused_ = nullptr;
};

} // namespace host

#pragma once

#include <string>

#include "host/core/object.h"
#include "host/core/single_instance.h"
#include "host/render/animator.h"
#include "host/routine/routine.h"
#include "host/ui/graphic.h"

// One toast: a title and a text that slide in, stay `popupDuration` seconds, slide out and go.
//
// Toasts stack in rows from the top of the screen. While a popup is open they keep clear of it: the
// rows run in the room above it, or else in the room below it. A toast that finds no free row there
// waits, hidden and with its time held, until a row frees up, so each one is seen for its whole
// duration and none covers a popup's headline or buttons. A tight band takes one toast a little
// smaller.
class SetPopup : public host::Component {
public:
    static constexpr const char* kTemplatePath = "Popups/SetPopup";
    // How long the "Popup Animation off" clip runs before the toast is removed.
    static constexpr float kCloseSeconds = 0.5f;

    host::Text* title = nullptr;
    host::Text* description = nullptr;
    host::Animator* animationCom = nullptr;
    float popupDuration = 3.0f;

    void SetPopupData(const std::string& titleText, const std::string& descriptionText, float duration);
    // The row the toast sits in, 0 nearest the top; the lowest row no other live toast uses.
    int slot() const { return slot_; }
    // Waiting for a row clear of the open popups (hidden, its time held).
    bool waiting() const { return waiting_; }
    // The top edge of the toast's row below the top of the screen (canvas units, down is negative).
    float rowY() const { return rowY_; }
    // 1: the toast slides in from above its row; -1: from below (its row is under a popup).
    float slideSign() const { return slideSign_; }

    void Start() override;
    void Update() override;

private:
    host::Routine Lifetime();
    // Takes the lowest row no other live toast holds; true when that row is on screen now.
    bool TakeFreeRow();
    void Appear();

    int slot_ = 0;
    bool waiting_ = true;
    bool leaving_ = false;
    float rowY_ = 0;
    float scale_ = 1;
    float slideSign_ = 1;
    float shownSeconds_ = 0;
};

// The message service: every message goes to the host log and the log panel and, unless it is
// log-only, shows as a toast for a few seconds. One per run, on a persistent canvas that draws over
// every scene (toasts are its children).
class PopupManager : public host::Component, public host::SingleInstance<PopupManager> {
public:
    static constexpr const char* kTemplatePath = "Persistent/PopupManager";

    // Whether the developer log panel is shown (--log-panel). Messages reach the panel's text
    // either way; this only decides whether its object is active.
    static inline bool logPanelEnabled = false;

    bool usePopup = true;
    float popupDuration = 3.0f;
    std::string popupTemplate = SetPopup::kTemplatePath;
    bool useLog = true;
    host::Ref<host::GameObject> logDisplayManger;

    bool UsePopup() const { return usePopup; }
    void UsePopup(bool value) { usePopup = value; }
    bool UseLog() const { return useLog; }
    void UseLog(bool value) { useLog = value; }

    static PopupManager* Instance() { return instance; }

    // Logs `description`, appends it to the log panel and shows a toast unless `onlyLog`. Without a
    // live manager the message still reaches the host log.
    static void ShowPopup(const std::string& description, const std::string& title, bool onlyLog);

    // Shows the log panel's object when useLog (and the developer flag) allow it, hides it otherwise.
    void ToggleLogPanel();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Show(const std::string& description, const std::string& title, bool onlyLog);
};


// Registers the service's template (with its canvas and log panel) and the toast's.
void RegisterPopupManagerTemplates();

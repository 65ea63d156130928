#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/core/object.h"
#include "host/render/animator.h"
#include "host/routine/routine.h"
#include "host/ui/event_system.h"
#include "host/ui/graphic.h"

namespace Vorlane::Core {

class BaseScene;

// Base of every popup: fires onOpen when it starts, onClose when it closes; closing plays "Close"
// and removes the popup half a second later.
class Popup : public host::Component {
public:
    host::Ref<BaseScene> parentScene;
    host::Event onOpen;
    host::Event onClose;
    host::Animator* animator = nullptr;
    // The button the keyboard and gamepad focus starts on (its name); empty: the biggest.
    std::string defaultFocus;

    void Awake() override;
    void Start() override;
    void Close();
    host::Routine DestroyPopup();
    bool closing() const { return closing_; }

    // Adds the standard open ("Open": a punchy scale-in) and "Close" (shrink and fade) clips.
    static void AddPopupAnimations(host::GameObject& obj);

private:
    bool closing_ = false;
};

// The scene object of HomeScene, LevelScene and GameScene: a stack of popups, each over its own
// darkening panel, and the back key.
class BaseScene : public host::Component {
public:
    host::Ref<host::GameObject> canvas;
    std::vector<host::Ref<host::GameObject>> currentPanels;
    std::vector<host::Ref<host::GameObject>> currentPopups;
    // The button the keyboard and gamepad focus starts on when no popup is open (its name).
    std::string defaultFocus;
    // Canvases besides `canvas` whose buttons the focus visits while no popup is open (the board's
    // settings button sits on a canvas behind the popups).
    std::vector<host::Ref<host::GameObject>> moreFocusCanvases;

    static constexpr float kPanelAlpha = 0.859375f;

    // Opens the popup T from its own template (T::kTemplatePath); `onOpened` gets it once it is built.
    template <class T> void OpenPopup(std::function<void(T*)> onOpened = {}) {
        OpenPopup<T>(T::kTemplatePath, std::move(onOpened));
    }
    // The same from a template path known only at run time (the script runner's open-popup).
    template <class T>
    void OpenPopup(const std::string& popupName, std::function<void(T*)> onOpened = {}, bool darkenBackground = true) {
        (void)darkenBackground; // every popup gets its panel
        StartRoutine(OpenPopupAsync(popupName, [onOpened](host::GameObject* popup) {
            if (onOpened) onOpened(popup->GetComponent<T>());
        }));
    }
    void CloseCurrentPopup();
    void ClosePopup();
    host::Routine FadeIn(host::Image* image, float time);
    host::Routine FadeOut(host::Image* image, float time, std::function<void()> onComplete);
    // The bars beside the view (a wide window) dim with the popups' panels, as the view does;
    // `fading` is a panel already out of the list that still fades.
    void SyncBarDim(const host::Image* fading = nullptr) const;

    void Update() override;
    // Whether an active popup object exists anywhere in the scene (closing ones count).
    bool AnyPopupExists() const;
    // The shared back-key part: logs and closes the top popup.
    void HandleBackKeyShared();

protected:
    virtual void OnBackKey() { HandleBackKeyShared(); }

private:
    host::Routine OpenPopupAsync(std::string popupName, std::function<void(host::GameObject*)> onOpened);
};

} // namespace Vorlane::Core

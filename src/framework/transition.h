#pragma once
#include <string>

#include "host/core/math.h"
#include "host/core/object.h"
#include "host/routine/routine.h"
#include "host/ui/graphic.h"

namespace Vorlane::Core {

// A fade to a colour, the scene load at full cover, and the fade back. Its canvas survives the load.
class Transition : public host::Component {
public:
    static inline host::Ref<host::GameObject> canvasObject;
    host::Ref<host::GameObject> m_overlay;

    // Starts a scene change. A second change while another is still fading out (before its load) is
    // refused (logged); during another's fade-in it is fine: each transition removes its own canvas.
    static void LoadLevel(const std::string& level, float duration, host::Color fadeColor);
    static bool inProgress();
    void StartFade(const std::string& level, float duration, host::Color fadeColor);

    void Awake() override;

private:
    host::Routine RunFade(std::string level, float duration, host::Color fadeColor);
    host::Image* overlayImage_ = nullptr;
    host::Ref<host::GameObject> ownCanvas_;
};

// Placed on buttons and popups that change scene. The comic routes below send the player to the
// story comics ("ComicScene") and remember in the player data what was shown; each of them that
// opens a comic points `scene` at "HomeScene" afterwards.
class SceneTransition : public host::Component {
public:
    // The level of comic index k + 1 (index 0 is the prologue).
    static constexpr int playComicAtLevels[6] = {16, 36, 53, 66, 81, 100};
    static constexpr const char* kComicScene = "ComicScene";

    std::string scene = "<Insert scene name>";
    float duration = 1.0f;
    host::Color color{0, 0, 0, 1};

    void PerformTransition();
    // The very first press sends to the prologue ("played" = 1); every later one goes to `scene`.
    void CheckIfFirstTimeThenPlay();
    void PlayPrologue();
    void VisitComicByIndex(int index);
    // The comic of a comic level; any other level does nothing.
    void VisitComicByLevel(int level);
    // After a level: its comic the first time ("PlayedComic_" + level), otherwise `scene`. Needs
    // the game manager's lastSelectedLevel; without the game manager nothing happens.
    void GoPlayComicOnce();
    // The comic index of a level (1 to 6), or 0 for a level without a comic.
    static int ComicIndexOfLevel(int level);
};

} // namespace Vorlane::Core

#pragma once
#include <string>

#include "host/core/object.h"

namespace host {
class Image;
class Text;
} // namespace host

namespace Vorlane::Game::Common {
struct Goal;
class GameState;
} // namespace Vorlane::Game::Common

namespace Vorlane::Game::UI {

class UiParticles;

// One goal counter: the icon of what to collect and how many are still missing; a tick once met,
// a cross on a failed goal in an end popup. Used by the HUD, the goals popup and the end popups.
class GoalUiElement : public host::Component {
public:
    // The counter template: icon over a number (HUD, goals and end popups).
    static constexpr const char* kTemplatePath = "Templates/GoalUiElement";

    host::Image* image = nullptr;
    host::Text* amountText = nullptr;
    host::Image* tickImage = nullptr;
    host::Image* crossImage = nullptr;
    UiParticles* shineParticles = nullptr;
    UiParticles* starParticles = nullptr;
    int currentAmount = 0;
    const Common::Goal* currentGoal = nullptr; // owned by the level being played
    int targetAmount = 0;
    bool isCompleted = false;

    void Awake() override;
    virtual void Fill(const Common::Goal* goal);
    virtual void UpdateGoal(const Common::GameState& state);
    void SetCompletedTick(bool completed);

    // A new counter under `parent` in this one's current state (icon, number, shown parts).
    GoalUiElement* CopyTo(host::GameObject* parent) const;
};

// The row of goal counters: its children are GoalUiElements.
class GoalUi : public host::Component {
public:
    host::Ref<host::GameObject> group;

    void UpdateGoals(const Common::GameState& state);
};

// Registers the counter template.
void RegisterGoalUiTemplates();

// Lays the counters in `group` (a horizontal layout) out within `width` canvas units: each at
// `preferredScale` with `gap` between their pictures, all smaller when that would not fit, so a
// level with four goals stays inside its tray.
void FitGoalRow(host::GameObject* group, float width, float preferredScale, float gap);

} // namespace Vorlane::Game::UI

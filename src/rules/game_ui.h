#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/core/object.h"

namespace host {
class Text;
}

namespace Vorlane::Game::Common {
struct Goal;
}

namespace Vorlane::Game::UI {

class GoalUi;
class ProgressBar;

// The play screen's HUD: limit, score with its star bar, and one counter per collect goal.
class GameUi : public host::Component {
public:
    host::Text* limitTitleText = nullptr;
    host::Text* limitText = nullptr;
    host::Text* scoreText = nullptr;
    ProgressBar* progressBar = nullptr;
    GoalUi* goalUi = nullptr;
    host::Ref<host::GameObject> goalHeadline;
    host::Ref<host::GameObject> scoreGoalHeadline;
    host::Text* scoreGoalAmountText = nullptr;
    host::Text* levelText = nullptr; // the level number, beside the goals

    void Start() override;
    // Replaces the counters with one per collect goal (from `goalTemplate`) and picks the heading.
    void SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& goals, const std::string& goalTemplate);
};

// The heading rule shared by the HUD and the goals popup: with a score goal, its heading and amount;
// otherwise the plain goals heading. A heading shown without any counter beside it takes the whole
// tray.
void ApplyGoalHeadings(const std::vector<std::unique_ptr<Common::Goal>>& goals,
                       host::GameObject* goalHeadline, host::GameObject* scoreGoalHeadline,
                       host::Text* scoreGoalAmountText);

// Builds the HUD under `canvas` (the top bar with limit, goals, level and score).
GameUi* BuildGameUi(host::GameObject* canvas);

} // namespace Vorlane::Game::UI

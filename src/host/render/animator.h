#pragma once
#include <functional>
#include <map>
#include <string>

#include "host/core/object.h"

namespace host {

// A procedural animation clip: `sample` poses the object at `t` seconds into the clip.
struct AnimationClip {
    float duration = 0.3f;
    bool loop = false;
    std::function<void(GameObject&, float t)> sample;
    std::function<void(GameObject&)> onEnter;
    std::string next; // state entered when a non-looping clip ends ("" = the default state)
    // An idle look that loops on its own (a hint's pulse, an idol's bob): while it plays the object
    // is ambient (see GameObject::ambient).
    bool ambient = false;
};

// Named states bound to clips and triggers that enter them, as the game's templates use them:
// "Pressed", "Falling", "NoMatches", "SuggestedMatch", "Reset", "GoalAchieved", "Close", ...
class Animator : public Component {
public:
    std::string defaultState = "Idle";

    void AddState(const std::string& name, AnimationClip clip);
    void AddTrigger(const std::string& trigger, const std::string& state);
    bool HasState(const std::string& name) const { return states_.count(name) > 0; }

    void SetTrigger(const std::string& trigger); // unknown triggers are ignored, as in the templates
    void Play(const std::string& state);
    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }
    bool IsInState(const std::string& name) const { return current_ == name; }

    void OnEnable() override;
    void Update() override;

private:
    void Enter(const std::string& state);
    std::map<std::string, AnimationClip> states_;
    std::map<std::string, std::string> triggers_;
    std::string current_;
    float time_ = 0;
    bool madeAmbient_ = false; // the object is ambient because of the current clip
};

} // namespace host

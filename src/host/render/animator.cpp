/*
 * Plays one named clip at a time on its object. Play and SetTrigger go through Enter, which
 * restarts the clock and poses the object at once; Update then advances the clock and samples the
 * clip. A clip that does not loop hands over to its next state or the default one.
 */
#include "host/render/animator.h"

#include <cmath>

#include "host/core/time.h"

namespace host {

void Animator::AddState(const std::string& name, AnimationClip clip) { states_[name] = std::move(clip); }
void Animator::AddTrigger(const std::string& trigger, const std::string& state) { triggers_[trigger] = state; }

void Animator::SetTrigger(const std::string& trigger) {
    auto it = triggers_.find(trigger);
    // A registered trigger wins over a state of the same name, even when its target state does not
    // exist and Enter does nothing.
    if (it != triggers_.end()) Enter(it->second);
    else if (states_.count(trigger)) Enter(trigger);
}

void Animator::Play(const std::string& state) { Enter(state); }

void Animator::Enter(const std::string& state) {
    auto it = states_.find(state);
    if (it == states_.end()) return;
    current_ = state;
    time_ = 0;
    // Written only on a change, so clips that are not ambient leave a flag set elsewhere alone.
    if (it->second.ambient != madeAmbient_) {
        madeAmbient_ = it->second.ambient;
        gameObject()->ambient = madeAmbient_;
    }
    if (it->second.onEnter) it->second.onEnter(*gameObject());
    if (it->second.sample) it->second.sample(*gameObject(), 0);
}

void Animator::OnEnable() {
    if (states_.count(defaultState)) Enter(defaultState);
    else current_ = defaultState, time_ = 0;
}

void Animator::Update() {
    auto it = states_.find(current_);
    if (it == states_.end()) return;
    time_ += Time::deltaTime();
    AnimationClip& clip = it->second;
    if (clip.loop) {
        float t = clip.duration > 0 ? std::fmod(time_, clip.duration) : 0;
        if (clip.sample) clip.sample(*gameObject(), t);
        return;
    }
    if (time_ >= clip.duration) {
        if (clip.sample) clip.sample(*gameObject(), clip.duration);
        std::string next = clip.next.empty() ? defaultState : clip.next;
        // A clip that leads back to itself is not entered again: it stays held at its end pose.
        if (next != current_ && states_.count(next)) Enter(next);
        else if (next != current_) current_ = next, time_ = 0;
        return;
    }
    if (clip.sample) clip.sample(*gameObject(), time_);
}

} // namespace host

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/core/math.h"
#include "host/core/object.h"
#include "host/tween/ease.h"

namespace host {

class TweenCore;

// A handle on a running tween or sequence; the fluent setters configure it before its first update.
// A tween bound to a target object dies with it; Cancel(id) and CancelAll(obj) end it early
// (without its completion callback).
class Tween {
public:
    Tween() = default;
    explicit Tween(uint64_t id) : id_(id) {}

    // Move the object's world (Move) or local (MoveLocal) position; scale; rotate (degrees).
    static Tween Move(GameObject* obj, Vector3 to, float seconds);
    static Tween MoveLocal(GameObject* obj, Vector3 to, float seconds);
    static Tween Scale(GameObject* obj, Vector3 to, float seconds);
    static Tween Rotate(GameObject* obj, float toDegrees, float seconds);
    // A float from `from` to `to`; `onValue` gets each value. Bound to `target` when given.
    static Tween Value(float from, float to, float seconds, std::function<void(float)> onValue,
                       GameObject* target = nullptr);
    // A colour between two values, for fades of sprites, images and texts.
    static Tween ColorTo(Color from, Color to, float seconds, std::function<void(Color)> onValue,
                         GameObject* target = nullptr);
    // A sequence of steps run one after another; build it with Append* before the next update.
    static Tween Sequence(GameObject* target = nullptr);

    Tween& SetEase(Ease e);
    Tween& Delay(float seconds);
    Tween& Loops(int count); // -1: forever
    Tween& Yoyo(bool yoyo = true);
    Tween& Unscaled(bool unscaled = true);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnStart(std::function<void()> fn);
    Tween& SetId(uint64_t userId);

    // Sequence steps. An appended tween is taken out of the running set and played by the sequence.
    Tween& Append(Tween step);
    Tween& Join(Tween step); // runs together with the previous step
    Tween& AppendInterval(float seconds);
    Tween& AppendCallback(std::function<void()> fn);
    // Called when each appended step starts and completes (index of the step).
    Tween& OnStepStart(std::function<void(int)> fn);
    Tween& OnStepComplete(std::function<void(int)> fn);

    uint64_t id() const { return id_; }
    bool IsActive() const;
    void Kill(bool complete = false);

    static void Cancel(uint64_t idOrUserId);
    static void CancelAll(const GameObject* target);
    static void Update(); // once per frame, by the engine
    // While set, tweens of ambient objects wait where they are (see GameObject::ambient).
    static void SetAmbientPaused(bool paused);
    static size_t ActiveCount();
    // Unscaled seconds until a tween that runs (not held by the rest) next changes what it drives:
    // 0 once one is under way, infinity when none runs.
    static double SecondsUntilDue();
    static void Clear();

private:
    TweenCore* core() const;
    uint64_t id_ = 0;
};

} // namespace host

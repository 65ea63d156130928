/*
 * Animates values over time: each TweenCore turns a time into a loop fraction, eases it and hands
 * it to a closure that writes the result. A Tween handle carries only an id, and its calls look
 * the core up in one shared list, so most of them do nothing once the core has left it. Update
 * advances each clock, calls SetTime and finally sweeps out finished entries. Append and Join move
 * a core from that list into a sequence, which from then on supplies its time; a child must
 * therefore be configured before it is added.
 */
#include "host/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "host/core/log.h"
#include "host/core/time.h"

namespace host {

// One tween or sequence. Time is absolute from the tween's creation, so a sequence can place its
// children on a timeline and drive them with their own local times.
class TweenCore {
public:
    uint64_t id = 0, userId = 0;
    Ref<GameObject> target;
    // Tells a tween that never had a target from one whose target is gone, as `target` is null in
    // both cases.
    bool hasTarget = false;
    float duration = 0, delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    bool yoyo = false, unscaled = false;
    std::function<void()> onStart, onUpdate, onComplete;
    std::function<void()> capture;       // reads the start value at the first update
    std::function<void(float)> apply;    // eased progress
    bool started = false, finished = false;
    // Moved on by Update only; a child inside a sequence gets its time from the parent instead.
    double clock = 0;

    // An entry on a sequence's timeline, holding either a tween or a callback. `start` counts from
    // the end of the sequence's own delay.
    struct Item {
        double start = 0;
        std::unique_ptr<TweenCore> tween;    // or
        std::function<void()> callback;
        int step = -1;                       // index of the Append step it belongs to
        bool began = false, done = false;
    };
    bool isSequence = false;
    std::vector<Item> items;
    // `lastStart` is where a Join is placed, `end` where the next Append goes.
    double lastStart = 0, end = 0;
    int steps = 0;
    std::function<void(int)> onStepStart, onStepComplete;

    // The delay is counted once, not per loop: delay 1, duration 2 and 3 loops give 7. A sequence
    // does not use `loops` here.
    double TotalDuration() const {
        if (isSequence) return end + delay;
        if (loops < 0) return INFINITY;
        return delay + static_cast<double>(duration) * loops;
    }

    bool TargetGone() const { return hasTarget && !target; }

    // Brings the tween to local time t; returns true once finished.
    bool SetTime(double t) {
        if (finished) return true;
        // A lost target ends the tween without onComplete.
        if (TargetGone()) return finished = true;
        if (t < delay) return false;
        if (!started) {
            started = true;
            // Runs after the delay has passed but before onStart, so the start value is the one
            // from just before onStart's own changes.
            if (capture) capture();
            if (onStart) onStart();
            // onStart may have destroyed the target, which the apply closures dereference.
            if (TargetGone()) return finished = true;
        }
        double local = t - delay;
        if (isSequence) return SequenceTo(local);
        bool done = false;
        float frac;
        // Avoids dividing by zero: a tween without length jumps straight to its end value.
        if (duration <= 0) {
            frac = 1, done = true;
        } else {
            double cycles = local / duration;
            if (loops >= 0 && cycles >= loops) {
                done = true;
                // An even number of yoyo loops finishes on a return leg, so it rests at the start
                // value.
                frac = (yoyo && loops % 2 == 0) ? 0.0f : 1.0f;
            } else {
                // With duration 2 and local time 3.5, cycles is 1.75, so index is 1 and the
                // fraction 0.75; yoyo mirrors this odd cycle to 0.25.
                int index = static_cast<int>(std::floor(cycles));
                frac = static_cast<float>(cycles - index);
                if (yoyo && index % 2 == 1) frac = 1 - frac;
            }
        }
        // Easing comes after the mirroring, so a return leg retraces the same curve backwards.
        if (apply) apply(Evaluate(ease, frac));
        if (onUpdate) onUpdate();
        if (done) {
            // Set before onComplete, so that inside the callback the tween already counts as
            // inactive and Kill does nothing.
            finished = true;
            if (onComplete && !TargetGone()) onComplete();
        }
        return done;
    }

    // Visits the items in the order they were added and brings each one that is due up to date.
    // One long frame can thus start and finish several steps in a single call, still in order.
    bool SequenceTo(double local) {
        bool allDone = true;
        for (size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            if (it.done) continue;
            if (local < it.start) {
                allDone = false;
                continue;
            }
            if (!it.began) {
                it.began = true;
                if (it.step >= 0 && onStepStart && IsFirstOfStep(i)) onStepStart(it.step);
            }
            if (it.callback) {
                it.done = true;
                it.callback();
            } else {
                // The child sees time from its own start and handles its own delay within it.
                it.done = it.tween->SetTime(local - it.start);
            }
            // Joined tweens share a step index, so the event waits for the slowest of them.
            if (it.done && it.step >= 0 && onStepComplete && StepComplete(it.step)) onStepComplete(it.step);
            if (!it.done) allDone = false;
            // A step may have destroyed the sequence's target; the remaining items are then
            // dropped and onComplete is not called.
            if (TargetGone()) return finished = true;
        }
        // `end` can lie past the last item when an interval was appended last, so finished items
        // alone are not enough.
        if (allDone && local >= end) {
            finished = true;
            if (onUpdate) onUpdate();
            if (onComplete) onComplete();
            return true;
        }
        if (onUpdate) onUpdate();
        return false;
    }

    bool IsFirstOfStep(size_t i) const {
        for (size_t j = 0; j < i; ++j)
            if (items[j].step == items[i].step) return false;
        return true;
    }
    bool StepComplete(int step) const {
        for (auto& it : items)
            if (it.step == step && !it.done) return false;
        return true;
    }
};

namespace {
// Owns the top-level cores. Ids start at 1 because 0 marks a handle without a tween.
struct TweenState {
    std::vector<std::unique_ptr<TweenCore>> running;
    uint64_t nextId = 1;
};
TweenState& TState() {
    static TweenState s;
    return s;
}

// Slots emptied by TakeRunning stay in the list until the next sweep, hence the null check.
TweenCore* FindCore(uint64_t id) {
    for (auto& t : TState().running)
        if (t && t->id == id) return t.get();
    return nullptr;
}

Tween Make(GameObject* target, float seconds, std::function<void()> capture, std::function<void(float)> apply) {
    auto core = std::make_unique<TweenCore>();
    core->id = TState().nextId++;
    core->duration = seconds;
    core->capture = std::move(capture);
    core->apply = std::move(apply);
    if (target) core->target = Ref<GameObject>(target), core->hasTarget = true;
    // Read before the move below, which leaves `core` empty.
    uint64_t id = core->id;
    TState().running.push_back(std::move(core));
    return Tween(id);
}
} // namespace

TweenCore* Tween::core() const { return id_ ? FindCore(id_) : nullptr; }

Tween Tween::Move(GameObject* obj, Vector3 to, float seconds) {
    // Shared by both closures: the first stores the start value when the tween begins, the second
    // reads it on each update.
    auto from = std::make_shared<Vector3>();
    Ref<GameObject> ref(obj);
    return Make(
        obj, seconds, [ref, from] { *from = ref->transform.position(); },
        [ref, from, to](float e) { ref->transform.SetPosition(Vector3::Lerp(*from, to, e)); });
}

Tween Tween::MoveLocal(GameObject* obj, Vector3 to, float seconds) {
    auto from = std::make_shared<Vector3>();
    Ref<GameObject> ref(obj);
    return Make(
        obj, seconds, [ref, from] { *from = ref->transform.localPosition; },
        [ref, from, to](float e) { ref->transform.localPosition = Vector3::Lerp(*from, to, e); });
}

Tween Tween::Scale(GameObject* obj, Vector3 to, float seconds) {
    auto from = std::make_shared<Vector3>();
    Ref<GameObject> ref(obj);
    return Make(
        obj, seconds, [ref, from] { *from = ref->transform.localScale; },
        [ref, from, to](float e) { ref->transform.localScale = Vector3::Lerp(*from, to, e); });
}

Tween Tween::Rotate(GameObject* obj, float toDegrees, float seconds) {
    auto from = std::make_shared<float>();
    Ref<GameObject> ref(obj);
    return Make(
        obj, seconds, [ref, from] { *from = ref->transform.localRotation; },
        [ref, from, toDegrees](float e) { ref->transform.localRotation = Lerp(*from, toDegrees, e); });
}

Tween Tween::Value(float from, float to, float seconds, std::function<void(float)> onValue, GameObject* target) {
    // No capture step is needed, as both ends are fixed at creation.
    return Make(target, seconds, nullptr, [from, to, fn = std::move(onValue)](float e) { fn(Lerp(from, to, e)); });
}

Tween Tween::ColorTo(Color from, Color to, float seconds, std::function<void(Color)> onValue, GameObject* target) {
    return Make(target, seconds, nullptr,
                [from, to, fn = std::move(onValue)](float e) { fn(Color::Lerp(from, to, e)); });
}

Tween Tween::Sequence(GameObject* target) {
    // Duration 0 is harmless here: SetTime branches to SequenceTo before it looks at the duration.
    Tween t = Make(target, 0, nullptr, nullptr);
    t.core()->isSequence = true;
    t.core()->ease = Ease::Linear;
    return t;
}

Tween& Tween::SetEase(Ease e) {
    if (auto* c = core()) c->ease = e;
    return *this;
}
Tween& Tween::Delay(float s) {
    if (auto* c = core()) c->delay = s;
    return *this;
}
Tween& Tween::Loops(int n) {
    if (auto* c = core()) c->loops = n;
    return *this;
}
Tween& Tween::Yoyo(bool y) {
    if (auto* c = core()) c->yoyo = y;
    return *this;
}
Tween& Tween::Unscaled(bool u) {
    if (auto* c = core()) c->unscaled = u;
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (auto* c = core()) c->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* c = core()) c->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
    if (auto* c = core()) c->onStart = std::move(fn);
    return *this;
}
Tween& Tween::SetId(uint64_t userId) {
    if (auto* c = core()) c->userId = userId;
    return *this;
}

namespace {
std::unique_ptr<TweenCore> TakeRunning(uint64_t id) {
    auto& r = TState().running;
    // Leaves an empty slot: the update loop may be walking this list right now.
    auto it = std::find_if(r.begin(), r.end(), [id](auto& t) { return t && t->id == id; });
    if (it == r.end()) return nullptr;
    return std::move(*it);
}

// Places a step on the timeline. Append 2 s, Join 3 s, Append 1 s gives starts 0, 0 and 3, step
// indices 0, 0 and 1, and an end of 4.
void AddItem(TweenCore* seq, Tween step, bool join) {
    if (!seq || !seq->isSequence) throw std::invalid_argument("Append/Join: not a sequence");
    auto child = TakeRunning(step.id());
    // The tween was already taken by a sequence or swept out, so nothing is added.
    if (!child) return;
    // Measured once, here; the child's delay and loops count towards the length.
    double length = child->TotalDuration();
    TweenCore::Item item;
    item.start = join ? seq->lastStart : seq->end;
    // A Join on a sequence without steps has nothing to pair with and opens step 0 itself.
    item.step = join && seq->steps > 0 ? seq->steps - 1 : seq->steps++;
    item.tween = std::move(child);
    seq->lastStart = item.start;
    // A joined tween shorter than its partner must not pull the end back.
    seq->end = std::max(seq->end, item.start + length);
    seq->items.push_back(std::move(item));
}
} // namespace

Tween& Tween::Append(Tween step) {
    AddItem(core(), step, false);
    return *this;
}
Tween& Tween::Join(Tween step) {
    AddItem(core(), step, true);
    return *this;
}
Tween& Tween::AppendInterval(float seconds) {
    // Adds no item, only a gap; a Join that follows starts at the end of the gap.
    if (auto* c = core()) c->end += seconds, c->lastStart = c->end;
    return *this;
}
// A callback takes no time and keeps step index -1, so it raises no step events and does not shift
// the numbering.
Tween& Tween::AppendCallback(std::function<void()> fn) {
    if (auto* c = core()) {
        TweenCore::Item item;
        item.start = c->end;
        item.callback = std::move(fn);
        c->lastStart = c->end;
        c->items.push_back(std::move(item));
    }
    return *this;
}
Tween& Tween::OnStepStart(std::function<void(int)> fn) {
    if (auto* c = core()) c->onStepStart = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void(int)> fn) {
    if (auto* c = core()) c->onStepComplete = std::move(fn);
    return *this;
}

bool Tween::IsActive() const {
    auto* c = core();
    return c && !c->finished && !c->TargetGone();
}

// Only marks the core; Update removes it later, so a callback can kill its own tween while SetTime
// is still running. With `complete`, a tween of finite length is first taken to its total time,
// which applies the end value and calls onComplete.
void Tween::Kill(bool complete) {
    auto* c = core();
    if (!c || c->finished) return;
    if (complete) c->SetTime(c->TotalDuration() == INFINITY ? c->delay + c->duration : c->TotalDuration());
    c->finished = true;
}

// Several tweens may share a userId and end together. Only top-level entries are searched, not the
// children of a sequence.
void Tween::Cancel(uint64_t id) {
    for (auto& t : TState().running)
        if (t && (t->id == id || (t->userId != 0 && t->userId == id))) t->finished = true;
}

void Tween::CancelAll(const GameObject* target) {
    for (auto& t : TState().running)
        if (t && t->hasTarget && t->target.get() == target) t->finished = true;
}

namespace {
bool g_ambientPaused = false;
} // namespace

void Tween::SetAmbientPaused(bool paused) { g_ambientPaused = paused; }

void Tween::Update() {
    auto& s = TState();
    // Callbacks may start tweens: advance only those running at the start of the frame.
    for (size_t i = 0, n = s.running.size(); i < n; ++i) {
        TweenCore* t = s.running[i].get();
        if (!t || t->finished) continue;
        // Skipped before the clock moves, so the tween later resumes exactly where it stopped.
        if (g_ambientPaused && t->hasTarget && t->target && t->target->ambient) continue;
        t->clock += t->unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
        try {
            t->SetTime(t->clock);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a tween callback: ") + e.what());
            // A throwing tween is ended, while the others still get their update this frame.
            t->finished = true;
        }
    }
    // Erasing waits until the loop is over, so indices stay valid during it.
    s.running.erase(std::remove_if(s.running.begin(), s.running.end(), [](auto& t) { return !t || t->finished; }),
                    s.running.end());
}

size_t Tween::ActiveCount() {
    size_t n = 0;
    for (auto& t : TState().running)
        if (t && !t->finished) ++n;
    return n;
}

// Scaled delays are converted to real time: 3 s left at time scale 0.5 is 6 s. At scale 0 a scaled
// delay never runs out, so it is left out of the minimum.
double Tween::SecondsUntilDue() {
    double due = INFINITY;
    const double scale = Time::timeScale();
    for (auto& t : TState().running) {
        if (!t || t->finished) continue;
        if (g_ambientPaused && t->hasTarget && t->target && t->target->ambient) continue;
        if (t->started || t->clock >= t->delay) return 0;
        const double left = t->delay - t->clock;
        if (t->unscaled)
            due = std::min(due, left);
        else if (scale > 0)
            due = std::min(due, left / scale);
    }
    return due;
}

void Tween::Clear() { TState().running.clear(); }

} // namespace host

/*
 * Keeps a list of started coroutines and resumes each one when the wait recorded in its promise is
 * over. Start runs a routine to its first wait, the SuspendOn functions write what it waits for,
 * and RunFrameStep and RunEndOfFrame read that back and resume it. Stopping or ending only marks
 * an entry finished; its coroutine frame is destroyed at the close of RunEndOfFrame, or in Clear.
 * All of this shares one unlocked static state, so the calls belong on one thread.
 */
#include "host/routine/routine.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "host/core/log.h"
#include "host/core/object.h"
#include "host/core/time.h"

namespace host {
namespace {

// Absorbs rounding in summed frame times: ten steps of 0.1 add up to 0.9999999999999999, which
// should still satisfy a wait until 1.0.
constexpr double kEpsilon = 1e-7;

struct Entry {
    uint64_t id;
    Routine::Handle handle;
    Ref<Component> owner;
    // Tells a routine started without an owner, which runs on, from one whose owner has since
    // died; both give a null pointer.
    bool ownerless;
    uint64_t scope = 0;
    uint64_t parent = 0; // the routine awaiting this one (Await), or 0
    bool finished = false;
    bool inEndPhase = false; // set while the end-of-frame pass resumes it
};

struct RunnerState {
    std::vector<Entry> entries;
    // Ids and scopes count from 1 because 0 means an empty handle, no parent or no scope.
    uint64_t nextId = 1;
    uint64_t nextScope = 1;
    uint64_t current = 0; // the routine being resumed
    bool inEndOfFramePass = false;
};
RunnerState& RState() {
    static RunnerState s;
    return s;
}

bool OwnerGone(const Entry& e) {
    if (e.ownerless) return false;
    Component* c = e.owner.get();
    return !c || c->isDestroyed() || !c->gameObject() || !c->gameObject()->activeInHierarchy();
}

// Resumes one routine; returns false when it has ended (done, failed or stopped).
// Takes copies: resuming may grow the entry list and move the entries.
// NOLINTNEXTLINE(performance-unnecessary-value-param): the copy of the owner is the point, see above
bool Resume(uint64_t id, Routine::Handle h, Ref<Component> owner) {
    auto& p = h.promise();
    // Cleared before resuming, since the body records its next wait while it runs. A predicate's
    // captures are released here too.
    p.wait = Routine::WaitKind::None;
    p.predicate = nullptr;
    // Resumes nest when a routine starts another. Restoring the outer id lets a later Await in the
    // outer routine find its own entry as the parent.
    const uint64_t outer = RState().current;
    RState().current = id;
    h.resume();
    RState().current = outer;
    // The promise caught the exception and the coroutine went on to its final suspend, so nothing
    // is thrown through resume and the error has to be picked up here.
    if (p.error) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        Component* c = owner.get();
        Log::Error(std::string("Exception in a routine of ") + (c ? typeid(*c).name() : "a destroyed component") +
                   ": " + what);
        p.error = nullptr;
        return false;
    }
    return !h.done();
}

// The pointer holds only until an entry is added or removed, so callers look up again by id after
// anything that may start a routine.
Entry* FindEntry(uint64_t id) {
    for (auto& e : RState().entries)
        if (e.id == id) return &e;
    return nullptr;
}

// Ends a routine and the routines it awaits.
void StopEntry(uint64_t id) {
    Entry* e = FindEntry(id);
    if (!e || e->finished) return;
    // Only marked, because a routine may be stopping itself and its frame is then still executing.
    // A parent awaiting the stopped routine is not resumed here; the Child case in RunFrameStep
    // notices it.
    e->finished = true;
    std::vector<uint64_t> children;
    for (auto& c : RState().entries)
        if (c.parent == id && !c.finished) children.push_back(c.id);
    for (uint64_t c : children) StopEntry(c);
}

// A routine ran to its end: the routine awaiting it goes on at once, in the same step.
void Finished(uint64_t id) {
    // Climbs the chain of awaits. If A awaits B and B awaits C, the end of C resumes B, and if
    // that ends B too, the next turn resumes A. A parent that suspends again ends the climb.
    while (id) {
        Entry* e = FindEntry(id);
        if (!e) return;
        e->finished = true;
        const uint64_t parentId = e->parent;
        Entry* parent = parentId ? FindEntry(parentId) : nullptr;
        if (!parent || parent->finished || OwnerGone(*parent)) return;
        auto& p = parent->handle.promise();
        if (p.wait != Routine::WaitKind::Child || p.child != id) return;
        const bool alive = Resume(parentId, parent->handle, parent->owner);
        id = alive ? 0 : parentId;
    }
}

} // namespace

namespace detail {
void SuspendOnGameTime(Routine::promise_type& p, double seconds) {
    p.wait = Routine::WaitKind::GameTime;
    // The deadline is absolute: 0.5 seconds asked for at time 2.0 gives 2.5, and the first frame
    // step at or past that resumes the routine.
    p.until = Time::time() + seconds;
}
void SuspendOnRealTime(Routine::promise_type& p, double seconds) {
    p.wait = Routine::WaitKind::RealTime;
    p.until = Time::unscaledTime() + seconds;
}
void SuspendOnNextFrame(Routine::promise_type& p) {
    p.wait = Routine::WaitKind::Frame;
    // Asked for in frame 10, this is ready from frame 11, even if frame 10's routine step has yet
    // to run.
    p.frame = Time::frameCount() + 1;
}
void SuspendOnEndOfFrame(Routine::promise_type& p) {
    p.wait = Routine::WaitKind::EndOfFrame;
    // Asked for during the end-of-frame pass itself: that is the next frame's end.
    p.frame = Time::frameCount() + (RState().inEndOfFramePass ? 1 : 0);
}
bool SuspendOnChild(Routine::promise_type& p, Routine child) {
    const uint64_t parentId = RState().current;
    const Entry* parent = FindEntry(parentId);
    if (!parent) return false; // not resumed by the scheduler: nothing to wait in
    Component* owner = parent->ownerless ? nullptr : parent->owner.get();
    // The parent entry is last read here, as Start adds an entry and may move the list. The child
    // runs to its first wait inside this call.
    const RoutineHandle h = Routines::Start(owner, std::move(child), parent->scope);
    Entry* started = h ? FindEntry(h.id) : nullptr;
    // False makes co_await carry on without suspending, for a child that could not start or has
    // already ended.
    if (!started || started->finished) return false;
    started->parent = parentId;
    p.wait = Routine::WaitKind::Child;
    p.child = h.id;
    return true;
}
} // namespace detail

RoutineHandle Routines::Start(Component* owner, Routine routine) {
    return Start(owner, std::move(routine), 0);
}

RoutineHandle Routines::Start(Component* owner, Routine routine, uint64_t scope) {
    // The frame is owned here from now on: it must either be destroyed or reach an entry.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto& s = RState();
    if (owner && (owner->isDestroyed() || !owner->gameObject()->activeInHierarchy())) {
        Log::Warning("Routine couldn't be started because the game object '" + owner->gameObject()->name +
                     "' is inactive");
        h.destroy();
        return {};
    }
    uint64_t id = s.nextId++;
    Entry entry{id, h, Ref<Component>(owner), owner == nullptr};
    entry.scope = scope;
    // Added before the first resume so that an Await in the routine's opening stretch can find its
    // entry.
    s.entries.push_back(std::move(entry));
    // The routine runs now up to its first wait; it may start routines itself (entries may grow).
    bool alive = Resume(id, h, Ref<Component>(owner));
    // No parent is linked yet, so Finished is not called; SuspendOnChild checks the mark itself.
    // The handle is returned even for a routine that has already ended.
    if (Entry* e = FindEntry(id); e && !alive) e->finished = true;
    return {id};
}

void Routines::Stop(RoutineHandle handle) {
    if (!handle) return;
    StopEntry(handle.id);
}

void Routines::StopAll(const Component* owner) {
    for (auto& e : RState().entries)
        if (!e.ownerless && e.owner.get() == owner) e.finished = true;
}

void Routines::StopScope(uint64_t scope) {
    if (!scope) return;
    // A flat pass is enough, since awaited routines inherit the scope of their parent.
    for (auto& e : RState().entries)
        if (e.scope == scope) e.finished = true;
}

size_t Routines::CountInScope(uint64_t scope) {
    size_t n = 0;
    for (auto& e : RState().entries)
        if (scope && e.scope == scope && !e.finished && !OwnerGone(e)) ++n;
    return n;
}

bool Routines::IsRunning(RoutineHandle handle) {
    Entry* e = handle ? FindEntry(handle.id) : nullptr;
    return e && !e->finished && !OwnerGone(*e);
}

void Routines::RunFrameStep() {
    auto& s = RState();
    const double now = Time::time(), real = Time::unscaledTime();
    const int64_t frame = Time::frameCount();
    // The count is fixed up front: routines started during this step have already run to their
    // first wait and are looked at in the next step.
    for (size_t i = 0, n = s.entries.size(); i < n; ++i) {
        Entry& e = s.entries[i];
        if (e.finished) continue;
        if (OwnerGone(e)) {
            e.finished = true;
            continue;
        }
        auto& p = e.handle.promise();
        bool ready = false;
        switch (p.wait) {
        case Routine::WaitKind::None: ready = true; break;
        case Routine::WaitKind::Frame: ready = frame >= p.frame; break;
        case Routine::WaitKind::GameTime: ready = now + kEpsilon >= p.until; break;
        case Routine::WaitKind::RealTime: ready = real + kEpsilon >= p.until; break;
        case Routine::WaitKind::Until: ready = p.predicate && p.predicate(); break;
        case Routine::WaitKind::EndOfFrame: ready = false; break;
        // A child that ends normally resumes its parent through Finished, so this catches one that
        // was stopped or lost its owner.
        case Routine::WaitKind::Child: ready = !IsRunning({p.child}); break; // stopped, not finished
        }
        if (!ready) continue;
        uint64_t id = e.id;
        bool alive = Resume(id, e.handle, e.owner); // may push entries: `e` may dangle afterwards
        if (!alive) Finished(id);
    }
}

void Routines::RunEndOfFrame() {
    auto& s = RState();
    s.inEndOfFramePass = true;
    const int64_t frame = Time::frameCount();
    for (size_t i = 0; i < s.entries.size(); ++i) {
        Entry& e = s.entries[i];
        if (e.finished) continue;
        if (OwnerGone(e)) {
            e.finished = true;
            continue;
        }
        auto& p = e.handle.promise();
        // A wait asked for during this pass in frame 10 carries frame 11 and is skipped, so a
        // routine cannot go round twice in one pass.
        if (p.wait != Routine::WaitKind::EndOfFrame || p.frame > frame) continue;
        uint64_t id = e.id;
        bool alive = Resume(id, e.handle, e.owner);
        if (!alive) Finished(id);
    }
    s.inEndOfFramePass = false;
    // Free finished frames last: a frame's locals may still be in use by callers up the stack until now.
    std::vector<Routine::Handle> dead;
    auto it = std::remove_if(s.entries.begin(), s.entries.end(), [&](Entry& e) {
        if (!e.finished) return false;
        dead.push_back(e.handle);
        return true;
    });
    s.entries.erase(it, s.entries.end());
    // Destroyed after the list is compacted, because destructors of a frame's locals may call back
    // into the scheduler, as a RoutineScope does, and walk the entries.
    for (auto h : dead) h.destroy();
}

double Routines::SecondsUntilDue() {
    const double scale = Time::timeScale();
    double due = INFINITY;
    for (auto& e : RState().entries) {
        if (e.finished || OwnerGone(e)) continue;
        const auto& p = e.handle.promise();
        switch (p.wait) {
        case Routine::WaitKind::GameTime:
            // Converts game time to real time: 1 second left at scale 0.5 is due in 2. At scale 0
            // game waits never come due and add nothing.
            if (scale > 0) due = std::min(due, (p.until - Time::time()) / scale);
            break;
        case Routine::WaitKind::RealTime:
            due = std::min(due, p.until - Time::unscaledTime());
            break;
        case Routine::WaitKind::Child:
            break; // the awaited routine has an entry of its own
        default:
            return 0;
        }
    }
    // An overdue wait gives a negative difference, which is raised to 0; infinity passes through.
    return std::max(0.0, due);
}

size_t Routines::count() {
    size_t n = 0;
    // Unlike CountInScope, this includes routines whose owner is gone until a pass marks them.
    for (auto& e : RState().entries)
        if (!e.finished) ++n;
    return n;
}

void Routines::Clear() {
    auto& s = RState();
    // Moved out first, so destructors that reach the scheduler find an empty list.
    auto entries = std::move(s.entries);
    s.entries.clear();
    for (auto& e : entries) e.handle.destroy();
}

namespace {
// Both parameters are taken by value so that they live in the coroutine frame; references would
// dangle once Invoke returns.
Routine DelayedCall(double seconds, std::function<void()> fn) {
    co_await WaitSeconds(seconds);
    fn();
}
} // namespace

RoutineHandle Invoke(Component* owner, std::function<void()> fn, double seconds) {
    return Routines::Start(owner, DelayedCall(seconds, std::move(fn)));
}

// Each scope takes a fresh number, so ending one cannot touch the routines of another.
RoutineScope::RoutineScope() : id_(RState().nextScope++) {}

RoutineHandle RoutineScope::Invoke(Component* owner, std::function<void()> fn, double seconds) {
    return Routines::Start(owner, DelayedCall(seconds, std::move(fn)), id_);
}

} // namespace host
